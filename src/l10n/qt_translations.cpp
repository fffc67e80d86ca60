#include "l10n/qt_translations.h"

#include "utils/diag.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {
std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

QString &overridePath()
{
    static QString path;
    return path;
}
} // namespace

QStringList QtTranslations::candidates(const QString &languageCode)
{
    // Qt names Chinese by region (the catalogue is simplified Chinese) and Norwegian by written
    // standard; Nynorsk's button texts are close enough to Bokmål to beat English.
    if (languageCode == QLatin1String("zh"))
        return {QStringLiteral("qtbase_zh_CN")};
    if (languageCode == QLatin1String("no"))
        return {QStringLiteral("qtbase_nb"), QStringLiteral("qtbase_no"), QStringLiteral("qtbase_nn")};
    return {QStringLiteral("qtbase_") + languageCode};
}

bool QtTranslations::install(const QString &languageCode)
{
    auto &current = installed();
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    if (languageCode == QLatin1String("en"))
        return true;
    auto translator = std::make_unique<QTranslator>();
    for (const QString &name : candidates(languageCode)) {
        if (translator->load(name, searchPath())) {
            QCoreApplication::installTranslator(translator.get());
            current = std::move(translator);
            return true;
        }
    }
    Diag::line(QStringLiteral("[L10n] no Qt translation for ") + languageCode);
    return false;
}

void QtTranslations::setSearchPath(const QString &path)
{
    overridePath() = path;
}

QString QtTranslations::searchPath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
