// The answer queue's records and storage: the in-memory queue, its load, its writes and the
// operations other parts of the app call. Sending is in test_sync_sender.cpp.
#include "services/test_sync.h"

#include "services/database.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QUuid>

namespace {

const QString kTag = QStringLiteral("[TestSync] ");

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The trip through qint64 drops a fraction, so 3.0 passes and 3.5 does not. Text, null and a
// missing key already fail isDouble().
bool isInteger(const QJsonValue &v)
{
    return v.isDouble() && v.toDouble() == static_cast<double>(static_cast<qint64>(v.toDouble()));
}

} // namespace

QCoro::Task<QList<DbRow>> DbTestActionStore::loadAll()
{
    co_return co_await DatabaseService::instance().getTestActions();
}

QCoro::Task<> DbTestActionStore::insert(DbRow row)
{
    co_await DatabaseService::instance().insertTestAction(std::move(row));
}

QCoro::Task<> DbTestActionStore::update(QString actionId, DbRow values)
{
    co_await DatabaseService::instance().updateTestAction(std::move(actionId), std::move(values));
}

QCoro::Task<> DbTestActionStore::remove(QString actionId)
{
    co_await DatabaseService::instance().deleteTestAction(std::move(actionId));
}

TestSyncService &TestSyncService::instance()
{
    // Lives as long as the process.
    static TestSyncService *queue = new TestSyncService;
    // The static initialiser registers the reset once, on the first call. A registry reset also
    // puts the default hooks back, so hooks set at start-up have to be set again after it.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::queues, QStringLiteral("TestSyncService"), [] {
            queue->reset();
            queue->restoreDefaultHooks();
        });
    return *queue;
}

TestSyncService::TestSyncService()
{
    restoreDefaultHooks();
}

void TestSyncService::setOnlineTest(std::function<bool()> online)
{
    m_online = std::move(online);
}

void TestSyncService::setConnectionRecheck(std::function<QCoro::Task<>()> recheck)
{
    m_recheck = std::move(recheck);
}

qint64 TestSyncService::now() const
{
    return Clock::instance().nowMs();
}

QString TestSyncService::sessionToken()
{
    return Session::token().value_or(QString());
}

void TestSyncService::restoreDefaultHooks()
{
    // m_online is called without a test for emptiness, so its default is a real function.
    // m_recheck may be null because _failureOf tests it first.
    m_online = [] { return true; };
    m_recheck = nullptr;
}

// A token with no known owner stands for itself, so _pass then takes a changed token for a changed
// account.
QString TestSyncService::_accountOf(const QString &token)
{
    return SessionCleanupService::ownerOf(token).value_or(token);
}

// Null means the item has left the queue; queueRetries reads that as a row to delete.
TestSyncService::Item TestSyncService::findItem(const QString &actionId) const
{
    for (const Item &item : m_queue)
        if (item->actionId == actionId)
            return item;
    return nullptr;
}

// Compares pointers, not identifiers: after a wait, a sender asks whether the very item it holds
// is still queued.
bool TestSyncService::isQueued(const Item &item) const
{
    return m_queue.contains(item);
}

QList<TestAction> TestSyncService::snapshot() const
{
    QList<TestAction> out;
    for (const Item &item : m_queue)
        out.append(*item);
    return out;
}

void TestSyncService::recordAnswer(QString boxUgid, QString cardUgid, bool isNight, bool know, QString sessionId)
{
    auto item = std::make_shared<TestAction>(newUuid(), boxUgid, now(), know ? QStringLiteral("know") : QStringLiteral("dontknow"),
                                             sessionId);
    item->cardUgid = cardUgid;
    item->isNight = isNight;
    // Rows loaded later go in front of it.
    m_queue.append(item);
    // The insert joins the write chain before _kick, so that the "uncertain" update of a send
    // comes after the row it changes.
    _insert(item);
    _publish();
    _kick();
}

