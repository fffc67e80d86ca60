/*
 * Sends the app's state to the menu-bar panel over a method channel and hands the panel's actions
 * to the app. The setters build a map and give it to send(), which drops it when its text equals
 * the last one sent for that method and otherwise starts invoke() without waiting. In the other
 * direction onCall() tries the audio names first, then the timer names, and gives the rest to the
 * panel handler, whose answer goes back as the reply. Handlers, bound objects and last texts share
 * one static State, which a registered reset replaces.
 */
#include "features/productivity/menu_bar_panel/menu_bar_service.h"

#include "features/cloud_files/audio_player.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_error.h"
#include "platform/app_lifecycle.h"
#include "platform/method_channel.h"
#include "providers/locale.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[MenuBar] ");

// Compact JSON serves as the fingerprint of a payload: send() compares these texts instead of the
// maps.
QString encode(const QVariantMap &payload)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact));
}

// The state the panel starts in: pushing it first sends nothing.
const QHash<QString, QString> &initialPayloads()
{
    // Made from default structs by the same toMap() and encode() as real pushes, so an empty block
    // matches letter for letter. setLabels has no entry, so the first texts go out whatever they
    // are.
    static const QHash<QString, QString> table{
        {QStringLiteral("setAudio"), encode(MenuBarAudio::toMap(std::nullopt))},
        {QStringLiteral("setTimers"), encode({{QStringLiteral("timers"), QVariantList{}}})},
        {QStringLiteral("setTasks"), encode(MenuBarTasks{}.toMap())},
        {QStringLiteral("setReminders"), encode(MenuBarReminders{}.toMap())},
        {QStringLiteral("setSession"), encode({{QStringLiteral("signedIn"), false}})},
    };
    return table;
}

// The QPointers turn null when the player or the language object is destroyed, so boundAudio() and
// boundLocale() then answer null.
struct State {
    std::optional<QHash<QString, QString>> lastSent;
    bool handlerInstalled = false;
    MenuBarService::TimerHandler timerHandler;
    MenuBarService::AudioHandler audioHandler;
    MenuBarService::PanelHandler panelHandler;
    QPointer<AudioPlayerProvider> audio;
    QPointer<LocaleProvider> locale;
};

State &state()
{
    static State s;
    // Registered once, on first use. The reset puts in a fresh State with handlerInstalled false,
    // so the next push or handler installs the channel's handler again.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("MenuBarService"), [] { s = State{}; });
    return s;
}

QHash<QString, QString> &lastSent()
{
    State &s = state();
    // Filled on first use, and again after a reset, with what an untouched panel already shows.
    if (!s.lastSent)
        s.lastSent = initialPayloads();
    return *s.lastSent;
}

const QHash<QString, MenuBarAudioAction> kAudioActions{
    {QStringLiteral("audioToggle"), MenuBarAudioAction::toggle},
    {QStringLiteral("audioNext"), MenuBarAudioAction::next},
    {QStringLiteral("audioPrevious"), MenuBarAudioAction::previous},
    {QStringLiteral("audioClose"), MenuBarAudioAction::close},
};

const QHash<QString, MenuBarTimerAction> kTimerActions{
    {QStringLiteral("timerPause"), MenuBarTimerAction::pause},   {QStringLiteral("timerResume"), MenuBarTimerAction::resume},
    {QStringLiteral("timerStop"), MenuBarTimerAction::stop},     {QStringLiteral("timerStart"), MenuBarTimerAction::start},
    {QStringLiteral("timerSkip"), MenuBarTimerAction::skip},
};

// Both forms are accepted because toMap() in onCall() converts either.
bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

std::unique_ptr<AppLocalizations> catalogueFor(const QString &languageCode)
{
    try {
        return lookupAppLocalizations(AppLocale(languageCode));
    } catch (const UnsupportedLocaleError &) {
        // A language without a catalogue gets the English texts, while labelTexts() is still given
        // the code that was asked for.
        return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    }
}

void pushLabels(const LocaleProvider &locale)
{
    // Runs as a slot and as a first-frame callback, where an exception must not escape into Qt; a
    // failure is logged and the panel keeps its texts.
    try {
        const QString code = locale.languageCode();
        MenuBarService::setLabels(MenuBarService::labelTexts(*catalogueFor(code), code), locale.isRTL());
    } catch (...) {
        Diag::line(kTag + QStringLiteral("labels failed: ") + Detached::describe(std::current_exception()));
    }
}

