// The drive's grid over a folder of 5,000 files against a plain QListView in icon mode with
// the same items: the first frame (model filled, window shown, one picture drawn) and a
// rubber-band sweep from the bottom corner to the top (40 moves, each repainting what
// changed). Prints the median of five runs of each, in milliseconds, next to the list view.
#include "benchmarks/bench_report.h"
#include "features/cloud_files/ui/cloud_grid_view.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// Runs the same two measurements on CloudGridView and on QListView, with equal window sizes and
// file names. runGrid and runListView each build a new model and view, time them up to the first
// grabbed picture, then hand the viewport to sweep, which plays a mouse drag through synthetic
// events. In the grid the selection travels through Host back into the model, while the list view
// keeps its own. main alternates the two, so slow drift of the machine touches both.
constexpr int kFiles = 5000;
constexpr int kMoves = 40;
constexpr int kRuns = 5;
const QSize kWindow(1180, 820);

// Works on a copy; with five runs it returns index 2 after sorting. The vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Built once in main and shared by all runs, so making the file records is not in any timing.
QList<CloudTile> tiles()
{
    static const char *types[] = {"pdf", "mp3", "mp4", "png", "txt", "docx", "pptx", "xlsx", "zip"};
    QList<CloudTile> out;
    out.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        CloudTile t;
        t.file.fileUgid = QStringLiteral("f%1").arg(i);
        t.file.fileType = QLatin1String(types[i % 9]);
        t.file.originalFilename = QStringLiteral("Lecture notes %1.%2").arg(i).arg(t.file.fileType);
        out.append(std::move(t));
    }
    return out;
}

// What the browser does with a band's report over the same tiles: the new selection's flags.
class Host : public CloudGridHost
{
public:
    // Not owned. It must be set before a sweep, because marqueeSelected uses it without a check.
    CloudGridModel *model = nullptr;
    void tileTapped(int, Qt::KeyboardModifiers) override {}
    void tileMenu(int) override {}
    void tileSecondary(int) override {}
    void backgroundMenu() override {}
    void clickedEmptySpace() override {}
    // Passes the complete set of ids each time, so the reported band replaces the earlier
    // selection instead of adding to it.
    void marqueeSelected(const QStringList &ids) override { model->setFlags(QSet<QString>(ids.begin(), ids.end()), {}, {}); }
    QList<CloudFile> dragBundle(int) override { return {}; }
    std::optional<CloudDragOutMime::Export> exportFor(int) override { return std::nullopt; }
    bool accepts(const CloudDragPayload &, const FileFolder &) override { return false; }
    void dropped(const CloudDragPayload &, const FileFolder &) override {}
    void outsideDrag(std::optional<QPoint>, bool) override {}
    void outsideDrop(const QStringList &, QPoint) override {}
};

// Sends the events straight to the viewport, so no real pointer is needed. The caller's clock
// covers press, all moves with their repaints, and release.
void sweep(QWidget *viewport, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), viewport->mapToGlobal(QPointF(from)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &press);
    for (int i = 1; i <= kMoves; ++i) {
        // Dividing as double keeps the fraction; int division would give 0 until the last step.
        // From (1000, 800) to (2, 2), move 20 lands on (501, 401), and move 40 exactly on the end
        // point.
        const QPointF at = QPointF(from) + QPointF(to - from) * (double(i) / kMoves);
        // A move has no button of its own, but the held left button must be in the buttons state
        // for the view to see a drag.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        // The frame after the move: what each view marked dirty is painted.
        QApplication::processEvents();
    }
    // By the time of release no button is held any more, hence the empty buttons state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &release);
}

struct Figures {
    double firstFrame = 0;
    double sweep = 0;
};

// The clock starts before the model exists, so filling it counts towards the first frame. Model
// and host are declared before the view and so outlive it.
Figures runGrid(const QList<CloudTile> &source)
{
    QElapsedTimer t;
    t.start();
    CloudGridModel model;
    Host host;
    host.model = &model;
    CloudGridView view(&model, &host);
    view.resize(kWindow);
    model.setTiles(source);
    view.show();
    // grab() paints the widget before it returns, so the clock does not depend on when the event
    // loop would deliver a paint.
    view.grab();
    Figures f;
    f.firstFrame = t.nsecsElapsed() / 1e6;
    // Handles what show() left queued, so that it is not charged to the sweep.
    QApplication::processEvents();
    // From the lower end of the visible grid up to its top-left corner.
    const QPoint from(view.viewport()->width() - 4, view.viewport()->height() - 4);
    t.restart();
    sweep(view.viewport(), from, QPoint(2, 2));
    f.sweep = t.nsecsElapsed() / 1e6;
    return f;
}

Figures runListView(const QList<CloudTile> &source)
{
    QElapsedTimer t;
    t.start();
    QStandardItemModel model;
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setUniformItemSizes(true);
    view.setGridSize(QSize(96, 146));
    view.setIconSize(QSize(48, 48));
    // Lets the band select many items; single selection would leave the sweep with almost nothing
    // to repaint.
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setWordWrap(true);
    view.resize(kWindow);
    const QIcon icon(QPixmap(48, 48));
    // The icon is shared by all items and the model takes ownership of each one. Filling it before
    // setModel spares the view 5,000 separate insert notices.
    for (const CloudTile &tile : source)
        model.appendRow(new QStandardItem(icon, tile.file.originalFilename));
    view.setModel(&model);
    view.show();
    view.grab();
    Figures f;
    f.firstFrame = t.nsecsElapsed() / 1e6;
    QApplication::processEvents();
    const QPoint from(view.viewport()->width() - 4, view.viewport()->height() - 4);
    t.restart();
    sweep(view.viewport(), from, QPoint(2, 2));
    f.sweep = t.nsecsElapsed() / 1e6;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    // No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<CloudTile> source = tiles();
    std::vector<double> gridFirst, gridSweep, listFirst, listSweep;
    for (int run = 0; run < kRuns; ++run) {
        const Figures g = runGrid(source);
        const Figures l = runListView(source);
        gridFirst.push_back(g.firstFrame);
        gridSweep.push_back(g.sweep);
        listFirst.push_back(l.firstFrame);
        listSweep.push_back(l.sweep);
    }
    BenchReport::figure("drive grid first frame, 5000 files", median(gridFirst), median(listFirst), "ms", 1.5);
    BenchReport::figure("drive grid rubber-band sweep, 5000 files", median(gridSweep), median(listSweep), "ms", 1.5);
    return 0;
}