QCoro::Task<std::optional<QJsonArray>> TestSyncService::enqueueFinish(QString boxUgid, int know, int dontKnow,
                                                                      std::optional<QString> sessionId)
{
    const int generation = m_generation;
    // Loading first brings back a finish stored by an earlier run, so the search below joins it
    // instead of queuing a second one for the deck. A reset during the wait ends the call with
    // null.
    co_await _ensureLoaded();
    if (generation != m_generation)
        co_return std::nullopt;
    const bool hadAnswers = know + dontKnow > 0;
    Item queued;
    for (const Item &candidate : m_queue)
        if (candidate->boxUgid == boxUgid && candidate->isFinish()) {
            queued = candidate;
            break;
        }
    if (!queued) {
        auto finish = std::make_shared<TestAction>(newUuid(), boxUgid, now(), QStringLiteral("finish"),
                                                   sessionId.value_or(newUuid()));
        finish->meta = QJsonObject{{QStringLiteral("hadAnswers"), hadAnswers},
                                   {QStringLiteral("know"), know},
                                   {QStringLiteral("dontKnow"), dontKnow}};
        m_queue.append(finish);
        _insert(finish);
    } else if (hadAnswers && queued->meta.value(QStringLiteral("hadAnswers")) != QJsonValue(true)) {
        // The flag moves from false to true and not back: a finish queued with 0 and 0 and joined
        // by a call with 3 and 1 counts as having answers. readStateBeforeFirstSend and
        // _checkFinish decide by it.
        queued->meta.insert(QStringLiteral("hadAnswers"), true);
        Detached::start(_save(queued), kTag);
    }
    if (!m_waitingFinishes.contains(boxUgid))
        m_waitingFinishes.insert(boxUgid, Completer<QJsonValue>());
    // Callers for the same deck share one completer. The copy is taken before _kick because
    // _resolveFinish takes the entry out of the map.
    const Completer<QJsonValue> waiting = m_waitingFinishes.value(boxUgid);
    _publish();
    _kick();
    const QJsonValue report = co_await waiting.wait();
    if (report.isArray())
        co_return report.toArray();
    co_return std::nullopt;
}

// Uncertain answers count too, since they stay queued until the server's state is known. Two
// answers to one card give one entry.
QSet<QString> TestSyncService::queuedCardUgids(const QString &boxUgid) const
{
    QSet<QString> out;
    for (const Item &item : m_queue)
        if (item->boxUgid == boxUgid && !item->isFinish() && item->cardUgid)
            out.insert(*item->cardUgid);
    return out;
}

bool TestSyncService::hasQueued(const QString &boxUgid) const
{
    for (const Item &item : m_queue)
        if (item->boxUgid == boxUgid)
            return true;
    return false;
}

bool TestSyncService::hasQueuedFinish(const QString &boxUgid) const
{
    for (const Item &item : m_queue)
        if (item->boxUgid == boxUgid && item->isFinish())
            return true;
    return false;
}

// Accepts a report whose first object holds two whole numbers with countCarryTempOne not below
// countPositionOne: 7 and 5 pass, 5 and 5 pass, 5 and 7 give null. Later elements are returned
// unchecked.
std::optional<QJsonArray> TestSyncService::serverReport(const QJsonValue &data)
{
    if (!data.isArray() || data.toArray().isEmpty() || !data.toArray().first().isObject())
        return std::nullopt;
    const QJsonObject first = data.toArray().first().toObject();
    if (first.value(QStringLiteral("alreadyFinished")) == QJsonValue(true))
        return std::nullopt;
    const QJsonValue carry = first.value(QStringLiteral("countCarryTempOne"));
    const QJsonValue position = first.value(QStringLiteral("countPositionOne"));
    if (!isInteger(carry) || !isInteger(position) || carry.toDouble() < position.toDouble())
        return std::nullopt;
    return data.toArray();
}

void TestSyncService::reset()
{
    // Coroutines keep the generation they started with and compare it after each wait that
    // matters, so raising it first makes suspended work leave the emptied queue alone. m_loop
    // stays: a running loop ends by itself and clears it.
    ++m_generation;
    cancelTimer();
    m_queue.clear();
    m_failures.clear();
    m_backoffUntil.clear();
    m_load.reset();
    m_loadedAccount.reset();
    m_halted = false;
    m_waitingForOwner = false;
    m_unsynced.clear();
    // The map is emptied before the waiters are completed, so a caller that resumes and queues a
    // new finish gets a fresh completer, not one about to be completed with null.
    const QHash<QString, Completer<QJsonValue>> waiting = std::exchange(m_waitingFinishes, {});
    for (Completer<QJsonValue> c : waiting)
        c.complete(QJsonValue(QJsonValue::Null));
    _publish();
}

