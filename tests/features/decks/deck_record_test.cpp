/*
 * Tests how deck records from the server are read: counts in mixed types, progress, completeness
 * and positions sent as text, then the colour mode and glow derived from a deck's status. The
 * tests are tables of pure functions without server or database. Where DeckRecord and
 * FieldBoxThemeUtils both offer a reading, each row runs through both, so the two must be kept in
 * step.
 */
#include "features/decks/deck_record.h"
#include "features/decks/field_box_theme_utils.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QString shown(const QJsonValue &v)
{
    // A JSON document holds an array or an object at its top, so a single value is wrapped in an
    // array to be printed.
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

TEST(DeckRecord, CountsAndIntervalsReadWholeNumbersAndTheirTextsElseZero)
{
    struct Case {
        QJsonValue value;
        qint64 integer;
    };
    // Nothing is rounded or cut: 12.5 gives 0 and not 12, as a number and as a text. A true is not
    // taken for 1, and a negative whole number keeps its sign.
    const Case cases[] = {
        {7, 7},
        {"7", 7},
        {"18", 18},
        // Qt keeps no difference between 18 and 18.0: a whole real counts as the integer.
        {18.0, 18},
        {12.5, 0},
        {QJsonValue::Null, 0},
        {QJsonValue::Undefined, 0},
        {"abc", 0},
        {"12.5", 0},
        {true, 0},
        {QJsonArray{3}, 0},
        {-4, -4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(shown(c.value).toStdString());
        EXPECT_EQ(DeckRecord::integer(c.value), c.integer);
        EXPECT_EQ(FieldBoxThemeUtils::safeParseInt(c.value), c.integer);
    }
}

TEST(DeckRecord, ProgressCountsEachCardAFifthPerPositionAboveTheFirst)
{
    struct Case {
        const char *name;
        QJsonObject sections;
        QJsonValue total;
        double progress;
    };
    // A card is worth 0 at position 1, 20 at position 2 and so on up to 100 at position 6, and the
    // sum is divided by the total. Five cards at position 2 and five at 6 give (5 * 20 + 5 * 100)
    // / 10 = 60. A total of 0 gives 0 without dividing, and more cards than the total go past 100.
    const Case cases[] = {
        {"ten new cards", {{"section_one", 10}}, 10, 0},
        {"ten cards at position 3", {{"section_3", 10}}, 10, 40},
        {"ten cards at position 6", {{"section_6", 10}}, 10, 100},
        {"counts sent as texts", {{"section_2", "5"}, {"section_6", "5"}}, "10", 60},
        {"unreadable counts count nothing", {{"section_4", QJsonValue::Null}, {"section_5", 2.5}, {"section_6", 1}}, 2, 50},
        {"no cards whatever the sections hold", {{"section_6", 8}}, 0, 0},
        {"not clamped", {{"section_6", 20}}, 10, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject deck{{"sections", c.sections}, {"total_cards_count", c.total}};
        EXPECT_DOUBLE_EQ(DeckRecord::progress(deck), c.progress);
        // This function expects the total as a number already, so a text such as "10" has to go
        // through integer() first.
        EXPECT_DOUBLE_EQ(FieldBoxThemeUtils::calculateProgress(c.sections, DeckRecord::integer(c.total)), c.progress);
    }
}

TEST(DeckRecord, OnlyDecksWithTitlePictureAndIdentifierAreComplete)
{
    const QJsonObject full{{"box_ugid", "b1"}, {"box_title", "Spanish"}, {"box_image", "languages"}};
    EXPECT_TRUE(DeckRecord::isComplete(full));
    for (const char *key : {"box_ugid", "box_title", "box_image"}) {
        SCOPED_TRACE(key);
        // Each key is tried missing, empty and null, with the other two intact, so every failure
        // is down to that one key.
        QJsonObject without = full;
        without.remove(QLatin1String(key));
        EXPECT_FALSE(DeckRecord::isComplete(without));
        QJsonObject empty = full;
        empty.insert(QLatin1String(key), "");
        EXPECT_FALSE(DeckRecord::isComplete(empty));
        QJsonObject null = full;
        null.insert(QLatin1String(key), QJsonValue::Null);
        EXPECT_FALSE(DeckRecord::isComplete(null));
    }
}

TEST(DeckRecord, TestPositionsSentAsTextBecomeTheirListAndUnknownKeysStay)
{
    const QJsonObject sent{{"box_ugid", "b1"}, {"test_positions", "[1,3,5]"}, {"level", "intermediate"}};
    const QJsonObject kept = DeckRecord::fromServer(sent);
    EXPECT_EQ(kept.value("test_positions"), (QJsonArray{1, 3, 5}));
    EXPECT_EQ(kept.value("level"), "intermediate");
    EXPECT_EQ(DeckRecord::fromServer({{"test_positions", QJsonArray{2}}}).value("test_positions"), QJsonArray{2});
    // A text that cannot be read becomes an empty list, so readers find an array whenever the key
    // was sent. When it was not sent, the key is not added.
    EXPECT_EQ(DeckRecord::fromServer({{"test_positions", "not json"}}).value("test_positions"), QJsonArray());
    EXPECT_FALSE(DeckRecord::fromServer({{"box_ugid", "b"}}).contains("test_positions"));
}

TEST(FieldBoxThemeUtils, ThemeModeFollowsTheMainButtonLevel)
{
    // Names are compared with their case, so "start" misses yellow. Whatever is not matched, be it
    // a number, a missing key or an empty status, falls back to blue, the mode "Update" has as
    // well.
    const std::pair<QJsonObject, const char *> cases[] = {
        {{{"mainButtonLevel", "Continue"}}, "purple"},
        {{{"mainButtonLevel", "Study"}}, "green"},
        {{{"mainButtonLevel", "Start"}}, "yellow"},
        {{{"mainButtonLevel", "Update"}}, "blue"},
        {{{"mainButtonLevel", "start"}}, "blue"},
        {{{"mainButtonLevel", 3}}, "blue"},
        {{{"other", "Study"}}, "blue"},
        {{}, "blue"},
    };
    for (const auto &[status, mode] : cases) {
        SCOPED_TRACE(QJsonDocument(status).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(FieldBoxThemeUtils::getCurrentThemeMode(status), QLatin1String(mode));
    }
}

TEST(FieldBoxThemeUtils, GlowHasAnAnimeSetAndOneForEveryOtherTheme)
{
    struct Case {
        const char *mode;
        QRgb anime;
        QRgb other;
    };
    // The values are opaque ARGB colours. An unknown mode takes the blue row in both sets, and in
    // the anime set purple and blue share one glow.
    const Case cases[] = {
        {"purple", 0xFF9370DB, 0xFF9C27B0},
        {"green", 0xFFFF69B4, 0xFF4CAF50},
        {"yellow", 0xFFFFB6C1, 0xFFFFC107},
        {"blue", 0xFF9370DB, 0xFF2196F3},
        {"anything", 0xFF9370DB, 0xFF2196F3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(FieldBoxThemeUtils::getThemeGlowColor(QLatin1String(c.mode), true).rgba(), c.anime);
        EXPECT_EQ(FieldBoxThemeUtils::getThemeGlowColor(QLatin1String(c.mode), false).rgba(), c.other);
    }
}

} // namespace