void pushAudio(const AudioPlayerProvider &audio)
{
    // Stays empty when no file is loaded, which setAudio() turns into {visible: false}.
    std::optional<MenuBarAudio> block;
    if (audio.hasCurrentFile())
        block = MenuBarAudio{audio.currentFileName(), audio.isPlaying(), audio.hasNext(), audio.hasPrevious()};
    MenuBarService::setAudio(block);
}

} // namespace

void MenuBarService::setTimers(const QList<MenuBarTimer> &timers, const QList<MenuBarLabel> &labels)
{
    QVariantList timerMaps;
    for (const MenuBarTimer &timer : timers)
        timerMaps << timer.toMap();
    QVariantMap payload{{QStringLiteral("timers"), timerMaps}};
    // With neither timers nor labels the payload is just an empty "timers" list, equal to the
    // initial one, so nothing is sent. The panel reads a missing "labels" as an empty list.
    if (!labels.isEmpty()) {
        QVariantList labelMaps;
        for (const MenuBarLabel &label : labels)
            labelMaps << label.toMap();
        payload.insert(QStringLiteral("labels"), labelMaps);
    }
    send(QStringLiteral("setTimers"), payload);
}

void MenuBarService::setTasks(const MenuBarTasks &tasks)
{
    send(QStringLiteral("setTasks"), tasks.toMap());
}

void MenuBarService::setReminders(const MenuBarReminders &reminders)
{
    send(QStringLiteral("setReminders"), reminders.toMap());
}

void MenuBarService::setAudio(const std::optional<MenuBarAudio> &audio)
{
    send(QStringLiteral("setAudio"), MenuBarAudio::toMap(audio));
}

void MenuBarService::setSession(bool signedIn)
{
    send(QStringLiteral("setSession"), {{QStringLiteral("signedIn"), signedIn}});
}

void MenuBarService::setLabels(const QVariantMap &texts, bool rtl)
{
    QVariantMap payload = texts;
    payload.insert(QStringLiteral("rtl"), rtl);
    send(QStringLiteral("setLabels"), payload);
}

void MenuBarService::bindAudio(AudioPlayerProvider &audio)
{
    State &s = state();
    // Binding the same player again must not connect a second time, or each change would push
    // twice.
    if (s.audio == &audio)
        return;
    s.audio = &audio;
    // The player is also the context object, so the connection ends with it and the raw pointer is
    // not used after its death.
    QObject::connect(&audio, &AudioPlayerProvider::changed, &audio, [player = &audio] { pushAudio(*player); });
    // This handler is kept in State and may outlive the player, hence the QPointer and the check
    // on each call.
    onAudioAction([player = QPointer<AudioPlayerProvider>(&audio)](MenuBarAudioAction action) {
        if (!player)
            return;
        switch (action) {
        case MenuBarAudioAction::toggle:
            // Started without waiting, so the panel has its answer before the player needs to be
            // done.
            Detached::start(player->toggle(), kTag);
            break;
        case MenuBarAudioAction::next:
            Detached::start(player->next(), kTag);
            break;
        case MenuBarAudioAction::previous:
            Detached::start(player->previous(), kTag);
            break;
        case MenuBarAudioAction::close:
            Detached::start(player->stop(), kTag);
            break;
        }
    });
}

void MenuBarService::bindLocale(LocaleProvider &locale)
{
    State &s = state();
    // As with the player, a second connection to the same object would push the texts twice for
    // one change.
    if (s.locale == &locale)
        return;
    s.locale = &locale;
    QObject::connect(&locale, &LocaleProvider::changed, &locale, [language = &locale] { pushLabels(*language); });
    // Nobody reads the panel before the window's first frame; the texts may wait for it.
    AppLifecycle::instance().afterFirstFrame(&locale, [language = &locale] { pushLabels(*language); });
}

AudioPlayerProvider *MenuBarService::boundAudio()
{
    return state().audio;
}

LocaleProvider *MenuBarService::boundLocale()
{
    return state().locale;
}

