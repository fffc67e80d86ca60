// The answer queue's sending side: the pass loop, the per-deck scan, sends and re-checks,
// the outcomes, the per-deck backoff, expiry, the one-shot timer and the app's lifecycle.
#include "services/test_sync.h"

#include "services/api.h"
#include "services/outbox/replay_rules.h"
#include "services/session_cleanup.h"
#include "services/test_sync/test_sync_transport.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/refresh_ticks.h"

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[TestSync] ");

// Takes the failures before this one: 0 gives 1000 ms, 3 gives 8000, and 5 or more stay at 30000.
// The clamp keeps the index inside the table.
qint64 backoffMs(int failures)
{
    static constexpr qint64 kSteps[] = {1000, 2000, 4000, 8000, 16000, 30000};
    return kSteps[std::clamp(failures, 0, 5)];
}

// Null and a missing key both read as no text. A value written through textOrNull therefore
// compares equal to the optional it came from, which _checkFinish relies on.
std::optional<QString> metaText(const QJsonObject &meta, const QString &key)
{
    const QJsonValue v = meta.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// What a log line names the item by: a finish its deck, an answer its card.
QString subjectOf(const TestAction &item)
{
    return item.isFinish() ? item.boxUgid : item.cardUgid.value_or(QString());
}

// The in-memory half of an item's state changes; callers decide when the row is stored.
void setUncertain(TestAction &item, qint64 now, qint64 windowMs)
{
    item.state = QStringLiteral("uncertain");
    item.uncertainSince = now;
    // No check of the item is due before this time, which gives a request still on its way the
    // chance to take effect: 20 s for an answer, 90 s for a finish.
    item.nextTryAt = now + windowMs;
}

// The attempt is given back when the request did not leave or the session was not accepted, and
// the count stops at 0. With nextTryAt at 0, just the deck's backoff can still delay the item.
void setPending(TestAction &item, bool giveAttemptBack)
{
    if (giveAttemptBack && item.attempts > 0)
        item.attempts -= 1;
    item.state = QStringLiteral("pending");
    item.uncertainSince.reset();
    item.nextTryAt = 0;
}

} // namespace

// Needs a real exception, as rethrowing a null pointer is undefined.
TestSyncOutcome TestSyncService::outcomeFor(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        if (!e.statusCode)
            return TestSyncOutcome::uncertain;
        // A session the server does not take now is no refusal of the answer.
        if (ReplayRules::isSessionRefused(e))
            return TestSyncOutcome::authWait;
        // Other client errors are final: 404 rejects, while 408, 429 and 503 leave the item
        // uncertain. The session test has to come first, or a session refusal in this range would
        // drop the answer.
        const int status = *e.statusCode;
        if (status >= 400 && status <= 499 && status != 408 && status != 429)
            return TestSyncOutcome::rejected;
        return TestSyncOutcome::uncertain;
    } catch (...) {
        return TestSyncOutcome::uncertain;
    }
}

// Gives outcomeFor's verdict and, for an offline error, also starts the connection check. That
// runs detached, so the sender does not wait for it.
TestSyncOutcome TestSyncService::_failureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        if (e.isOffline() && m_recheck)
            Detached::start(m_recheck(), kTag);
    } catch (...) {
    }
    return outcomeFor(error);
}

void TestSyncService::_observe()
{
    if (m_observing)
        return;
    m_observing = true;
    // The signal reports later changes, so the state at this moment is read directly.
    m_paused = AppLifecycle::instance().isPaused();
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, &TestSyncService::didChangeAppLifecycleState);
}

void TestSyncService::didChangeAppLifecycleState(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        m_paused = false;
        Detached::start(drain(), kTag);
        break;
    case AppLifecycleState::paused:
    case AppLifecycleState::hidden:
    case AppLifecycleState::detached:
        // A pass already running goes on to its end but arms no timer.
        m_paused = true;
        cancelTimer();
        break;
    case AppLifecycleState::inactive:
        break;
    }
}

QCoro::Task<> TestSyncService::drain()
{
    _observe();
    m_halted = false;
    m_waitingForOwner = false;
    co_await _pump().wait();
}

void TestSyncService::_kick()
{
    _observe();
    m_halted = false;
    m_waitingForOwner = false;
    _pump();
}

Completer<bool> TestSyncService::_pump()
{
    // One loop runs at a time. A call during a pass asks for one more, because the running pass
    // may have finished its last scan before the new item came.
    if (m_loop) {
        m_again = true;
        return *m_loop;
    }
    Completer<bool> done;
    // Set before the loop starts: a loop that ends without waiting clears m_loop inside start(),
    // and setting it afterwards would leave a finished loop looking alive.
    m_loop = done;
    Detached::start(_loop(done), kTag);
    return done;
}