QCoro::Task<> TestSyncService::_ensureLoaded()
{
    // Every local of a coroutine has a name of its own: GCC 12 mixes up same-named ones.
    if (!m_load) {
        // The first caller starts the load and later ones wait on the same completer, so the table
        // is read once however many calls overlap.
        Completer<bool> started;
        m_load = started;
        Detached::start(runLoad(started), kTag);
    }
    const Completer<bool> shared = *m_load;
    const bool loaded = co_await shared.wait();
    // A failed load is forgotten so that the next call tries again. With several waiters, the
    // first to wake may already have led to a new load; sameAs keeps the others from discarding
    // that one.
    if (!loaded && m_load && m_load->sameAs(shared))
        m_load.reset();
}

QCoro::Task<> TestSyncService::runLoad(Completer<bool> done)
{
    bool loaded = false;
    try {
        loaded = co_await _load();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("load failed: ") + Detached::describe(std::current_exception()));
    }
    // Reached after an exception as well, because callers of _ensureLoaded would otherwise wait
    // without end.
    done.complete(loaded);
}

QCoro::Task<bool> TestSyncService::_load()
{
    const int generation = m_generation;
    const QString token = sessionToken();
    if (token.isEmpty())
        co_return false;
    const bool owner = co_await SessionCleanupService::isLocalDataOwner();
    if (!owner)
        co_return false;
    // The session may have changed, or a reset may have run, while ownership was being checked;
    // the answer would then belong to another state.
    if (sessionToken() != token || generation != m_generation)
        co_return false;
    QList<DbRow> rows;
    bool readFailed = false;
    try {
        rows = co_await DbTestActionStore::loadAll();
    } catch (...) {
        // Not counted as loaded: the rows stay in the table and the next use reads them.
        Diag::line(kTag + QStringLiteral("load failed: ") + Detached::describe(std::current_exception()));
        readFailed = true;
    }
    if (readFailed || generation != m_generation)
        co_return false;
    // An answer recorded during the read is in memory and may be among the rows too. Skipping
    // known identifiers keeps it from being queued twice, and the copy in memory, which may be
    // newer, wins.
    QSet<QString> present;
    for (const Item &recorded : m_queue)
        present.insert(recorded->actionId);
    QList<Item> loaded;
    for (const DbRow &row : rows) {
        // Caught row by row, so one unreadable row does not cost the others.
        try {
            auto stored = std::make_shared<TestAction>(TestAction::fromRow(row));
            if (!present.contains(stored->actionId))
                loaded.append(stored);
        } catch (const std::exception &e) {
            Diag::line(kTag + QStringLiteral("unreadable row skipped: ") + QString::fromUtf8(e.what()));
        }
    }
    // Stored rows are the older ones. Order matters, as _boxWork holds a finish back for the
    // uncertain answers in front of it.
    m_queue = loaded + m_queue;
    m_loadedAccount = _accountOf(token);
    _publish();
    co_return true;
}

// Counts are rebuilt from the queue and compared with the last ones, so callers may publish after
// a change of state alone without raising a signal. A deck with nothing queued has no entry.
void TestSyncService::_publish()
{
    QMap<QString, int> counts;
    for (const Item &item : m_queue)
        ++counts[item->boxUgid];
    if (counts == m_pending)
        return;
    m_pending = counts;
    Q_EMIT pendingByBoxChanged();
}

QCoro::Task<bool> TestSyncService::_write(QString actionId, std::function<QCoro::Task<>()> job)
{
    // Writes that failed earlier go first, so the table catches up with memory.
    queueRetries();
    co_return co_await runWrite(m_generation, std::move(actionId), std::move(job));
}

QCoro::Task<bool> TestSyncService::runWrite(int generation, QString actionId, std::function<QCoro::Task<>()> job)
{
    auto step = [this, generation, actionId, job]() -> QCoro::Task<bool> {
        // Tested when the write's turn comes, not when it is queued: writes still waiting at a
        // reset are dropped.
        if (generation != m_generation)
            co_return false;
        bool ok = true;
        try {
            co_await job();
        } catch (...) {
            Diag::line(kTag + QStringLiteral("db write failed: ") + Detached::describe(std::current_exception()));
            ok = false;
        }
        // The identifier is enough to remember, because queueRetries builds the write again from
        // what memory holds by then. The false result also makes storeInFlight hold its request
        // back.
        if (!ok && generation == m_generation)
            m_unsynced.insert(actionId);
        co_return ok;
    };
    co_return co_await m_writes.run(std::move(step));
}

