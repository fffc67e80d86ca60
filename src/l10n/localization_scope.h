#pragma once

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

// Holds the catalogue for every object below its host in the QObject tree (a window, or a
// subtree that must show another language). AppLocalizations::of(object) walks up from the
// object to the nearest scope. Changing the locale loads a new catalogue through the
// delegate and emits localizationsChanged() so live screens can re-read their texts.
class LocalizationScope : public QObject
{
    Q_OBJECT
public:
    // The scope becomes a child of `host`. Throws UnsupportedLocaleError for a language the
    // delegate does not support.
    explicit LocalizationScope(QObject *host, const AppLocale &locale = AppLocale(QStringLiteral("en")));
    ~LocalizationScope() override;

    const AppLocalizations &localizations() const { return *m_current; }
    const AppLocale &locale() const { return m_locale; }

    // Loads the catalogue of another language; nothing happens for the same locale.
    void setLocale(const AppLocale &locale);

    // The scope directly on `host`, or null.
    static LocalizationScope *on(const QObject *host);
    // The nearest scope at or above `context`, or null.
    static LocalizationScope *nearest(const QObject *context);

    // The scope of the app's root window, for services that run outside any screen and show
    // texts over the root (the REST client's toasts). Null while no window is up.
    static LocalizationScope *root();
    void makeRoot();

signals:
    void localizationsChanged();

private:
    AppLocale m_locale;
    std::shared_ptr<const AppLocalizations> m_current;
    // Catalogues replaced by a language change stay alive with the scope, so a reference a
    // screen obtained before the change never dangles.
    std::vector<std::shared_ptr<const AppLocalizations>> m_retired;
    static QPointer<LocalizationScope> s_root;
};
