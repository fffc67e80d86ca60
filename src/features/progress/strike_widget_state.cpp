/*
 * Works out the gamification page's layout from its width and holds the page's figures. start and
 * resumed launch detached coroutines, which store what they read in members and emit changed. The
 * page can be destroyed while a coroutine waits, so each keeps a QPointer to it and checks that
 * before touching members after a wait. Star loads are also numbered, so that an overtaken one
 * drops its answer.
 */
#include "features/progress/strike_widget_state.h"

#include "features/progress/activity_streak.h"
#include "models/json_read.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "services/api.h"
#include "services/theme_download.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

const QString kTag = QStringLiteral("[Gamification] ");
const QString kStarsKey = QStringLiteral("user_stars");

} // namespace

StrikeLayout StrikeLayout::of(int width)
{
    StrikeLayout l;
    l.tablet = width > 600;
    l.padding = l.tablet ? 24 : 2;
    // A width of 600 is still a phone and leaves 596; 601 is a tablet and leaves 553; 1100 would
    // leave 1052 and is cut to 960. Widths below 4 give 0, not a negative number.
    l.contentWidth = std::clamp(width - 2 * l.padding, 0, 960);
    // Wide implies tablet, since a phone's content is at most 596. With the tablet padding it
    // starts at a width of 888.
    l.kind = l.contentWidth >= 840 ? Kind::wide : l.tablet ? Kind::tablet : Kind::phone;
    l.topPadding = l.tablet ? 100 : 90;
    l.starsTop = l.tablet ? 20 : 15;
    l.gap = l.tablet ? 16 : 8;
    return l;
}

StrikeWidgetState::StrikeWidgetState(QObject *parent)
    : QObject(parent)
{
}

void StrikeWidgetState::start()
{
    Detached::start(loadStars(), kTag);
    Detached::start(checkDownloadStatus(), kTag);
    Detached::start(loadStreakData(), kTag);
}

void StrikeWidgetState::resumed()
{
    Detached::start(loadStars(), kTag);
    Detached::start(loadStreakData(), kTag);
}

bool StrikeWidgetState::isDownloaded(const QString &theme) const
{
    if (theme == QLatin1String("fantasy"))
        return m_fantasy.value_or(false);
    if (theme == QLatin1String("anime"))
        return m_anime.value_or(false);
    if (theme == QLatin1String("papercraft"))
        return m_papercraft.value_or(false);
    return false;
}

QCoro::Task<> StrikeWidgetState::loadStars()
{
    QPointer<StrikeWidgetState> self(this);
    // Taken before the wait and compared after it; a difference means a newer load has begun.
    const int load = ++m_starLoads;
    // The cached total shows at once, while the fetch is still running; 0 when nothing is cached.
    m_stars = int(Preferences::instance().getInt(kStarsKey).value_or(0));
    m_loadingStars = true;
    Q_EMIT changed();
    if (!AppState::get<ConnectionProvider>().isOnline()) {
        m_loadingStars = false;
        Q_EMIT changed();
        co_return;
    }
    std::optional<int> fetched;
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/gamification/user/stars"));
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // Missing or null data is no failure: nothing is logged and the cached total stays.
        if (!data.isUndefined() && !data.isNull()) {
            const std::optional<qint64> whole = data.isDouble() ? JsonRead::wholeValue(data.toDouble()) : std::nullopt;
            // The range check makes the cast to int below lossless; 2147483648 is refused, for
            // example. The exception is caught just below and logged like a failed request.
            if (!whole || *whole < 0 || *whole > std::numeric_limits<int>::max())
                throw ApiException(QStringLiteral("the stars are not a whole number"));
            fetched = int(*whole);
        }
    } catch (...) {
        // The cached total stays.
        Diag::line(kTag + QStringLiteral("stars not fetched: ") + Detached::describe(std::current_exception()));
    }
    // A newer load started meanwhile: its answer is the one to show and keep.
    if (self && self->m_starLoads != load)
        co_return;
    // Stored before the check for a destroyed page, so a total that arrives after the page has
    // gone still reaches the cache.
    if (fetched)
        Preferences::instance().setInt(kStarsKey, *fetched);
    if (!self)
        co_return;
    if (fetched)
        m_stars = *fetched;
    // Reached after a failed fetch too, so the loading state ends either way.
    m_loadingStars = false;
    Q_EMIT changed();
}

QCoro::Task<> StrikeWidgetState::loadStreakData()
{
    QPointer<StrikeWidgetState> self(this);
    try {
        const int current = co_await ActivityStreakService::getCurrentStreak();
        const int longest = co_await ActivityStreakService::getLongestStreak();
        if (!self)
            co_return;
        // The local figures are shown first, so the page need not wait for the server.
        m_currentStreak = current;
        m_longestStreak = longest;
        Q_EMIT changed();
        if (!AppState::get<ConnectionProvider>().isOnline())
            co_return;
        const bool merged = co_await ActivityStreakService::fetchAndMergeFromServer();
        // Without a merge the figures just shown stand, and neither the counter nor refreshed
        // moves.
        if (!merged || !self)
            co_return;
        // The merge may have added days, so both streaks are read again.
        const int currentAgain = co_await ActivityStreakService::getCurrentStreak();
        const int longestAgain = co_await ActivityStreakService::getLongestStreak();
        if (!self)
            co_return;
        m_currentStreak = currentAgain;
        m_longestStreak = longestAgain;
        // Raised before the signals, so that their receivers read the new count.
        ++m_refreshCounter;
        Q_EMIT changed();
        Q_EMIT refreshed();
    } catch (const std::exception &e) {
        // The page keeps the figures it had.
        Diag::line(kTag + QStringLiteral("streak not read: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> StrikeWidgetState::checkDownloadStatus()
{
    QPointer<StrikeWidgetState> self(this);
    const bool fantasy = co_await ThemeDownloadService::isThemeDownloaded(QStringLiteral("fantasy"));
    const bool anime = co_await ThemeDownloadService::isThemeDownloaded(QStringLiteral("anime"));
    const bool papercraft = co_await ThemeDownloadService::isThemeDownloaded(QStringLiteral("papercraft"));
    // All three answers are in before any is stored, so one changed covers them together.
    if (!self)
        co_return;
    m_fantasy = fantasy;
    m_anime = anime;
    m_papercraft = papercraft;
    Q_EMIT changed();
}

void StrikeWidgetState::setDownloaded(const QString &theme)
{
    if (theme == QLatin1String("fantasy"))
        m_fantasy = true;
    else if (theme == QLatin1String("anime"))
        m_anime = true;
    else if (theme == QLatin1String("papercraft"))
        m_papercraft = true;
    // Emitted for an unknown theme as well, though no flag changes then.
    Q_EMIT changed();
}