QCoro::Task<> MenuBarService::clear()
{
    // The texts are reset before the call goes out, so a push made meanwhile is compared with an
    // empty panel. Otherwise tasks equal to those sent before the clear would count as known and
    // never arrive. The setLabels entry is left alone, as the panel keeps its texts on "clear".
    QHash<QString, QString> &sent = lastSent();
    const QHash<QString, QString> &initial = initialPayloads();
    for (auto it = initial.begin(); it != initial.end(); ++it)
        sent.insert(it.key(), it.value());
    co_await invoke(QStringLiteral("clear"), QVariant());
}

void MenuBarService::onTimerAction(TimerHandler handler)
{
    state().timerHandler = std::move(handler);
    ensureHandler();
}

void MenuBarService::onAudioAction(AudioHandler handler)
{
    state().audioHandler = std::move(handler);
    ensureHandler();
}

void MenuBarService::onPanelAction(PanelHandler handler)
{
    state().panelHandler = std::move(handler);
    ensureHandler();
}

void MenuBarService::send(const QString &method, const QVariantMap &payload)
{
    const QString text = encode(payload);
    QHash<QString, QString> &sent = lastSent();
    const auto known = sent.constFind(method);
    // Equal to the last push for this method: the panel already has it, or a call carrying it is
    // under way.
    if (known != sent.constEnd() && *known == text)
        return;
    // Noted before the call is answered, so an equal push in the meantime is dropped. If the call
    // fails, invoke() removes the entry again.
    sent.insert(method, text);
    ensureHandler();
    Detached::start(invoke(method, payload), kTag);
}

// Both parameters are taken by value: the coroutine goes on after send() has returned, when
// references to its arguments would dangle.
QCoro::Task<> MenuBarService::invoke(QString method, QVariant payload)
{
    try {
        co_await MethodChannel::named(kChannel).invokeMethod(method, payload);
    } catch (...) {
        Diag::line(kTag + method + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
        // Forgotten, so the next push of the same state goes out again.
        lastSent().remove(method);
    }
}

void MenuBarService::ensureHandler()
{
    State &s = state();
    if (s.handlerInstalled)
        return;
    // Set once per State, so the setters and the on…Action() calls may come in any order and any
    // number.
    s.handlerInstalled = true;
    MethodChannel::named(kChannel).setMethodCallHandler(
        [](const QString &method, const QVariant &arguments) { return onCall(method, arguments); });
}

// Answers null for calls it does not handle and for audio and timer actions. A panel action gets
// its handler's reply, and an exception from any of the handlers gives {ok: false}.
QCoro::Task<QVariant> MenuBarService::onCall(QString method, QVariant arguments)
{
    if (method != QLatin1String("onAction") || !isMap(arguments))
        co_return QVariant();
    const QVariantMap map = arguments.toMap();
    try {
        const QVariant id = map.value(QStringLiteral("id"));
        const QVariant action = map.value(QStringLiteral("action"));
        if (!isText(action))
            co_return QVariant();
        const QString name = action.toString();
        if (const auto audio = kAudioActions.constFind(name); audio != kAudioActions.constEnd()) {
            // Copied: the handler may set another while it runs.
            const AudioHandler handler = state().audioHandler;
            if (handler)
                handler(*audio);
            co_return QVariant();
        }
        // A timer name without a text id is not a timer action here; it falls through to the panel
        // handler under the same name.
        if (const auto timer = kTimerActions.constFind(name); timer != kTimerActions.constEnd() && isText(id)) {
            const TimerHandler handler = state().timerHandler;
            if (handler)
                handler(*timer, id.toString());
            co_return QVariant();
        }
        const PanelHandler handler = state().panelHandler;
        if (!handler)
            co_return QVariant();
        // The action's name travels as its own argument; the other entries, such as "id", stay in
        // the map.
        QVariantMap rest = map;
        rest.remove(QStringLiteral("action"));
        // `handler`, `name` and `rest` live in this coroutine's frame, so the references the
        // handler receives hold until its answer is in.
        const QVariant reply = co_await handler(name, rest);
        co_return reply;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("action failed: ") + Detached::describe(std::current_exception()));
    }
    // Reached after an exception, so the panel reads a failed action as refused rather than as
    // unanswered.
    co_return QVariantMap{{QStringLiteral("ok"), false}};
}
