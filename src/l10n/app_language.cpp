#include "l10n/app_language.h"

#include "l10n/localization_scope.h"
#include "l10n/qt_translations.h"

#include <QGuiApplication>

void AppLanguage::apply(LocalizationScope &root, const QString &languageCode, bool rightToLeft)
{
    root.setLocale(AppLocale(languageCode));
    QtTranslations::install(languageCode);
    QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}
