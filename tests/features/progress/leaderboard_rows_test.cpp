// What the small leaderboard shows for the learner's stars and the server's record.
#include "features/progress/leaderboard_rows.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Stars fall by 100 per place, so five names get 500 down to 100. The tests' shares are measured
// against the 500 of the first.
QJsonArray topFive(const QStringList &names = {"Mira", "Jonas", "Ada", "Rafael", "Leyla"})
{
    QJsonArray users;
    int stars = 500;
    for (const QString &n : names) {
        users.append(QJsonObject{{"username", n}, {"stars_number", stars}});
        stars -= 100;
    }
    return users;
}

// Joins rank, name, stars and the own mark into one text per row, as in "3 Ada 300 YOU", so a
// whole board is compared at once.
QStringList shown(const LeaderboardRows &view)
{
    QStringList out;
    for (const LeaderboardRows::Row &r : view.rows)
        out << QStringLiteral("%1 %2 %3%4").arg(r.rank).arg(r.name).arg(r.stars).arg(r.own ? " YOU" : "");
    return out;
}

} // namespace

TEST(LeaderboardRowsTest, WhatTheSectionShowsByStarsAndRecord)
{
    const QJsonObject full{{"topUsers", topFive()}, {"currentUser", QJsonObject{{"rank", 3}, {"username", "Ada"}, {"stars", 300}}}};
    // The board is complete here, so the learner's 0 stars alone decide the mode, before the
    // record is looked at.
    EXPECT_EQ(LeaderboardRows::of(full, 0).mode, LeaderboardRows::Mode::earnStars) << "no stars: only the call, whatever the board";
    EXPECT_EQ(LeaderboardRows::of(std::nullopt, 5).mode, LeaderboardRows::Mode::hidden) << "the request failed";
    EXPECT_EQ(LeaderboardRows::of(QJsonObject{{"topUsers", QJsonArray{}}}, 5).mode, LeaderboardRows::Mode::hidden);
    EXPECT_EQ(LeaderboardRows::of(QJsonObject{}, 5).mode, LeaderboardRows::Mode::hidden);

    const LeaderboardRows third = LeaderboardRows::of(full, 300);
    EXPECT_EQ(shown(third), (QStringList{"1 Mira 500", "2 Jonas 400", "3 Ada 300 YOU", "4 Rafael 200", "5 Leyla 100"}));
    EXPECT_FALSE(third.ownRowBelow);
    EXPECT_EQ(LeaderboardRows::badgeOf(3), LeaderboardRows::Badge::bronze);
    // Ada's 300 against the leader's 500 gives 0.6.
    EXPECT_DOUBLE_EQ(third.rows.at(2).share, 0.6);
}

TEST(LeaderboardRowsTest, ALearnerOutsideTheTopGetsAnOwnRowUnderTheSeparator)
{
    // "Ada" is missing from the top names, so no listed row matches her. Her two star values
    // differ to show which key is read.
    const QJsonObject board{{"topUsers", topFive({"Mira", "Jonas", "Aiko", "Rafael", "Leyla"})},
                            {"currentUser", QJsonObject{{"rank", 42}, {"username", "Ada"}, {"stars", 50}, {"stars_number", 999}}}};
    const LeaderboardRows view = LeaderboardRows::of(board, 50);
    EXPECT_TRUE(view.ownRowBelow);
    EXPECT_EQ(shown(view).last(), QStringLiteral("42 Ada 50 YOU")) << "the own row reads `stars`, not `stars_number`";
    // Five listed rows and the learner's own, whose share is 50 / 500 = 0.1.
    EXPECT_EQ(view.rows.size(), 6);
    EXPECT_EQ(LeaderboardRows::badgeOf(42), LeaderboardRows::Badge::plain);
    EXPECT_EQ(LeaderboardRows::accentOf(view.rows.last(), false), QColor(0xFFFBBF24));
    EXPECT_DOUBLE_EQ(view.rows.last().share, 0.1);
}

TEST(LeaderboardRowsTest, WithoutACurrentUserNoRowIsTheLearnersOwn)
{
    const QJsonObject board{{"topUsers", topFive({"Mira", "", "Aiko", "Rafael", "Leyla"})}};
    const LeaderboardRows view = LeaderboardRows::of(board, 10);
    // The two spaces in "2  400" surround an empty name: the row stays and keeps its rank.
    EXPECT_EQ(shown(view), (QStringList{"1 Mira 500", "2  400", "3 Aiko 300", "4 Rafael 200", "5 Leyla 100"}));
    EXPECT_FALSE(view.ownRowBelow);
    // The learner has a rank but no name, and the second listed user has an empty one. Treating
    // the two as equal would mark a stranger's row, so the own row goes below instead.
    const LeaderboardRows nameless =
        LeaderboardRows::of(QJsonObject{{"topUsers", topFive({"Mira", "", "Aiko"})}, {"currentUser", QJsonObject{{"rank", 9}}}}, 10);
    EXPECT_FALSE(nameless.rows.at(1).own) << "an empty name marks nothing";
    EXPECT_TRUE(nameless.ownRowBelow);
}

TEST(LeaderboardRowsTest, StarsAreReadFromEitherKeyAndBarsAreEmptyWithoutALeader)
{
    // One user has 0 stars and the other no star key, so the leader's count is 0 and the share
    // must not be a division by it.
    const QJsonObject zeros{{"topUsers", QJsonArray{QJsonObject{{"username", "A"}, {"stars_number", 0}}, QJsonObject{{"username", "B"}}}}};
    for (const LeaderboardRows::Row &r : LeaderboardRows::of(zeros, 3).rows)
        EXPECT_EQ(r.share, 0.0);
    // The leader's 80 comes from `stars` and the other's 40 from `stars_number`, which gives a
    // share of 40 / 80.
    const QJsonObject starsOnly{{"topUsers", QJsonArray{QJsonObject{{"username", "A"}, {"stars", 80}}, QJsonObject{{"username", "B"}, {"stars_number", 40}}}}};
    const LeaderboardRows view = LeaderboardRows::of(starsOnly, 3);
    EXPECT_EQ(view.rows.at(0).stars, 80);
    EXPECT_DOUBLE_EQ(view.rows.at(1).share, 0.5);
}

TEST(LeaderboardRowsTest, AvatarsTakeTheirColourFromTheNamesLettersAndTheirInitial)
{
    // The character codes of both names add up to 393, since each has one capital letter. 393 % 8
    // is 1, as it is for "A" below.
    EXPECT_EQ(LeaderboardRows::avatarColor("Amir"), LeaderboardRows::avatarColor("Rima")) << "the same letters, another order";
    EXPECT_EQ(LeaderboardRows::avatarColor(""), QColor(0xFF60A5FA));
    EXPECT_EQ(LeaderboardRows::avatarColor("A"), QColor(0xFFF472B6)) << "65 % 8 == 1: the second";
    EXPECT_EQ(LeaderboardRows::initialOf("ada"), QStringLiteral("A"));
    EXPECT_EQ(LeaderboardRows::initialOf(""), QStringLiteral("?"));
    // The initial is a letter outside ASCII, so upper-casing must work on characters, not on
    // bytes.
    EXPECT_EQ(LeaderboardRows::initialOf("ömer"), QStringLiteral("Ö"));
}
