/*
 * Checks how review cards are sorted into categories by level and by failure count, and how stored
 * level bounds are read. A ReviewCategories is built from cards and bounds, then asked through
 * takes, count, picked and anyPicked, which have to agree with each other. The helpers build cards
 * as JSON and turn results into plain lists of keys or ugids, so a failing test prints what was
 * chosen. Level categories exclude one another, while failure categories come on top of them.
 */
#include "features/study/review_categories.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// A number that is not given leaves its key out of the object instead of writing 0, which lets a
// test tell a missing level from a level of 0.
QJsonObject card(const QString &ugid, std::optional<int> p, std::optional<int> f = std::nullopt)
{
    QJsonObject o{{QStringLiteral("card_ugid"), ugid}};
    if (p)
        o.insert(QStringLiteral("card_position"), *p);
    if (f)
        o.insert(QStringLiteral("test_failed_counter"), *f);
    return o;
}

// Asks about a level and a failure count directly, without a card. The keys come out in the order
// of ReviewCategories::all(), and the tests compare whole lists, so changing that order would
// change the expected lists too.
QStringList keysTaking(const ReviewCategories &c, qint64 p, qint64 f)
{
    QStringList out;
    for (const auto &category : ReviewCategories::all())
        if (c.takes(category.key, p, f))
            out << category.key;
    return out;
}

QStringList ugids(const QList<QJsonObject> &cards)
{
    QStringList out;
    for (const QJsonObject &c : cards)
        out << c.value(QStringLiteral("card_ugid")).toString();
    return out;
}

} // namespace

TEST(ReviewCategories, LevelsSortIntoTheirCategoryByTheDecksBounds)
{
    struct Case {
        QList<int> bounds;
        qint64 p;
        QString key;
    };
    // The wide bounds leave gaps between levels, which shows that a bound belongs to the category
    // it closes: 3 is still learningProgress, 4 already gettingConfident, and 6 would close that
    // one.
    const QList<int> defaults{1, 2, 3, 4, 5}, wide{1, 3, 6, 10, 15};
    const Case cases[] = {
        {defaults, 0, QStringLiteral("fromlibrary")},       {defaults, -2, QStringLiteral("fromlibrary")},
        {defaults, 1, QStringLiteral("newOrChallenging")},  {defaults, 2, QStringLiteral("learningProgress")},
        {defaults, 3, QStringLiteral("gettingConfident")},  {defaults, 4, QStringLiteral("nearMastery")},
        {defaults, 5, QStringLiteral("mastered")},          {defaults, 6, QStringLiteral("longTermMemory")},
        {defaults, 40, QStringLiteral("longTermMemory")},   {wide, 3, QStringLiteral("learningProgress")},
        {wide, 4, QStringLiteral("gettingConfident")},      {wide, 15, QStringLiteral("mastered")},
        {wide, 16, QStringLiteral("longTermMemory")},
    };
    for (const Case &c : cases) {
        const ReviewCategories categories({}, c.bounds);
        // With 0 failures no failure category joins in, so the list must hold exactly one key.
        // This catches a level that falls in two categories as well as one that falls in none.
        EXPECT_EQ(keysTaking(categories, c.p, 0), QStringList{c.key}) << "p " << c.p;
    }
}

TEST(ReviewCategories, FailureCountsAddTheirCategoriesFromAboveTheirNumber)
{
    const ReviewCategories c({}, ReviewCategories::defaultBounds());
    struct Case {
        qint64 f;
        QStringList failures;
    };
    // A count must exceed the number in the name: 3 failures give nothing, 4 give the first
    // category. The categories add up, so 11 failures sit in all three at once.
    const Case cases[] = {
        {3, {}},
        {4, {QStringLiteral("failedThreeTimes")}},
        {7, {QStringLiteral("failedThreeTimes"), QStringLiteral("failedSixTimes")}},
        {11, {QStringLiteral("failedThreeTimes"), QStringLiteral("failedSixTimes"), QStringLiteral("failedTenTimes")}},
    };
    for (const Case &k : cases) {
        QStringList keys = keysTaking(c, 1, k.f);
        // Level 1 puts the card in newOrChallenging as well; that key is taken out so only the
        // failure categories are compared.
        keys.removeOne(QStringLiteral("newOrChallenging"));
        EXPECT_EQ(keys, k.failures) << "f " << k.f;
    }
}

