#pragma once

#include "features/productivity/planner/planner_events.h"
#include "features/productivity/planner/planner_feed_links.h"
#include "features/productivity/planner/planner_settings.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

class ClockTimer;
class PlannerProvider;

// What the planner's settings sheet shows and does, without a window: the calendar choices of
// one language, the task feed and the subscriptions. The sheet owns one while it is open;
// answers that arrive after it closed change nothing.
class PlannerSheetState : public QObject
{
    Q_OBJECT
public:
    struct Option {
        QString value;
        QString label;
    };
    // Which message a subscription error shows.
    enum class ErrorText { invalidUrl, blockedAddress, unreachable, timeout, badStatus, tooLarge, notCalendar, limit, generic };
    static ErrorText errorTextOf(const QString &code);

    PlannerSheetState(PlannerProvider &planner, QString languageCode, QString day, int localeFirstWeekday, QObject *parent = nullptr);

    // Asks for the calendars' names, the feed and the subscriptions.
    void start();

    PlannerSettings settings() const;
    QList<Option> mainOptions() const;
    // After "None" (value ""), every supported calendar but the main one.
    QList<Option> secondOptions() const;
    QList<Option> weekStartOptions() const;
    bool showsIslamicShift() const;
    void chooseMain(const QString &id);
    void chooseSecond(const QString &idOrEmpty);
    void chooseWeekStart(int weekday);
    void chooseIslamicShift(int shift);

    const std::optional<CalendarFeed> &feed() const { return m_feed; }
    FeedLinks feedLinks() const;
    bool feedBusy() const { return m_busy; }
    bool feedError() const { return m_feedError; }
    bool copied() const { return m_copied; }
    bool confirmingReset() const { return m_confirmReset; }
    // "enable", "disable" or "reset".
    QCoro::Task<> runFeed(QString action);
    void askReset() { setAndNotify(m_confirmReset, true); }
    void cancelReset() { setAndNotify(m_confirmReset, false); }
    // The address went to the clipboard: "Copied" for two seconds after the last copy.
    void markCopied();

    const std::optional<QList<OutsideCalendar>> &calendars() const { return m_calendars; }
    int maxCalendars() const { return m_max; }
    bool adding() const { return m_adding; }
    const std::optional<QString> &addError() const { return m_addError; }
    QCoro::Task<> loadCalendars();
    // True when the address was taken (the field is cleared then).
    QCoro::Task<bool> add(QString address);
    QCoro::Task<> remove(OutsideCalendar calendar);
    QCoro::Task<> update(OutsideCalendar calendar, std::optional<QString> color, std::optional<bool> isEnabled);
    QCoro::Task<> refresh(OutsideCalendar calendar);

Q_SIGNALS:
    void changed();

private:
    void save(const PlannerSettings &settings);
    void setAndNotify(bool &field, bool value);
    void replace(const OutsideCalendar &calendar);
    QCoro::Task<> loadNames();
    QCoro::Task<> loadFeed();

    QPointer<PlannerProvider> m_planner;
    QString m_language;
    QString m_day;
    int m_localeFirstWeekday = 0;
    QHash<QString, QString> m_names;
    std::optional<CalendarFeed> m_feed;
    bool m_busy = false;
    bool m_feedError = false;
    bool m_copied = false;
    bool m_confirmReset = false;
    ClockTimer *m_copyTimer = nullptr;
    std::optional<QList<OutsideCalendar>> m_calendars;
    int m_max = 10;
    bool m_adding = false;
    std::optional<QString> m_addError;
};
