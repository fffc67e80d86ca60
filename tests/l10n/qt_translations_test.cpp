#include "l10n/qt_translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

QString standardCancel()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

class QtTranslationsTest : public ::testing::Test
{
protected:
    void TearDown() override { QtTranslations::install(QStringLiteral("en")); }
};

TEST_F(QtTranslationsTest, StandardButtonsFollowTheAppLanguageAndSwitchBack)
{
    struct Case {
        const char *language;
        bool installed;
        const char *cancel;
    };
    const Case cases[] = {
        {"de", true, "Abbrechen"},
        {"zh", true, "取消"},
        {"ja", true, "キャンセル"},
        {"no", true, "Avbryt"},
        {"el", false, "Cancel"}, // Qt ships no Greek translation: its English texts show
        {"fr", true, "Annuler"},
        {"en", true, "Cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(QtTranslations::install(QString::fromLatin1(c.language)), c.installed);
        // Each language replaces the one before instead of stacking on it.
        EXPECT_EQ(standardCancel(), QString::fromUtf8(c.cancel));
    }
}

} // namespace