QCoro::Task<> TestSyncService::_loop(Completer<bool> done)
{
    for (;;) {
        // Cleared before the pass, so a request made while it runs is kept for the test below.
        m_again = false;
        bool failed = false;
        try {
            co_await _pass();
        } catch (...) {
            Diag::line(kTag + QStringLiteral("pass failed: ") + Detached::describe(std::current_exception()));
            failed = true;
        }
        // A pass that threw is not repeated at once; the timer brings the next one.
        if (failed || !m_again || m_halted)
            break;
    }
    // Cleared before the waiters wake, so one that pumps again starts a new loop instead of
    // joining this finished one.
    m_loop.reset();
    _armTimer();
    done.complete(true);
}

QCoro::Task<> TestSyncService::_pass()
{
    const QString token = sessionToken();
    if (token.isEmpty())
        co_return;
    const bool owner = co_await SessionCleanupService::isLocalDataOwner();
    if (!owner) {
        // The flag keeps the log to one line per hold. If the token changed during the check, the
        // result says nothing about the new session and the flag stays as it was.
        if (sessionToken() == token && !m_waitingForOwner) {
            Diag::line(kTag + QStringLiteral("local data not this session's, holding the queue"));
            m_waitingForOwner = true;
        }
        co_return;
    }
    if (sessionToken() != token)
        co_return;
    m_waitingForOwner = false;
    // The queue in memory was loaded for another account: drop it and load again. Before a first
    // load there is no account to compare, and answers already recorded stay.
    if (m_loadedAccount && *m_loadedAccount != _accountOf(token))
        reset();
    // Read after the reset above, which raises it; an earlier value would end the loop below at
    // once.
    const int generation = m_generation;
    co_await _ensureLoaded();
    while (generation == m_generation && !m_halted) {
        if (!m_online() || sessionToken() != token)
            break;
        // Scanned afresh after each piece of work, because a send or a check changes which item is
        // next and when its deck is due.
        const Scan scan = _scan(now());
        if (!scan.work)
            break;
        co_await _run(*scan.work);
    }
}

// Walks the decks in queue order and returns the first one with work due. If none is due, work
// stays empty and dueAt holds the earliest time, or nothing for an empty queue.
TestSyncService::Scan TestSyncService::_scan(qint64 at)
{
    _expire(at);
    Scan out;
    QSet<QString> seen;
    for (const Item &item : m_queue) {
        const QString &box = item->boxUgid;
        if (seen.contains(box))
            continue;
        seen.insert(box);
        std::optional<Work> work = _boxWork(box);
        if (!work)
            continue;
        // The later of the two times counts: a check due at 20000 in a deck backed off until 30000
        // waits for 30000. Other decks are not delayed.
        const qint64 due = std::max(work->dueAt, m_backoffUntil.value(box, 0));
        if (due <= at) {
            out.dueAt = due;
            out.work = std::move(work);
            return out;
        }
        if (!out.dueAt || due < *out.dueAt)
            out.dueAt = due;
    }
    return out;
}

// Finds a deck's next step. With an uncertain answer A, a pending answer B and a finish F queued,
// B is sent first, then A is checked, and F goes once A has left the queue or been sent.
std::optional<TestSyncService::Work> TestSyncService::_boxWork(const QString &boxUgid) const
{
    QList<Item> uncertain;
    for (const Item &item : m_queue) {
        if (item->boxUgid != boxUgid)
            continue;
        if (!item->isFinish()) {
            if (!item->isUncertain())
                return Work{0, Action::sendAnswer, item, boxUgid};
            uncertain.append(item);
            continue;
        }
        // A deck's finish waits for every answer queued before it.
        if (!uncertain.isEmpty())
            break;
        // The mark shows that the state before the finish was recorded, so there is something to
        // compare with. A finish not yet sent, or put back to pending, takes the next line.
        if (item->isUncertain() && item->meta.value(QStringLiteral("checked")) == QJsonValue(true))
            return Work{item->nextTryAt, Action::checkFinish, item, boxUgid};
        return Work{item->nextTryAt, Action::sendFinish, item, boxUgid};
    }
    if (uncertain.isEmpty())
        return std::nullopt;
    // One request covers the deck, so the earliest window sets the time; _checkAnswers then takes
    // just the answers whose own window has passed.
    qint64 due = uncertain.first()->nextTryAt;
    for (const Item &item : uncertain)
        due = std::min(due, item->nextTryAt);
    return Work{due, Action::checkAnswers, nullptr, boxUgid};
}

