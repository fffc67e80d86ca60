// Page operations on a generated 500-page PDF through PdfPageOpsService, against the qpdf
// command doing the same from and to files. Prints the median time of each, the process's
// peak memory and the longest stall of the event loop while the service ran.
#include "benchmarks/bench_report.h"
#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "support/run_task.h"
#include "utils/diag.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The page count also fixes the qpdf page ranges in main, which are derived from it.
constexpr int kPages = 500;
constexpr int kRuns = 5;

QByteArray document(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        // Baselines run from 40 to 40 + 39 × 18 = 742, inside the frame drawn from 30 to 770.
        for (int line = 0; line < 40; ++line)
            painter.drawText(QPointF(40, 40 + line * 18),
                             QStringLiteral("Page %1, line %2: the quick brown fox jumps over the lazy dog").arg(p + 1).arg(line));
        painter.drawRect(QRectF(30, 30, 500, 740));
    }
    // Ending the painter writes the closing parts of the PDF into the buffer. Left to the
    // destructor, that would come after the return value is formed, and the bytes would be
    // incomplete.
    painter.end();
    return bytes;
}

// The high-water mark of a process's resident memory (a child's is its own after exec).
double peakMb(qint64 pid)
{
    // A process that has already gone has no readable status, which gives 0. The caller takes a
    // maximum, so such a late reading changes nothing.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts our own high-water mark afresh at what is resident now.
void resetPeak()
{
    // Each row in main needs this, or a small operation would report the peak of a larger one that
    // ran before it. If the file cannot be opened, the mark simply carries on.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Raised by qpdf() and set to 0 in main before each row, so it ends as the highest reading over
// all the runs of that row. It is a global because measure() takes a callable that returns
// nothing.
double g_qpdfPeak = 0;

struct Figure {
    double medianMs = 0;
    double worstStallMs = 0;
};

// Runs the work kRuns times and returns the median time with the worst stall of any run. Stalls
// come from a 1 ms ticker: while the work keeps the event loop turning, ticks arrive close
// together, and a long gap between two shows that something held the loop. Ticks at 1, 2 and 14 ms
// give a stall of 12 ms.
Figure measure(const std::function<void()> &run)
{
    std::vector<double> times;
    double worst = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer sinceTick;
        double stall = 0;
        QTimer ticker;
        ticker.setInterval(1);
        // The lambda holds sinceTick and stall by reference. Both are declared before the ticker,
        // so they outlive it and its connection in each pass.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer timer;
        timer.start();
        // Started before the ticker, since the first tick already reads the time elapsed on it.
        sinceTick.start();
        ticker.start();
        run();
        ticker.stop();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        worst = std::max(worst, stall);
    }
    std::sort(times.begin(), times.end());
    // With five sorted times this picks index 2, the middle one, so a single slow run does not
    // move the result.
    return {times[times.size() / 2], worst};
}

// Runs the command to its end while sampling its memory. The 1 ms wait doubles as the polling
// interval, so the child's mark is read about once a millisecond.
void qpdf(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), args);
    // The process id is 0 until the child has started, and the polling below needs the real one.
    p.waitForStarted();
    // Read while it runs: a mark that only grows, taken until the process ends.
    while (!p.waitForFinished(1))
        g_qpdfPeak = std::max(g_qpdfPeak, peakMb(p.processId()));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() > 3) {
        std::fprintf(stderr, "qpdf failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Diagnostics are dropped here, so they neither mix with the printed results nor add output
    // time to the runs.
    Diag::setSink([](const QString &) {});
    QTemporaryDir dir;
    const QByteArray pdf = document(kPages);
    // The qpdf command takes an inserted page from a file, so a one-page blank PDF is made first:
    // a blank goes in at index 0 of a one-page document, and index 0 is then extracted.
    const QByteArray blank = runTask(PdfPageOpsService::extractSinglePage(
        runTask(PdfPageOpsService::insertBlankPage(document(1), 0, 1, 595, 842)), 0));
    const QString in = dir.filePath(QStringLiteral("in.pdf")), blankFile = dir.filePath(QStringLiteral("blank.pdf")),
                  out = dir.filePath(QStringLiteral("out.pdf"));
    {
        // The enclosing block closes both files at its end, which flushes them before qpdf reads
        // them.
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(pdf);
        QFile b(blankFile);
        b.open(QIODevice::WriteOnly);
        b.write(blank);
    }
    std::printf("%d pages, %lld bytes; median of %d runs\n", kPages, static_cast<long long>(pdf.size()), kRuns);

    // The service counts pages from 0, so this list runs from 499 down to 0, while qpdf counts
    // from 1 and writes the same order as "z-1", z being its last page.
    QList<qint64> reversed;
    for (int i = kPages - 1; i >= 0; --i)
        reversed << i;
    const QString half = QString::number(kPages / 2), last = QString::number(kPages);
    struct Row {
        const char *what;
        std::function<void()> service;
        QStringList qpdfArgs;
    };
    // Each row must ask both sides for the same result. Deleting index 250 removes page 251, so
    // qpdf keeps "1-250,252-z". Inserting at index 250 puts the blank after page 250, so qpdf
    // joins "1-250", the blank file and "251-z". Index 499 is page 500. The lambdas hold pdf and
    // reversed by reference, so both must outlive the rows.
    const Row rows[] = {
        {"reorder (reverse every page)", [&] { runTask(PdfPageOpsService::reorderPages(pdf, reversed)); },
         {in, "--pages", in, "z-1", "--", out}},
        {"delete the middle page", [&] { runTask(PdfPageOpsService::deletePage(pdf, kPages / 2)); },
         {in, "--pages", in, QStringLiteral("1-%1,%2-z").arg(half).arg(kPages / 2 + 2), "--", out}},
        {"insert a blank page in the middle",
         [&] { runTask(PdfPageOpsService::insertBlankPage(pdf, kPages / 2, kPages, 595, 842)); },
         {in, "--pages", in, "1-" + half, blankFile, in, QStringLiteral("%1-z").arg(kPages / 2 + 1), "--", out}},
        {"extract the last page", [&] { runTask(PdfPageOpsService::extractSinglePage(pdf, kPages - 1)); },
         {"--empty", "--pages", in, last, "--", out}},
    };
    // Memory the operations add above what the process holds before the first one.
    resetPeak();
    // One baseline serves every row, so memory still held from an earlier row counts in the
    // figures of the later ones.
    const double resident = peakMb(QCoreApplication::applicationPid());
    for (const Row &row : rows) {
        resetPeak();
        const Figure ours = measure(row.service);
        const double ourPeak = peakMb(QCoreApplication::applicationPid()) - resident;
        g_qpdfPeak = 0;
        // The stall measured here is not reported, because the waits inside qpdf() block the event
        // loop themselves.
        const Figure theirs = measure([&] { qpdf(row.qpdfArgs); });
        const double theirPeak = g_qpdfPeak;
        std::printf("%-36s service %8.2f ms, qpdf %8.2f ms; peak memory added %.1f MB (qpdf's whole peak %.1f MB); longest "
                    "event-loop stall %.2f ms\n",
                    row.what, ours.medianMs, theirs.medianMs, ourPeak, theirPeak, ours.worstStallMs);
        BenchReport::figure(row.what, ours.medianMs, theirs.medianMs, "ms", 1.2);
        // The stall is compared with a fixed 16.7 ms rather than with qpdf, which has no event
        // loop of ours to hold up.
        BenchReport::figure((std::string(row.what) + ": longest event-loop stall").c_str(), ours.worstStallMs, 16.7,
                            "ms", 1.0);
        BenchReport::figure((std::string(row.what) + ": peak memory added").c_str(), ourPeak, theirPeak, "MB");
    }
    return 0;
}
