#pragma once

#include "features/productivity/common/api_transport.h"
#include "features/productivity/planner/planner_events.h"
#include "features/productivity/planner/planner_settings.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The planner's app-wide state: every language's settings (loaded once from the preferences),
// the calendars the platform supports, the one-shot request for the lists view, and the
// outside calendars' events with the requests for subscriptions and the feed.
class PlannerProvider : public QObject
{
    Q_OBJECT
public:
    struct Subscriptions {
        QList<OutsideCalendar> calendars;
        int max = 10;
    };

    explicit PlannerProvider(QObject *parent = nullptr);

    // Tests send the requests elsewhere.
    void setTransport(ApiTransport transport) { m_transport = std::move(transport); }

    // Completes once the settings and the supported calendars are read; never fails. Callers
    // arriving meanwhile share the one load.
    QCoro::Task<> ensureLoaded();
    bool loaded() const { return m_loaded; }
    // At once, loaded or not; `firstWeekday` is the locale's (0 = Sunday).
    PlannerSettings settingsFor(const QString &languageCode, int firstWeekday) const;
    void setView(const QString &languageCode, PlannerView view);
    void saveSettings(const QString &languageCode, const PlannerSettings &settings);
    const QStringList &supportedCalendars() const { return m_supported; }

    void requestLists();
    // The pending request, cleared by reading it.
    bool takeListsRequest();
    void resetForLogout();
    void dispose();

    // Raised whenever cached events go stale; screens load their range again.
    int eventsGeneration() const { return m_eventsGeneration; }
    QCoro::Task<std::optional<PlannerEvents>> loadEvents(QString from, QString to);
    std::optional<PlannerEvents> peekEvents(const QString &from, const QString &to) const;
    QCoro::Task<std::optional<Subscriptions>> loadSubscriptions();
    // None on success, else the server's code or "generic".
    QCoro::Task<std::optional<QString>> addSubscription(QString url, QString color);
    QCoro::Task<bool> removeSubscription(QString subUgid);
    QCoro::Task<bool> updateSubscription(QString subUgid, std::optional<QString> color, std::optional<bool> isEnabled);
    QCoro::Task<std::optional<OutsideCalendar>> refreshSubscription(QString subUgid);
    QCoro::Task<std::optional<CalendarFeed>> loadFeed();
    // "enable", "disable" or "reset".
    QCoro::Task<std::optional<CalendarFeed>> feedAction(QString action);

Q_SIGNALS:
    void changed();

private:
    struct CachedEvents {
        QDateTime at;
        PlannerEvents data;
    };

    QCoro::Task<> load(Completer<bool> done);
    QJsonObject storedEntry(const QString &languageCode) const;
    void notify();
    void saveAll();
    QCoro::Task<std::optional<PlannerEvents>> fetchEvents(QString from, QString to, QString loadKey,
                                                          Completer<std::optional<PlannerEvents>> done);
    void calendarsChanged();

    PlannerSettingsStore m_store;
    ApiTransport m_transport;
    QJsonObject m_stored;
    QHash<QString, QJsonObject> m_pending;
    QStringList m_pendingOrder;
    QStringList m_supported;
    bool m_loaded = false;
    std::optional<Completer<bool>> m_loading;
    bool m_disposed = false;
    int m_generation = 0;
    bool m_listsRequested = false;
    QHash<QString, CachedEvents> m_eventCache;
    QHash<QString, Completer<std::optional<PlannerEvents>>> m_eventLoads;
    int m_eventsGeneration = 0;
};