std::optional<qint64> TestSyncService::_boxDueAt(const QString &boxUgid) const
{
    const std::optional<Work> work = _boxWork(boxUgid);
    if (!work)
        return std::nullopt;
    return std::max(work->dueAt, m_backoffUntil.value(boxUgid, 0));
}

bool TestSyncService::isTimerArmed() const
{
    return m_timer && m_timer->isActive();
}

void TestSyncService::cancelTimer()
{
    if (m_timer) {
        m_timer->stop();
        // Deleted later because the timeout handler below calls this while the timer is still
        // emitting its signal.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void TestSyncService::_armTimer()
{
    cancelTimer();
    if (m_queue.isEmpty() || m_halted || m_waitingForOwner || m_paused || !m_online() || sessionToken().isEmpty())
        return;
    const qint64 at = now();
    // The scan also drops expired items, so arming the timer can shorten the queue.
    const Scan scan = _scan(at);
    if (!scan.dueAt && !scan.work)
        return;
    // Work already due gives 0 and is raised to 100 ms, as is a wait of 40 ms; 20000 stays. The
    // minimum keeps due work that a pass leaves behind from causing passes without a pause.
    const qint64 delay = std::max(scan.work ? 0 : *scan.dueAt - at, kShortestTimerMs);
    // Made from the clock of the moment, so a test clock installed later drives it.
    m_timer = Clock::instance().createTimer(this);
    m_timer->setSingleShot(true);
    // Calls _pump and not _kick, so a timer turn does not lift a halt.
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        cancelTimer();
        _pump();
    });
    m_timer->start(delay);
}

QCoro::Task<> TestSyncService::_run(Work work)
{
    switch (work.action) {
    case Action::sendAnswer: co_await _sendAnswer(work.item); break;
    case Action::checkAnswers: co_await _checkAnswers(work.boxUgid); break;
    case Action::sendFinish: co_await _sendFinish(work.item); break;
    case Action::checkFinish: co_await _checkFinish(work.item); break;
    }
}

// A request on its way is stored as "uncertain" too. If the app ends before the reply, the next
// load finds the item uncertain and checks it instead of blindly sending it again.
void TestSyncService::_markInFlight(const Item &item, qint64 windowMs)
{
    item->attempts += 1;
    setUncertain(*item, now(), windowMs);
}

void TestSyncService::_markUncertain(const Item &item, qint64 windowMs)
{
    setUncertain(*item, now(), windowMs);
    Detached::start(_save(item), kTag);
}

void TestSyncService::_backToPending(const Item &item, bool giveAttemptBack)
{
    setPending(*item, giveAttemptBack);
    Detached::start(_save(item), kTag);
}

void TestSyncService::notSent(const Item &item)
{
    Diag::line(kTag + item->op + QStringLiteral(" not sent: its row could not be stored"));
    // Not saved here: runWrite has already noted the failed write, and the next write stores the
    // item in the state it has then.
    setPending(*item, true);
    _failed(item->boxUgid);
    _publish();
}

QCoro::Task<bool> TestSyncService::storeInFlight(Item item, qint64 windowMs)
{
    const int generation = m_generation;
    _markInFlight(item, windowMs);
    // The table must say "uncertain" before the request leaves.
    const bool stored = co_await _save(item);
    // False covers two cases. After a reset the item is no longer the queue's and is left
    // untouched; after a failed write it goes back to pending with a backoff.
    if (generation != m_generation)
        co_return false;
    if (!stored)
        notSent(item);
    co_return stored;
}

QCoro::Task<> TestSyncService::_sendAnswer(Item item)
{
    const int generation = m_generation;
    const bool stored = co_await storeInFlight(item, kAnswerWindowMs);
    if (!stored)
        co_return;
    std::exception_ptr error;
    try {
        co_await ApiTestSyncTransport::sendAnswer(item->boxUgid, item->cardUgid, item->isNight, item->op);
    } catch (...) {
        error = std::current_exception();
    }
    const TestSyncOutcome outcome = error ? _failureOf(error) : TestSyncOutcome::acked;
    // A reset, an expiry or a rejected deck may have taken the item out during the request, and
    // the outcome then has nothing left to change.
    if (generation != m_generation || !isQueued(item))
        co_return;
    afterSend(item, outcome, error, std::nullopt);
}

