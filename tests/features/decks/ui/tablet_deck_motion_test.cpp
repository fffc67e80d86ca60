/*
 * Moves the open deck from one tile to another and reads how far each tile wears the open
 * decoration, from 0.0 to 1.0. Motion is off to reach a settled start, on for the timed hand-over,
 * and off again to clear the open deck.
 */
#include "features/decks/ui/tablet_deck_list.h"

#include "support/animation_clock.h"
#include "support/fake_clock.h"
#include "support/test_env.h"
#include "toolkit/route.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QList<QJsonObject> twoDecks()
{
    return {QJsonObject{{"box_ugid", "a"}, {"box_title", "Algebra"}, {"box_image", "math"}},
            QJsonObject{{"box_ugid", "b"}, {"box_title", "Biology"}, {"box_image", "biology"}}};
}

} // namespace

TEST(TabletDeckMotion, TheOpenDecksDecorationPassesToTheNewTileOverTwoHundredMilliseconds)
{
    FakeClock clock;
    QWidget window;
    window.resize(350, 600);
    auto *list = new TabletDeckList(&window);
    list->setGeometry(window.rect());
    list->setDecks(twoDecks(), TabletDeckList::Mode::decks);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Route::setAnimationsEnabled(false);
    list->setOpenDeck("a");
    EXPECT_EQ(list->openness("a"), 1.0) << "with motion off the first deck wears it at once";
    EXPECT_EQ(list->openness("b"), 0.0);

    Route::setAnimationsEnabled(true);
    {
        // Lives in this block alone, so it is gone before motion is switched off below.
        AnimationClock frames(clock, list);
        list->setOpenDeck("b");
        frames.run(100);
        EXPECT_NEAR(list->openness("b"), 0.5, 0.1);
        EXPECT_NEAR(list->openness("a"), 0.5, 0.1);
        // Painting a tile on its way works from the halfway decoration.
        list->viewport()->repaint();
        // 100 + 110 ms is past the 200 ms length, so both values must now be exact; the halfway
        // check allows 0.1 either way.
        frames.run(110);
        EXPECT_EQ(list->openness("b"), 1.0);
        EXPECT_EQ(list->openness("a"), 0.0);
    }
    // No open deck: every tile gives its decoration back.
    Route::setAnimationsEnabled(false);
    list->setOpenDeck(QString());
    EXPECT_EQ(list->openness("b"), 0.0);
    TestEnv::resetAll();
}
