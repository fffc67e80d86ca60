/*
 * Loads catalogues through the delegate, swaps them on a language change and finds the scope that
 * serves an object by walking up its parents.
 */
#include "l10n/localization_scope.h"

QPointer<LocalizationScope> LocalizationScope::s_root;

namespace {
std::shared_ptr<const AppLocalizations> loadThroughDelegate(const AppLocale &locale)
{
    const AppLocalizationsDelegate &delegate = AppLocalizations::delegate;
    if (!delegate.isSupported(locale))
        throw UnsupportedLocaleError(locale);
    // The delegate's future is finished on return; result() rethrows a failed load.
    return delegate.load(locale).result();
}
} // namespace

// If loading throws, the QObject base is destroyed again and leaves the host, so no half-built
// scope remains in the tree.
LocalizationScope::LocalizationScope(QObject *host, const AppLocale &locale)
    : QObject(host), m_locale(locale), m_current(loadThroughDelegate(locale))
{
}

LocalizationScope::~LocalizationScope() = default;

void LocalizationScope::setLocale(const AppLocale &locale)
{
    if (locale == m_locale)
        return;
    // Loaded before any member changes: if this throws, the old catalogue and locale stay in
    // force.
    auto next = loadThroughDelegate(locale);
    m_retired.push_back(std::move(m_current));
    m_current = std::move(next);
    m_locale = locale;
    // Emitted last, so slots already read the new catalogue and locale.
    emit localizationsChanged();
}

LocalizationScope *LocalizationScope::on(const QObject *host)
{
    if (!host)
        return nullptr;
    // Direct children only, or a scope meant for a subtree would also answer for the objects above
    // it.
    return host->findChild<LocalizationScope *>(QString(), Qt::FindDirectChildrenOnly);
}

LocalizationScope *LocalizationScope::nearest(const QObject *context)
{
    for (const QObject *o = context; o; o = o->parent()) {
        if (auto *self = qobject_cast<const LocalizationScope *>(o))
            return const_cast<LocalizationScope *>(self);
        if (LocalizationScope *scope = on(o))
            return scope;
    }
    return nullptr;
}

LocalizationScope *LocalizationScope::root()
{
    // The QPointer turns null by itself when the root scope is destroyed.
    return s_root.data();
}

void LocalizationScope::makeRoot()
{
    s_root = this;
}

const AppLocalizations &AppLocalizations::of(const QObject *context)
{
    LocalizationScope *scope = LocalizationScope::nearest(context);
    if (!scope)
        throw MissingLocalizationsError();
    return scope->localizations();
}
