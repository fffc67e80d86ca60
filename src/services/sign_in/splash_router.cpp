/*
 * Decides where the app goes after start by a fixed chain: open the database, mark today, read the
 * stored credentials, ask the server about the session. Every outcome passes through toLogin(),
 * toHome() or stopAt(), which hold it back until the minimum display time is over. The router can
 * be destroyed during any wait, so a QPointer is checked after waits before members are touched
 * again; an empty result means it is gone.
 */
#include "services/sign_in/splash_router.h"

#include "platform/preferences.h"
#include "services/api.h"
#include "services/database.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "services/sign_in/sign_in_session.h"
#include "utils/clock.h"
#include "utils/deadline.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QCoroSignal>
#include <QJsonObject>
#include <QPointer>

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[Splash] ");

// Holds the marking step for the whole app in a function static, so it exists whenever it is first
// asked for. The static bool registers the reset once, and the reset empties the step again.
std::function<QCoro::Task<>()> &standardMarkTodayAsActive()
{
    static std::function<QCoro::Task<>()> mark;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("SplashSteps mark today"), [] { mark = nullptr; });
    return mark;
}

// A step nobody gave does nothing.
QCoro::Task<> run(std::function<QCoro::Task<>()> step)
{
    // The step is a by-value parameter, so its captures stay alive in this coroutine while the
    // work is suspended.
    if (step)
        co_await step();
}

// The session record of find-status; a reply without one is a failed check, not a verdict.
QCoro::Task<QJsonObject> findStatus()
{
    const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/authentication/find-status"));
    const QJsonValue data = reply.value(QStringLiteral("data"));
    // Throwing here ends in the "failed" branch of the caller, which keeps the user signed in; an
    // empty record would read as an invalid token and sign them out.
    if (!data.isObject())
        throw std::runtime_error("the reply holds no data record");
    co_return data.toObject();
}

} // namespace

SplashRouter::SplashRouter(SplashSteps steps, QObject *parent)
    : QObject(parent)
    , m_steps(std::move(steps))
{
}

// Must be awaited with the router possibly dying underneath. Storage or keychain trouble stops the
// chain with its own destination, missing credentials lead to login, and an unreachable server
// still leads home with the cached data.
QCoro::Task<std::optional<SplashOutcome>> SplashRouter::checkAuthAndNavigate()
{
    QPointer<SplashRouter> self(this);
    const qint64 startedMs = Clock::instance().nowMs();
    // Starts the minimum time afresh, so a second run on the same router waits again.
    m_minimumElapsed = false;
    ClockTimer *minimum = Clock::instance().createTimer(this);
    minimum->setSingleShot(true);
    connect(minimum, &ClockTimer::timeout, this, [this, minimum] {
        // The flag is set before the signal, so a wait that begins later returns at once instead
        // of waiting for a signal already sent.
        m_minimumElapsed = true;
        minimum->deleteLater();
        Q_EMIT minimumElapsed();
    });
    minimum->start(kMinimumDisplayMs);

    QString failure;
    try {
        // Three results: true means opened, false means the deadline passed, and an exception
        // carries the step's own failure. The last two both fill the failure text.
        const bool opened = co_await Deadline::within(kDatabaseDeadlineMs, run(m_steps.openDatabase));
        if (!opened)
            failure = QStringLiteral("no answer in time");
    } catch (...) {
        failure = Detached::describe(std::current_exception());
    }
    if (!self)
        co_return std::nullopt;
    if (!failure.isEmpty())
        co_return co_await stopAt(SplashDestination::storageUnavailable,
                                  QStringLiteral("local database unavailable (") + failure + QStringLiteral(")"));

    try {
        co_await run(m_steps.markTodayAsActive);
    } catch (...) {
        // A missed mark is logged and passed over; it does not keep the user out.
        Diag::line(kTag + QStringLiteral("today not marked active: ") + Detached::describe(std::current_exception()));
    }
    if (!self)
        co_return std::nullopt;

    std::optional<StoredCredentials> stored;
    try {
        // An empty optional means the deadline passed. Credentials that were read but hold no
        // token arrive as a filled optional and go to login further down.
        stored = co_await Deadline::within(kKeychainDeadlineMs, SecureStorageService::getCredentials());
        if (!stored)
            failure = QStringLiteral("no answer in time");
    } catch (...) {
        failure = Detached::describe(std::current_exception());
    }
    if (!self)
        co_return std::nullopt;
    if (!failure.isEmpty())
        co_return co_await stopAt(SplashDestination::keychainUnavailable,
                                  QStringLiteral("keychain unavailable (") + failure + QStringLiteral(")"));

    const QString token = stored->token.value_or(QString());
    const QString deviceId = stored->deviceId.value_or(QString());
    // Half a pair is treated like none: a token without a device identifier also leads to login.
    if (token.isEmpty() || deviceId.isEmpty())
        co_return co_await toLogin();

    // Set before the status check and the owner step, which take no token as an argument.
    Session::set(token, deviceId);
    // The handlers only record the verdict, because C++ does not allow co_await inside a catch
    // block; the switch below does the waiting.
    enum class Check { answered, rejected, serverError, failed } check = Check::answered;
    QJsonObject status;
    try {
        status = co_await findStatus();
    } catch (const ApiException &e) {
        // Only 400 and 401 count as a refusal. A 500, or an exception with no status code, becomes
        // serverError and keeps the session.
        const bool rejected = e.statusCode == 400 || e.statusCode == 401;
        check = rejected ? Check::rejected : Check::serverError;
        if (rejected)
            Diag::line(kTag + QStringLiteral("auth error %1 → login").arg(*e.statusCode));
        else
            Diag::line(kTag + QStringLiteral("offline → home with cache"));
    } catch (...) {
        check = Check::failed;
        Diag::line(kTag + QStringLiteral("status check failed (") + Detached::describe(std::current_exception())
                   + QStringLiteral(") → home with cache"));
    }
    if (!self)
        co_return std::nullopt;

    switch (check) {
    case Check::rejected:
        co_await signOut();
        if (!self)
            co_return std::nullopt;
        co_return co_await toLogin();
    case Check::serverError:
    case Check::failed:
        // The token alone names the account: the local data becomes its own before home
        // shows it or syncs into it.
        co_await run(m_steps.ensureLocalDataOwner);
        if (!self)
            co_return std::nullopt;
        // The notice is shown for an ApiException but not for other failures, such as a reply
        // without a data record.
        co_return co_await toHome(check == Check::serverError);
    case Check::answered:
        break;
    }

    // Both members must be the JSON value true; a missing member, the text "true" or the number 1
    // makes the session invalid.
    const bool valid = status.value(QStringLiteral("tokenIsValid")) == QJsonValue(true)
        && status.value(QStringLiteral("active")) == QJsonValue(true);
    if (!valid) {
        Diag::line(kTag + QStringLiteral("invalid token → login"));
        co_await signOut();
        if (!self)
            co_return std::nullopt;
        co_return co_await toLogin();
    }
    Diag::line(kTag + QStringLiteral("status ok in %1ms").arg(Clock::instance().nowMs() - startedMs));
    // Calling an empty std::function would throw, so it is checked here; the awaited steps get the
    // same check from run().
    if (m_steps.fetchAndSaveUserInfo)
        Detached::start(m_steps.fetchAndSaveUserInfo(), kTag);
    // Awaited, unlike the profile copy, so that home opens on data whose owner is settled.
    co_await run(m_steps.ensureLocalDataOwner);
    if (!self)
        co_return std::nullopt;
    co_return co_await toHome(false);
}

