/*
 * Checks how card positions are sorted into six sections and how the section counts become the
 * shares of a statistics bar. sectionCounts() feeds shares(), which also takes the total number of
 * cards.
 */
#include "features/card_editing/card_sections.h"
#include "features/card_editing/card_statistics.h"

#include <gtest/gtest.h>

namespace {

QList<QJsonObject> deck(std::initializer_list<std::pair<int, int>> positionsAndCounts)
{
    QList<QJsonObject> cards;
    // The id is the size of the list so far, so it stays unique across groups: {{1, 4}, {3, 6}}
    // gives ids 0 to 9.
    for (const auto &[position, count] : positionsAndCounts)
        for (int i = 0; i < count; ++i)
            cards.append(QJsonObject{{"card_ugid", QString::number(cards.size())}, {"card_position", position}});
    return cards;
}

} // namespace

TEST(CardSections, PositionsOutsideTheLevelsCountAsStartingOut)
{
    struct Case {
        QJsonValue position;
        const char *key;
    };
    // Whole numbers from 2 to 6 have their own section. Anything else, including 3.5 and a card
    // without the field, falls back to section_one.
    const Case cases[] = {{1, "section_one"}, {0, "section_one"}, {7, "section_one"}, {-2, "section_one"},
                          {QJsonValue::Undefined, "section_one"}, {2, "section_2"}, {6, "section_6"}, {3.5, "section_one"}};
    for (const Case &c : cases) {
        QJsonObject card{{"card_ugid", "x"}};
        if (!c.position.isUndefined())
            card.insert("card_position", c.position);
        EXPECT_EQ(CardSections::keyOf(card), c.key) << c.position.toDouble();
    }
    EXPECT_EQ(CardSections::order("section_4"), 4);
    // An unknown key gets a number far above the real ones, so it sorts last.
    EXPECT_EQ(CardSections::order("other"), 999);
    EXPECT_EQ(CardSections::color("section_2", false), QColor(0xFF3B82F6));
    EXPECT_EQ(CardSections::color("section_2", true), QColor(0xFFCD853F));
}

TEST(CardStatistics, SharesAreWeightedPerMilleAndLabelledWithOneDecimal)
{
    const auto counts = CardStatistics::sectionCounts(deck({{1, 4}, {3, 6}}));
    ASSERT_EQ(counts.size(), 6) << "every section is counted, also the empty ones";
    EXPECT_EQ(counts[0], (QPair<QString, int>{"section_one", 4}));
    EXPECT_EQ(counts[2], (QPair<QString, int>{"section_3", 6}));
    const auto shares = CardStatistics::shares(counts, 10);
    // Of the six counts, the four empty ones get no share. The weight is 4 / 10 × 1000 = 400.
    ASSERT_EQ(shares.size(), 2);
    EXPECT_EQ(shares[0].weight, 400);
    EXPECT_EQ(shares[1].weight, 600);
    EXPECT_EQ(shares[0].percent, "40.0%");
    EXPECT_EQ(shares[1].percent, "60.0%");

    const auto third = CardStatistics::shares(CardStatistics::sectionCounts(deck({{1, 2}, {2, 1}})), 3);
    EXPECT_EQ(third[1].percent, "33.3%");

    // One card in 2001 is 0.4998 per mille, which rounds to 0, yet its count is not zero and the
    // share stays in the list.
    const auto big = CardStatistics::shares(CardStatistics::sectionCounts(deck({{1, 2000}, {5, 1}})), 2001);
    ASSERT_EQ(big.size(), 2);
    EXPECT_EQ(big[1].weight, 0) << "too thin to draw";
    EXPECT_EQ(big[1].percent, "0.0%") << "but still labelled";

    // With a total of 0 there is nothing to divide by, and the list is empty.
    EXPECT_TRUE(CardStatistics::shares(CardStatistics::sectionCounts({}), 0).isEmpty());
}
