/*
 * Plans the alarms of running timers and passes alert requests to the native side.
 * planFocusAlerts() is pure: it asks FocusEngine for the coming phase ends, turns each into a spec
 * with a title and text, then sorts and trims the list. The FocusAlerts methods each await one
 * channel message and turn an exception into a log line and an empty or false answer. Comparing a
 * new plan with an earlier one works through the specs' ids and signatures.
 */
#include "features/productivity/focus/focus_alerts.h"

#include "features/productivity/focus/focus_engine.h"
#include "platform/method_channel.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[FocusAlerts] ");

QCoro::Task<QVariant> call(QString method, QVariant arguments = {})
{
    co_return co_await MethodChannel::named(FocusAlerts::kChannel).invokeMethod(method, arguments);
}

void logFailure(const char *what)
{
    // Reads the exception being handled, so it may be called only from inside a catch block.
    Diag::line(kTag + QString::fromLatin1(what) + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
}

QString bodyFor(const FocusTimer &timer, const FocusBoundary &end, const FocusAlertTexts &texts)
{
    // Countdowns have no next phase and take the plain text.
    if (timer.kind != FocusKind::pomodoro || !end.nextPhase)
        return texts.timeUp;
    if (end.phase != FocusPhase::focus)
        return texts.breakDone;
    // Focus is followed by a break here, so the text invites to one.
    if (*end.nextPhase != FocusPhase::focus)
        return texts.focusDone;
    return texts.timeUp; // the break due next has no length
}

} // namespace

QString focusAlertKindName(FocusAlertKind kind)
{
    return kind == FocusAlertKind::goal ? QStringLiteral("goal") : QStringLiteral("alarm");
}

QString FocusAlertSpec::signature() const
{
    // Covers what the notification shows and when; the id is compared separately.
    return QString::number(fireAtMs) + u'|' + focusAlertKindName(kind) + u'|' + title + u'|' + body;
}

QVariantMap FocusAlertSpec::toMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("fireAtMs"), qlonglong(fireAtMs)},
            {QStringLiteral("title"), title},
            {QStringLiteral("body"), body},
            {QStringLiteral("kind"), focusAlertKindName(kind)}};
}

size_t qHash(const FocusAlertSpec &spec, size_t seed)
{
    // Built from the same id and signature as operator==, so equal specs hash alike, as QSet and
    // QHash require.
    return qHashMulti(seed, spec.id, spec.signature());
}

QString FocusAlertTexts::phaseName(FocusPhase phase) const
{
    switch (phase) {
    case FocusPhase::shortBreak:
        return phaseShortBreak;
    case FocusPhase::longBreak:
        return phaseLongBreak;
    case FocusPhase::focus:
        break;
    }
    return phaseFocus;
}

QString focusTimerTitle(const FocusTimer &timer)
{
    // An emoji of nothing but spaces counts as none, so the title gets no leading blank.
    const QString emoji = timer.emoji.value_or(QString()).trimmed();
    return emoji.isEmpty() ? timer.name : emoji + u' ' + timer.name;
}

QString formatFocusClock(qint64 ms, bool roundUp)
{
    ms = std::max<qint64>(0, ms);
    // A remaining time of 61001 ms becomes 62000 and shows "01:02"; without rounding up it shows
    // "01:01". An exact 61000 shows "01:01" either way.
    if (roundUp)
        ms += 999;
    const qint64 seconds = ms / 1000;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    const qint64 s = seconds % 60;
    // Minutes and seconds always take two digits; hours are not padded, so 3,600,000 ms reads
    // "1:00:00".
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h == 0)
        return two(m) + u':' + two(s);
    return QString::number(h) + u':' + two(m) + u':' + two(s);
}

QList<FocusAlertSpec> planFocusAlerts(qint64 nowMs, int perTimer, const FocusAlertTexts &texts,
                                      const QList<FocusTimer> &timers)
{
    // Zero is allowed and yields an empty plan.
    perTimer = std::clamp(perTimer, 0, 3);
    QList<FocusAlertSpec> specs;
    for (const FocusTimer &timer : timers) {
        // A paused timer has no known end until it is resumed, and an idle one has none at all.
        if (timer.state != FocusState::running)
            continue;
        for (const FocusBoundary &end : FocusEngine::upcoming(timer, nowMs, perTimer)) {
            FocusAlertSpec spec;
            // The end time is part of the id, so one timer can hold several alarms, and an alarm
            // whose phase end moves, after a pause for instance, gets a new id.
            spec.id = timer.timerUgid + u'_' + QString::number(end.atMs);
            spec.fireAtMs = end.atMs;
            spec.title = focusTimerTitle(timer);
            spec.body = bodyFor(timer, end, texts);
            spec.kind = FocusAlertKind::alarm;
            specs.append(spec);
        }
    }
    // Stable, so alarms due at the same moment keep the order of the timers.
    std::stable_sort(specs.begin(), specs.end(),
                     [](const FocusAlertSpec &a, const FocusAlertSpec &b) { return a.fireAtMs < b.fireAtMs; });
    // Trimmed after sorting, across all timers together, so the latest alarms are the ones
    // dropped.
    if (specs.size() > FocusAlerts::kMaxPlanned)
        specs.resize(FocusAlerts::kMaxPlanned);
    return specs;
}

QCoro::Task<bool> FocusAlerts::schedule(FocusAlertSpec spec)
{
    try {
        const QVariant reply = co_await call(QStringLiteral("scheduleFocusAlert"), spec.toMap());
        // Only a real boolean true counts as scheduled; an empty reply or another type answers
        // false, without a log line.
        co_return reply.typeId() == QMetaType::Bool && reply.toBool();
    } catch (...) {
        logFailure("schedule");
    }
    co_return false;
}

QCoro::Task<> FocusAlerts::cancel(QString id)
{
    try {
        QVariantMap arguments;
        arguments.insert(QStringLiteral("id"), id);
        co_await call(QStringLiteral("cancelFocusAlert"), arguments);
    } catch (...) {
        logFailure("cancel");
    }
}

QCoro::Task<> FocusAlerts::cancelAll()
{
    try {
        co_await call(QStringLiteral("cancelAllFocusAlerts"));
    } catch (...) {
        logFailure("cancelAll");
    }
}

QCoro::Task<bool> FocusAlerts::requestPermission()
{
    try {
        const QVariant reply = co_await call(QStringLiteral("requestPermission"));
        // As in schedule(), anything but a boolean true means not granted.
        co_return reply.typeId() == QMetaType::Bool && reply.toBool();
    } catch (...) {
        logFailure("permission");
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> FocusAlerts::takeTap()
{
    try {
        const QVariant reply = co_await call(QStringLiteral("takeNotificationTap"));
        // An empty text is treated like no tap, so a caller that gets a value always has a
        // non-empty id.
        if (reply.typeId() == QMetaType::QString && !reply.toString().isEmpty())
            co_return reply.toString();
    } catch (...) {
        logFailure("take tap");
    }
    co_return std::nullopt;
}
