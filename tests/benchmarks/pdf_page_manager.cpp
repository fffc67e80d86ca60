// The page manager sheet on a generated 500-page file: its first screen of thumbnails against
// pdftoppm -r 72 drawing the same pages, and the memory held after scrolling to page 500.
#include "benchmarks/bench_report.h"
#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/ui/pdf_page_grid.h"
#include "features/pdf_editor/ui/pdf_page_manager_sheet.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Pages are numbered 1 to this value where the grid is asked for a tile, while the loop that
// writes them counts from 0.
constexpr int kPages = 500;

void writeDocument(const QString &path)
{
    QPdfWriter writer(path);
    // At 72 units to the inch one painter unit is one PDF point, so the coordinates below are
    // points on a 595 by 842 page. Zero margins put the origin at the corner of the sheet.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont body(QStringLiteral("DejaVu Sans"));
    for (int page = 0; page < kPages; ++page) {
        // The writer already stands on a first page when the painter begins, so a break before
        // page 0 would put an empty page in front and shift the rest.
        if (page > 0)
            writer.newPage();
        body.setPixelSize(11);
        p.setFont(body);
        p.setPen(Qt::black);
        // The last baseline falls at 50 + 43 × 16 = 738, clear of the bar that starts at 760.
        for (int line = 0; line < 44; ++line)
            p.drawText(QPointF(40, 50 + line * 16), QStringLiteral("Page %1, line %2: review just before you "
                                                                   "would forget, and the memory lasts.").arg(page + 1).arg(line));
        // The width runs from 150 to 349 with the page number, so neighbouring pages differ, and
        // the alpha of 150 makes the bar translucent.
        p.fillRect(QRectF(40, 760, 150 + page % 200, 40), QColor(60, 90, 200, 150));
    }
}

// The time covers starting the process as well as its work. A program that cannot start, runs over
// ten minutes or returns non-zero ends the whole benchmark, because its time would mean nothing.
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

double rssMb()
{
    // The kernel gives the value in kB after the label: "VmRSS: 204800 kB" is cut to "204800" and
    // becomes 200.0 MB. Without /proc the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

bool waitReady(PdfPageGrid *grid)
{
    return TestEnv::waitUntil([grid] { return grid->visibleTilesReady(); }, 120000);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    writeDocument(pdf);
    // The document is opened before the timer starts, so reading it is not part of the
    // first-screen time.
    auto renderer = runTask(PdfRenderer::openFile(pdf), 600000);

    PdfPageManagerSheet::Inputs in;
    in.documentOf = [renderer] { return renderer; };
    in.currentPageOf = [] { return 1; };
    in.busyOf = [] { return false; };
    in.lockedOf = [] { return false; };
    in.docVersionOf = [] { return 0; };
    in.onGoToPage = [](int, bool) {};
    // Taken with the document already open, so growth beyond it came after this point.
    const double before = rssMb();

    // From the sheet being made to every tile of its first screen drawn.
    QElapsedTimer timer;
    timer.start();
    PdfPageManagerSheet sheet(in, false);
    sheet.resize(390, 590);
    // The qualified call runs QWidget's own show(), whatever the sheet class may declare under
    // that name.
    sheet.QWidget::show();
    if (!waitReady(sheet.grid()))
        return 1;
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;
    PdfPageGrid *grid = sheet.grid();
    int shown = 0;
    const QRect view(0, 0, grid->width(), sheet.scrollArea()->viewport()->height());
    // A tile counts as shown once its top edge is inside the viewport, so a row cut off at the
    // bottom is included. Stopping at the first tile below relies on tops not decreasing as page
    // numbers rise.
    for (int page = 1; page <= kPages && grid->tileRect(page).top() <= view.bottom(); ++page)
        ++shown;

    const double popplerMs = runMs(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                                    QStringLiteral("-l"), QString::number(shown), pdf, dir.filePath(QStringLiteral("page"))});
    std::printf("first screen: %d pages (%d rendered)\n", shown, grid->rendersStarted());
    BenchReport::figure("page manager first screen vs pdftoppm -r 72 of those pages", firstMs, popplerMs, "ms", 1.5);

    // Scrolled down a screen at a time, as a learner flicking through would.
    QScrollBar *bar = sheet.scrollArea()->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        // The scroll bar clamps the value to its maximum, so the last step may be shorter and the
        // loop then ends. Handling events after each step lets the grid react to every screen
        // passed, not just the last.
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
    }
    if (!waitReady(grid))
        return 1;
    std::printf("MEMORY after scrolling to page %d: %.1f MB resident (%.1f MB before the sheet), %d thumbnails held\n",
                kPages, rssMb(), before, grid->thumbnailCount());
    return 0;
}
