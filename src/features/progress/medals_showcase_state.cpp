#include "features/progress/medals_showcase_state.h"

#include "features/progress/activity_streak.h"
#include "providers/connection.h"
#include "services/api.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace {

const QString kTag = QStringLiteral("[Medals] ");

bool online()
{
    // Read once per load, without listening; the app counts as online until a probe says not.
    return !AppState::isDeclared<ConnectionProvider>() || AppState::get<ConnectionProvider>().isOnline();
}

} // namespace

MedalsShowcaseState::MedalsShowcaseState(QObject *parent)
    : QObject(parent)
{
}

MedalsShowcaseState::~MedalsShowcaseState()
{
    *m_alive = false;
}

QCoro::Task<> MedalsShowcaseState::load(int stars)
{
    const quint64 load = ++m_load;
    const std::shared_ptr<bool> alive = m_alive;
    // Only the newest load changes the card.
    const auto latest = [this, load, alive] { return *alive && load == m_load; };
    m_loading = true;
    Q_EMIT changed();

    const int longest = co_await ActivityStreakService::getLongestStreak();
    if (!latest())
        co_return;
    m_longestStreak = longest;

    const bool isOnline = online();
    std::optional<QList<Medal>> achievements;
    bool failed = false;
    if (isOnline) {
        try {
            const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/gamification/user/medals/elementary"));
            achievements = MedalRules::achievementsOf(reply);
            failed = !achievements;
            if (failed)
                Diag::line(kTag + QStringLiteral("the achievements are not a list of names with true or false"));
        } catch (...) {
            Diag::line(kTag + QStringLiteral("achievements not loaded: ") + Detached::describe(std::current_exception()));
            failed = true;
        }
        if (!latest())
            co_return;
    }
    if (failed && !m_medals.isEmpty()) {
        // The list shown stays, with its counts.
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    // A first load that failed shows what an offline one would: the medals judged here.
    present(MedalRules::build(stars, longest, failed ? std::nullopt : achievements));
}

void MedalsShowcaseState::present(QList<Medal> medals)
{
    m_medals = std::move(medals);
    m_earned = MedalRules::earnedCount(m_medals);
    m_total = int(m_medals.size());
    m_loading = false;
    Q_EMIT changed();
}
