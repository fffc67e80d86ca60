/*
 * Plays one review through from the deck screen to the player with mouse clicks, on a sample deck
 * that the test server also holds. The deck record goes into the local store first, its cards are
 * read through the API and written to the local database, and only then is the app set offline, so
 * the setup screen must count from local data. Three routes follow, "deck", "deck_module_host" and
 * "review_player", and each is awaited before its widgets are looked up.
 */
#include "features/decks/ui/action_buttons_layout.h"
#include "features/decks/ui/field_box.h"
#include "features/study/image_loader_service.h"
#include "features/study/ui/animated_start_button.h"
#include "features/study/ui/review_module.h"
#include "features/study/ui/review_option_box.h"
#include "features/study/ui/study_screens_fixture.h"
#include "server/model/card_images_part.h"

#include "services/api.h"

#include <QAbstractButton>
#include <QJsonArray>

namespace {

class ReviewByClicksTest : public StudyScreensTest
{
};

} // namespace

// The way a learner takes: the picture deck's screen, Review All, a category, Start, and the
// card's picture through the server's image proxy.
TEST_F(ReviewByClicksTest, ReviewAllStartShowsTheCardsPictureFromTheProxy)
{
    model.use<CardImagesPart>().addSampleDeck();
    const QJsonObject box = serverDecks.record(CardImagesPart::kSampleDeck);
    store(box);
    const QString ugid = CardImagesPart::kSampleDeck;
    // Memory and local storage are both emptied, since a picture kept from an earlier run could be
    // shown without a request and the count of one proxy GET further down would not hold.
    ImageLoaderService::clearMemoryCache();
    runTask(ImageLoaderService::clearLocalStorage());

    // The deck's cards as the last sync left them in the local store; the deck screen is offline.
    const QJsonObject reply = runTask(ApiService::get(QStringLiteral("/v1/card/list/") + ugid));
    QList<QJsonObject> cards;
    for (const QJsonValue &c : reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("cardsList")).toArray())
        cards << c.toObject();
    // A failed or oddly shaped reply turns into an empty list through toObject() and toArray()
    // instead of an error, so the count is asserted before the list replaces the stored cards.
    ASSERT_EQ(cards.size(), 5);
    runTask(DatabaseService::instance().replaceCardsForBox(ugid, cards));
    setOnline(false);
    auto *deckPage = new FieldBox(box, {}, {});
    RunTask::startTask(navigator()->push(new PageRoute(deckPage, QStringLiteral("deck"))));
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
    QAbstractButton *reviewAll = nullptr;
    // The button is looked up again on each poll: the page may have no actions yet, and a button
    // that exists may still be hidden.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        reviewAll = deckPage->actions() ? deckPage->actions()->action(QStringLiteral("review_all")) : nullptr;
        return reviewAll && reviewAll->isVisible();
    }));
    QTest::mouseClick(reviewAll, Qt::LeftButton, {}, reviewAll->rect().center());
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck_module_host")));
    auto *setup = current()->findChild<ReviewOptionBox *>();
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !setup->isLoading(); }));
    EXPECT_EQ(setup->tile(QStringLiteral("newOrChallenging"))->count(), 3) << "the local cards, read offline";
    auto *tile = setup->tile(QStringLiteral("newOrChallenging"));
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    QTest::mouseClick(setup->startButton(), Qt::LeftButton, {}, setup->startButton()->rect().center());
    ASSERT_TRUE(waitForRoute(QStringLiteral("review_player")));
    // "deck_module_host" is gone from the stack, so the player took the setup's place and the one
    // pop below lands on the deck.
    EXPECT_EQ(routeNames(), (QStringList{QStringLiteral("blank"), QStringLiteral("deck"), QStringLiteral("review_player")}));
    auto *player = current()->findChild<ReviewModule *>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return player->holdsImage(QStringLiteral("sky")); }));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/v1/card/image-proxy/sky/") + ugid), 1);
    // The second card's picture comes as base64 and is fetched ahead.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return player->holdsImage(QStringLiteral("sapling")); }));
    navigator()->pop();
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
    navigator()->pop();
}
