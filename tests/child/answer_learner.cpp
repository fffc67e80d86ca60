// A learner taking tests of the decks b1, b2 and b3 against the server at the first argument,
// the way the test session does: it drains the deck, asks the server which cards the running
// test still waits for, leaves out cards still queued, answers the rest and ends the test.
// The caller kills it at random points and starts it again; each start goes on where the
// server and the queue stand. Prints "done" once every deck is finished and the queue is empty.
//   answer_learner <base url> <real start ms> <seed> <run>
#include "child_kit.h"

#include "services/test_sync.h"
#include "services/test_sync/test_sync_transport.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <algorithm>
#include <random>

namespace {

struct DeckState {
    QSet<QString> open;
    bool finished = false;
};

// The learner looks until the server answers; faults are the test's, not the learner's.
QCoro::Task<DeckState> lookUp(QString deck)
{
    for (;;) {
        DeckState state;
        bool ok = true;
        try {
            state.open = co_await ApiTestSyncTransport::openCardUgids(deck);
            const ApiTestSyncTransport::BoxState box = co_await ApiTestSyncTransport::boxState(deck);
            state.finished = box.timeLastFinish.has_value();
        } catch (...) {
            ok = false;
        }
        if (ok)
            co_return state;
        co_await ClockUtil::sleep(1000);
    }
}

QCoro::Task<> finishTest(QString deck, int know, int dontKnow)
{
    co_await TestSyncService::instance().enqueueFinish(deck, know, dontKnow, QStringLiteral("session-") + deck);
}

QCoro::Task<int> learn(quint32 seed)
{
    TestSyncService &queue = TestSyncService::instance();
    std::mt19937 rng(seed);
    co_await queue._ensureLoaded();
    const QStringList decks = {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")};
    for (const QString &deck : decks) {
        co_await queue.drainBox(deck);
        // What the queue holds is read before the server is asked: an item it sends meanwhile
        // is then in one of the two answers, never in neither.
        if (queue.hasQueuedFinish(deck))
            continue;
        const QSet<QString> queued = queue.queuedCardUgids(deck);
        const DeckState state = co_await lookUp(deck);
        if (state.finished)
            continue;
        QStringList cards(state.open.begin(), state.open.end());
        cards.sort();
        int know = 0;
        int dontKnow = 0;
        for (const QString &card : cards) {
            if (queued.contains(card))
                continue;
            co_await ClockUtil::sleep(static_cast<qint64>(rng() % 1500));
            const bool knows = rng() % 2 == 0;
            queue.recordAnswer(deck, card, rng() % 5 == 0, knows, QStringLiteral("session-") + deck);
            knows ? ++know : ++dontKnow;
            co_await queue.whenWritten();
            ChildKit::say(QStringLiteral("recorded ") + deck + QLatin1Char(' ') + card);
        }
        Detached::start(finishTest(deck, know, dontKnow), QStringLiteral("[Learner] "));
        while (!queue.hasQueuedFinish(deck))
            co_await ClockUtil::sleep(100);
        co_await queue.whenWritten();
    }
    co_return co_await ChildKit::emptyAnswerQueue();
}

} // namespace

int main(int argc, char **argv)
{
    return ChildKit::runLearner(argc, argv, [argv] { return learn(ChildKit::seedOf(argv)); });
}
