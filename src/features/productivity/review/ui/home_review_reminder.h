#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class PlannerProvider;
class QWidget;
class ReviewReminder;

// The weekly-review reminder of one home screen, made after its first frame: it follows the
// planner and the focus state, is poked when the app comes back, and opens the review screen
// once for a tapped review alert.
class HomeReviewReminder : public QObject
{
    Q_OBJECT
public:
    explicit HomeReviewReminder(QWidget *home);

    // At most once.
    void start();
    void poke();
    // Looks for a tapped review alert and opens its week's review.
    QCoro::Task<> takeReviewTap();
    // The home screen goes: no more pokes, and it is no longer the current reminder.
    void dispose();

private:
    QPointer<QWidget> m_home;
    QPointer<ReviewReminder> m_reminder;
    QPointer<PlannerProvider> m_planner;
    bool m_reviewOpen = false;
};
