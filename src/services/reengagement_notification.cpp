/*
 * Schedules local reminders that grow further apart the longer the app stays unopened. Opening the
 * app stores the time and resets the category marker; scheduling reads both back, takes the hour
 * from the last opening, clears what was scheduled and then requests one notification per
 * remaining category. Message keys are drawn at random from each category's family, and the
 * caller's lookup turns a key into text. State lives in Preferences, apart from a replaceable
 * random picker held in memory.
 */
#include "services/reengagement_notification.h"

#include "platform/preferences.h"
#include "services/database.h"
#include "services/notification.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QRandomGenerator>
#include <QVariantMap>

namespace ReengagementMessages {

namespace {

Pick &installedPick()
{
    static Pick pick;
    // The static makes the registration happen once, on first use; the reset empties the picker,
    // so later draws use the global generator again.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("ReengagementMessages random"), [] { pick = nullptr; });
    return pick;
}

} // namespace

const QList<ReengagementCategoryInfo> &categories()
{
    // Rows must stay in the enum's numeric order, because family() uses the enum value as an index
    // here. The last two rows share one key prefix, so six months reuses the one-month texts.
    static const QList<ReengagementCategoryInfo> list = {
        {ReengagementCategory::twoDays, 2, QStringLiteral("reengagement2d_"), 9, QStringLiteral("AppIcon-2d")},
        {ReengagementCategory::fourDays, 4, QStringLiteral("reengagement4d_"), 12, QStringLiteral("AppIcon-2d")},
        {ReengagementCategory::oneWeek, 7, QStringLiteral("reengagement7d_"), 6, QStringLiteral("AppIcon-7d")},
        {ReengagementCategory::twoWeeks, 14, QStringLiteral("reengagement14d_"), 5, QStringLiteral("AppIcon-30d")},
        {ReengagementCategory::oneMonth, 30, QStringLiteral("reengagement30d_"), 8, QStringLiteral("AppIcon-30d")},
        {ReengagementCategory::sixMonths, 180, QStringLiteral("reengagement30d_"), 8, QStringLiteral("AppIcon-30d")},
    };
    return list;
}

QString categoryName(ReengagementCategory category)
{
    static const char *const names[] = {"twoDays", "fourDays", "oneWeek", "twoWeeks", "oneMonth", "sixMonths"};
    return QStringLiteral("ReengagementCategory.") + QLatin1String(names[static_cast<int>(category)]);
}

QStringList family(ReengagementCategory category)
{
    const ReengagementCategoryInfo &info = categories()[static_cast<int>(category)];
    QStringList keys;
    for (int i = 1; i <= info.familySize; ++i)
        keys << info.keyPrefix + QString::number(i);
    return keys;
}

QString getRandomMessageKey(ReengagementCategory category, qint64 cardCount)
{
    QStringList keys = family(category);
    // This key's text has the card count written into it, so it is left out for ten cards or
    // fewer; the family of 12 then offers 11 keys.
    if (category == ReengagementCategory::fourDays && cardCount <= 10)
        keys.removeAll(QStringLiteral("reengagement4d_2"));
    const Pick &pick = installedPick();
    const int index = pick ? pick(int(keys.size())) : int(QRandomGenerator::global()->bounded(int(keys.size())));
    // The clamp guards against an installed picker that goes out of range: with 11 keys, a pick of
    // 11 gives index 10.
    return keys.value(std::clamp(index, 0, int(keys.size()) - 1));
}

void setRandom(Pick pick)
{
    installedPick() = std::move(pick);
}

} // namespace ReengagementMessages

