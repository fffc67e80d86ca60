/*
 * Writes pictures of a PDF page with its selection, notes and ink layers, one set for each look,
 * and skips itself when no output folder is set. Each round builds a small PDF in memory, renders
 * its first page and stacks the layers over the raster. It then steps one area through its states:
 * selection bar, context menu, selected note, note editor and strokes. The states share the same
 * widgets, so each one has to be undone before the next picture is taken.
 */
#include "app/rooms.h"
#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_page_text_state.h"
#include "features/pdf_editor/ui/annotation_ink_layer.h"
#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "features/pdf_editor/ui/pdf_page_text_selection.h"
#include "features/pdf_editor/ui/pdf_selection_bar_host.h"
#include "features/pdf_editor/ui/pdf_text_layer.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "widgets/common/text_selection_bar.h"
#include "widgets/common/theme_look.h"

#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A PDF written by hand: one page of Helvetica text, one Tj per line, so that the page's
// text comes back line by line as most producers write it.
QByteArray handWritten(const QStringList &lines)
{
    // PDF measures from the bottom left, and Td moves relative to the start of the current line.
    // The heading sits at 520 and the first body line at 520 - 52 = 468. TL sets the 18 point step
    // that T* takes after each line.
    QByteArray content = "BT /F1 22 Tf 36 520 Td (Chapter 3: Photosynthesis) Tj /F1 12 Tf 0 -52 Td 18 TL\n";
    for (int block = 0; block < 3; ++block) {
        // Parentheses delimit a PDF string, so those inside the text are escaped. Latin-1 has no
        // Persian letters, which is why this writer serves the English page alone.
        for (const QString &line : lines)
            content += "(" + line.toLatin1().replace("(", "\\(").replace(")", "\\)") + ") Tj T*\n";
        // The gap between blocks: four lines take 468 down to 396, and 22 more put the next block
        // at 374.
        content += "0 -22 Td\n";
    }
    content += "ET";
    // An object's number is its place in this list plus one, and the references such as 2 0 R rely
    // on that. Inserting or reordering entries means renumbering them.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 594] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, because the cross-reference table
        // must point at the first byte of its header.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list, so five objects give a table of six. Every entry must
    // be exactly 20 bytes long, hence the ten-digit padding and the space before each line break.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The number after startxref is the byte offset of the table, by which a reader finds it from
    // the end of the file.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A study page: a heading and a few paragraphs, in English or Persian (drawn by Qt, which
// embeds a font that has the Persian letters).
QByteArray studyPage(bool farsi)
{
    if (!farsi)
        return handWritten({QStringLiteral("Photosynthesis turns light into chemical energy."),
                            QStringLiteral("Plants, algae and some bacteria use it every day."),
                            QStringLiteral("In the chloroplast, water is split and oxygen is freed."),
                            QStringLiteral("The sugar it makes feeds the cell's own work.")});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the font sizes and rectangles below
    // are in the same measure as the handwritten page. Without margins the painter's origin is the
    // page corner, and 36 + 348 leaves 36 points free on the right.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(420, 594), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont heading(QStringLiteral("DejaVu Sans"));
    heading.setPixelSize(22);
    heading.setBold(true);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(12);
    const QStringList lines =
        farsi ? QStringList{QStringLiteral("فتوسنتز نور را به انرژی شیمیایی تبدیل می‌کند."),
                            QStringLiteral("گیاهان، جلبک‌ها و برخی باکتری‌ها از آن استفاده می‌کنند."),
                            QStringLiteral("در کلروپلاست، آب شکسته و اکسیژن آزاد می‌شود."),
                            QStringLiteral("قند ساخته شده انرژی سلول را فراهم می‌کند.")}
              : QStringList{QStringLiteral("Photosynthesis turns light into chemical energy."),
                            QStringLiteral("Plants, algae and some bacteria use it every day."),
                            QStringLiteral("In the chloroplast, water is split and oxygen is freed."),
                            QStringLiteral("The sugar it makes feeds the cell's own work.")};
    const bool rtl = farsi;
    p.setFont(heading);
    p.drawText(QRectF(36, 40, 348, 30), rtl ? Qt::AlignRight : Qt::AlignLeft,
               farsi ? QStringLiteral("فصل ۳: فتوسنتز") : QStringLiteral("Chapter 3: Photosynthesis"));
    p.setFont(body);
    // Here y grows downwards. A block takes 4 * 18 + 22 = 94 points, so the three blocks start at
    // 100, 194 and 288.
    double y = 100;
    for (int block = 0; block < 3; ++block) {
        for (const QString &line : lines) {
            p.drawText(QRectF(36, y, 348, 18), rtl ? Qt::AlignRight : Qt::AlignLeft, line);
            y += 18;
        }
        y += 22;
    }
    // Ending the painter finishes the PDF, so the bytes are complete only after this call.
    p.end();
    return bytes;
}

// Gives the ink layer one input with four finished drawings and a live stroke. Points and widths
// are small fractions rather than pixels, so the same values serve both page sizes. The id of the
// circled drawing is also handed back through the parameter.
AnnotationPainter::Input strokesOfEachTool(QString &selected)
{
    // A wave has 41 points and runs from x = 0.12 to 0.12 + 40 * 0.018 = 0.84.
    auto wave = [](double y0, double amplitude) {
        QList<AnnotationPoint> points;
        for (int i = 0; i <= 40; ++i)
            points.append({0.12 + i * 0.018, y0 + amplitude * std::sin(i / 4.0)});
        return points;
    };
    const PdfAnnotation pen = PdfAnnotation::drawing(QStringLiteral("#1F2937"), 1, wave(0.83, 0.01), 0.004);
    const PdfAnnotation red = PdfAnnotation::drawing(QStringLiteral("#EF4444"), 1, wave(0.88, 0.015), 0.008);
    const PdfAnnotation marker = PdfAnnotation::drawing(
        QStringLiteral("#FFEB3B"), 1, {{0.08, 0.217}, {0.55, 0.217}}, 0.045);
    // The ring takes steps of 10 degrees; its 37th point, at 360 degrees, falls on the first and
    // closes the shape.
    const PdfAnnotation circled = PdfAnnotation::drawing(QStringLiteral("#2563EB"), 1, [] {
        QList<AnnotationPoint> ring;
        for (int i = 0; i <= 36; ++i)
            ring.append({0.78 + 0.1 * std::cos(i * M_PI / 18), 0.52 + 0.05 * std::sin(i * M_PI / 18)});
        return ring;
    }(), 0.006);
    selected = circled.annotationUgid();
    AnnotationPainter::Input input;
    input.drawings = std::make_shared<const QList<PdfAnnotation>>(QList<PdfAnnotation>{pen, red, marker, circled});
    input.selectedUgid = selected;
    // The stroke being drawn is not yet an annotation, so its points, colour and width travel
    // beside the list of finished drawings.
    input.livePoints = std::make_shared<const QList<AnnotationPoint>>(wave(0.93, 0.012));
    input.color = QStringLiteral("#10B981");
    input.strokeWidth = 0.01;
    return input;
}

// The page on screen: the raster with the layers stacked over it as the page area stacks them.
class PageView : public QWidget
{
public:
    QImage raster;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect().translated(0, 2), QColor(0, 0, 0, 40));
        // The raster is larger than the widget and is scaled down to fill it, so the layers above,
        // which share this rectangle, line up with the page.
        p.drawImage(rect(), raster);
    }
};

} // namespace

