// The card list over 50,000 generated cards: the search typed key by key (a misspelt word, a
// contained word, two words), each keystroke's search to its first page, p95 against a
// QString::contains scan of the same texts; and a reload to its first page against a raw SQLite
// read of the same rows.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "features/card_editing/card_list_state.h"
#include "features/card_editing/card_search.h"
#include "features/card_editing/card_side.h"
#include "services/database.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kCards = 50'000;
const QString kDeck = QStringLiteral("bench-deck");

double timeMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

double percentile(std::vector<double> times, double p)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, size_t(p * double(times.size())))];
}

QList<QJsonObject> generated()
{
    static const char *words[] = {"apple", "river", "mountain", "ocean", "history", "science", "language", "window",
                                  "garden", "planet", "theory", "number", "music", "paper", "forest", "bridge",
                                  "winter", "summer", "market", "engine", "doctor", "castle", "silver", "yellow"};
    QRandomGenerator rng(7);
    QList<QJsonObject> cards;
    cards.reserve(kCards);
    for (int i = 0; i < kCards; ++i) {
        QStringList front, back;
        for (int w = 0; w < 8; ++w)
            front << QString::fromLatin1(words[rng.bounded(24)]) + QString::number(rng.bounded(100));
        for (int w = 0; w < 14; ++w)
            back << QString::fromLatin1(words[rng.bounded(24)]) + QString::number(rng.bounded(100));
        cards << QJsonObject{{"card_ugid", QStringLiteral("c%1").arg(i)}, {"box_ugid", kDeck},
                             {"card_top", CardSide::encode(front.join(' '), std::nullopt)},
                             {"card_bottom", CardSide::encode(back.join(' '), std::nullopt)},
                             {"card_position", int(rng.bounded(1, 7))}};
    }
    return cards;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);

    runTask(DatabaseService::instance().replaceCardsForBox(kDeck, generated()));

    // A reload to its first page against reading the same rows straight from SQLite.
    CardListState state(kDeck);
    std::vector<double> reloads, raws;
    for (int run = 0; run < 5; ++run) {
        raws.push_back(timeMs([] {
            auto job = [](SQLite::Database &db) {
                SQLite::Statement q(db, "SELECT * FROM card WHERE box_ugid = ? ORDER BY card_position");
                q.bind(1, kDeck.toStdString());
                int n = 0;
                while (q.executeStep())
                    for (int c = 0; c < q.getColumnCount(); ++c)
                        n += q.getColumn(c).getString().empty() ? 0 : 1;
                return n;
            };
            runTask(DatabaseService::instance().run(std::move(job)));
        }));
        reloads.push_back(timeMs([&] { runTask(state.loadCardsFromLocal()); }));
    }
    BenchReport::figure("card list reload of 50,000 cards to its first page (vs a raw SQLite read)", percentile(reloads, 0.5),
                        percentile(raws, 0.5), "ms", 2.0);

    // Typed key by key: every keystroke of two letters or more searches, as the delay would
    // let the last one through when typing pauses.
    QList<QString> texts;
    for (const QJsonObject &card : state.allCards())
        texts << (CardSide::decode(CardRecord::top(card)).text + QLatin1Char(' ') + CardSide::decode(CardRecord::bottom(card)).text).toLower();
    // A read makes the cards' plain texts off the UI thread; a search that comes before they
    // are done waits for them. Right after a read, and after the typing delay.
    const double first = timeMs([&] { state.performSearch(QStringLiteral("wi")); });
    runTask(state.loadCardsFromLocal());
    QThread::msleep(CardSearch::kDebounceMs);
    const double afterDelay = timeMs([&] { state.performSearch(QStringLiteral("wi")); });
    std::vector<double> searches, scans;
    for (const QString &query : {QStringLiteral("montain"), QStringLiteral("ocean"), QStringLiteral("red apple")}) {
        for (int n = 2; n <= query.size(); ++n) {
            const QString typed = query.left(n);
            searches.push_back(timeMs([&] { state.performSearch(typed); }));
            scans.push_back(timeMs([&] {
                int hits = 0;
                for (const QString &t : texts)
                    hits += t.contains(typed) ? 1 : 0;
                (void)hits;
            }));
        }
    }
    BenchReport::figure("card search keystroke over 50,000 cards, p95 (vs a QString::contains scan)", percentile(searches, 0.95),
                        percentile(scans, 0.95), "ms");
    BenchReport::figure("card search keystroke over 50,000 cards, p95 (vs a 16 ms frame)", percentile(searches, 0.95), 16.0, "ms", 1.0);
    BenchReport::figure("card search first keystroke after a reload of 50,000 cards (vs a 16 ms frame)", first, 16.0, "ms");
    BenchReport::figure("card search first keystroke 300 ms after a reload of 50,000 cards (vs a 16 ms frame)", afterDelay,
                        16.0, "ms");
    return 0;
}