QCoro::Task<> TestSyncService::_checkAnswers(QString boxUgid)
{
    const int generation = m_generation;
    const qint64 at = now();
    // Chosen before the request, so an answer that becomes uncertain while the list is fetched is
    // not judged by a list that may be older than it.
    QList<Item> taken;
    for (const Item &candidate : m_queue)
        if (candidate->boxUgid == boxUgid && !candidate->isFinish() && candidate->isUncertain() && candidate->nextTryAt <= at)
            taken.append(candidate);
    if (taken.isEmpty())
        co_return;
    QSet<QString> open;
    std::exception_ptr error;
    try {
        open = co_await ApiTestSyncTransport::openCardUgids(boxUgid);
    } catch (...) {
        error = std::current_exception();
    }
    if (generation != m_generation)
        co_return;
    if (error) {
        _checkFailed(boxUgid, error);
        co_return;
    }
    _succeeded(boxUgid);
    for (const Item &item : taken) {
        if (!isQueued(item))
            continue;
        // With cards A and B uncertain and just B still open, A is removed as recorded and B is
        // sent again. An answer without a card is removed as well.
        if (item->cardUgid && open.contains(*item->cardUgid))
            _backToPending(item, false); // the server has not recorded it: send it again
        else
            _remove(item);
    }
    _publish();
}

QCoro::Task<bool> TestSyncService::readStateBeforeFirstSend(Item item)
{
    const int generation = m_generation;
    const QString box = item->boxUgid;
    ApiTestSyncTransport::BoxState state;
    std::exception_ptr readError;
    try {
        state = co_await ApiTestSyncTransport::boxState(box);
    } catch (...) {
        readError = std::current_exception();
    }
    if (generation != m_generation)
        co_return false;
    if (readError) {
        _checkFailed(box, readError);
        co_return false;
    }
    if (!isQueued(item))
        co_return false;
    _succeeded(box);
    // The level matters just for a finish with answers behind it; one without them is sent
    // whatever the level.
    const bool running = state.level == QLatin1String("Continue") || state.level == QLatin1String("Update");
    if (item->meta.value(QStringLiteral("hadAnswers")) == QJsonValue(true) && !running) {
        // No test is running on the server: there is nothing to end.
        _resolveFinish(item, std::nullopt);
        co_return false;
    }
    // Changed in memory alone here. The caller's storeInFlight writes meta in the same update as
    // the "uncertain" mark, so a stored uncertain finish has its state for comparison.
    item->meta.insert(QStringLiteral("checked"), true);
    item->meta.insert(QStringLiteral("tlfBefore"), textOrNull(state.timeLastFinish));
    item->meta.insert(QStringLiteral("levelBefore"), textOrNull(state.level));
    co_return true;
}

QCoro::Task<> TestSyncService::_sendFinish(Item item)
{
    const int generation = m_generation;
    const QString box = item->boxUgid;
    // A finish sent again skips this read and keeps its first recorded state. A new read could
    // take in the effect of the earlier request and hide it from _checkFinish.
    if (item->meta.value(QStringLiteral("checked")) != QJsonValue(true)) {
        const bool goOn = co_await readStateBeforeFirstSend(item);
        if (!goOn)
            co_return;
    }
    const bool stored = co_await storeInFlight(item, kFinishWindowMs);
    if (!stored)
        co_return;
    QJsonValue data;
    std::exception_ptr error;
    try {
        data = co_await ApiTestSyncTransport::finish(box);
    } catch (...) {
        error = std::current_exception();
    }
    const TestSyncOutcome outcome = error ? _failureOf(error) : TestSyncOutcome::acked;
    if (generation != m_generation || !isQueued(item))
        co_return;
    afterSend(item, outcome, error, serverReport(data));
}

void TestSyncService::afterSend(const Item &item, TestSyncOutcome outcome, std::exception_ptr error,
                                std::optional<QJsonArray> report)
{
    switch (outcome) {
    case TestSyncOutcome::acked:
        _succeeded(item->boxUgid);
        dropItem(item, report);
        break;
    case TestSyncOutcome::uncertain:
        _markUncertain(item, item->isFinish() ? kFinishWindowMs : kAnswerWindowMs);
        // The backoff runs beside the window set above: after a first failed answer, 1 s against
        // 20 s leaves the check due at 20 s, while the deck's other pending answers may go after 1
        // s.
        _failed(item->boxUgid, error);
        break;
    case TestSyncOutcome::rejected:
        Diag::line(kTag + item->op + QLatin1Char(' ') + subjectOf(*item) + QStringLiteral(" rejected, dropped"));
        _succeeded(item->boxUgid);
        dropItem(item, std::nullopt);
        break;
    case TestSyncOutcome::authWait:
        // No failure is counted, since the deck is not at fault; the halt stops sending for the
        // other decks too.
        _backToPending(item, true);
        m_halted = true;
        break;
    }
    _publish();
}

