/*
 * Adds entries out of order and reads their names back by rank: a and b at 10, c and d at 20, e at
 * 30.
 */
#include "utils/ranked_list.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(RankedListTest, EntriesGoByRankThenInTheOrderAddedAndKeepTheirPlaceWhenReplaced)
{
    RankedList<int> list;
    list.add(20, QStringLiteral("c"), 3);
    list.add(10, QStringLiteral("a"), 1);
    list.add(20, QStringLiteral("d"), 4);
    list.add(10, QStringLiteral("b"), 2);
    list.add(30, QStringLiteral("e"), 5);
    EXPECT_EQ(list.names(), (QStringList{"a", "b", "c", "d", "e"}));

    // The 30 is c's new value, not a rank, so c stays ahead of d.
    EXPECT_TRUE(list.replace(QStringLiteral("c"), 30));
    EXPECT_FALSE(list.replace(QStringLiteral("x"), 0));
    EXPECT_EQ(list.names(), (QStringList{"a", "b", "c", "d", "e"}));
    ASSERT_NE(list.find(QStringLiteral("c")), nullptr);
    EXPECT_EQ(*list.find(QStringLiteral("c")), 30);
    EXPECT_EQ(list.find(QStringLiteral("x")), nullptr);
}
