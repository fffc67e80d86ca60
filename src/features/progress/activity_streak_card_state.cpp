/*
 * Each load reads the day list and both streaks into locals before it writes the members, so a new
 * day list never stands beside old streaks.
 */
#include "features/progress/activity_streak_card_state.h"

#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>

ActivityStreakCardState::ActivityStreakCardState(QObject *parent)
    : QObject(parent)
{
}

void ActivityStreakCardState::load()
{
    // The state travels as arguments, which the coroutine copies into its frame; captures would
    // die with the temporary lambda while the coroutine still waits.
    Detached::start(
        [](QPointer<ActivityStreakCardState> self, bool expanded) -> QCoro::Task<> {
            try {
                const QList<ActivityDay> days = co_await ActivityStreakService::getLastNDays(expanded ? 30 : 7);
                const int current = co_await ActivityStreakService::getCurrentStreak();
                const int best = co_await ActivityStreakService::getLongestStreak();
                // Closed, or toggled to the other window meanwhile.
                if (!self || self->m_expanded != expanded)
                    co_return;
                self->m_days = days;
                self->m_current = current;
                self->m_best = best;
                self->m_loading = false;
                Q_EMIT self->changed();
            } catch (const std::exception &e) {
                Diag::line(QStringLiteral("[Streak] days not read: ") + QString::fromUtf8(e.what()));
            }
        }(QPointer<ActivityStreakCardState>(this), m_expanded),
        QStringLiteral("[Streak] "));
}

void ActivityStreakCardState::toggleExpanded()
{
    // The flip comes first because load() copies m_expanded, and a load still running compares its
    // own copy with the member.
    m_expanded = !m_expanded;
    m_loading = true;
    Q_EMIT changed();
    load();
}
