// Scrolling the tablet panel's list of 2,000 deck tiles, one frame per 40-pixel step, against a
// plain QListView of 2,000 one-line rows scrolled the same way: the median frame of each, once
// the subject pictures have been decoded. Then a reorder drop over the 2,000 decks.
#include "benchmarks/bench_report.h"
#include "features/decks/subjects_data.h"
#include "features/decks/deck_reorder.h"
#include "features/decks/ui/tablet_deck_list.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// Two lists of the same size are built from the same 2,000 titles, one of tiles and one of plain
// rows, and go through the same scrollFrames loop, so the second serves as the baseline for the
// first. Untimed passes come before the measured ones. The moved decks are then put back into the
// tile list that was scrolled.
constexpr int kDecks = 2000;
constexpr int kFrames = 240;
// 240 steps of 40 pixels travel 9,600 pixels, so in a longer list a pass covers the same top
// stretch each time.
constexpr int kStep = 40;

double median(std::vector<double> values)
{
    // Sorts its own copy. With 240 values the result is index 120, the upper of the two middle
    // ones.
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Milliseconds per frame: each step scrolls and paints at once.
std::vector<double> scrollFrames(QAbstractItemView *view)
{
    std::vector<double> frames;
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(0);
    for (int i = 0; i < kFrames; ++i) {
        QElapsedTimer t;
        t.start();
        // The remainder wraps near the end: with a maximum of 1000, 980 goes to 20. qMax keeps the
        // divisor at 1 when there is nothing to scroll.
        bar->setValue((bar->value() + kStep) % qMax(1, bar->maximum()));
        // repaint() paints before it returns; update() would only schedule the paint, and the
        // timer would miss it.
        view->viewport()->repaint();
        frames.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return frames;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first, so the folder is removed only after the widgets and the application are
    // gone.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    const QStringList subjects = SubjectsData::subjectKeys();
    QList<QJsonObject> decks;
    QStringList lines;
    for (int i = 0; i < kDecks; ++i) {
        const QString subject = subjects.at(i % subjects.size());
        decks << QJsonObject{{"box_ugid", QStringLiteral("deck-%1").arg(i)},
                             {"box_title", QStringLiteral("Deck number %1 of the learner").arg(i)},
                             {"box_image", subject},
                             {"box_theme", subject},
                             {"total_cards_count", 40},
                             {"sections", QJsonObject{{"3", 20}, {"6", 10}}},
                             {"boxStatus", QJsonObject{{"mainButtonLevel", i % 2 ? "Study" : "Continue"}}}};
        lines << QStringLiteral("Deck number %1 of the learner").arg(i);
    }

    TabletDeckList tiles;
    tiles.resize(350, 760);
    tiles.setDecks(decks, TabletDeckList::Mode::reorderable);
    tiles.show();
    QListView rows;
    QStringListModel model(lines);
    rows.setModel(&model);
    rows.setUniformItemSizes(true);
    // The bar must count pixels here; counted in items, a step of 40 would skip 40 rows.
    rows.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    rows.resize(350, 760);
    rows.show();
    TestEnv::pump(200);

    // A first pass decodes every subject's picture; the figures are of the passes after it.
    for (int pass = 0; pass < 3; ++pass) {
        scrollFrames(&tiles);
        // scrollFrames runs no event loop, so queued work gets its turn between passes.
        TestEnv::pump(500);
    }
    scrollFrames(&rows);
    tiles.verticalScrollBar()->setValue(0);
    std::printf("the first tile shows: %s\n", qPrintable(tiles.artShown(0)));
    const double tileFrame = median(scrollFrames(&tiles));
    const double rowFrame = median(scrollFrames(&rows));
    BenchReport::figure("tablet deck tiles, median scroll frame over 2000 decks", tileFrame, rowFrame, "ms", 2.0);
    std::printf("FIGURE tablet deck tiles under a 16 ms frame: %s (%.2f ms)\n", tileFrame < 16 ? "yes" : "no", tileFrame);

    QElapsedTimer t;
    t.start();
    // Moves from index 3 to 1990, nearly the whole list. Without a result the unchanged decks go
    // on.
    const QList<QJsonObject> moved = DeckReorder::drop(decks, decks, 3, kDecks - 10).value_or(decks);
    tiles.setDecks(moved, TabletDeckList::Mode::reorderable);
    const QStringList order = DeckReorder::orderOf(moved);
    tiles.viewport()->repaint();
    const double drop = double(t.nsecsElapsed()) / 1e6;
    BenchReport::figure("tablet reorder drop over 2000 decks, one frame of 16 ms", drop, 16.0, "ms", 1.0);
    // Only the deck count decides the exit code; the timings are just reported.
    return order.size() == kDecks ? 0 : 1;
}