QCoro::Task<> TestSyncService::_checkFinish(Item item)
{
    const int generation = m_generation;
    const QString box = item->boxUgid;
    ApiTestSyncTransport::BoxState state;
    std::exception_ptr error;
    try {
        state = co_await ApiTestSyncTransport::boxState(box);
    } catch (...) {
        error = std::current_exception();
    }
    if (generation != m_generation)
        co_return;
    if (error) {
        _checkFailed(box, error);
        co_return;
    }
    if (isQueued(item)) {
        _succeeded(box);
        // Compared with the state read before the first send: no time then and a time now, or two
        // different times, mean a finish was recorded.
        const bool finishMoved = state.timeLastFinish != metaText(item->meta, QStringLiteral("tlfBefore"));
        // A second sign, for a deck that was running when the finish was first sent: being back at
        // "Start" means its test has ended. Waiting callers get null, as the report went with the
        // lost reply.
        const bool startsAfresh = item->meta.value(QStringLiteral("hadAnswers")) == QJsonValue(true)
            && state.level == QLatin1String("Start");
        if (finishMoved || startsAfresh)
            _resolveFinish(item, std::nullopt); // the server recorded it
        else
            _backToPending(item, false); // sent again, without a new state read
    }
    _publish();
}

void TestSyncService::_checkFailed(const QString &boxUgid, std::exception_ptr error)
{
    switch (_failureOf(error)) {
    case TestSyncOutcome::acked:
    case TestSyncOutcome::uncertain:
        _failed(boxUgid, error);
        break;
    case TestSyncOutcome::authWait:
        m_halted = true;
        break;
    case TestSyncOutcome::rejected: {
        Diag::line(kTag + QStringLiteral("box ") + boxUgid + QStringLiteral(" rejected, its rows dropped"));
        // A copy, because dropItem takes items out of m_queue during the loop. The refusal
        // concerns the deck, so its pending answers go as well.
        const QList<Item> items = m_queue;
        for (const Item &item : items) {
            if (item->boxUgid == boxUgid)
                dropItem(item, std::nullopt);
        }
        _succeeded(boxUgid);
        break;
    }
    }
    _publish();
}

void TestSyncService::_resolveFinish(const Item &item, std::optional<QJsonArray> report)
{
    // Removed and published before the waiters are completed, so a caller that resumes no longer
    // finds this finish queued.
    _remove(item);
    _publish();
    if (m_waitingFinishes.contains(item->boxUgid)) {
        // Taken out of the map, so the deck's next finish gets a new completer. A finish loaded
        // from the table may have nobody waiting.
        Completer<QJsonValue> waiting = m_waitingFinishes.take(item->boxUgid);
        waiting.complete(report ? QJsonValue(*report) : QJsonValue(QJsonValue::Null));
    }
    // The finish changed the dashboard's and the deck list's figures.
    RefreshTicks::dashboard().add();
    RefreshTicks::homeMain().add();
}

void TestSyncService::dropItem(const Item &item, std::optional<QJsonArray> report)
{
    if (item->isFinish())
        _resolveFinish(item, std::move(report));
    else
        _remove(item);
}

void TestSyncService::_failed(const QString &boxUgid, std::exception_ptr error)
{
    const int n = m_failures.value(boxUgid, 0);
    // A first failure waits 1 s; if the server asks for 60 s, the 60 s win.
    qint64 wait = backoffMs(n);
    // A server that says when to come back is not asked sooner.
    if (const std::optional<qint64> serverWait = ReplayRules::serverWaitMs(error))
        wait = std::max(wait, *serverWait);
    m_backoffUntil.insert(boxUgid, now() + wait);
    m_failures.insert(boxUgid, n + 1);
}

// Called for a rejection too, as the server did answer. The deck's next failure starts again at 1
// s.
void TestSyncService::_succeeded(const QString &boxUgid)
{
    m_failures.remove(boxUgid);
    m_backoffUntil.remove(boxUgid);
}

void TestSyncService::_expire(qint64 at)
{
    bool any = false;
    const QList<Item> items = m_queue;
    for (const Item &item : items) {
        // An item exactly at the age limit stays; one a millisecond older goes, and callers
        // waiting for an expired finish get null.
        if (item->createdAt >= at - kMaxAgeMs)
            continue;
        any = true;
        Diag::line(kTag + QStringLiteral("dropped ") + item->op + QLatin1Char(' ') + subjectOf(*item)
                   + QStringLiteral(" after 7 days"));
        dropItem(item, std::nullopt);
    }
    if (any)
        _publish();
}
