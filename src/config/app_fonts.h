#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The user's font choice. A member's name is its stored form.
enum class AppFontChoice { tavora, vazirmatn, system };

namespace AppFontChoices {
QString name(AppFontChoice choice);
std::optional<AppFontChoice> fromName(const QString &name);
} // namespace AppFontChoices

// The font lookup every screen uses. It reads the process-wide choice and language directly,
// so lookups follow a change without listening. No family (nullopt) means the platform's font.
// A bundled family is registered with the font database the first time a lookup names it, so
// the faces of looks, languages and texts not in use cost nothing; a look names its faces when
// it is built, before anything is drawn with them.
class AppFonts
{
public:
    // Set by FontProvider and by every build of the root app.
    static inline AppFontChoice choice = AppFontChoice::tavora;

    static std::optional<QString> _pick(const QString &family);
    // The right-to-left family.
    static std::optional<QString> rtl();
    // True when the current language is written right to left ("fa", "ar").
    static bool _rtl();
    static std::optional<QString> card();
    // Arabic-script card text keeps a real Arabic face even under the system choice.
    static QString cardArabic();

    // The families the app bundles, as screens ask for them.
    static QStringList bundledFamilies();
    // The resource folders whose faces join the system's fonts before the application object
    // (FontConfig::loadInBackground): the family of the default look, which nearly every first
    // frame draws with, then costs no parsing at start.
    static QStringList startFolders();
    // Registers every bundled font file with the font database once per process and answers
    // the families that are available afterwards.
    static QStringList registerBundledFonts();
};
