// The medal catalogue and its rules: thresholds, the showcase's list and its order, names and
// pictures by key, the collapsed row, and the hero's nine medals.
#include "features/progress/medal_catalogue.h"
#include "features/progress/medal_rules.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "support/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<AppLocalizations> english()
{
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

// Writes each medal as its key plus "+" or "-", so one list comparison checks order, membership
// and earned state together.
QStringList names(const QList<Medal> &medals)
{
    QStringList out;
    for (const Medal &m : medals)
        out << m.medalName + (m.achieved ? "+" : "-");
    return out;
}

// A key that is not in the list records a failure before returning false, so an EXPECT_FALSE on a
// mistyped or dropped medal cannot pass unnoticed.
bool earned(const QList<Medal> &medals, const QString &key)
{
    for (const Medal &m : medals) {
        if (m.medalName == key)
            return m.achieved;
    }
    ADD_FAILURE() << "no medal " << key.toStdString();
    return false;
}

} // namespace

TEST(MedalRulesTest, EachThresholdEarnsItsMedalAndOneLessDoesNot)
{
    // Each threshold is tried at its exact value and one below: 100 stars earn "100stars", 99 do
    // not. The streak stays 0 here, and the stars stay 0 in the loop over days, so neither figure
    // can earn the other's medal.
    const std::pair<const char *, int> stars[] = {{"fivestars", 5}, {"100stars", 100}, {"1000stars", 1000}, {"10000stars", 10000}, {"100000stars", 100000}};
    for (const auto &[key, at] : stars) {
        EXPECT_TRUE(earned(MedalRules::build(at, 0, QList<Medal>{}), key)) << key;
        EXPECT_FALSE(earned(MedalRules::build(at - 1, 0, QList<Medal>{}), key)) << key;
    }
    const std::pair<const char *, int> days[] = {{"3daystreak", 3}, {"7daystreak", 7}, {"30daystreak", 30}, {"100daystreak", 100}};
    for (const auto &[key, at] : days) {
        EXPECT_TRUE(earned(MedalRules::build(0, at, QList<Medal>{}), key)) << key;
        EXPECT_FALSE(earned(MedalRules::build(0, at - 1, QList<Medal>{}), key)) << key;
    }
}

TEST(MedalRulesTest, OfflineThirteenOnlineTheServersAchievementsSortedEarnedFirst)
{
    // std::nullopt means no server list, and build() then adds four unearned achievements to its
    // nine threshold medals, which makes 13. With 150 stars and 7 days the thresholds 5, 100, 3
    // and 7 are reached. Those four move to the front, and both groups keep the order stars,
    // streaks, achievements.
    const QList<Medal> offline = MedalRules::build(150, 7, std::nullopt);
    EXPECT_EQ(names(offline), (QStringList{"fivestars+", "100stars+", "3daystreak+", "7daystreak+", "1000stars-", "10000stars-",
                                           "100000stars-", "30daystreak-", "100daystreak-", "firstboxadded-", "firstcardadded-",
                                           "firsttestdone-", "firstfinishedcard-"}));
    EXPECT_EQ(MedalRules::earnedCount(offline), 4);

    // The reply puts the unearned achievement first on purpose: "firstboxadded", second here, has
    // to come out at index 1, right behind "fivestars", which only the sort can bring about.
    const std::optional<QList<Medal>> server = MedalRules::achievementsOf(QJsonObject{
        {"data", QJsonArray{QJsonObject{{"medalName", "firsttestdone"}, {"achieved", false}},
                            QJsonObject{{"medalName", "firstboxadded"}, {"achieved", true}}}}});
    ASSERT_TRUE(server);
    const QList<Medal> online = MedalRules::build(5, 0, server);
    // Nine threshold medals plus the two from the reply. A list from the server replaces the four
    // placeholders, it is not merged with them.
    EXPECT_EQ(online.size(), 11);
    EXPECT_EQ(names(online), (QStringList{"fivestars+", "firstboxadded+", "100stars-", "1000stars-", "10000stars-", "100000stars-",
                                          "3daystreak-", "7daystreak-", "30daystreak-", "100daystreak-", "firsttestdone-"}));
    EXPECT_EQ(online.at(1).category, QStringLiteral("achievement"));
    EXPECT_EQ(online.at(1).priority, 3);
    EXPECT_EQ(online.first().requiredStars, std::optional<int>(5));
    EXPECT_DOUBLE_EQ(MedalRules::progress(MedalRules::earnedCount(online), int(online.size())), 2.0 / 11.0);
    // A total of zero has to give 0.0; a plain division would be 0/0, which is not a number.
    EXPECT_DOUBLE_EQ(MedalRules::progress(0, 0), 0.0);
}

