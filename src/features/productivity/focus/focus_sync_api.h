#pragma once

#include "features/productivity/common/sync_errors.h"
#include "features/productivity/focus/focus_stats.h"
#include "features/productivity/focus/focus_sync_protocol.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// What the server answered to a clear of one timer's or one label's sessions.
struct FocusScopeClearResult {
    qint64 deleted = 0;
    FocusScopeClear mark;
};

// The focus timer's REST calls under /v1/timer/, all silent: a failure reaches the caller as
// the client's exception (or FocusFormatError for an unreadable reply) and shows nothing.
class FocusSyncApi
{
public:
    explicit FocusSyncApi(SyncRequest request = silentApiRequest());

    QCoro::Task<FocusSyncResponse> sync(FocusSyncRequest request);
    // {"timer_ugid"} when a timer is given, else {"label_ugid": the id, or "none"}.
    QCoro::Task<FocusScopeClearResult> clearScope(std::optional<QString> labelUgid, std::optional<QString> timerUgid);
    QCoro::Task<FocusStats> stats(QString from, QString to, std::optional<QString> label, std::optional<QString> timer);

    // The focus sessions of a range of local days, newest first; `label` may be "none".
    QCoro::Task<QList<FocusSession>> sessions(QString from, QString to, int limit, std::optional<QString> timer,
                                              std::optional<QString> label);
    // The number the server reports deleted.
    QCoro::Task<qint64> deleteSessions(QStringList sessionUgids);
    // The server's new history-cleared time.
    QCoro::Task<qint64> clearSessions();

    // The stats path with its query, each value encoded as a query component.
    static QString statsPath(const QString &from, const QString &to, const std::optional<QString> &label,
                             const std::optional<QString> &timer);
    // The range path: from, to, the limit clamped to 1..500, label, timer, and phase "focus".
    static QString sessionsPath(const QString &from, const QString &to, int limit, const std::optional<QString> &timer,
                                const std::optional<QString> &label);

private:
    SyncRequest m_request;
};
