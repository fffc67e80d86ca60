// The PDF renderer on a generated 500-page file: every page drawn at 150 dpi against pdftoppm
// doing the same, and the character boxes of the densest page against pdftotext -bbox.
#include "benchmarks/bench_report.h"
#include "features/pdf_editor/engine/pdf_renderer.h"
#include "support/run_task.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
// An index from 0, as the loop that writes the pages and pageText() use it. Tools that count from
// 1 know this page as 322, hence the + 1 in the pdftotext arguments.
constexpr int kDensestPage = 321;
constexpr int kDpi = 150;

// Fills Letter pages with text, an outlined box and a translucent bar. One page is made much
// denser than the rest: 80 lines of 8-pixel text every 9 points, against 40 to 49 lines of
// 11-pixel text every 16.
void writeDocument(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont body(QStringLiteral("DejaVu Sans"));
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            writer.newPage();
        const bool dense = page == kDensestPage;
        // Font and pen are set again on each page, because the size differs on the dense page and
        // the box below leaves the pen green.
        body.setPixelSize(dense ? 8 : 11);
        p.setFont(body);
        p.setPen(Qt::black);
        const int lines = dense ? 80 : 40 + page % 10;
        const int step = dense ? 9 : 16;
        for (int line = 0; line < lines; ++line)
            p.drawText(QPointF(40, 40 + line * step),
                       dense ? QStringLiteral("Line %1 of the dense page, where every word is small and the "
                                              "margins narrow, %2.").arg(line).arg(page)
                             : QStringLiteral("Page %1, line %2: the spacing effect says to review just "
                                              "before forgetting.").arg(page).arg(line));
        p.setPen(QPen(Qt::darkGreen, 2));
        p.drawRect(QRectF(30, 700, 200, 60));
        p.fillRect(QRectF(300, 700, 120 + page % 100, 60), QColor(200, 80, 40, 160));
    }
}

// The time includes starting the program, so a job split over several calls pays for that each
// time.
double runMs(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// pdftoppm writes its pages to files; in batches, so the disk holds one batch at a time.
double pdftoppmMs(const QString &pdf, const QString &dir)
{
    // The batches are pages 1 to 50, 51 to 100 and so on up to 451 to 500, which makes ten process
    // starts in the total. The minimum below keeps the last batch within the document if the page
    // count is not a multiple of 50.
    constexpr int kBatch = 50;
    double total = 0;
    for (int first = 1; first <= kPages; first += kBatch) {
        const int last = std::min(kPages, first + kBatch - 1);
        total += runMs(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-f"), QString::number(first),
                        QStringLiteral("-l"), QString::number(last), pdf, dir + QStringLiteral("/page")});
        // Deleting happens after runMs() has returned, so it is not timed. The pattern matches the
        // "page" prefix given to pdftoppm above.
        QDir out(dir);
        for (const QString &name : out.entryList({QStringLiteral("page*")}, QDir::Files))
            out.remove(name);
    }
    return total;
}

// The argument is a copy that can be sorted freely; it must hold at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    writeDocument(pdf);
    const QString images = dir.filePath(QStringLiteral("images"));
    // pdftoppm does not create the directory it writes to, so it has to exist beforehand.
    QDir().mkpath(images);

    // Every page at 150 dpi, all queued at once as a scrolled-through document would.
    QElapsedTimer timer;
    timer.start();
    // Opening the file is timed too, as pdftoppm also has to open it.
    auto renderer = runTask(PdfRenderer::openFile(pdf));
    // QCoro tasks begin when they are called, so the pages can be under way before the first is
    // waited for. The vector keeps the tasks alive until then.
    std::vector<QCoro::Task<std::optional<QImage>>> renders;
    for (int page = 0; page < renderer->pageCount(); ++page) {
        const QSizeF points = renderer->pageSize(page);
        // Points are 1/72 inch, so a Letter page of 612 by 792 becomes 1275 by 1650 pixels.
        const QSize full(int(points.width() * kDpi / 72.0), int(points.height() * kDpi / 72.0));
        renders.push_back(renderer->render(page, full));
    }
    qint64 pixels = 0;
    // Waits in page order, which does not affect the total, as the clock stops after the last one.
    // Each image is released at the end of its pass. A page that yields no image adds no pixels,
    // so a printed total under about 1051.9 Mpixels shows that some are missing.
    for (auto &render : renders) {
        const std::optional<QImage> image = runTask(std::move(render), 600000);
        pixels += image ? qint64(image->width()) * image->height() : 0;
    }
    const double oursMs = double(timer.nsecsElapsed()) / 1e6;
    // The finished tasks are destroyed before the other program is timed.
    renders.clear();
    const double popplerMs = pdftoppmMs(pdf, images);
    std::printf("rendered %d pages, %.1f Mpixels\n", renderer->pageCount(), double(pixels) / 1e6);
    BenchReport::figure("pdf every page at 150 dpi vs pdftoppm -r 150", oursMs, popplerMs, "ms", 1.0);

    // The densest page's boxes on a fresh document, as the text layer would ask for them.
    timer.restart();
    // A second renderer is opened so that nothing kept by the first can shorten the time; the
    // opening is counted, as pdftotext opens the file as well.
    auto fresh = runTask(PdfRenderer::openFile(pdf));
    const std::optional<PdfPageText> text = runTask(fresh->pageText(kDensestPage), 600000);
    const double boxesMs = double(timer.nsecsElapsed()) / 1e6;
    std::vector<double> bbox;
    // The median of five runs stands against a single run of the renderer.
    for (int run = 0; run < 5; ++run)
        bbox.push_back(runMs(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(kDensestPage + 1),
                              QStringLiteral("-l"), QString::number(kDensestPage + 1), pdf,
                              dir.filePath(QStringLiteral("boxes.html"))}));
    // Prints -1 when no text came back, which keeps that apart from a page with 0 characters.
    std::printf("densest page: %lld characters\n", text ? (long long)text->text.size() : -1LL);
    BenchReport::figure("pdf densest page character boxes vs pdftotext -bbox", boxesMs, median(bbox), "ms", 2.0);
    return 0;
}
