/*
 * Stores values of each type in the app's preferences and reads them back, in part after reopening
 * the same file, which shows what was really written rather than what was still in memory. The
 * tests share the one process-wide store, so a key set by one may still be there in the next.
 */
#include "platform/preferences.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

class PreferencesTest : public ::testing::Test
{
protected:
    Preferences &prefs = Preferences::instance();
};

TEST_F(PreferencesTest, KeysWithSlashesAndPercentSurviveAReopen)
{
    // Slashes and percent signs could be taken for group separators or escapes in a settings file;
    // the key must come back unchanged from keys() too.
    const QString key = QStringLiteral("legal_https://tavora.app/privacy?x=%20");
    ASSERT_TRUE(prefs.setString(key, QStringLiteral("<html>")));
    prefs.reopen(prefs.filePath());
    EXPECT_EQ(prefs.getString(key), QStringLiteral("<html>"));
    EXPECT_TRUE(prefs.keys().contains(key));
}

TEST_F(PreferencesTest, TypedReadsAnswerNothingForAbsentOrMismatchedValues)
{
    prefs.setString(QStringLiteral("name"), QStringLiteral("abc"));
    prefs.setInt(QStringLiteral("count"), 42);
    prefs.setBool(QStringLiteral("flag"), true);
    prefs.setDouble(QStringLiteral("ratio"), 0.25);

    EXPECT_EQ(prefs.getInt(QStringLiteral("count")), 42);
    EXPECT_EQ(prefs.getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(prefs.getDouble(QStringLiteral("ratio")), 0.25);
    EXPECT_FALSE(prefs.getInt(QStringLiteral("name")).has_value());
    // A text that is no boolean gives no value, not false, so a caller can still apply its own
    // default.
    EXPECT_FALSE(prefs.getBool(QStringLiteral("name")).has_value());
    EXPECT_FALSE(prefs.getString(QStringLiteral("missing")).has_value());
    EXPECT_FALSE(prefs.getStringList(QStringLiteral("name")).has_value());
}

TEST_F(PreferencesTest, StringListsKeepEmptyAndSingleItemsApartFromStrings)
{
    // No items and one empty item are different lists and must stay so. The comma and the quotes
    // would break a list that is merely joined.
    const QList<QStringList> cases = {{}, {QString()}, {QStringLiteral("one")}, {QStringLiteral("a,b"), QStringLiteral("\"c\"")}};
    for (const QStringList &list : cases) {
        prefs.setStringList(QStringLiteral("list"), list);
        prefs.reopen(prefs.filePath());
        EXPECT_EQ(prefs.getStringList(QStringLiteral("list")), list);
        EXPECT_FALSE(prefs.getString(QStringLiteral("list")).has_value());
    }
}

TEST_F(PreferencesTest, RemoveAndClearForgetKeys)
{
    prefs.setString(QStringLiteral("a"), QStringLiteral("1"));
    prefs.setString(QStringLiteral("b"), QStringLiteral("2"));
    prefs.remove(QStringLiteral("a"));
    EXPECT_FALSE(prefs.containsKey(QStringLiteral("a")));
    EXPECT_TRUE(prefs.containsKey(QStringLiteral("b")));
    prefs.clear();
    EXPECT_TRUE(prefs.keys().isEmpty());
}
