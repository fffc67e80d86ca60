#include "features/productivity/focus/focus_provider.h"

#include "providers/locale.h"

void FocusProvider::bindLocale(LocaleProvider &locale)
{
    m_locale = &locale;
}

void FocusProvider::bindMenuBar()
{
    m_menuBarBound = true;
}

QCoro::Task<> FocusProvider::onOnline()
{
    if (loaded())
        Q_EMIT syncRequested(true);
    co_return;
}

QCoro::Task<> FocusProvider::resetForLogout()
{
    Q_EMIT changed();
    co_return;
}
