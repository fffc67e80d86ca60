#include "features/text_actions/text_actions.h"

#include "providers/locale.h"

#include <QPointer>

namespace {
QPointer<LocaleProvider> g_locale;
}

void TextActionsService::bind(LocaleProvider &locale)
{
    g_locale = &locale;
}

LocaleProvider *TextActionsService::boundLocale()
{
    return g_locale;
}

void TextActionsService::_openPending()
{
}
