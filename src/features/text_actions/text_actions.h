#pragma once

#include "utils/refresh_ticks.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class AppLocalizations;
class LocaleProvider;

// The text actions: explain, translate, make one card or several from a piece of text, save the
// cards, and their four settings. Every operation answers with a plain map ({"ok": true, ...}
// or {"ok": false, "code", "message"}) and never throws. The companion on the other side of
// `tavora/text_actions` runs in this process on Linux and takes no action over, so the in-app
// sheet shows every result; text from other applications arrives only as a request to open
// that sheet (the single-instance socket), never as a call to run or save.
class TextActionsService
{
public:
    static inline const QString kChannel = QStringLiteral("tavora/text_actions");
    static inline const QString kPrefsKey = QStringLiteral("text_actions_v1");
    static constexpr qint64 kPendingTtlMs = 30'000;
    static constexpr qint64 kTokenWaitMs = 8'000;
    static constexpr qint64 kTokenPollMs = 200;
    static constexpr int kMaxSaveCards = 30;
    static constexpr int kMaxSide = 5000;
    static constexpr int kMaxOutsideText = 30000;

    // What the service calls instead of its targets, so tests can stand in for them.
    // The session token, empty while nobody is signed in.
    static std::function<QString()> token;
    // Whether the home screen is up (from its first frame until logout).
    static std::function<bool()> homeReady;
    // The local deck rows, newest first.
    static std::function<QCoro::Task<QList<QJsonObject>>()> loadBoxes;
    // The screen side: whether "/app-settings" is the top route, and pushing it with the text
    // actions' card revealed. Unset, nothing is shown.
    static std::function<bool()> appSettingsOnTop;
    static std::function<void()> pushAppSettings;
    // Opens the result sheet on a request from another application; `fromClipboard` asks it to
    // read the text itself once the window is active.
    static std::function<void(QString action, QString text, bool fromClipboard)> showSheet;

    // Bridge.
    static void bind(LocaleProvider &locale);
    static LocaleProvider *boundLocale();
    static QCoro::Task<bool> showPanel(QString action, QString text);
    static void openApp(std::optional<QString> section);
    static void _openPending();
    static QCoro::Task<> onLogout();
    // A request from another application (the single-instance socket): it may only open the
    // sheet. Checked here, before anything runs, so a refused one stales no waiting run; kept,
    // like an open request, until someone is signed in and the home screen is up, 30 s at most.
    // False when refused.
    static bool openFromOutside(const QString &action, const QString &text, bool fromClipboard);
    // The companion's calls.
    static QCoro::Task<QVariant> _onCall(QString method, QVariant arguments);
    static void setHomeReady(bool ready);

    // Running and saving. `idempotencyKey` names one set of drafts: the same key sent again is
    // the same save, which the server does not store twice.
    static QCoro::Task<QVariantMap> run(QString action, QString text);
    static QCoro::Task<QVariantMap> save(std::optional<QString> boxUgid, QVariant cards, QString idempotencyKey = {});
    static int maxLength(const QString &action);
    static int runCounter();

    // Settings.
    static QCoro::Task<QVariantMap> settings();
    static QCoro::Task<QVariantMap> updateSettings(QVariantMap changes);
    // Whether the system-wide entries exist: never on Linux, whose applications have no shared
    // selection menu to add them to.
    static bool settingsVisible();
    static IntNotifier &settingsRevision();
    static IntNotifier &revealSettings();

    // The 16 codes, in the pickers' order.
    static const QStringList &languageCodes();
    static QString languageName(const QString &code);

    static void reset();

    // Shared by the parts of the service.
    static std::unique_ptr<AppLocalizations> _l10n();
    static QString _appLang();
    static QCoro::Task<QVariantMap> _readPrefs();
    static std::optional<QString> _language(const QVariant &value);
    static QCoro::Task<QList<QVariantMap>> _boxList();
    static QVariantMap _defaultBox(const QVariantMap &stored, const QList<QVariantMap> &decks);
    static QCoro::Task<bool> _waitForToken();
    static QCoro::Task<QString> _aiMode();

private:
    static QCoro::Task<QVariantMap> runRequest(QString action, QString text, int number);
};
