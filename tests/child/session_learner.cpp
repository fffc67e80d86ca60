// A learner taking the test of deck b1 through the session state, the way the test screen
// drives it: it opens the session, decides each card (the answer is committed at that
// moment), lets it fly out, and ends on the report. The caller kills it at random moments
// after a commit and starts it again; each start opens the session anew and goes on where
// the server and the queue stand. Prints "done" once the test ended and the queue is empty.
//   session_learner <base url> <real start ms> <seed> <run>
#include "child_kit.h"

#include "features/study/main_module_state.h"
#include "services/test_sync.h"
#include "utils/clock.h"

#include <functional>
#include <memory>
#include <random>

namespace {

QCoro::Task<> until(std::function<bool()> condition)
{
    while (!condition())
        co_await ClockUtil::sleep(50);
}

// One opening of the session; answers whether the test is over.
QCoro::Task<bool> takeTest(std::mt19937 &rng)
{
    TestSyncService &queue = TestSyncService::instance();
    auto session = std::make_unique<MainModuleState>(QStringLiteral("b1"), QStringLiteral("math"), QStringLiteral("Start"));
    MainModuleState *s = session.get();
    std::optional<bool> closed;
    QObject::connect(s, &MainModuleState::closeRequested, s, [&closed](bool runOnClose) { closed = runOnClose; });
    s->start();

    auto opened = [s, &closed] { return closed || s->reportShown() || s->savingPrevious() || !s->isLoading(); };
    co_await until(opened);
    // The saving-previous view: its Retry while the last finish is still on its way.
    while (!closed && s->savingPrevious()) {
        co_await ClockUtil::sleep(2000);
        if (!closed && s->savingPrevious())
            s->reload();
        co_await until(opened);
    }
    if (closed)
        co_return *closed; // a delivered earlier finish or an empty test; else the fetch failed
    while (!s->isFinishing() && !s->reportShown()) {
        co_await ClockUtil::sleep(static_cast<qint64>(rng() % 400));
        const QString card = s->currentCard() ? s->currentCard()->value(QStringLiteral("card_ugid")).toString() : QString();
        s->_onSwipeCommit(rng() % 2 == 0, QPointF());
        co_await queue.whenWritten();
        ChildKit::say(QStringLiteral("committed ") + card);
        co_await ClockUtil::sleep(static_cast<qint64>(rng() % 300)); // the fly-out
        s->_advanceCard();
    }
    auto ended = [s, &closed] { return closed || s->reportShown(); };
    co_await until(ended);
    co_return true;
}

QCoro::Task<int> learn(quint32 seed)
{
    std::mt19937 rng(seed);
    for (;;) {
        const bool over = co_await takeTest(rng);
        if (over)
            break;
        co_await ClockUtil::sleep(1000);
    }
    co_return co_await ChildKit::emptyAnswerQueue();
}

} // namespace

int main(int argc, char **argv)
{
    return ChildKit::runLearner(argc, argv, [argv] { return learn(ChildKit::seedOf(argv)); });
}