TEST(MedalRulesTest, TheAchievementReplyIsReadStrictly)
{
    // The two kinds of "nothing" differ: an optional holding an empty list is a good reply without
    // achievements, while an empty optional is a reply that could not be read.
    EXPECT_EQ(MedalRules::achievementsOf(QJsonObject{{"message", "ok"}}), std::optional<QList<Medal>>(QList<Medal>{}))
        << "no data: no achievements";
    EXPECT_FALSE(MedalRules::achievementsOf(QJsonObject{{"data", QJsonObject{}}})) << "data not a list";
    // An "achieved" that is not a boolean rejects the whole reply, whereas a name that is not
    // text, as in the next check, drops just its own entry.
    EXPECT_FALSE(MedalRules::achievementsOf(QJsonObject{{"data", QJsonArray{QJsonObject{{"medalName", "x"}, {"achieved", "yes"}}}}}));
    const std::optional<QList<Medal>> unnamed =
        MedalRules::achievementsOf(QJsonObject{{"data", QJsonArray{QJsonObject{{"medalName", 7}, {"achieved", true}},
                                                                   QJsonObject{{"medalName", "firstcardadded"}, {"achieved", true}}}}});
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(names(*unnamed), QStringList{"firstcardadded+"}) << "an entry without a text name is left out";
}