TEST(ReviewCategories, CountsAndPicksFollowOneRuleForEveryNumberOfBounds)
{
    const QList<QJsonObject> cards{card("c0", 0), card("c1", 1), card("c2", 2), card("c3", 3), card("c4", 4),
                                   card("c5", 5), card("c6", 6), card("cm", std::nullopt)};
    // From no bounds up to the full five, because a stored list may be shorter than the categories
    // need. Each length must leave count, picked and anyPicked in agreement.
    const QList<QList<int>> boundSets{{}, {1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}};
    for (const QList<int> &bounds : boundSets) {
        const ReviewCategories c(cards, bounds);
        for (const auto &category : ReviewCategories::all()) {
            const QList<QJsonObject> picked = c.picked({category.key});
            EXPECT_EQ(c.count(category.key), picked.size()) << category.key.toStdString() << " with " << bounds.size() << " bounds";
            EXPECT_EQ(c.anyPicked({category.key}), !picked.isEmpty());
        }
    }
    // Three bounds: the two levels they close count and pick; the others neither.
    const ReviewCategories three(cards, {1, 2, 3});
    EXPECT_EQ(three.count(QStringLiteral("learningProgress")), 1);
    EXPECT_EQ(three.count(QStringLiteral("gettingConfident")), 1);
    // Cards of levels 4, 5 and 6 exist, yet nearMastery and longTermMemory stay at 0: a category
    // whose bound is absent takes nothing, and the levels beyond the last bound do not slide into
    // it.
    EXPECT_EQ(three.count(QStringLiteral("nearMastery")), 0);
    EXPECT_EQ(three.count(QStringLiteral("longTermMemory")), 0);
    EXPECT_EQ(ugids(three.picked({QStringLiteral("learningProgress")})), QStringList{QStringLiteral("c2")});
    // No bounds: the levels from the third on are empty; the rest works.
    const ReviewCategories none(cards, {});
    // The two are c0 and cm, the card without a level.
    EXPECT_EQ(none.count(QStringLiteral("fromlibrary")), 2) << "a missing level counts as 0";
    EXPECT_EQ(none.count(QStringLiteral("newOrChallenging")), 1);
    EXPECT_EQ(none.count(QStringLiteral("learningProgress")), 0);
}

TEST(ReviewCategories, ACardInSeveralSelectedCategoriesIsPickedOnceInTheCardsOrder)
{
    const QList<QJsonObject> cards{card("a", 1, 5), card("b", 3, 0), card("c", 1, 0), card("d", 6, 12)};
    const ReviewCategories c(cards, ReviewCategories::defaultBounds());
    // Card a matches both keys, with level 1 and 5 failures, but appears once. Card d comes in
    // through its 12 failures alone. The result keeps the order of the cards, whatever the order
    // of the keys.
    EXPECT_EQ(ugids(c.picked({QStringLiteral("newOrChallenging"), QStringLiteral("failedThreeTimes")})),
              (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(ugids(c.picked({QStringLiteral("failedTenTimes"), QStringLiteral("longTermMemory"), QStringLiteral("failedSixTimes")})),
              QStringList{QStringLiteral("d")});
    EXPECT_TRUE(c.picked({}).isEmpty());
    EXPECT_FALSE(c.anyPicked({}));
    EXPECT_EQ(c.count(QStringLiteral("unknown")), 0);
    const ReviewCategories empty({}, ReviewCategories::defaultBounds());
    for (const auto &category : ReviewCategories::all())
        EXPECT_EQ(empty.count(category.key), 0);
}

TEST(ReviewCategories, StoredBoundsAreReadOnlyWhenTheyAreAListOfWholeNumbers)
{
    // An empty read means the stored value was refused. It differs from an empty list, which is a
    // valid set of no bounds. One bad entry refuses the whole list: with 1 and 2.5, the 1 is not
    // kept either.
    struct Case {
        const char *what;
        QJsonValue stored;
        std::optional<QList<int>> read;
    };
    const Case cases[] = {
        {"a JSON text", QStringLiteral("[1,3,6,10,15]"), QList<int>{1, 3, 6, 10, 15}},
        {"a list", QJsonArray{2, 4}, QList<int>{2, 4}},
        {"an empty list", QJsonArray{}, QList<int>{}},
        {"text that is no list", QStringLiteral("{\"a\":1}"), std::nullopt},
        {"broken text", QStringLiteral("[1,2"), std::nullopt},
        {"a fraction", QJsonArray{1, 2.5}, std::nullopt},
        {"a text entry", QJsonArray{1, QStringLiteral("2")}, std::nullopt},
        {"a number", 5, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReviewCategories::readBounds(c.stored), c.read) << c.what;
}