QCoro::Task<> SplashRouter::waitForMinimum()
{
    if (m_minimumElapsed)
        co_return;
    // A router that goes away ends the wait as well (on the next loop turn, not inside its
    // destructor); waiting on its own signal alone would wait for good.
    DeadlineSignal over;
    // Either signal settles the same object: the time running out, or the router's destruction.
    // After the second one the caller's QPointer is null.
    connect(this, &SplashRouter::minimumElapsed, &over, &DeadlineSignal::settle);
    connect(this, &QObject::destroyed, &over, &DeadlineSignal::settle, Qt::QueuedConnection);
    co_await qCoro(&over, &DeadlineSignal::settled);
}

// Keeps a fixed order: settle the owner while the session is still set, remove the stored pair,
// then clear the session. Between the first step and the last check no member is used, so the
// sign-out finishes even if the router is gone.
QCoro::Task<> SplashRouter::signOut()
{
    QPointer<SplashRouter> self(this);
    // The account in the rejected token becomes the owner, so its data stays its own.
    co_await run(m_steps.ensureLocalDataOwner);
    try {
        co_await SecureStorageService::clearCredentials();
    } catch (...) {
        // A keychain that refuses does not stop the sign-out; this run's session is cleared
        // anyway.
        Diag::line(kTag + QStringLiteral("stored credentials not removed: ") + Detached::describe(std::current_exception()));
    }
    Session::clear();
    if (self)
        co_await waitForMinimum();
}

QCoro::Task<std::optional<SplashOutcome>> SplashRouter::toLogin()
{
    QPointer<SplashRouter> self(this);
    co_await waitForMinimum();
    if (!self)
        co_return std::nullopt;
    // A choice never stored counts as not made, so a first start goes to the language selection.
    const bool languageChosen = Preferences::instance().getBool(QStringLiteral("language_selected")).value_or(false);
    co_return SplashOutcome{languageChosen ? SplashDestination::login : SplashDestination::languageSelection};
}

QCoro::Task<std::optional<SplashOutcome>> SplashRouter::toHome(bool offlineNotice)
{
    QPointer<SplashRouter> self(this);
    co_await waitForMinimum();
    if (!self)
        co_return std::nullopt;
    co_return SplashOutcome{SplashDestination::home, offlineNotice};
}

// Logs at once, then waits, so the reason is recorded even if the router goes away meanwhile.
QCoro::Task<std::optional<SplashOutcome>> SplashRouter::stopAt(SplashDestination destination, QString reason)
{
    QPointer<SplashRouter> self(this);
    Diag::line(kTag + reason);
    co_await waitForMinimum();
    if (!self)
        co_return std::nullopt;
    co_return SplashOutcome{destination};
}

SplashSteps SplashSteps::standard()
{
    SplashSteps steps;
    steps.openDatabase = []() -> QCoro::Task<> { co_await DatabaseService::instance().database(); };
    // Copies the step as it is now; a mark set later reaches only SplashSteps made after it.
    steps.markTodayAsActive = standardMarkTodayAsActive();
    steps.ensureLocalDataOwner = [] { return SessionCleanupService::ensureLocalDataOwner(); };
    steps.fetchAndSaveUserInfo = [] { return SignInSession::fetchAndSaveUserInfo(QStringLiteral("[Splash] ")); };
    return steps;
}

void SplashSteps::setStandardMarkTodayAsActive(std::function<QCoro::Task<>()> mark)
{
    standardMarkTodayAsActive() = std::move(mark);
}
