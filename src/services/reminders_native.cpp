/*
 * Answers the reminder calls of the method channel and turns the learner's spec maps into dated
 * entries of the notification plan. A sync call replaces the stored specs and plans at once; a
 * cancel empties them and takes the same path, so planning is the one place where the plan
 * changes. The renew timer runs that planning again from the stored specs, which moves the window
 * of days forward. The times themselves come from a static function of the specs and a given
 * moment, which touches no member.
 */
#include "services/reminders_native.h"

#include "platform/desktop_notifier.h"
#include "services/notification_scheduler.h"
#include "utils/clock.h"

#include <QVariantMap>

#include <algorithm>

namespace {

// Reads a whole number within low..high. A missing key fails the conversion, and a string is
// refused although QVariant could convert it: 9 passes for an hour, "9" does not.
std::optional<int> intOf(const QVariantMap &spec, const char *key, int low, int high)
{
    const QVariant v = spec.value(QLatin1String(key));
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || !v.isValid() || v.typeId() == QMetaType::QString || n < low || n > high)
        return std::nullopt;
    return n;
}

} // namespace

RemindersNativeSide::RemindersNativeSide(std::shared_ptr<NotificationScheduler> scheduler)
    : m_scheduler(std::move(scheduler))
    , m_renew(Clock::instance().createTimer(this))
{
    // plan() also starts the timer again, so a timeout needs no rearming here.
    connect(m_renew, &ClockTimer::timeout, this, [this] { plan(); });
}

QList<PlannedNotification> RemindersNativeSide::plannedTimes(const QVariantList &specs, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime end = local.addDays(kDaysAhead);
    QList<PlannedNotification> out;
    for (const QVariant &value : specs) {
        const QVariantMap spec = value.toMap();
        const QString id = spec.value(QStringLiteral("id")).toString();
        const QString freq = spec.value(QStringLiteral("freq")).toString();
        const std::optional<int> hour = intOf(spec, "hour", 0, 23);
        const std::optional<int> minute = intOf(spec, "minute", 0, 59);
        if (id.isEmpty() || !hour || !minute)
            continue;
        std::optional<int> weekday; // Qt's numbering: Monday 1 … Sunday 7
        std::optional<int> dayOfMonth;
        if (freq == QLatin1String("weekly")) {
            const std::optional<int> native = intOf(spec, "weekday", 1, 7); // Sunday 1 … Saturday 7
            if (!native)
                continue;
            // Sunday 1 becomes 7, Monday 2 becomes 1 and Saturday 7 becomes 6.
            weekday = *native == 1 ? 7 : *native - 1;
        } else if (freq == QLatin1String("monthly")) {
            // Day 28 is the highest that occurs in every month. A window of 14 days may miss the
            // chosen day, and the spec then gives no entry until a later planning reaches it.
            dayOfMonth = intOf(spec, "day", 1, 28);
            if (!dayOfMonth)
                continue;
        } else if (freq != QLatin1String("daily")) {
            continue;
        }
        // Fifteen dates are tried because the window starts in the middle of a day. At 10:00 a
        // daily 09:00 reminder loses today and keeps day 14, while an 11:00 one keeps today and
        // loses day 14; both give 14 entries.
        for (int d = 0; d <= kDaysAhead; ++d) {
            const QDate day = local.date().addDays(d);
            if ((weekday && day.dayOfWeek() != *weekday) || (dayOfMonth && day.day() != *dayOfMonth))
                continue;
            const QDateTime at = NotificationPlan::localTimeOn(day, *hour, *minute);
            if (at <= local || at > end)
                continue;
            PlannedNotification n;
            n.kind = PlannedNotification::Kind::reminder;
            n.id = id;
            n.title = QStringLiteral("Tavora");
            n.body = spec.value(QStringLiteral("title")).toString();
            n.fireAtMs = at.toMSecsSinceEpoch();
            out.append(n);
        }
    }
    // Entries were gathered spec by spec, so they are put in order of time across all specs.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.fireAtMs < b.fireAtMs; });
    return out;
}

void RemindersNativeSide::plan()
{
    const QVariantList specs = m_specs;
    m_scheduler->change([&specs](NotificationPlan &plan, const QDateTime &now) { plan.setReminders(plannedTimes(specs, now)); });
    // An empty list has still been handed to the plan above, which is how old reminders leave it;
    // after that there is nothing to renew.
    if (specs.isEmpty())
        m_renew->stop();
    else
        m_renew->start(kRenewMs);
}

QCoro::Task<QVariant> RemindersNativeSide::handle(const QString &method, const QVariant &arguments)
{
    if (method == QLatin1String("sync")) {
        // Arguments without a readable "items" list give an empty one, which has the effect of
        // cancelAll.
        m_specs = arguments.toMap().value(QStringLiteral("items")).toList();
        plan();
        co_return true;
    }
    if (method == QLatin1String("cancelAll")) {
        m_specs.clear();
        plan();
        co_return QVariant();
    }
    if (method == QLatin1String("permissionStatus")) {
        const bool answers = co_await DesktopNotifier::answers();
        co_return answers ? QStringLiteral("authorized") : QStringLiteral("denied");
    }
    throw notImplemented(method);
}

std::shared_ptr<RemindersNativeSide> RemindersNativeSide::install(std::shared_ptr<NotificationScheduler> scheduler)
{
    auto side = std::make_shared<RemindersNativeSide>(std::move(scheduler));
    MethodChannel::registerNativeSide(kChannel, side);
    return side;
}
