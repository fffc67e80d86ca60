/*
 * Writes PNG pictures of the PDF page area and its toolbar for a list of looks, each with its own
 * theme, language and window size. The handout is drawn into memory and opened once; one host
 * widget, one renderer and one zoom transform then serve all the looks. Within a look, show gives
 * the same values to both widgets, and save lets the pages finish rendering before it grabs the
 * host. The only expectation is that rendering finishes in time; the pictures themselves are not
 * compared with anything.
 */
#include "features/pdf_editor/ui/pdf_editor_toolbar.h"
#include "features/pdf_editor/ui/pdf_page_area.h"
#include "features/pdf_editor/ui/pdf_page_image.h"
#include "features/pdf_editor/ui/pdf_page_stack.h"

#include "app/rooms.h"
#include "providers/locale.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QtMath>

#include <cmath>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QVBoxLayout>

namespace {

// A few pages of a study handout: a heading, body lines and a figure, so zoom shows detail.
QByteArray handout()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the A4 page is about 595 x 842 units
    // and the positions below read as points.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont heading(QStringLiteral("DejaVu Sans"));
    heading.setPixelSize(22);
    heading.setBold(true);
    QFont body(QStringLiteral("DejaVu Serif"));
    body.setPixelSize(11);
    for (int page = 0; page < 4; ++page) {
        if (page > 0)
            writer.newPage();
        p.setFont(heading);
        p.setPen(QColor(0x1B, 0x28, 0x38));
        p.drawText(QPointF(56, 80), QStringLiteral("Chapter %1: Photosynthesis").arg(page + 1));
        p.setFont(body);
        p.setPen(Qt::black);
        // The last of the 34 baselines lies at 120 + 33 * 16 = 648, clear of the figure that
        // starts at y 680.
        for (int line = 0; line < 34; ++line)
            p.drawText(QPointF(56, 120 + line * 16),
                       QStringLiteral("Light reactions in the thylakoid make ATP and NADPH; line %1 of page %2.")
                           .arg(line + 1)
                           .arg(page + 1));
        p.setPen(QPen(QColor(0x22, 0x8B, 0x22), 2));
        p.setBrush(QColor(0xC8, 0xF0, 0xC8));
        p.drawEllipse(QRectF(180, 680, 230, 110));
        p.drawText(QRectF(180, 680, 230, 110), Qt::AlignCenter, QStringLiteral("chloroplast"));
    }
    return bytes;
}

// The editor's body as the screen will stack it: the page area over the toolbar.
class Host : public QWidget
{
public:
    Host()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Only the area has a stretch factor, so it takes whatever height the toolbar leaves.
        layout->addWidget(area, 1);
        layout->addWidget(toolbar);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x1B, 0x28, 0x38));
        setPalette(pal);
    }
    // These initialisers run before the constructor body, so the layout there can already take
    // both widgets. Host is their parent and deletes them.
    PdfPageArea *area = new PdfPageArea(this);
    PdfEditorToolbar *toolbar = new PdfEditorToolbar(this);
};

} // namespace