// An empty step joins the end of the chain; its turn comes once the earlier writes have succeeded
// or failed.
QCoro::Task<> TestSyncService::whenWritten()
{
    auto nothing = []() -> QCoro::Task<> { co_return; };
    co_await m_writes.run(std::move(nothing));
}

void TestSyncService::queueRetries()
{
    if (m_unsynced.isEmpty())
        return;
    // The set is emptied before the retries start, so a retry that fails can enter its identifier
    // again without disturbing this loop.
    const QSet<QString> ids = std::exchange(m_unsynced, {});
    for (const QString &id : ids) {
        std::function<QCoro::Task<>()> job;
        if (const Item item = findItem(id)) {
            // The insert may be the write that failed: insert whole, then bring the state up.
            const DbRow row = item->toRow();
            const DbRow state = item->stateRow();
            job = [id, row, state]() -> QCoro::Task<> {
                co_await DbTestActionStore::insert(row);
                co_await DbTestActionStore::update(id, state);
            };
        } else {
            job = [id]() -> QCoro::Task<> { co_await DbTestActionStore::remove(id); };
        }
        // Goes to runWrite directly, since _write would call back into this method.
        Detached::start(runWrite(m_generation, id, std::move(job)), kTag);
    }
}

void TestSyncService::_insert(const Item &item)
{
    const DbRow row = item->toRow();
    std::function<QCoro::Task<>()> job = [row]() -> QCoro::Task<> { co_await DbTestActionStore::insert(row); };
    Detached::start(_write(item->actionId, std::move(job)), kTag);
}

QCoro::Task<bool> TestSyncService::_save(Item item)
{
    const QString id = item->actionId;
    // The values are copied at the call, so a later change of the item does not leak into this
    // write but comes with its own.
    const DbRow state = item->stateRow();
    std::function<QCoro::Task<>()> job = [id, state]() -> QCoro::Task<> { co_await DbTestActionStore::update(id, state); };
    co_return co_await _write(id, std::move(job));
}

// Does not publish; callers do that after their last change. The item must not be a reference to
// an element of m_queue, since it is read again after removeAll.
void TestSyncService::_remove(const Item &item)
{
    m_queue.removeAll(item);
    const QString id = item->actionId;
    std::function<QCoro::Task<>()> job = [id]() -> QCoro::Task<> { co_await DbTestActionStore::remove(id); };
    Detached::start(_write(id, std::move(job)), kTag);
}

QCoro::Task<bool> TestSyncService::drainBox(QString boxUgid)
{
    _observe();
    const int generation = m_generation;
    co_await _ensureLoaded();
    if (generation == m_generation && hasQueued(boxUgid)) {
        // Lifts an earlier backoff and halt for this attempt. An uncertain item's own window
        // stays, so its check may still lie beyond the wait.
        m_backoffUntil.remove(boxUgid);
        m_halted = false;
        const qint64 deadline = now() + kDrainBoxWaitMs;
        Completer<bool> done;
        Detached::start(runDeck(boxUgid, deadline, generation, done), kTag);
        // After the wait, sending goes on in the background.
        ClockUtil::singleShot(kDrainBoxWaitMs, this, [done]() mutable { done.complete(false); });
        // Either runDeck or the timer ends the wait. Which one did is not looked at; the queue
        // itself gives the answer.
        co_await done.wait();
    }
    co_return !hasQueued(boxUgid);
}

QCoro::Task<> TestSyncService::runDeck(QString boxUgid, qint64 deadline, int generation, Completer<bool> done)
{
    try {
        while (generation == m_generation && hasQueued(boxUgid) && m_online() && !m_halted) {
            co_await _pump().wait();
            const std::optional<qint64> due = _boxDueAt(boxUgid);
            const qint64 at = now();
            // Work that is already due after a pass is work the pass could not do, and going on
            // would spin. Finish state reads that fail at once from a clean start fall due at
            // 1000, 3000 and 7000 ms; the last is past the 5000 ms deadline and ends the loop.
            if (!due || *due > deadline || *due <= at)
                break;
            co_await ClockUtil::sleep(*due - at);
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("drain of ") + boxUgid + QStringLiteral(" failed: ")
                   + Detached::describe(std::current_exception()));
    }
    done.complete(true);
}