TEST(MedalCatalogueTest, KeysAreMatchedWithoutCaseAndOnlyListedKeysHaveAPicture)
{
    // `en` owns the texts and `texts` only refers to them, so `en` has to stay alive for the whole
    // test.
    const auto en = english();
    const AppLocalizations &texts = *en;
    struct Case {
        const char *key;
        const char *name;
        std::optional<QString> picture;
        const char *icon;
    };
    // The name and the picture are looked up separately: "firsttestadded" has no display name, so
    // the key comes back with its case as given, yet it shares the picture of "firsttestdone". A
    // key outside the catalogue is never built into a path; it gets no picture and the star icon.
    const Case cases[] = {
        {"FIRSTBOXADDED", "First Deck", QStringLiteral(":/assets/images/medals/firstboxadded.png"), "round/inventory_2"},
        {"firsttestadded", "firsttestadded", QStringLiteral(":/assets/images/medals/firsttestdone.png"), "round/quiz"},
        {"FirstTestAdded", "FirstTestAdded", QStringLiteral(":/assets/images/medals/firsttestdone.png"), "round/quiz"},
        {"1000stars", "1K Stars", QStringLiteral(":/assets/images/medals/1000stars.png"), "round/star"},
        {"3daystreak", "3 Days", QStringLiteral(":/assets/images/medals/3daystreak.png"), "round/local_fire_department"},
        {"../x", "../x", std::nullopt, "round/star"},
        {"../../etc/passwd", "../../etc/passwd", std::nullopt, "round/star"},
        {"somethingnew", "somethingnew", std::nullopt, "round/star"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(MedalCatalogue::displayName(texts, c.key), QString::fromUtf8(c.name));
        EXPECT_EQ(MedalCatalogue::imagePath(c.key), c.picture);
        EXPECT_EQ(MedalCatalogue::fallbackIcon(c.key), QString::fromLatin1(c.icon));
    }
    // For streaks the flag picks one of two reds, while "other" with the flag off is plain white.
    EXPECT_EQ(MedalCatalogue::categoryColor("streak", true), QColor(0xFFE53935));
    EXPECT_EQ(MedalCatalogue::categoryColor("streak", false), QColor(0xFFFF6B6B));
    EXPECT_EQ(MedalCatalogue::categoryColor("other", false), QColor(Qt::white));
}

TEST(MedalRulesTest, TheCollapsedRowKeepsItsLastSlotForTheRest)
{
    struct Case {
        const char *name;
        int earned;
        double width;
        bool tablet;
        int shown, more;
    };
    // Five slots on a phone: (5 * 50 + 4 * 8) = 282 wide.
    const Case cases[] = {
        {"ten earned, five slots", 10, 282, false, 4, 6},
        {"three earned, five slots", 3, 282, false, 3, 0},
        {"five earned, five slots", 5, 282, false, 4, 1},
        {"none earned", 0, 282, false, 0, 0},
        {"no slot fits", 4, 40, false, 0, 0},
        {"one slot: only the rest", 4, 50, false, 0, 4},
        {"tablet: four slots of 70", 9, 4 * 70 + 3 * 12, true, 3, 6},
    };
    for (const Case &c : cases) {
        const MedalRules::Preview p = MedalRules::previewOf(c.earned, c.width, c.tablet);
        EXPECT_EQ(p.shown, c.shown) << c.name;
        EXPECT_EQ(p.more, c.more) << c.name;
    }
    // The second argument decides between three and four columns on a phone: the first stays at
    // 300 while 359 gives three and 360 gives four.
    EXPECT_EQ(MedalRules::gridColumns(300, 359, false), 3);
    EXPECT_EQ(MedalRules::gridColumns(300, 360, false), 4);
    EXPECT_EQ(MedalRules::gridColumns(600, 1180, true), 4);
}

TEST(MedalRulesTest, TheHeroJudgesItsNineMedalsOnStarsTheCurrentStreakAndTheRecords)
{
    const auto row = [](int stars, int streak, QList<QJsonObject> records) {
        QStringList out;
        for (const HeroMedal &m : MedalRules::heroMedals(stars, streak, records))
            out << m.key + (m.earned ? "+" : "-");
        return out;
    };
    // The hero's row keeps a fixed order of achievements, stars and streak, and is not sorted by
    // what is earned. The record's key matches whatever its case, so "FirstBoxAdded" earns
    // "firstboxadded".
    EXPECT_EQ(row(150, 3, {QJsonObject{{"medalName", "FirstBoxAdded"}, {"achieved", true}}}),
              (QStringList{"firstboxadded+", "firsttestdone-", "firstfinishedcard-", "fivestars+", "100stars+", "1000stars-",
                           "10000stars-", "100000stars-", "3daystreak+"}));
    EXPECT_EQ(row(150, 2, {}).last(), QStringLiteral("3daystreak-")) << "the current streak, not the longest";
    // Index 1 is the slot of "firsttestdone"; a record without "achieved" counts as not earned.
    EXPECT_EQ(row(0, 0, {QJsonObject{{"medalName", "firsttestdone"}}}).at(1), QStringLiteral("firsttestdone-")) << "no achieved";
    EXPECT_EQ(row(0, 0, {QJsonObject{{"medalName", "firsttestdone"}, {"achieved", false}},
                         QJsonObject{{"medalName", "firsttestdone"}, {"achieved", true}}}).at(1),
              QStringLiteral("firsttestdone-")) << "the first record decides";
}

TEST(MedalRulesTest, TheStreakIsWrittenShortFromAThousand)
{
    // The unit is chosen before rounding: 999'999 is still below a million, so it is divided by a
    // thousand, and 999.999 rounds to "1000.0K". One decimal is always written here, even for a
    // round 1000.
    const std::pair<qint64, const char *> cases[] = {{0, "0"}, {999, "999"}, {1000, "1.0K"}, {1500, "1.5K"},
                                                     {999'999, "1000.0K"}, {1'000'000, "1.0M"}, {2'000'000, "2.0M"}};
    for (const auto &[n, text] : cases)
        EXPECT_EQ(MedalRules::formatNumber(n), QString::fromLatin1(text)) << n;
}