namespace Reengagement {

namespace {
const QString kTag = QStringLiteral("[Reengagement] ");
}

QCoro::Task<bool> isReengagementEnabled()
{
    co_return Preferences::instance().getBool(kEnabledKey).value_or(true);
}

QCoro::Task<> setReengagementEnabled(bool enabled)
{
    Preferences::instance().setBool(kEnabledKey, enabled);
    // Turning the setting off also withdraws reminders already scheduled; turning it on schedules
    // nothing by itself.
    if (!enabled)
        co_await cancelReengagementNotifications();
}

QCoro::Task<std::optional<QDateTime>> getLastAppOpenTime()
{
    const std::optional<qint64> ms = Preferences::instance().getInt(kLastOpenKey);
    if (!ms)
        co_return std::nullopt;
    co_return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
}

QCoro::Task<> updateLastAppOpenTime()
{
    Preferences &prefs = Preferences::instance();
    prefs.setInt(kLastOpenKey, Clock::instance().nowMs());
    // -1 lies below every category index, so the next scheduling starts again from the shortest
    // absence.
    prefs.setInt(kLastCategoryKey, -1);
    co_return;
}

QCoro::Task<int> getTypicalUsageHour()
{
    const std::optional<QDateTime> last = co_await getLastAppOpenTime();
    // Only the hour is kept, in local time: a last opening at 18:42 gives 18. Without a record it
    // is 10.
    co_return last ? last->time().hour() : 10;
}

QCoro::Task<int> getLastCategorySent()
{
    co_return static_cast<int>(Preferences::instance().getInt(kLastCategoryKey).value_or(-1));
}

QCoro::Task<bool> cancelReengagementNotifications()
{
    const bool done = co_await Notifications::invokeForBool(QStringLiteral("cancelReengagementNotifications"), QVariantMap());
    if (!done)
        Diag::line(QStringLiteral("Error canceling re-engagement notifications: no confirmation"));
    co_return done;
}

QCoro::Task<bool> scheduleReengagementNotification(QString body, int days, int hour, QString iconName)
{
    QVariantMap arguments{{QStringLiteral("title"), QStringLiteral("Tavora")},
                          {QStringLiteral("body"), body},
                          {QStringLiteral("daysFromNow"), days},
                          {QStringLiteral("hour"), hour},
                          {QStringLiteral("minute"), 0},
                          {QStringLiteral("debugMode"), false},
                          {QStringLiteral("iconName"), iconName}};
    const bool done = co_await Notifications::invokeForBool(QStringLiteral("scheduleReengagementNotification"),
                                                            std::move(arguments));
    if (!done)
        Diag::line(QStringLiteral("Error scheduling re-engagement notification: no confirmation"));
    co_return done;
}

// The text carries 47 as a sample number, in Western, Persian or Arabic digits. All three are
// replaced by the count in Western digits, so with 120 cards "47" becomes "120". Translations of
// this message must keep the sample number.
QString withCardCount(QString text, qint64 cardCount)
{
    const QString count = QString::number(cardCount);
    text.replace(QStringLiteral("47"), count);
    text.replace(QStringLiteral("۴۷"), count);
    text.replace(QStringLiteral("٤٧"), count);
    return text;
}

QCoro::Task<> scheduleAllReengagementNotifications(std::function<QString(const QString &key)> lookup)
{
    const bool enabled = co_await isReengagementEnabled();
    if (!enabled)
        co_return;
    const int hour = co_await getTypicalUsageHour();
    const int lastSent = co_await getLastCategorySent();
    qint64 cardCount = 0;
    try {
        cardCount = co_await DatabaseService::instance().countCardsWithPositionGreaterThanOne();
    } catch (...) {
        // A failed count is logged and stays 0, which also rules out the message that mentions it,
        // so reminders are still scheduled.
        Diag::line(kTag + QStringLiteral("card count failed: ") + Detached::describe(std::current_exception()));
    }
    // Clearing comes first so that reminders from an earlier run do not remain beside the new
    // ones. An unconfirmed cancel does not stop the loop.
    co_await cancelReengagementNotifications();
    for (const ReengagementCategoryInfo &info : ReengagementMessages::categories()) {
        const int index = static_cast<int>(info.category);
        if (index <= lastSent)
            continue;
        // Six months waits until the one-month category, index 4, is marked as sent. With a marker
        // of -1 the first five categories are scheduled; with 4 only six months is; with 5 none.
        if (info.category == ReengagementCategory::sixMonths && lastSent < 4)
            continue;
        const QString key = ReengagementMessages::getRandomMessageKey(info.category, cardCount);
        QString text = lookup(key);
        if (key == QLatin1String("reengagement4d_2"))
            text = withCardCount(text, cardCount);
        co_await scheduleReengagementNotification(text, info.days, hour, info.iconName);
    }
}

} // namespace Reengagement
