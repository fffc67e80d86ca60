#pragma once

#include "features/productivity/menu_bar_panel/menu_bar_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class AppLocalizations;
class AudioPlayerProvider;
class LocaleProvider;

// The app's side of the menu-bar panel's channel. It pushes state to the panel only when a
// block's encoding differs from what the panel last got (the panel starts empty, so empty
// blocks are not sent at first), and routes the panel's actions to three handlers.
class MenuBarService
{
public:
    static inline const QString kChannel = QStringLiteral("tavora/menu_bar");

    using TimerHandler = std::function<void(MenuBarTimerAction action, const QString &timerId)>;
    using AudioHandler = std::function<void(MenuBarAudioAction action)>;
    // Answers the panel's reply map, or null for none.
    using PanelHandler = std::function<QCoro::Task<QVariant>(const QString &action, const QVariantMap &arguments)>;

    static void setTimers(const QList<MenuBarTimer> &timers, const QList<MenuBarLabel> &labels = {});
    static void setTasks(const MenuBarTasks &tasks);
    static void setReminders(const MenuBarReminders &reminders);
    // Nothing loaded sends {visible: false}.
    static void setAudio(const std::optional<MenuBarAudio> &audio);
    static void setSession(bool signedIn);
    static void setLabels(const QVariantMap &texts, bool rtl);

    // The panel's texts beyond the audio and window ones, in one language.
    static QVariantMap panelLabels(const AppLocalizations &texts);
    // Everything `setLabels` is given for a language: the audio and window texts, the panel's
    // and the language code.
    static QVariantMap labelTexts(const AppLocalizations &texts, const QString &languageCode);

    // The panel follows the player and drives it; nothing is pushed when binding.
    static void bindAudio(AudioPlayerProvider &audio);
    // The panel's texts follow the language, starting now or, while a window waits for its
    // first frame, right after it.
    static void bindLocale(LocaleProvider &locale);
    static AudioPlayerProvider *boundAudio();
    static LocaleProvider *boundLocale();

    // Tells the panel to forget everything; the next pushes are compared with its empty state.
    static QCoro::Task<> clear();

    static void onTimerAction(TimerHandler handler);
    static void onAudioAction(AudioHandler handler);
    static void onPanelAction(PanelHandler handler);

private:
    static QCoro::Task<QVariant> onCall(QString method, QVariant arguments);
    static void send(const QString &method, const QVariantMap &payload);
    static QCoro::Task<> invoke(QString method, QVariant payload);
    static void ensureHandler();
};
