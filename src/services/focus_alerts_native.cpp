/*
 * Answers the method channel for focus alerts. Schedule and cancel calls edit the notification
 * plan through the scheduler. Clicks take another path: the scheduler reports which notification
 * showed which alert, a tap looks that alert up and queues its id, and the app collects it later
 * with takeNotificationTap. Bad arguments and unknown methods are raised as exceptions.
 */
#include "services/focus_alerts_native.h"

#include "platform/desktop_notifier.h"
#include "services/notification_scheduler.h"
#include "utils/detached.h"

#include <QVariantMap>

namespace {

const QString kTag = QStringLiteral("[FocusAlerts] ");
// The service numbers notifications; a long session forgets the oldest it showed.
constexpr int kShownKept = 200;

// The message names the call and the argument, for example "cancelFocusAlert: id".
ChannelException badArgument(const QString &method, const QString &key)
{
    return ChannelException(QStringLiteral("bad_arguments"), method + QStringLiteral(": ") + key);
}

QString textArg(const QString &method, const QVariantMap &args, const QString &key)
{
    // A missing key yields an invalid QVariant, so it fails the type check just as a wrong type
    // does. Empty text passes; callers that need more must check it themselves.
    const QVariant value = args.value(key);
    if (value.typeId() != QMetaType::QString)
        throw badArgument(method, key);
    return value.toString();
}

qint64 msArg(const QString &method, const QVariantMap &args, const QString &key)
{
    const QVariant value = args.value(key);
    const int type = value.typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt && type != QMetaType::ULongLong
        && type != QMetaType::Double)
        throw badArgument(method, key);
    const double number = value.toDouble();
    // Whole numbers may arrive as doubles: 1500.0 passes, while 1500.5 is cut to 1500, no longer
    // matches and is rejected. Zero is allowed, negative numbers are not.
    if (number != static_cast<double>(static_cast<qint64>(number)) || number < 0)
        throw badArgument(method, key);
    return static_cast<qint64>(number);
}

} // namespace

FocusAlertsNativeSide::FocusAlertsNativeSide(std::shared_ptr<NotificationScheduler> scheduler)
    : m_scheduler(std::move(scheduler))
{
    // Uses the member because the parameter has already been moved from and is null here.
    connect(m_scheduler.get(), &NotificationScheduler::alertShown, this, &FocusAlertsNativeSide::onShown);
    connect(&NotificationTaps::instance(), &NotificationTaps::tapped, this, &FocusAlertsNativeSide::onTapped);
}

QCoro::Task<QVariant> FocusAlertsNativeSide::handle(const QString &method, const QVariant &arguments)
{
    const QVariantMap args = arguments.toMap();
    if (method == QLatin1String("scheduleFocusAlert")) {
        // All arguments are read and checked before anything is started or changed, so a bad call
        // leaves the plan as it was.
        const QString id = textArg(method, args, QStringLiteral("id"));
        const qint64 at = msArg(method, args, QStringLiteral("fireAtMs"));
        const QString title = textArg(method, args, QStringLiteral("title"));
        const QString body = textArg(method, args, QStringLiteral("body"));
        const QString kind = textArg(method, args, QStringLiteral("kind"));
        if (id.isEmpty())
            throw badArgument(method, QStringLiteral("id"));
        if (kind != QLatin1String("alarm") && kind != QLatin1String("goal"))
            throw badArgument(method, QStringLiteral("kind"));
        // The click is heard only once someone listens for it.
        Detached::start(NotificationTaps::instance().listen(), kTag);
        // The result of the change is the reply here, whereas the cancel calls drop it and answer
        // with an empty value.
        co_return m_scheduler->change([&](NotificationPlan &plan, const QDateTime &) { plan.setAlert(id, at, title, body, kind); });
    }
    if (method == QLatin1String("cancelFocusAlert")) {
        const QString id = textArg(method, args, QStringLiteral("id"));
        m_scheduler->change([&](NotificationPlan &plan, const QDateTime &) { plan.removeAlert(id); });
        co_return QVariant();
    }
    if (method == QLatin1String("cancelAllFocusAlerts")) {
        m_scheduler->change([](NotificationPlan &plan, const QDateTime &) { plan.clearAlerts(); });
        co_return QVariant();
    }
    if (method == QLatin1String("requestPermission"))
        co_return co_await DesktopNotifier::answers();
    if (method == QLatin1String("takeNotificationTap")) {
        // An empty reply means no tap is waiting. Otherwise the oldest is removed and returned, so
        // several taps take several calls.
        if (m_taps.isEmpty())
            co_return QVariant();
        co_return m_taps.takeFirst();
    }
    throw notImplemented(method);
}

// A click carries just the notification's number, so the alert it belongs to has to be remembered
// when it is shown.
void FocusAlertsNativeSide::onShown(const QString &alertId, uint notificationId)
{
    if (m_shown.size() >= kShownKept)
        m_shown.clear();
    m_shown.insert(notificationId, alertId);
}

void FocusAlertsNativeSide::onTapped(uint notificationId)
{
    const auto shown = m_shown.constFind(notificationId);
    // A number without an entry, such as one already tapped, is ignored.
    if (shown == m_shown.constEnd())
        return;
    // Each click once: the service may repeat its signal, the app takes the tap once.
    const QString alertId = *shown;
    // The alert id was copied first because erasing invalidates the iterator.
    m_shown.erase(shown);
    m_taps.append(alertId);
}

// The caller receives the same object that is registered under kChannel, not a second one.
std::shared_ptr<FocusAlertsNativeSide> FocusAlertsNativeSide::install(std::shared_ptr<NotificationScheduler> scheduler)
{
    auto side = std::make_shared<FocusAlertsNativeSide>(std::move(scheduler));
    MethodChannel::registerNativeSide(kChannel, side);
    return side;
}
