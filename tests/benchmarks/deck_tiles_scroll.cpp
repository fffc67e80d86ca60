// Scrolling 2,000 decks of phone tiles against a QListView of 2,000 one-line rows (the floor):
// the median time of a frame that scrolls by 37 px and paints the viewport, with the art of every
// subject already decoded. Then a reorder drop over 2,000 decks (under a subject and a folder,
// the widest mapping) with the saved order's texts, against a 16 ms frame.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "benchmarks/bench_scroll.h"
#include "features/decks/deck_reorder.h"
#include "features/decks/subjects_data.h"
#include "features/decks/ui/deck_tile_list.h"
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

constexpr int kDecks = 2000;
constexpr int kFrames = 240;

using BenchScroll::median;

QList<QJsonObject> decks()
{
    const QStringList subjects{"math", "biology", "chemistry", "physics", "history", "geography"};
    QList<QJsonObject> out;
    for (int i = 0; i < kDecks; ++i) {
        const QString subject = subjects[i % subjects.size()];
        out << QJsonObject{{"box_ugid", QStringLiteral("d%1").arg(i)},
                           {"box_title", QStringLiteral("Deck number %1 about %2").arg(i).arg(subject)},
                           {"box_image", subject},
                           {"box_theme", subject},
                           {"folder_ugid", i % 3 == 0 ? QStringLiteral("f") : QString()},
                           {"total_cards_count", 20},
                           {"sections", QJsonObject{{"section_2", 10}, {"section_4", 10}}},
                           {"boxStatus", QJsonObject{{"mainButtonLevel", i % 2 ? "Study" : "Continue"}}}};
    }
    return out;
}

// The median frame of scrolling `view` down, in milliseconds.
double scroll(QAbstractItemView *view)
{
    view->resize(390, 844);
    view->show();
    QApplication::processEvents();
    return BenchScroll::medianFrameMs(view, kFrames, 5);
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);

    const QList<QJsonObject> all = decks();
    QStringList lines;
    for (const QJsonObject &d : all)
        lines << d.value("box_title").toString();
    QStringListModel plain(lines);
    QListView floorView;
    floorView.setModel(&plain);
    floorView.setUniformItemSizes(true);
    floorView.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    DeckTileList tiles(DeckTileDelegate::Kind::tile);
    tiles.setDecks(all);

    std::vector<double> floors, figures;
    for (int run = 0; run < 3; ++run) {
        floors.push_back(scroll(&floorView));
        figures.push_back(scroll(&tiles));
    }
    BenchReport::figure("phone deck tiles, median scroll frame (2,000 decks)", median(figures), median(floors), "ms", 2.0);

    std::vector<double> drops;
    const QList<QJsonObject> shown = DeckReorder::shown(all, "math", "f");
    QElapsedTimer timer;
    for (int i = 0; i < 50; ++i) {
        timer.start();
        const auto order = DeckReorder::drop(all, shown, i % shown.size(), (i * 7) % shown.size());
        const QStringList saved = DeckReorder::orderOf(*order);
        drops.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (saved.size() != kDecks)
            std::fprintf(stderr, "the order lost decks\n");
    }
    BenchReport::figure("reorder drop over 2,000 decks, median", median(drops), 16.0, "ms", 1.0);
    return 0;
}
