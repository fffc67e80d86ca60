#pragma once

#include "platform/app_lifecycle.h"
#include "services/test_sync/test_action.h"
#include "utils/async_lock.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;

// The answer queue's table access; every operation forwards to DatabaseService.
class DbTestActionStore
{
public:
    static QCoro::Task<QList<DbRow>> loadAll();
    static QCoro::Task<> insert(DbRow row);
    static QCoro::Task<> update(QString actionId, DbRow values);
    static QCoro::Task<> remove(QString actionId);
};

// The durable queue of study answers and test finishes. Memory is the source of truth and
// changes first; the table follows through one chain of writes. An item is stored as
// "uncertain" before its request leaves, and an uncertain item is checked with the server
// before it is sent again, so no answer is lost or counted twice. One loop works deck by
// deck; failures back a deck off on its own; an unaccepted session halts the loop until the
// next drain, answer or finish.
class TestSyncService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kAnswerWindowMs = 20'000;
    static constexpr qint64 kFinishWindowMs = 90'000;
    static constexpr qint64 kMaxAgeMs = 604'800'000;
    static constexpr qint64 kShortestTimerMs = 100;
    static constexpr qint64 kDrainBoxWaitMs = 5000;

    static TestSyncService &instance();

    // Hooks the start-up wiring sets; the time is Clock's and the session Session's.
    void setOnlineTest(std::function<bool()> online);
    void setConnectionRecheck(std::function<QCoro::Task<>()> recheck);
    void restoreDefaultHooks();

    // Queues the answer before it returns.
    void recordAnswer(QString boxUgid, QString cardUgid, bool isNight, bool know, QString sessionId);
    // Queues the deck's finish (or joins the one queued) and answers the server's report
    // once the finish leaves the queue: null when it was refused, found recorded, expired or
    // reset. Callers put their own limit on the wait.
    QCoro::Task<std::optional<QJsonArray>> enqueueFinish(QString boxUgid, int know = 0, int dontKnow = 0,
                                                         std::optional<QString> sessionId = std::nullopt);
    QSet<QString> queuedCardUgids(const QString &boxUgid) const;
    bool hasQueued(const QString &boxUgid) const;
    bool hasQueuedFinish(const QString &boxUgid) const;
    // Sends what the deck has queued, waiting at most 5 seconds; answers whether nothing of
    // the deck is left.
    QCoro::Task<bool> drainBox(QString boxUgid);
    static std::optional<QJsonArray> serverReport(const QJsonValue &data);
    // Forgets everything in memory (the table stays) and completes waiting finishes with null.
    void reset();
    QCoro::Task<> _ensureLoaded();
    // Completes once every database write queued before the call has ended.
    QCoro::Task<> whenWritten();

    // Deck identifier → queued items (answers and finishes); pendingByBoxChanged on change.
    const QMap<QString, int> &pendingByBox() const { return m_pending; }

    // Sending.
    QCoro::Task<> drain();
    static TestSyncOutcome outcomeFor(std::exception_ptr error);
    void didChangeAppLifecycleState(AppLifecycleState state);

    // What the queue holds now, in order, for diagnostics and tests.
    QList<TestAction> snapshot() const;
    bool isHalted() const { return m_halted; }
    bool isPassRunning() const { return m_loop.has_value(); }
    bool isTimerArmed() const;

Q_SIGNALS:
    void pendingByBoxChanged();

private:
    using Item = std::shared_ptr<TestAction>;
    enum class Action { sendAnswer, checkAnswers, sendFinish, checkFinish };
    struct Work {
        qint64 dueAt = 0;
        Action action = Action::sendAnswer;
        Item item;
        QString boxUgid;
    };
    struct Scan {
        std::optional<qint64> dueAt;
        std::optional<Work> work;
    };

    TestSyncService();

    qint64 now() const;
    // The session the sends are made for; empty when signed out.
    static QString sessionToken();
    static QString _accountOf(const QString &token);
    Item findItem(const QString &actionId) const;
    bool isQueued(const Item &item) const;
    void _observe();

    // Records and storage.
    QCoro::Task<bool> _load();
    QCoro::Task<> runLoad(Completer<bool> done);
    void _publish();
    QCoro::Task<bool> _write(QString actionId, std::function<QCoro::Task<>()> job);
    QCoro::Task<bool> runWrite(int generation, QString actionId, std::function<QCoro::Task<>()> job);
    void queueRetries();
    void _insert(const Item &item);
    QCoro::Task<bool> _save(Item item);
    void _remove(const Item &item);
    QCoro::Task<> runDeck(QString boxUgid, qint64 deadline, int generation, Completer<bool> done);

    // Sending.
    void _kick();
    Completer<bool> _pump();
    QCoro::Task<> _loop(Completer<bool> done);
    QCoro::Task<> _pass();
    Scan _scan(qint64 at);
    std::optional<Work> _boxWork(const QString &boxUgid) const;
    std::optional<qint64> _boxDueAt(const QString &boxUgid) const;
    void _armTimer();
    void cancelTimer();
    QCoro::Task<> _run(Work work);
    QCoro::Task<> _sendAnswer(Item item);
    QCoro::Task<> _checkAnswers(QString boxUgid);
    QCoro::Task<> _sendFinish(Item item);
    // The deck's server state before a finish is first sent; answers whether to send it.
    QCoro::Task<bool> readStateBeforeFirstSend(Item item);
    QCoro::Task<> _checkFinish(Item item);
    void _checkFailed(const QString &boxUgid, std::exception_ptr error);
    TestSyncOutcome _failureOf(std::exception_ptr error);
    // What a send's outcome does to its item; `report` is what an acknowledged finish answers.
    void afterSend(const Item &item, TestSyncOutcome outcome, std::exception_ptr error, std::optional<QJsonArray> report);
    void _resolveFinish(const Item &item, std::optional<QJsonArray> report);
    // The item leaves the queue; a finish also answers whoever waits for it.
    void dropItem(const Item &item, std::optional<QJsonArray> report);
    void _failed(const QString &boxUgid, std::exception_ptr error = nullptr);
    void _succeeded(const QString &boxUgid);
    void _expire(qint64 at);
    void _markInFlight(const Item &item, qint64 windowMs);
    void _markUncertain(const Item &item, qint64 windowMs);
    void _backToPending(const Item &item, bool giveAttemptBack);
    // The table did not take the in-flight mark, so the request must not leave.
    void notSent(const Item &item);
    // Marks the item in flight and stores the mark; answers whether its request may leave.
    QCoro::Task<bool> storeInFlight(Item item, qint64 windowMs);

    std::function<bool()> m_online;
    std::function<QCoro::Task<>()> m_recheck;

    QList<Item> m_queue;
    QMap<QString, int> m_pending;
    QHash<QString, int> m_failures;
    QHash<QString, qint64> m_backoffUntil;
    QHash<QString, Completer<QJsonValue>> m_waitingFinishes;
    std::optional<Completer<bool>> m_load;
    std::optional<QString> m_loadedAccount;
    AsyncLock m_writes;
    // Items whose last write failed; they are written whole again with the next change.
    QSet<QString> m_unsynced;
    int m_generation = 0;

    std::optional<Completer<bool>> m_loop;
    bool m_again = false;
    bool m_halted = false;
    // The last pass found the local data not this session's: wait for a drain, an answer or a
    // reset instead of asking again on every timer turn.
    bool m_waitingForOwner = false;
    bool m_paused = false;
    bool m_observing = false;
    QPointer<ClockTimer> m_timer;
};
