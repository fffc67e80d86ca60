// The shortcut cards and the ready list of the dashboard's top sections.
#include "features/progress/dashboard_sections.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"

#include <QJsonObject>

#include <gtest/gtest.h>

// Feeds plain counts and hand-made deck records to two static helpers and compares what they
// return with literal English text. `QuickAccess::cards` turns the counts into three cards, which
// the test reads by position: decks, notes, cloud. `QuickResume` turns ready decks into numbered
// rows and picks the state the section is in. Neither test needs a server or stored data.
TEST(DashboardSectionsTest, TheDecksCardCountsDecksAndReadyOnes)
{
    const auto en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    struct Case {
        const char *name;
        int decks, ready, notes;
        bool tablet;
        const char *deckLine, *readyLine, *noteLine;
        int badge;
        QStringList cloudFeatures;
    };
    // With nothing ready the expected line is empty and the badge is 0, rather than "0 Ready to
    // Review". The tablet row is the one that expects a feature line on the cloud card.
    const Case cases[] = {
        {"three decks, none ready", 3, 0, 4, false, "3 Total Decks", "", "4 Total Notes", 0, {}},
        {"twelve ready", 14, 12, 0, true, "14 Total Decks", "12 Ready to Review", "0 Total Notes", 12, {"Edit · Save · Access anywhere"}},
        {"no decks", 0, 0, 0, false, "0 Total Decks", "", "0 Total Notes", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QuickAccess::Card> cards = QuickAccess::cards(*en, c.decks, c.ready, c.notes, c.tablet);
        ASSERT_EQ(cards.size(), 3);
        EXPECT_EQ(cards.at(0).valueLine, QString::fromUtf8(c.deckLine));
        EXPECT_EQ(cards.at(0).readyLine, QString::fromUtf8(c.readyLine));
        EXPECT_EQ(cards.at(0).badge, c.badge);
        EXPECT_EQ(cards.at(1).valueLine, QString::fromUtf8(c.noteLine));
        EXPECT_TRUE(cards.at(2).valueLine.isEmpty()) << "the cloud card counts nothing";
        EXPECT_EQ(cards.at(2).features, c.cloudFeatures);
    }
}

TEST(DashboardSectionsTest, TheReadyListShowsTheFirstFiveInTheirOrder)
{
    QList<QJsonObject> ready;
    for (int i = 1; i <= 12; ++i)
        ready.append(QJsonObject{{"box_title", QStringLiteral("Deck %1").arg(i)}, {"total_cards_count", i * 2}});
    // Index 1 was "Deck 2" with 4 cards. Its replacement has no title and 9 cards, so the row must
    // keep its place and its own count.
    ready[1] = QJsonObject{{"total_cards_count", 9}};
    const QList<QuickResume::Row> rows = QuickResume::rowsOf(ready);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.first().position, 1);
    EXPECT_EQ(rows.last().position, 5);
    EXPECT_EQ(rows.last().title, QStringLiteral("Deck 5"));
    EXPECT_EQ(rows.at(1).title, QString()) << "a deck without a title shows an empty one";
    EXPECT_EQ(rows.at(1).cards, 9);
    EXPECT_EQ(QuickResume::rowsOf({QJsonObject{{"box_title", "x"}}}).first().cards, 0);

    // With no deck ready the flag decides between the welcome and the all-done state.
    EXPECT_EQ(QuickResume::stateOf(0, false), QuickResume::State::welcome);
    EXPECT_EQ(QuickResume::stateOf(0, true), QuickResume::State::allDone);
    EXPECT_EQ(QuickResume::stateOf(2, true), QuickResume::State::ready);
}
