/*
 * Checks how a locale becomes a catalogue and how code finds the catalogue in force. A tag is
 * parsed, deprecated language codes are replaced, and the language code alone picks the class, or
 * the lookup throws an error that names the locale. The delegate gives the same outcome as an
 * already finished result, while a scope attaches a catalogue to an object tree for
 * AppLocalizations::of() to find. Later tests change or destroy a scope and check the signal, the
 * earlier catalogue and the root pointer.
 */
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ar.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_el.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_es.h"
#include "l10n/app_localizations_fa.h"
#include "l10n/app_localizations_fr.h"
#include "l10n/app_localizations_it.h"
#include "l10n/app_localizations_ja.h"
#include "l10n/app_localizations_ko.h"
#include "l10n/app_localizations_nl.h"
#include "l10n/app_localizations_no.h"
#include "l10n/app_localizations_ru.h"
#include "l10n/app_localizations_sv.h"
#include "l10n/app_localizations_tr.h"
#include "l10n/app_localizations_zh.h"
#include "l10n/localization_scope.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <typeindex>

namespace {

QString unsupportedMessage(const QString &localeText)
{
    return QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"") + localeText
           + QStringLiteral("\". This is likely an issue with the localizations generation tool. Please file an "
                            "issue on GitHub with a reproducible sample app and the gen-l10n configuration that "
                            "was used.");
}

struct LookupCase {
    const char *tag;
    const char *language; // the catalogue expected, or nullptr for a failure
    const char *named;    // the locale text the failure names
};

const LookupCase kLookupCases[] = {
    {"en-GB", "en", nullptr},
    {"zh-Hant-TW", "zh", nullptr},
    {"fa-IR", "fa", nullptr},
    {"no", "no", nullptr},
    {"nb", nullptr, "nb"},
    {"pt", nullptr, "pt"},
    {"pt_BR", nullptr, "pt_BR"},
    {"iw", nullptr, "he"}, // looked up under its current code
    {"EN", nullptr, "EN"}, // the comparison is exact
    {"", nullptr, ""},
};

TEST(AppLocalizationsLookup, FindsTheLanguageIgnoringScriptAndCountryAndNamesUnsupportedLocales)
{
    for (const LookupCase &c : kLookupCases) {
        SCOPED_TRACE(c.tag);
        const AppLocale locale = AppLocale::fromTag(QString::fromLatin1(c.tag));
        EXPECT_EQ(AppLocalizations::delegate.isSupported(locale), c.language != nullptr);
        if (c.language) {
            auto catalogue = lookupAppLocalizations(locale);
            // Leaves the whole test on null, as the next line dereferences the pointer.
            ASSERT_TRUE(catalogue);
            EXPECT_EQ(catalogue->canonicalLocale, QString::fromLatin1(c.language));
            continue;
        }
        // A plain try block rather than EXPECT_THROW, because the text of the error is compared.
        // For "pt_BR" it has to quote the full locale, not just "pt".
        try {
            lookupAppLocalizations(locale);
            ADD_FAILURE() << "lookup succeeded";
        } catch (const UnsupportedLocaleError &e) {
            EXPECT_EQ(e.message(), unsupportedMessage(QString::fromLatin1(c.named)));
        }
    }
}

TEST(AppLocalizationsLookup, EveryLanguageGetsItsOwnClassWithItsCodeAsCanonicalLocale)
{
    // std::type_index makes the type_info of each class storable and comparable. A new language
    // needs a row here, placed as in supportedLanguageCodes(), because the list comparison at the
    // end also checks the order.
    const std::pair<const char *, std::type_index> classes[] = {
        {"ar", typeid(AppLocalizationsAr)}, {"de", typeid(AppLocalizationsDe)}, {"el", typeid(AppLocalizationsEl)},
        {"en", typeid(AppLocalizationsEn)}, {"es", typeid(AppLocalizationsEs)}, {"fa", typeid(AppLocalizationsFa)},
        {"fr", typeid(AppLocalizationsFr)}, {"it", typeid(AppLocalizationsIt)}, {"ja", typeid(AppLocalizationsJa)},
        {"ko", typeid(AppLocalizationsKo)}, {"nl", typeid(AppLocalizationsNl)}, {"no", typeid(AppLocalizationsNo)},
        {"ru", typeid(AppLocalizationsRu)}, {"sv", typeid(AppLocalizationsSv)}, {"tr", typeid(AppLocalizationsTr)},
        {"zh", typeid(AppLocalizationsZh)},
    };
    QStringList codes;
    for (const auto &[code, type] : classes) {
        SCOPED_TRACE(code);
        codes << QString::fromLatin1(code);
        auto catalogue = lookupAppLocalizations(AppLocale(QString::fromLatin1(code)));
        EXPECT_EQ(catalogue->canonicalLocale, QString::fromLatin1(code));
        EXPECT_EQ(std::type_index(typeid(*catalogue)), type);
    }
    EXPECT_EQ(AppLocalizations::supportedLanguageCodes(), codes);
}

