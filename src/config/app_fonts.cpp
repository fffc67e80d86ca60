#include "config/app_fonts.h"

#include "providers/locale.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QSet>

namespace {
[[maybe_unused]] const bool kReset =
    ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("AppFonts choice"), [] {
        AppFonts::choice = AppFontChoice::tavora;
    });
} // namespace

namespace AppFontChoices {

QString name(AppFontChoice choice)
{
    switch (choice) {
    case AppFontChoice::tavora:
        return QStringLiteral("tavora");
    case AppFontChoice::vazirmatn:
        return QStringLiteral("vazirmatn");
    case AppFontChoice::system:
        return QStringLiteral("system");
    }
    return QStringLiteral("tavora");
}

std::optional<AppFontChoice> fromName(const QString &text)
{
    for (const AppFontChoice c : {AppFontChoice::tavora, AppFontChoice::vazirmatn, AppFontChoice::system}) {
        if (name(c) == text)
            return c;
    }
    return std::nullopt;
}

} // namespace AppFontChoices

std::optional<QString> AppFonts::_pick(const QString &family)
{
    switch (choice) {
    case AppFontChoice::tavora:
        return family;
    case AppFontChoice::vazirmatn:
        return QStringLiteral("Vazirmatn");
    case AppFontChoice::system:
        return std::nullopt;
    }
    return family;
}

std::optional<QString> AppFonts::rtl()
{
    return _pick(QStringLiteral("Vazirmatn"));
}

bool AppFonts::_rtl()
{
    return LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode());
}

std::optional<QString> AppFonts::card()
{
    return _pick(QStringLiteral("Exo2"));
}

QString AppFonts::cardArabic()
{
    return choice == AppFontChoice::vazirmatn ? QStringLiteral("Vazirmatn") : QStringLiteral("NotoSansArabic");
}

QStringList AppFonts::bundledFamilies()
{
    return {QStringLiteral("LexendDeca"), QStringLiteral("Flower"), QStringLiteral("Cinzel"),
            QStringLiteral("Exo2"), QStringLiteral("Vazirmatn"), QStringLiteral("NotoSansArabic")};
}

QStringList AppFonts::registerBundledFonts()
{
    static const QStringList families = [] {
        QSet<QString> loaded;
        QDirIterator files(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
        while (files.hasNext()) {
            const QString file = files.next();
            const int id = QFontDatabase::addApplicationFont(file);
            if (id < 0) {
                Diag::line(QStringLiteral("[Fonts] could not load %1").arg(file));
                continue;
            }
            for (const QString &family : QFontDatabase::applicationFontFamilies(id))
                loaded.insert(family);
        }
        QStringList out = loaded.values();
        out.sort();
        return out;
    }();
    return families;
}
