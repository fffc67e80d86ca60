/*
 * Checks the language code from the stored preference to the shared current code, the reading
 * direction and the display name. A provider turns deprecated codes into their current form before
 * it compares or publishes them. A real change is published and signalled inside setLocale(),
 * while the write to the preferences follows later from the event loop, so tests about storage
 * have to let the loop run.
 */
#include "platform/preferences.h"
#include "providers/locale.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("app_language");

} // namespace

TEST(LocaleProviderTest, InitialLocaleIsTheStoredCodeOrEnglish)
{
    EXPECT_EQ(runTask(LocaleProvider::getInitialLocale()), QStringLiteral("en"));
    Preferences::instance().setString(kKey, QStringLiteral("fa"));
    EXPECT_EQ(runTask(LocaleProvider::getInitialLocale()), QStringLiteral("fa"));
}

TEST(LocaleProviderTest, CreationPublishesTheCurrentFormOfTheCode)
{
    LocaleProvider arabic(QStringLiteral("ar"));
    EXPECT_EQ(LocaleProvider::currentLanguageCode(), QStringLiteral("ar"));
    EXPECT_TRUE(arabic.isRTL());

    // The current code is shared by all providers, so this one replaces "ar" although the first is
    // still alive. The conversion of "iw" to "he" is not written back to the preferences.
    LocaleProvider hebrew(QStringLiteral("iw"));
    EXPECT_EQ(hebrew.languageCode(), QStringLiteral("he"));
    EXPECT_EQ(LocaleProvider::currentLanguageCode(), QStringLiteral("he"));
    EXPECT_FALSE(Preferences::instance().containsKey(kKey));
}

TEST(LocaleProviderTest, DeprecatedCodesCompareAsTheirCurrentOnes)
{
    // The last two pairs have no deprecated form and cover choosing the very same code.
    const std::pair<const char *, const char *> cases[] = {
        {"iw", "he"}, {"in", "id"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"no", "no"}, {"de", "de"}};
    for (const auto &[legacy, current] : cases) {
        SCOPED_TRACE(legacy);
        // Starts from the current form and then asks for the old one: "iw" becomes "he", equals
        // the code in use, and so causes neither a signal nor a write.
        LocaleProvider provider(QString::fromLatin1(current));
        int notified = 0;
        QObject::connect(&provider, &LocaleProvider::changed, [&] { ++notified; });
        runTask(provider.setLocale(QString::fromLatin1(legacy)));
        // A write would come only after the call has returned, so the missing key means something
        // only once the loop has run.
        TestEnv::pump(20);
        EXPECT_EQ(notified, 0);
        EXPECT_EQ(provider.languageCode(), QString::fromLatin1(current));
        EXPECT_FALSE(Preferences::instance().containsKey(kKey));
    }
}

TEST(LocaleProviderTest, NewLanguageNotifiesAtOnceAndIsStoredAfterTheCallReturns)
{
    LocaleProvider provider(QStringLiteral("en"));
    int notified = 0;
    QString currentWhenTold;
    QObject::connect(&provider, &LocaleProvider::changed, [&] {
        ++notified;
        currentWhenTold = LocaleProvider::currentLanguageCode();
    });

    // The operation has no pause: it has finished when the call returns.
    auto task = provider.setLocale(QStringLiteral("fa"));
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(currentWhenTold, QStringLiteral("fa"));
    EXPECT_TRUE(provider.isRTL());
    // The event loop has not run since the call, so the deferred write cannot have happened yet.
    EXPECT_FALSE(Preferences::instance().containsKey(kKey));

    ASSERT_TRUE(TestEnv::waitUntil([] { return Preferences::instance().containsKey(kKey); }));
    EXPECT_EQ(Preferences::instance().getString(kKey), QStringLiteral("fa"));
    // The finished write does not emit changed a second time.
    EXPECT_EQ(notified, 1);
}

TEST(LocaleProviderTest, OnlyArabicAndPersianAreRightToLeft)
{
    // The direction goes by the code, not by the script: "he" and "ur" give false, and "iw" is the
    // same as "he".
    const std::pair<const char *, bool> cases[] = {{"ar", true}, {"fa", true}, {"he", false}, {"iw", false},
                                                   {"ur", false}, {"en", false}};
    for (const auto &[code, rtl] : cases)
        EXPECT_EQ(LocaleProvider(QString::fromLatin1(code)).isRTL(), rtl) << code;
}

TEST(LocaleProviderTest, LanguageNamesCoverTheSixteenLanguagesAndEnglishOtherwise)
{
    // Codes without an entry, the empty one included, read as English. "no" has a name of its own,
    // but "nb" is not treated as the same language.
    const std::pair<const char *, QString> cases[] = {
        {"fa", QStringLiteral("فارسی")}, {"no", QStringLiteral("Norsk")}, {"tr", QStringLiteral("Türkçe")},
        {"zh", QStringLiteral("中文")},   {"pt", QStringLiteral("English")}, {"", QStringLiteral("English")},
        {"nb", QStringLiteral("English")}};
    for (const auto &[code, name] : cases)
        EXPECT_EQ(LocaleProvider::getLanguageName(QString::fromLatin1(code)), name) << code;

    const auto &languages = LocaleProvider::supportedLanguages();
    EXPECT_EQ(languages.first().first, QStringLiteral("en"));
    EXPECT_EQ(languages.last().first, QStringLiteral("fa"));
    // The list and the name lookup must agree, or a language would be offered under one name and
    // shown under another.
    for (const auto &language : languages)
        EXPECT_EQ(LocaleProvider::getLanguageName(language.first), language.second);
}
