#include "l10n/qt_translations.h"

#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Qt's standard button texts (context "QPlatformTheme") for the languages Debian ships no Qt
// translation for (Greek, Swedish) or only Nynorsk (Norwegian, which the app writes in Bokmål).
class StandardButtonTranslator : public QTranslator
{
public:
    explicit StandardButtonTranslator(QHash<QString, QString> texts) : m_texts(std::move(texts)) {}

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return {};
        return m_texts.value(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return m_texts.isEmpty(); }

private:
    QHash<QString, QString> m_texts;
};

QHash<QString, QString> standardButtonTexts(const QString &languageCode)
{
    static const char *const sources[] = {"OK",     "Save",   "Save All", "Open",    "&Yes",  "Yes to &All",
                                          "&No",    "N&o to All", "Abort", "Retry", "Ignore", "Close",
                                          "Cancel", "Discard", "Help",   "Apply",   "Reset", "Restore Defaults"};
    static const QHash<QString, QStringList> tables = {
        {QStringLiteral("el"),
         {"OK", "Αποθήκευση", "Αποθήκευση όλων", "Άνοιγμα", "&Ναι", "Ναι σε &όλα", "Ό&χι", "Όχι σε ό&λα",
          "Ματαίωση", "Νέα προσπάθεια", "Παράβλεψη", "Κλείσιμο", "Ακύρωση", "Απόρριψη", "Βοήθεια", "Εφαρμογή",
          "Επαναφορά", "Επαναφορά προεπιλογών"}},
        {QStringLiteral("sv"),
         {"OK", "Spara", "Spara alla", "Öppna", "&Ja", "Ja till &alla", "&Nej", "N&ej till alla", "Avbryt",
          "Försök igen", "Ignorera", "Stäng", "Avbryt", "Förkasta", "Hjälp", "Verkställ", "Återställ",
          "Återställ standardvärden"}},
        {QStringLiteral("no"),
         {"OK", "Lagre", "Lagre alle", "Åpne", "&Ja", "Ja til &alle", "&Nei", "N&ei til alle", "Avbryt",
          "Prøv igjen", "Ignorer", "Lukk", "Avbryt", "Forkast", "Hjelp", "Bruk", "Tilbakestill",
          "Gjenopprett standardverdier"}},
    };
    QHash<QString, QString> out;
    const QStringList texts = tables.value(languageCode);
    for (qsizetype i = 0; i < texts.size(); ++i)
        out.insert(QString::fromUtf8(sources[i]), texts.at(i));
    return out;
}

std::vector<std::unique_ptr<QTranslator>> &installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

void add(std::unique_ptr<QTranslator> translator)
{
    QCoreApplication::installTranslator(translator.get());
    installed().push_back(std::move(translator));
}

// Removes the translators of the language before and installs those of `languageCode`.
bool replaceTranslators(const QString &languageCode)
{
    for (auto &translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
    if (languageCode == QLatin1String("en"))
        return true;

    bool found = false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &name : QtTranslations::candidates(languageCode)) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(name, folder)) {
            add(std::move(translator));
            found = true;
            break;
        }
    }
    // Installed last, so it is asked first: the buttons read in the app's own written standard.
    QHash<QString, QString> buttons = standardButtonTexts(languageCode);
    if (!buttons.isEmpty()) {
        add(std::make_unique<StandardButtonTranslator>(std::move(buttons)));
        found = true;
    }
    if (!found)
        Diag::line(QStringLiteral("[L10n] no Qt translation for ") + languageCode);
    return found;
}

} // namespace

QStringList QtTranslations::candidates(const QString &languageCode)
{
    // Qt names Chinese by region (the catalogue is simplified Chinese) and Norwegian by written
    // standard; Nynorsk's dialog texts are closer to Bokmål than English is.
    if (languageCode == QLatin1String("zh"))
        return {QStringLiteral("qtbase_zh_CN")};
    if (languageCode == QLatin1String("no"))
        return {QStringLiteral("qtbase_nb"), QStringLiteral("qtbase_no"), QStringLiteral("qtbase_nn")};
    return {QStringLiteral("qtbase_") + languageCode};
}

bool QtTranslations::install(const QString &languageCode)
{
    // A theme or font change rebuilds the look in the same language: Qt's texts stay, and no
    // widget is told the language changed.
    static QString current = QStringLiteral("en");
    static bool found = true;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("QtTranslations"), [] {
            install(QStringLiteral("en"));
        });

    if (languageCode != current) {
        found = replaceTranslators(languageCode);
        current = languageCode;
    }
    return found;
}