// The text selection, its bar and menu, the notes and the ink of a page, for a person to look at.
TEST(PdfPageLayersScreenshots, ScreenshotsOfSelectionBarMenuNotesAndStrokes)
{
    const QString dir = Screenshots::folder(QStringLiteral("pdf_page_layers"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    Rooms::installAll(StartValues{});
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    // Persian is added for one narrow and one wide look, so that its page and its texts are
    // pictured at both sizes.
    looks.append({QStringLiteral("default"), QStringLiteral("fa"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("fa"), QSize(1180, 820)});

    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        // The page, the state and the bar's host are children of this widget, and the layers are
        // children of the page. Everything made with new in a round therefore goes when the round
        // ends.
        QWidget area;
        const QString look = l.apply(&area);
        const bool farsi = l.language == QLatin1String("fa");
        const bool paper = ThemeLooks::papercraft();
        area.setAutoFillBackground(true);
        QPalette palette = area.palette();
        palette.setColor(QPalette::Window, paper ? QColor(0xFFEFE6D2) : QColor(0xFF1B2333));
        area.setPalette(palette);

        auto renderer = runTask(PdfRenderer::open(studyPage(farsi)));
        const QSizeF points = renderer->pageSize(0);
        // The page keeps 12 pixels free on each side up to a width of 560. An area 390 wide gives
        // 366 by 517; one 1180 wide gives 560 by 792, which with the 16 above it still fits into
        // 820.
        const double width = std::min(area.width() - 24.0, 560.0);
        const QSize shown(int(width), int(width * points.height() / points.width()));
        auto *page = new PageView;
        page->setParent(&area);
        page->setGeometry(QRect(QPoint((area.width() - shown.width()) / 2, 16), shown));
        page->raster = *runTask(renderer->render(0, shown * 2));

        // Siblings made later lie on top, so the order of creation is the stacking order: ink at
        // the bottom, then the text selection, then the notes.
        auto *ink = new AnnotationInkLayer(page);
        ink->setGeometry(page->rect());
        auto *state = new PdfPageTextState(&area);
        state->setDocument(renderer);
        auto *selection = new PdfPageTextSelection(1, state, [] { return false; }, page);
        selection->setGeometry(page->rect());
        auto *notes = new AnnotationTextLayer(page);
        notes->setGeometry(page->rect());
        auto *host = new PdfSelectionBarHost(&area, state);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // The text layout arrives some time after the document is set. The loop gives it up to 100
        // rounds of the event loop, and the check after it names the look that failed.
        for (int i = 0; i < 100 && !selection->layer()->textLayout(); ++i)
            TestEnv::pump(20);
        ASSERT_TRUE(selection->layer()->textLayout()) << look.toStdString();
        // A failed write ends just this lambda. It marks the test as failed, but the remaining
        // pictures are still taken.
        auto save = [&](const QString &what, const QImage &image) {
            ASSERT_TRUE(image.save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look)));
        };

        // A line selected: the bar stands above it.
        PdfTextLayer *layer = selection->layer();
        const PdfTextLayout &layout = *layer->textLayout();
        const QRectF second = layout.toLocal(layout.lines()[2].rect, QSizeF(shown));
        layer->selection().selectParagraph(second.center(), false);
        // The selection was made in code, without a pointer gesture, so the state is told about it
        // here before the bar is expected.
        state->onSelectionStatus(1, false);
        TestEnv::pump(60);
        ASSERT_TRUE(host->bar()->isVisible()) << look.toStdString();
        save(QStringLiteral("selection_bar"), area.grab().toImage());

        // The context menu over the same selection.
        QMenu menu(&area);
        // The menu is a local declared after the area it belongs to, so it is destroyed first and
        // the area does not delete it a second time.
        layer->buildContextMenu(menu);
        const QPoint at = layer->mapTo(&area, second.center().toPoint());
        // Unlike exec, popup returns at once, so the picture can be taken while the menu is open.
        menu.popup(area.mapToGlobal(at));
        TestEnv::pump(150);
        // An open menu is a window of its own and is missing from the area's picture, so its own
        // picture is painted in at the place where it opened.
        QImage withMenu = area.grab().toImage();
        {
            QPainter p(&withMenu);
            const QPoint corner = area.mapFromGlobal(menu.pos());
            p.drawPixmap(corner * withMenu.devicePixelRatio(), menu.grab());
        }
        menu.close();
        save(QStringLiteral("context_menu"), withMenu);
        // Both the shared state and the layer hold a selection. Both are cleared so that neither
        // the bar nor the highlight appears in the pictures that follow.
        state->forgetSelection();
        layer->selection().clear();

        // Notes: one selected in select mode, then one being written in text mode.
        const AppLocalizations &t = CurrentTexts::of(&area);
        const PdfAnnotation remember = PdfAnnotation::text(
            QStringLiteral("#DC2626"), 1, farsi ? QStringLiteral("برای امتحان مهم است!") : QStringLiteral("Important for the exam!"),
            0.028, 0.1, 0.64);
        const PdfAnnotation ask = PdfAnnotation::text(
            QStringLiteral("#2563EB"), 1,
            farsi ? QStringLiteral("از معلم بپرس: چرا اکسیژن آزاد می‌شود؟") : QStringLiteral("Ask: why is oxygen freed here?"),
            0.022, 0.45, 0.7);
        AnnotationTextLayer::Input noteInput;
        noteInput.notes = {remember, ask};
        noteInput.selectedUgid = remember.annotationUgid();
        noteInput.selectMode = true;
        noteInput.textPlaceholder = t.pdfEditorTextPlaceholder();
        notes->setInput(noteInput);
        TestEnv::pump(60);
        save(QStringLiteral("notes_select"), area.grab().toImage());

        noteInput.selectMode = false;
        noteInput.textMode = true;
        // The same input object is changed from step to step, so what the last mode set must be
        // taken back by hand. Otherwise the first note would stay selected while the second
        // picture shows the editor.
        noteInput.selectedUgid.reset();
        noteInput.fontSize = 0.026;
        noteInput.color = QStringLiteral("#059669");
        noteInput.editSession = std::make_shared<TextEditSession>(
            TextEditSession{generateAnnotationUgid(), 1, 0.12, 0.42,
                            farsi ? QStringLiteral("مرحله روشنایی") : QStringLiteral("Light reactions")});
        notes->setInput(noteInput);
        TestEnv::pump(60);
        save(QStringLiteral("note_editor"), area.grab().toImage());
        // Without the session the editor closes, and the strokes picture shows the two notes as
        // plain text beneath its ink settings.
        noteInput.editSession.reset();
        noteInput.textMode = false;
        notes->setInput(noteInput);

        // The ink of each tool: pen, a thicker pen, the highlighter, a selected drawing and the
        // stroke being drawn.
        QString selectedUgid;
        ink->setInput(strokesOfEachTool(selectedUgid));
        TestEnv::pump(60);
        save(QStringLiteral("strokes"), area.grab().toImage());
    }
}