TEST(PdfPageViewScreenshotsTest, ScreenshotsOfThePageAreaAndToolbar)
{
    const QString dir = Screenshots::folder(QStringLiteral("pdf_page_view"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // The looks switch themes and languages through the app's state objects.
    Rooms::installAll(StartValues{});
    const auto renderer = runTask(PdfRenderer::open(handout()));
    const auto source = std::make_shared<PdfRendererSource>(renderer);
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("fa"), QSize(390, 844)});
    looks.append({QStringLiteral("default"), QStringLiteral("fa"), QSize(1180, 820)});

    // A highlight over a heading, a circled figure and a note, so the stacked layers show.
    QList<AnnotationPoint> ring;
    // Steps of 10 degrees; i = 36 lands on the start again and closes the ring. Positions are
    // fractions of the page: the figure's centre (295, 735) on 595 x 842 is about (0.50, 0.87),
    // and radii of 0.23 and 0.075, some 137 and 63 points, go round its 115 and 55.
    for (int i = 0; i <= 36; ++i)
        ring.append({0.5 + 0.23 * std::cos(i * M_PI / 18), 0.87 + 0.075 * std::sin(i * M_PI / 18)});
    const QList<PdfAnnotation> annotations{
        PdfAnnotation::drawing(QStringLiteral("#FFFF00"), 1, {{0.09, 0.085}, {0.66, 0.085}}, 0.04),
        PdfAnnotation::drawing(QStringLiteral("#EF4444"), 1, ring, 0.006),
        PdfAnnotation::text(QStringLiteral("#A855F7"), 1, QStringLiteral("Learn this for Friday"), 0.025, 0.71, 0.8),
    };
    Host host;
    PdfZoomTransform transform;
    host.show();
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(&host);
        // Set for either direction on each pass, because the one host is reused and would keep the
        // direction of the look before.
        host.setLayoutDirection(LocaleProvider::isRtlLanguage(l.language) ? Qt::RightToLeft : Qt::LeftToRight);
        // Both sides must reach 600: 1180 x 820 is wide, 390 x 844 is not, so the spread is
        // pictured at the larger size only.
        const bool wide = l.size.width() >= 600 && l.size.height() >= 600;
        auto show = [&](int page, bool spread, EditorTool tool, bool canEdit, const QString &color, double width) {
            PdfPageAreaInputs in;
            in.document = source;
            in.page = page;
            in.spread = spread;
            in.tool = tool;
            in.canEdit = canEdit;
            in.color = color;
            in.strokeWidth = width;
            // The area works on the test's own transform, which lets the test reset the matrix and
            // read the scale in settle.
            in.transform = &transform;
            in.annotationsOf = [&annotations](int p) { return p == 1 ? annotations : QList<PdfAnnotation>(); };
            host.area->setInputs(in);
            PdfEditorToolbarInputs bar;
            bar.canEdit = canEdit;
            bar.tool = tool;
            bar.color = color;
            bar.strokeWidth = width;
            bar.page = page;
            bar.pageCount = renderer->pageCount();
            // The second page stays unset when the spread starts on the last page. Here page 3 of
            // 4 gives 4.
            if (spread && page + 1 <= renderer->pageCount())
                bar.secondPage = page + 1;
            host.toolbar->setInputs(bar);
        };
        auto settle = [&] {
            // Pumps past the tile delay first, then waits until each shown page has its base image
            // and, above scale 1.05, a tile too. After 10 seconds the expectation fails with the
            // name of the look, but the picture is still written.
            TestEnv::pump(PdfPageImage::kTileDelayMs + 50);
            EXPECT_TRUE(TestEnv::waitUntil([&] {
                for (int page : host.area->shownPages()) {
                    PdfPageImage *image = host.area->pageStack(page)->image();
                    if (image->baseImage().isNull() || (transform.scale() > 1.05 && !image->hasTile()))
                        return false;
                }
                return true;
            }, 10000)) << look.toStdString();
            TestEnv::pump(50);
        };
        auto save = [&](const QString &what) {
            settle();
            host.grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
        };

        transform.setMatrix(QTransform());
        show(1, false, EditorTool::select, false, QStringLiteral("#FFFF00"), 0.006);
        save(QStringLiteral("viewer_one_page"));
        show(1, false, EditorTool::select, true, QStringLiteral("#FFFF00"), 0.006);
        save(QStringLiteral("tool_select"));
        show(1, false, EditorTool::pen, true, QStringLiteral("#A855F7"), 0.04);
        save(QStringLiteral("tool_pen"));
        show(1, false, EditorTool::text, true, QStringLiteral("#00BFFF"), 0.006);
        save(QStringLiteral("tool_text"));
        if (wide) {
            show(3, true, EditorTool::select, true, QStringLiteral("#FFFF00"), 0.006);
            save(QStringLiteral("spread"));
        }
        show(1, false, EditorTool::select, false, QStringLiteral("#FFFF00"), 0.006);
        // The zoom goes through the area, as a user's would; once the scale passes 1.05, settle
        // holds the picture back until the sharper tile is there.
        host.area->zoomIn();
        host.area->zoomIn();
        host.area->zoomIn();
        host.area->zoomIn();
        host.area->zoomIn();
        save(QStringLiteral("zoomed_tile"));
        // The transform outlives the look, so the zoom is undone here.
        transform.setMatrix(QTransform());
    }
}
