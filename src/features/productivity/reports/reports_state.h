#pragma once

#include "features/productivity/reports/reports_model.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ClockTimer;
class FocusProvider;

// What the focus reports show: a week, a month or twelve months of the learner's calendar
// around an anchor day, filtered by label and timer, with the same span of the period before.
// Only the latest load is applied; sessions recorded meanwhile reload it 2 seconds later.
class ReportsState : public QObject
{
    Q_OBJECT
public:
    using CalendarOf = std::function<QCoro::Task<ReportsCalendar>()>;
    static constexpr qint64 kReloadMs = 2000;

    ReportsState(FocusProvider &focus, CalendarOf calendarOf, QObject *parent = nullptr);
    // The calendar of the planner's settings for the app's language.
    static CalendarOf appCalendar();

    ReportsPeriod period() const { return m_period; }
    QString anchor() const { return m_anchor; }
    const std::optional<ReportsRange> &range() const { return m_range; }
    const std::optional<FocusStats> &stats() const { return m_stats; }
    qint64 prevSeconds() const { return m_prevSeconds; }
    std::optional<QString> labelFilter() const { return m_labelUgid; }
    bool unlabelled() const { return m_unlabelled; }
    std::optional<QString> timerFilter() const { return m_timerUgid; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString today() const;
    bool atToday() const;
    QList<qint64> bucketSeconds() const;

    QCoro::Task<> load(bool refresh);
    QCoro::Task<> step(int direction);
    void toToday();
    void setPeriod(ReportsPeriod period);
    // "" for all; "label:none" for sessions without a label.
    void setLabelFilter(const QString &value);
    void setTimerFilter(const QString &value);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> runLoad(QPointer<ReportsState> self, bool refresh);
    void scheduleReload();

    QPointer<FocusProvider> m_focus;
    CalendarOf m_calendarOf;
    ReportsPeriod m_period = ReportsPeriod::week;
    QString m_anchor;
    std::optional<QString> m_labelUgid;
    bool m_unlabelled = false;
    std::optional<QString> m_timerUgid;
    std::optional<ReportsRange> m_range;
    std::optional<FocusStats> m_stats;
    qint64 m_prevSeconds = 0;
    int m_loadSeq = 0;
    bool m_loading = false;
    bool m_failed = false;
    ClockTimer *m_reload = nullptr;
};