TEST(AppLocalizationsLookup, DeprecatedCodesAreReplacedBeforeTheComparison)
{
    // Covers codes that are replaced, such as "iw" by "he", and codes that stay: "no" is not
    // turned into "nb", and the unknown "xx" passes through, since building an AppLocale does not
    // check for support.
    const std::pair<const char *, const char *> pairs[] = {
        {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"drw", "prs"}, {"en", "en"},
        {"no", "no"}, {"xx", "xx"},
    };
    for (const auto &[from, to] : pairs)
        EXPECT_EQ(AppLocale(QString::fromLatin1(from)).languageCode(), QString::fromLatin1(to)) << from;
}

TEST(AppLocalizationsDelegate, LoadsFinishedAndNeverAsksToReload)
{
    const AppLocalizationsDelegate &delegate = AppLocalizations::delegate;
    auto loaded = delegate.load(AppLocale(QStringLiteral("de")));
    ASSERT_TRUE(loaded.isFinished());
    EXPECT_EQ(loaded.result()->commonDelete(), QStringLiteral("Löschen"));

    // Loading an unsupported language does not throw here; the error is kept and comes out only
    // when result() is called.
    auto failed = delegate.load(AppLocale(QStringLiteral("pt")));
    ASSERT_TRUE(failed.isFinished());
    EXPECT_THROW(failed.result(), UnsupportedLocaleError);

    EXPECT_FALSE(delegate.shouldReload(AppLocalizationsDelegate()));
    EXPECT_FALSE(delegate.shouldReload(delegate));
}

TEST(AppLocalizationsOf, FindsTheNearestScopeAboveAndFailsWithoutOne)
{
    QObject window;
    // Children on the stack come after their parent, so they are destroyed first and detach
    // themselves; in the other order the parent would try to delete a stack object.
    QObject screen(&window);
    QObject button(&screen);
    new LocalizationScope(&window, AppLocale(QStringLiteral("ru")));
    EXPECT_EQ(AppLocalizations::of(&button).canonicalLocale, QStringLiteral("ru"));

    // A subtree may show another language.
    QObject preview(&screen);
    QObject label(&preview);
    // Now label has two scopes above it, and the nearer one on preview wins, while button, outside
    // preview, keeps the one on window.
    new LocalizationScope(&preview, AppLocale(QStringLiteral("ja")));
    EXPECT_EQ(AppLocalizations::of(&label).canonicalLocale, QStringLiteral("ja"));
    EXPECT_EQ(AppLocalizations::of(&button).canonicalLocale, QStringLiteral("ru"));

    QObject orphan;
    EXPECT_THROW(AppLocalizations::of(&orphan), MissingLocalizationsError);
    EXPECT_THROW(AppLocalizations::of(nullptr), MissingLocalizationsError);
}

TEST(LocalizationScope, ChangingTheLanguageNotifiesAndKeepsEarlierCataloguesAlive)
{
    QObject window;
    auto *scope = new LocalizationScope(&window, AppLocale(QStringLiteral("en")));
    QSignalSpy changed(scope, &LocalizationScope::localizationsChanged);
    // The reference is held across the switch, so the scope has to keep the old catalogue rather
    // than replace it in place or free it.
    const AppLocalizations &before = AppLocalizations::of(&window);

    scope->setLocale(AppLocale(QStringLiteral("de")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(AppLocalizations::of(&window).commonDelete(), QStringLiteral("Löschen"));
    EXPECT_EQ(before.commonDelete(), QStringLiteral("Delete"));

    scope->setLocale(AppLocale(QStringLiteral("de")));
    EXPECT_EQ(changed.count(), 1);

    // The catalogue must be found before the scope changes anything, so a failure leaves "de" in
    // place and sends nothing.
    EXPECT_THROW(scope->setLocale(AppLocale(QStringLiteral("pt"))), UnsupportedLocaleError);
    EXPECT_EQ(scope->locale().languageCode(), QStringLiteral("de"));
    EXPECT_EQ(changed.count(), 1);
}

TEST(LocalizationScope, TheRootScopeIsReachableFromOutsideScreensWhileItLives)
{
    {
        // Destroying the window at the closing brace takes the scope with it, and the root pointer
        // must then read null instead of dangling.
        QObject window;
        auto *scope = new LocalizationScope(&window, AppLocale(QStringLiteral("fr")));
        scope->makeRoot();
        ASSERT_EQ(LocalizationScope::root(), scope);
        EXPECT_EQ(LocalizationScope::root()->localizations().canonicalLocale, QStringLiteral("fr"));
    }
    EXPECT_EQ(LocalizationScope::root(), nullptr);
}

TEST(AppLocalizationsByName, ReadsConstantKeysByTheirName)
{
    auto de = lookupAppLocalizations(AppLocale(QStringLiteral("de")));
    EXPECT_EQ(de->textByName(u"commonDelete"), QStringLiteral("Löschen"));
    EXPECT_EQ(de->textByName(u"commonCancel"), QStringLiteral("Abbrechen"));
    // Names match exactly, including case, and an unknown name gives an empty optional rather than
    // an error or an empty text.
    EXPECT_EQ(de->textByName(u"commondelete"), std::nullopt);
    EXPECT_EQ(de->textByName(u""), std::nullopt);
    EXPECT_EQ(de->textByName(u"zzz"), std::nullopt);
}

} // namespace
