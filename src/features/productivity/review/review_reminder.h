#pragma once

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class FocusProvider;

// The title of the weekly-review alert and a body for a week's focus time in seconds.
struct ReviewNotificationTexts {
    QString title;
    std::function<QString(int focusSeconds)> body;
};

// Stands in for the weekly-review alert planner until the weekly review arrives: it keeps its
// inputs and counts its checks, and plans no alert.
class ReviewReminder : public QObject
{
    Q_OBJECT
public:
    using Texts = std::function<std::optional<ReviewNotificationTexts>()>;
    using WeekStart = std::function<QCoro::Task<int>()>;

    ReviewReminder(FocusProvider &focus, Texts texts, WeekStart weekStart, QObject *parent = nullptr);

    // Follows the focus state and runs a first check.
    void start();
    // Checks again 3 seconds after the last poke; ignored once disposed.
    void poke();
    void dispose();
    bool isDisposed() const { return m_disposed; }
    // The notification texts as the alert would build them now.
    std::optional<ReviewNotificationTexts> texts() const { return m_texts ? m_texts() : std::nullopt; }
    int pokes() const { return m_pokes; }

    // The weekly review screen reports a finished review here.
    void markReviewed(const QDate &weekStart);

    // The reminder of the home screen on show, if any.
    static ReviewReminder *current();
    static void setCurrent(ReviewReminder *reminder);

private:
    QPointer<FocusProvider> m_focus;
    Texts m_texts;
    WeekStart m_weekStart;
    bool m_started = false;
    bool m_disposed = false;
    int m_pokes = 0;
};

// The week start of a review alert's identifier ("review-" + week start + "_" + time).
std::optional<QDate> reviewWeekOfAlert(const QString &identifier);
