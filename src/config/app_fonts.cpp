#include "config/app_fonts.h"

#include "l10n/app_language.h"
#include "platform/font_config.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QFontDatabase>
#include <QHash>
#include <QResource>
#include <QSet>

#include <functional>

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

namespace {

// The font database reads a face from the resource's own bytes when they are stored as they
// are, so no copy of the file is made; a compressed resource is unpacked once.
QByteArray fontBytes(const QString &path)
{
    const QResource resource(path);
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    return resource.uncompressedData();
}

QString folderOf(const QString &family)
{
    return QStringLiteral(":/fonts/") + family;
}

// Application font ids by bundled file, for the files registered so far.
QHash<QString, int> &registeredFiles()
{
    static QHash<QString, int> files;
    return files;
}

// Bundled faces lie in a folder per family (cmake/Fonts.cmake), beside the licences' folder.
void registerFiles(const std::function<bool(const QString &family)> &wanted)
{
    // The font database's first use reads the system's configuration, maybe still on its way.
    FontConfig::waitLoaded();
    const QStringList families = FontConfig::resourceNames(QStringLiteral(":/fonts"));
    for (const QString &family : families) {
        // A family that joined the system's fonts at start is in the database already.
        if (family == QLatin1String("licenses") || !wanted(family) || FontConfig::joined(folderOf(family)))
            continue;
        const QString folder = folderOf(family);
        const QStringList names = FontConfig::resourceNames(folder);
        for (const QString &name : names) {
            const QString file = folder + u'/' + name;
            if (!name.endsWith(QLatin1String(".ttf")) || registeredFiles().contains(file))
                continue;
            const int id = QFontDatabase::addApplicationFontFromData(fontBytes(file));
            if (id < 0)
                Diag::line(QStringLiteral("[Fonts] could not load %1").arg(file));
            registeredFiles().insert(file, id);
        }
    }
}

// Registers the bundled files of `family` the first time it is named; other names are the
// platform's.
QString named(const QString &family)
{
    static QSet<QString> seen;
    if (!seen.contains(family)) {
        seen.insert(family);
        registerFiles([&](const QString &folder) { return folder == family; });
    }
    return family;
}

} // namespace

std::optional<QString> AppFonts::_pick(const QString &family)
{
    switch (choice) {
    case AppFontChoice::tavora:
        return named(family);
    case AppFontChoice::vazirmatn:
        return named(QStringLiteral("Vazirmatn"));
    case AppFontChoice::system:
        return std::nullopt;
    }
    return named(family);
}

std::optional<QString> AppFonts::rtl()
{
    return _pick(QStringLiteral("Vazirmatn"));
}

bool AppFonts::_rtl()
{
    return AppLanguage::isRightToLeft(AppLanguage::current());
}

std::optional<QString> AppFonts::card()
{
    return _pick(QStringLiteral("Exo2"));
}

QString AppFonts::cardArabic()
{
    return named(choice == AppFontChoice::vazirmatn ? QStringLiteral("Vazirmatn") : QStringLiteral("NotoSansArabic"));
}

QStringList AppFonts::startFolders()
{
    return {folderOf(QStringLiteral("LexendDeca"))};
}

QStringList AppFonts::bundledFamilies()
{
    return {QStringLiteral("LexendDeca"), QStringLiteral("Flower"), QStringLiteral("Cinzel"),
            QStringLiteral("Exo2"), QStringLiteral("Vazirmatn"), QStringLiteral("NotoSansArabic"), QStringLiteral("Roboto")};
}

QStringList AppFonts::registerBundledFonts()
{
    registerFiles([](const QString &) { return true; });
    QSet<QString> loaded;
    for (const int id : std::as_const(registeredFiles())) {
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            loaded.insert(family);
    }
    for (const QString &family : FontConfig::resourceNames(QStringLiteral(":/fonts"))) {
        if (FontConfig::joined(folderOf(family)))
            loaded.insert(family);
    }
    QStringList out = loaded.values();
    out.sort();
    return out;
}
