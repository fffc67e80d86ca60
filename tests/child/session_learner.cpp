// A learner taking the test of deck b1 through the session state, the way the test screen
// drives it: it opens the session, decides each card (the answer is handed to the queue at
// that moment), lets it fly out and moves on as the screen does, without waiting for the
// answer's row. Now and then the store is busy with other work, so a row takes a while to be
// written. It says "card <ugid>" whenever the session shows a card and "swiped <ugid>" at
// each decision; the caller kills it at random moments from a swipe on, the commit included,
// and starts it again. Each start opens the session anew and goes on where the server and the
// queue stand. Prints "done" once the test ended and the queue is empty.
//   session_learner <base url> <real start ms> <seed> <run>
#include "child_kit.h"

#include "features/study/card_record.h"
#include "features/study/main_module_state.h"
#include "services/database.h"
#include "services/test_sync.h"
#include "utils/clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>

namespace {

QCoro::Task<> until(std::function<bool()> condition)
{
    while (!condition())
        co_await ClockUtil::sleep(50);
}

QString shownCard(const MainModuleState *s)
{
    return s->currentCard() ? CardRecord::ugid(*s->currentCard()) : QString();
}

// Keeps the store's thread busy for `ms` of real time, as a large write elsewhere would.
void occupyStore(int ms)
{
    auto job = [ms](SQLite::Database &) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    Detached::start(DatabaseService::instance().run(std::move(job)), QStringLiteral("[Learner] "));
}

// One opening of the session; answers whether the test is over.
QCoro::Task<bool> takeTest(std::mt19937 &rng)
{
    auto session = std::make_unique<MainModuleState>(QStringLiteral("b1"), QStringLiteral("math"), QStringLiteral("Start"));
    MainModuleState *s = session.get();
    std::optional<bool> closed;
    QObject::connect(s, &MainModuleState::closeRequested, s, [&closed](bool runOnClose) { closed = runOnClose; });
    auto say = [s] {
        if (!shownCard(s).isEmpty())
            ChildKit::say(QStringLiteral("card ") + shownCard(s));
    };
    QObject::connect(s, &MainModuleState::cardsLoaded, s, say);
    QObject::connect(s, &MainModuleState::advanced, s, say);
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
        const QString card = shownCard(s);
        if (rng() % 2 == 0)
            occupyStore(static_cast<int>(5 + rng() % 40));
        s->_onSwipeCommit(rng() % 2 == 0, QPointF());
        ChildKit::say(QStringLiteral("swiped ") + card);
        // The fly-out, at times already over.
        if (const qint64 flight = static_cast<qint64>(rng() % 300); rng() % 3 != 0)
            co_await ClockUtil::sleep(flight);
        s->_advanceCard();
        auto movedOn = [s, &card] { return s->isFinishing() || s->reportShown() || shownCard(s) != card; };
        co_await until(movedOn);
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
