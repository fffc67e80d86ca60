/*
 * Keeps the theme name in memory and in the preferences, and sends it to the server profile.
 * setTheme stores the name, clears the pixmap cache, emits changed() and then starts _syncToServer
 * detached, so a slow or failed request does not hold up the new look. _syncToServer tries to
 * update the profile theme first and creates it when the update is answered with 400.
 */
#include "providers/theme.h"

#include "platform/preferences.h"
#include "services/api.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonObject>
#include <QPixmapCache>
#include <QPointer>

namespace {

const QString kThemeKey = QStringLiteral("selected_theme");
const QString kProfileThemePath = QStringLiteral("/v1/gamification/profile-theme");

} // namespace

ThemeProvider::ThemeProvider(const QString &initialTheme, QObject *parent)
    : QObject(parent)
    , m_currentTheme(initialTheme)
{
}

QCoro::Task<QString> ThemeProvider::getInitialTheme()
{
    co_return Preferences::instance().getString(kThemeKey).value_or(QStringLiteral("default"));
}

QCoro::Task<> ThemeProvider::setTheme(QString name)
{
    if (name == m_currentTheme)
        co_return;
    m_currentTheme = name;
    if (!Preferences::instance().setString(kThemeKey, name)) {
        Diag::line(QStringLiteral("[Theme] could not store the theme %1").arg(name));
        co_return;
    }
    // Themed art is cached per look; drop it so nothing of the old look is shown again.
    QPixmapCache::clear();
    Q_EMIT changed();
    Detached::start(_syncToServer(name), QStringLiteral("[Theme] "));
}

void ThemeProvider::showForThisRun(const QString &name)
{
    if (name == m_currentTheme)
        return;
    m_currentTheme = name;
    // Cleared before changed(), so slots that redraw cannot pick up art cached for the old look.
    QPixmapCache::clear();
    Q_EMIT changed();
}

// The name is taken by value: the coroutine runs on after setTheme has returned and needs its own
// copy.
QCoro::Task<> ThemeProvider::_syncToServer(QString name)
{
    const QPointer<ThemeProvider> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("themeName"), name);

    // co_await is not allowed inside a catch block, so the handler only notes the 400 and the
    // creating request runs further down.
    bool rejected = false;
    try {
        co_await ApiService::get(kProfileThemePath, QJsonValue(body), QStringLiteral("PUT"), true);
        co_return;
    } catch (const ApiException &e) {
        // A profile without a theme yet answers 400 to an update; it is created instead.
        rejected = e.statusCode == 400;
        if (!rejected)
            Diag::line(QStringLiteral("[Theme] profile theme not updated: %1").arg(e.message));
    } catch (const std::exception &e) {
        Diag::line(QStringLiteral("[Theme] profile theme not updated: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!rejected)
        co_return;
    // The choice may have moved on during the update: if "anime" was replaced by "fantasy", the
    // task for "anime" stops here.
    if (!self || self->m_currentTheme != name) {
        Diag::line(QStringLiteral("[Theme] profile theme %1 is no longer current, not created").arg(name));
        co_return;
    }

    try {
        co_await ApiService::get(kProfileThemePath, QJsonValue(body), QStringLiteral("POST"), true);
    } catch (const ApiException &e) {
        Diag::line(QStringLiteral("[Theme] profile theme not created: %1").arg(e.message));
    } catch (const std::exception &e) {
        Diag::line(QStringLiteral("[Theme] profile theme not created: %1").arg(QString::fromUtf8(e.what())));
    }
}
