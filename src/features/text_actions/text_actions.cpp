/*
 * Links the app to the text-actions channel: it takes the companion's calls, holds requests to
 * open the sheet or the settings until they can be shown, and drops them at logout. A request is
 * put in one shared state and _openPending runs at once; while the session or the home screen is
 * missing, the request stays there for a later call to pick up. _onCall unpacks the channel's
 * arguments and passes runs, saves and settings on. Logout also raises the run counter, so a run
 * that has not yet sent its request finds its number out of date.
 */
#include "features/text_actions/text_actions.h"

#include "features/text_actions/text_action_replies.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_error.h"
#include "platform/method_channel.h"
#include "providers/locale.h"
#include "services/database.h"
#include "services/session.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[TextActions] ");

// One instance serves the whole process. There is one slot for a section and one for an outside
// request, so a newer request replaces the one waiting in its slot. pendingSection and pendingTime
// are set and cleared together.
struct BridgeState {
    // Turns null by itself when the provider is destroyed, and _appLang then falls back to
    // English.
    QPointer<LocaleProvider> locale;
    std::optional<QDateTime> firstBind;
    bool handlerInstalled = false;
    int runCounter = 0;
    std::optional<QString> pendingSection;
    std::optional<QDateTime> pendingTime;
    struct Outside {
        QString action;
        QString text;
        bool fromClipboard = false;
        QDateTime time;
    };
    std::optional<Outside> outside;
    bool homeReady = false;
};

BridgeState &state()
{
    static BridgeState s;
    return s;
}

QString defaultToken()
{
    return Session::token().value_or(QString());
}

QCoro::Task<QList<QJsonObject>> defaultLoadBoxes()
{
    co_return co_await DatabaseService::instance().getBoxes();
}

// Anything but a map or a hash, null included, gives an empty map, so later lookups find invalid
// values and raise no error.
QVariantMap stringKeyed(const QVariant &arguments)
{
    if (arguments.typeId() == QMetaType::QVariantMap)
        return arguments.toMap();
    if (arguments.typeId() == QMetaType::QVariantHash) {
        QVariantMap out;
        const QVariantHash hash = arguments.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            out.insert(it.key(), it.value());
        return out;
    }
    return {};
}

// A value that is not a string counts as empty: the number 5 gives "", not "5".
QString trimmedString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

// Unlike trimmedString, this keeps a missing value apart from an empty string and leaves outer
// spaces in place.
std::optional<QString> optionalString(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

// The name is taken by value because the log line may need it after a suspension. Every exception
// ends here, so bind can start this detached and a failed "clear" does not stop a logout.
QCoro::Task<> sendLogged(QString method)
{
    try {
        co_await MethodChannel::named(TextActionsService::kChannel).invokeMethod(method);
    } catch (...) {
        Diag::line(kTag + method + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
    }
}

// The constant exists for its initialiser, which registers the reset while the program loads.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::add(ResetRegistry::Stage::rooms,
                                                                  QStringLiteral("TextActionsService"),
                                                                  [] { TextActionsService::reset(); });

} // namespace

std::function<QString()> TextActionsService::token = defaultToken;
std::function<bool()> TextActionsService::homeReady = [] { return state().homeReady; };
std::function<QCoro::Task<QList<QJsonObject>>()> TextActionsService::loadBoxes = defaultLoadBoxes;
std::function<bool()> TextActionsService::appSettingsOnTop;
std::function<void()> TextActionsService::pushAppSettings;
std::function<void(QString, QString, bool)> TextActionsService::showSheet;

void TextActionsService::bind(LocaleProvider &locale)
{
    BridgeState &s = state();
    s.locale = &locale;
    // A later bind swaps the locale but keeps this first time, from which _waitForToken counts its
    // deadline.
    if (!s.firstBind)
        s.firstBind = Clock::instance().now();
    if (!s.handlerInstalled) {
        MethodChannel::named(kChannel).setMethodCallHandler(
            [](const QString &method, const QVariant &arguments) { return _onCall(method, arguments); });
        s.handlerInstalled = true;
    }
    Detached::start(sendLogged(QStringLiteral("ready")), kTag);
}

LocaleProvider *TextActionsService::boundLocale()
{
    return state().locale;
}

