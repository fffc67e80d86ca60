// The page view on a generated 500-page file: opening it to a sharp first page against
// pdftoppm drawing that page at the same size, and a zoom-5 tile against pdftoppm drawing the
// same region at the same resolution.
#include "benchmarks/bench_report.h"
#include "features/pdf_editor/ui/pdf_page_area.h"
#include "features/pdf_editor/ui/pdf_page_image.h"
#include "features/pdf_editor/ui/pdf_page_stack.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPages = 500;
constexpr int kRuns = 5;
// Both the window and the page area take this size, so the base image and the zoomed tile, and
// with them the sizes asked of pdftoppm, follow from it.
const QSize kWindow(1180, 820);

// Coordinates are PDF points from the corner of the sheet, since the resolution is 72 and the
// margins are zero.
void writeDocument(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont body(QStringLiteral("DejaVu Serif"));
    body.setPixelSize(10);
    p.setFont(body);
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            writer.newPage();
        // The last baseline is 48 + 59 × 12.5 = 785.5, just above the ellipses, whose tops are at
        // 788.
        for (int line = 0; line < 60; ++line)
            p.drawText(QPointF(48, 48 + line * 12.5),
                       QStringLiteral("Page %1, line %2: retrieval practice beats rereading, and spacing beats "
                                      "cramming.").arg(page + 1).arg(line + 1));
        p.setPen(QPen(Qt::darkBlue, 1.5));
        p.setBrush(QColor(180, 200, 240, 140));
        // Centres are 30 apart while each ellipse is at least 40 wide, so neighbours overlap and
        // their translucent fills blend. The radius of 20 to 26 changes with the page.
        for (int i = 0; i < 12; ++i)
            p.drawEllipse(QPointF(120 + i * 30, 800), 20 + page % 7, 12);
        // Text is drawn with the current pen, so without this the text from the second page on
        // would be dark blue.
        p.setPen(Qt::black);
    }
}

// Includes the start of the process. A failed or overlong run ends the benchmark instead of
// entering the medians.
double runMs(const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "pdftoppm failed: %s\n", process.readAllStandardError().constData());
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Works on its own copy, so the caller's list keeps its order. The list must not be empty; with
// five values the result is the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How long a page may take to render before the benchmark gives up.
constexpr int kWaitMs = 60000;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    writeDocument(pdf);
    const QString out = dir.filePath(QStringLiteral("out"));
    // Made ahead of the page areas and kept for every run, so the tile delay passes when the loop
    // advances it and not with real time.
    FakeClock clock;

    std::vector<double> openMs, readMs, tileMs;
    QSize base;
    QRect region;
    QSize full;
    // Every run builds its own window, page area and renderer, so no base image or tile is carried
    // over from the run before.
    for (int run = 0; run < kRuns; ++run) {
        QWidget window;
        window.resize(kWindow);
        // The window is the parent and deletes the area at the end of the pass, so the image
        // pointer taken from it below is good for this pass only.
        auto *area = new PdfPageArea(&window);
        area->setGeometry(QRect(QPoint(0, 0), kWindow));
        window.show();
        // Events from showing the window are handled before the timer starts and stay out of the
        // opening time.
        QCoreApplication::processEvents();
        PdfZoomTransform transform;

        // Open: read the file, lay out the first page, wait for its base image.
        QElapsedTimer timer;
        timer.start();
        auto renderer = runTask(PdfRenderer::openFile(pdf), 60000);
        // The timer is not restarted here, so the time to a sharp page recorded below includes
        // this reading time.
        readMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        PdfPageAreaInputs in;
        in.document = std::make_shared<PdfRendererSource>(renderer);
        in.page = 1;
        in.transform = &transform;
        area->setInputs(in);
        PdfPageImage *image = area->pageStack(1)->image();
        if (!TestEnv::waitUntil([&] { return !image->baseImage().isNull(); }, kWaitMs))
            return 1;
        openMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Kept from the last run, so that pdftoppm can be asked for exactly as many pixels.
        base = image->baseImage().size();

        // Zoom 5 about the centre; the debounce is the test clock's, so only the render counts.
        for (int i = 0; i < 7; ++i)
            area->zoomIn();
        // The zoom's own relayout and repaint come first; only the tile is timed.
        QCoreApplication::processEvents();
        timer.restart();
        // Moving the clock past the debounce lets the tile be asked for at once; the time then
        // runs until the tile has arrived.
        clock.advance(PdfPageImage::kTileDelayMs);
        if (!TestEnv::waitUntil([&] { return image->hasTile(); }, kWaitMs))
            return 1;
        tileMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        const QRectF r = image->tileRect();
        // Turns lengths on the unzoomed page into device pixels at zoom 5. With a pixel ratio of
        // 1, a tile starting at 40.3 starts at pixel 201, as 201.5 is rounded down.
        const double scale = 5.0 * image->devicePixelRatioF();
        full = QSize(int(std::floor(area->pageBox(1).width() * scale)), int(std::floor(area->pageBox(1).height() * scale)));
        // The size is read from the tile image itself rather than worked out from its rectangle,
        // so rounding cannot make pdftoppm draw a different number of pixels.
        region = QRect(QPoint(int(std::floor(r.left() * scale)), int(std::floor(r.top() * scale))), image->tileImageSize());
    }

    std::vector<double> popplerOpen, popplerTile;
    // The A4 page in points, needed to turn the zoomed width into a resolution.
    const QSizeF points(595, 842);
    for (int run = 0; run < kRuns; ++run) {
        // Giving both sides fixes the output at the base image's exact size, whatever resolution
        // that amounts to.
        popplerOpen.push_back(runMs({QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-scale-to-x"), QString::number(base.width()),
                                     QStringLiteral("-scale-to-y"), QString::number(base.height()), pdf, out}));
        // Pixels per point times 72 gives dots per inch: a full width of 2975 pixels over 595
        // points is 5 per point, so 360 dpi.
        const double dpi = 72.0 * full.width() / points.width();
        // The crop options count in pixels at the given resolution, so the region goes in
        // unchanged and only that part of the page is drawn.
        popplerTile.push_back(runMs({QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-r"), QString::number(dpi, 'f', 3), QStringLiteral("-x"),
                                     QString::number(region.x()), QStringLiteral("-y"), QString::number(region.y()),
                                     QStringLiteral("-W"), QString::number(region.width()), QStringLiteral("-H"),
                                     QString::number(region.height()), pdf, out}));
    }
    std::printf("first page %dx%d; zoom-5 tile %dx%d at (%d, %d) of %dx%d\n", base.width(), base.height(),
                region.width(), region.height(), region.x(), region.y(), full.width(), full.height());
    // Printed for information; this time is already contained in the opening figure that follows.
    std::printf("of the open, reading the document: %.2f ms\n", median(readMs));
    BenchReport::figure("pdf open to a sharp first page vs pdftoppm -f 1 -l 1", median(openMs), median(popplerOpen),
                        "ms", 1.5);
    BenchReport::figure("pdf zoom-5 tile vs pdftoppm of that region", median(tileMs), median(popplerTile), "ms", 1.2);
    return 0;
}