QCoro::Task<bool> TextActionsService::showPanel(QString action, QString text)
{
    if (!TextActionReplies::isAction(action))
        co_return false;
    QVariantMap arguments;
    arguments.insert(QStringLiteral("action"), action);
    arguments.insert(QStringLiteral("text"), text);
    try {
        co_await MethodChannel::named(kChannel).invokeMethod(QStringLiteral("start"), arguments);
        co_return true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("start failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

void TextActionsService::openApp(std::optional<QString> section)
{
    if (section != QLatin1String("settings"))
        return;
    state().pendingSection = QStringLiteral("settings");
    state().pendingTime = Clock::instance().now();
    _openPending();
}

bool TextActionsService::openFromOutside(const QString &action, const QString &text, bool fromClipboard)
{
    if (action == QLatin1String("settings")) {
        openApp(QStringLiteral("settings"));
        return true;
    }
    // The length is taken before trimming, so outer spaces count: 30000 passes, 30001 is refused.
    // The log gets the length only, not the text.
    if (!TextActionReplies::isAction(action) || text.size() > kMaxOutsideText) {
        Diag::line(kTag + QStringLiteral("refused a request from outside (%1 characters)").arg(text.size()));
        return false;
    }
    state().outside = BridgeState::Outside{action, text.trimmed(), fromClipboard, Clock::instance().now()};
    _openPending();
    return true;
}

void TextActionsService::_openPending()
{
    BridgeState &s = state();
    // Age is tested before readiness, so an old request is dropped even if the home screen has
    // just come up. One stored at 0 ms can still open at 29,999 ms and is gone at 30,000 ms.
    if (s.outside && Clock::instance().now() >= s.outside->time.addMSecs(kPendingTtlMs))
        s.outside.reset();
    if (s.outside && !token().isEmpty() && homeReady()) {
        // Copied because the reset destroys the stored request. Clearing the slot before showSheet
        // keeps a nested call from opening the same request twice.
        const BridgeState::Outside request = *s.outside;
        s.outside.reset();
        if (showSheet)
            showSheet(request.action, request.text, request.fromClipboard);
    }
    if (!s.pendingSection || !s.pendingTime)
        return;
    if (Clock::instance().now() >= s.pendingTime->addMSecs(kPendingTtlMs)) {
        s.pendingSection.reset();
        s.pendingTime.reset();
        return;
    }
    // Not ready yet: the section stays stored with its first time, so waiting does not extend its
    // life.
    if (token().isEmpty() || !homeReady())
        return;
    s.pendingSection.reset();
    s.pendingTime.reset();
    if (!appSettingsOnTop || !pushAppSettings)
        return;
    // With the settings already on top, a tick asks them to reveal the card, which avoids pushing
    // the same route a second time.
    if (appSettingsOnTop())
        revealSettings().add();
    else
        pushAppSettings();
}

// The requests are dropped and the counter raised before the first suspension, so nothing stored
// for the old session can open while "clear" is under way.
QCoro::Task<> TextActionsService::onLogout()
{
    BridgeState &s = state();
    s.pendingSection.reset();
    s.pendingTime.reset();
    s.outside.reset();
    s.homeReady = false;
    ++s.runCounter;
    co_await sendLogged(QStringLiteral("clear"));
}

void TextActionsService::setHomeReady(bool ready)
{
    state().homeReady = ready;
}

// Both parameters are taken by value, since the caller's objects may be gone when the coroutine
// resumes. An unknown method throws, which reaches whoever awaits the task.
QCoro::Task<QVariant> TextActionsService::_onCall(QString method, QVariant arguments)
{
    const QVariantMap args = stringKeyed(arguments);
    if (method == QLatin1String("run"))
        co_return co_await run(trimmedString(args.value(QStringLiteral("action"))),
                               trimmedString(args.value(QStringLiteral("text"))));
    if (method == QLatin1String("save"))
        co_return co_await save(optionalString(args.value(QStringLiteral("boxUgid"))), args.value(QStringLiteral("cards")),
                                trimmedString(args.value(QStringLiteral("idempotencyKey"))));
    if (method == QLatin1String("getSettings"))
        co_return co_await settings();
    if (method == QLatin1String("setSettings"))
        co_return co_await updateSettings(args);
    if (method == QLatin1String("openApp")) {
        openApp(optionalString(args.value(QStringLiteral("section"))));
        co_return QVariant();
    }
    throw NativeSide::notImplemented(method);
}

int TextActionsService::runCounter()
{
    return state().runCounter;
}

IntNotifier &TextActionsService::settingsRevision()
{
    static IntNotifier n;
    return n;
}

IntNotifier &TextActionsService::revealSettings()
{
    static IntNotifier n;
    return n;
}

bool TextActionsService::settingsVisible()
{
    // The system-wide entries belong to macOS's Services menu; Linux offers only the in-app
    // variant, whatever its kernel's version text reads.
    return false;
}

// Gives the caller an object of its own, so an operation that holds it across suspensions keeps
// the language it began with. A language the lookup rejects by throwing falls back to English.
std::unique_ptr<AppLocalizations> TextActionsService::_l10n()
{
    try {
        return lookupAppLocalizations(AppLocale(_appLang()));
    } catch (...) {
        return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    }
}

QString TextActionsService::_appLang()
{
    LocaleProvider *locale = state().locale;
    return locale ? locale->languageCode() : QStringLiteral("en");
}

QCoro::Task<bool> TextActionsService::_waitForToken()
{
    // The wait is counted from the first bind, not from this call: a run 5 s after it waits 3 s at
    // most, and one after 10 s gets its answer at once. Without a bind, the full 8 s start now.
    const QDateTime start = state().firstBind.value_or(Clock::instance().now());
    const QDateTime deadline = start.addMSecs(kTokenWaitMs);
    while (token().isEmpty() && Clock::instance().now() < deadline)
        co_await ClockUtil::sleep(kTokenPollMs);
    co_return !token().isEmpty();
}

void TextActionsService::reset()
{
    BridgeState &s = state();
    if (s.handlerInstalled)
        MethodChannel::named(kChannel).setMethodCallHandler({});
    // The handler is taken off before this line because the new state clears handlerInstalled; the
    // next bind then installs it again.
    s = BridgeState();
    token = defaultToken;
    homeReady = [] { return state().homeReady; };
    loadBoxes = defaultLoadBoxes;
    appSettingsOnTop = nullptr;
    pushAppSettings = nullptr;
    showSheet = nullptr;
}

// The run counter is shared with the parts that run and save.
int &textActionsRunCounter()
{
    // A reference, so that an increment in the running code and the one in onLogout act on the
    // same number.
    return state().runCounter;
}
