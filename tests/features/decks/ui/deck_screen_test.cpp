/*
 * Tests the deck screen and its parts against a fake server, from the main button and its card
 * count to the countdown, the headers and deleting. The fixture pushes a FieldBox on the navigator
 * above a blank route and counts how often the screen reports a change. Many tests hold a server
 * reply at a gate or move a fake clock, so that they can look at the state in between. Requests
 * are counted over a whole test, so several checks compare with a count taken earlier. Tests that
 * open several screens pop back to the blank route between rounds.
 */
#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/action_buttons_layout.h"
#include "features/decks/ui/add_cards_options_modal.h"
#include "features/decks/ui/confirmation_sheet.h"
#include "features/decks/ui/deck_tablet_header.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/main_button.h"
#include "features/decks/ui/main_content_widget.h"
#include "features/decks/ui/deck_look.h"
#include "l10n/app_language.h"
#include "features/decks/ui/time_till_test.h"
#include "features/decks/ui/deck_screens_fixture.h"
#include "platform/preferences.h"
#include "server/model/deck_settings_part.h"
#include "support/fake_clock.h"
#include "utils/iso_time.h"

#include <QJsonArray>
#include <QTest>
#include <QToolButton>

#include <atomic>

namespace {

class DeckScreenTest : public DeckScreensTest
{
protected:
    // Pushes the screen and returns it once its route is current. The short pump lets the first
    // asynchronous work start. It checks with EXPECT because ASSERT can't be used in a function
    // that returns a value.
    FieldBox *open(const QJsonObject &box)
    {
        auto *page = new FieldBox(box, [this] { ++changed; }, {});
        RunTask::startTask(navigator()->push(new PageRoute(page, QStringLiteral("deck"))));
        EXPECT_TRUE(waitForRoute(QStringLiteral("deck")));
        TestEnv::pump(30);
        return page;
    }
    // A deck the server and the local store both hold, its screen open online.
    FieldBox *openKnownDeck()
    {
        setOnline(true);
        const QJsonObject box = deck("d1", "Genetics");
        // The deck has to be in both places: the delete tests check the local rows as well as the
        // server's record.
        store(box);
        serverDecks.addDeck(box, {});
        return open(box);
    }
    // The delete sheet over `page`, and its confirm button.
    QAbstractButton *askToDelete(FieldBox *page)
    {
        // Returns null when the sheet has no confirm button, so callers assert on the result
        // before clicking. The wait compares contents because the page stays current until the
        // sheet has been pushed.
        page->deleteDeck();
        EXPECT_TRUE(TestEnv::waitUntil([&] { return current()->content() != page; }));
        return current()->content()->findChild<QAbstractButton *>("confirm");
    }
    // Takes the deck by value, so the caller's object keeps its old status.
    static QJsonObject atLevel(QJsonObject box, const char *level)
    {
        box.insert("boxStatus", QJsonObject{{"mainButtonLevel", level}});
        return box;
    }
    // Calls of the change callback given to the screen; gtest builds a new fixture per test, so it
    // starts at 0.
    int changed = 0;
    DeckSettingsPart &deckSettings = model.use<DeckSettingsPart>();
};

} // namespace

TEST_F(DeckScreenTest, TheMainButtonShowsOnlyForADeckWithCardsWhileOnline)
{
    struct Case {
        const char *what;
        QJsonValue total;
        bool online;
        bool shown;
    };
    // The total comes in as raw JSON. The "absent" case is a JSON null and the "unreadable" one a
    // string that is no number; both count as no cards, so the button stays hidden.
    const Case cases[] = {
        {"five cards", 5, true, true},   {"no cards", 0, true, false}, {"absent", QJsonValue(), true, false},
        {"unreadable", "x", true, false}, {"offline", 5, false, false},
    };
    for (const Case &c : cases) {
        setOnline(c.online);
        QJsonObject box = atLevel(deck("d1", "Genetics"), "Study");
        box.insert("total_cards_count", c.total);
        MainButton button(box.value("boxStatus").toObject(), box, {}, {});
        EXPECT_EQ(button.button() != nullptr, c.shown) << c.what;
    }
    setOnline(false);
    // One button object lives through the change of connection, which shows that it follows the
    // connection itself and needn't be rebuilt by its parent.
    MainButton button(QJsonObject{{"mainButtonLevel", "Study"}}, deck("d1", "Genetics"), {}, {});
    EXPECT_EQ(button.button(), nullptr);
    setOnline(true);
    EXPECT_NE(button.button(), nullptr) << "back online, the button returns";
}

TEST_F(DeckScreenTest, TheBadgeShowsTheTestsCardsOnceTheyArriveElseThePositionOneCount)
{
    QJsonArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(QJsonObject{{"card_ugid", QString::number(i)}});
    // The reply is held back, which gives the test a moment in which the request is out but
    // unanswered.
    FakeServer::Response reply = FakeServer::Response::held(FakeServer::Response::json({{"data", twelve}}));
    std::shared_ptr<HttpGate> gate = reply.heldBy;
    server.on("GET", "/v1/test/start/d1", reply);
    QJsonObject box = deck("d1", "Genetics");
    box.insert("position_one_cards_count", 30);
    OnlineMainButton start(QStringLiteral("Start"), box, {}, {});
    // Until the reply is in, the badge falls back on position_one_cards_count, 30 here; afterwards
    // it counts the 12 cards of the reply.
    EXPECT_EQ(start.cardCount(), 30) << "before the reply";
    gate->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !start.isLoadingCount(); }));
    EXPECT_EQ(start.cardCount(), 12);

    struct Case {
        QJsonValue positionOne;
        qint64 badge;
    };
    // A number written as text is read, so "7" gives 7, while text that is no number and a JSON
    // null both give 0.
    for (const Case &c : {Case{"7", 7}, Case{0, 0}, Case{"abc", 0}, Case{QJsonValue(), 0}}) {
        box.insert("position_one_cards_count", c.positionOne);
        OnlineMainButton study(QStringLiteral("Study"), box, {}, {});
        EXPECT_EQ(study.cardCount(), c.badge);
    }
    // The single request comes from the Start button above; the four Study buttons sent none.
    EXPECT_EQ(server.count("GET", "/v1/test/start/d1"), 1) << "only test levels ask";
}

TEST_F(DeckScreenTest, UpdateQueuesOnceAndRefreshesWhenTheQueueAnswersOrAfterFifteenSeconds)
{
    // The button's waiting time runs on this clock, so the test needn't really wait.
    FakeClock clock;
    int enqueued = 0;
    bool fail = false;
    MainButton::setEnqueue([&](QString) -> QCoro::Task<std::optional<QJsonArray>> {
        // Counted before the possible throw, so a failed attempt shows up in the number as well.
        ++enqueued;
        if (fail)
            throw std::runtime_error("queue is closed");
        // A queue that does not answer within the button's patience.
        co_await ClockUtil::sleep(60 * 60 * 1000);
        co_return QJsonArray{};
    });
    int refreshes = 0;
    OnlineMainButton update(QStringLiteral("Update"), deck("d1", "Genetics"), {}, [&] { ++refreshes; });
    update.resize(390, 56);
    update.click();
    // The second click lands while the first update is still under way and must not queue another.
    update.click();
    TestEnv::pump(20);
    EXPECT_EQ(enqueued, 1);
    // One millisecond short of the limit nothing may have happened; the next advance by 1 reaches
    // it exactly.
    clock.advance(MainButton::kUpdateWaitMs - 1);
    TestEnv::pump(20);
    EXPECT_EQ(refreshes, 0);
    clock.advance(1);
    TestEnv::pump(20);
    EXPECT_EQ(refreshes, 1) << "the queue never answered";
    EXPECT_FALSE(update.isUpdating());

    fail = true;
    // This click also proves that the button accepts input again after the timeout: the count goes
    // from 1 to 2.
    update.click();
    TestEnv::pump(20);
    EXPECT_EQ(enqueued, 2);
    EXPECT_EQ(refreshes, 1) << "a failed queueing refreshes nothing";
    EXPECT_FALSE(update.isUpdating()) << "and the button stays usable";
    // Moves past the hour the first queue call sleeps, so its answer finally arrives, long after
    // the button gave up on it.
    clock.advance(60 * 60 * 1000);
    TestEnv::pump(20);
    EXPECT_EQ(refreshes, 1) << "a late report after the cap refreshes nothing more";
}

TEST_F(DeckScreenTest, AddingCardsIsLockedDuringATestUnlessTheSettingAllowsIt)
{
    struct Case {
        const char *level;
        bool allow;
        bool locked;
    };
    // Start and Continue are the levels that count as a test. The third case differs from the
    // second just by the setting, which shows the setting lifts the lock.
    const Case cases[] = {
        {"Continue", false, true}, {"Start", false, true}, {"Start", true, false},
        {"Study", false, false},   {"Update", false, false},
    };
    for (const Case &c : cases) {
        Preferences::instance().setBool(QStringLiteral("allow_add_cards_during_test"), c.allow);
        QJsonObject box = atLevel(deck("d1", "Genetics"), c.level);
        int adds = 0;
        ActionButtonsLayout layout(box, {}, box.value("boxStatus").toObject(), [&] { ++adds; }, {});
        // The layout picks up the preference asynchronously, so the lock is judged after the value
        // has arrived.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return layout.allowAddCardsDuringTest() == c.allow; }));
        EXPECT_EQ(layout.isLocked(), c.locked) << c.level;
        // A locked tile is clicked too: the click must leave the add callback uncalled.
        layout.action("add_cards")->click();
        EXPECT_EQ(adds, c.locked ? 0 : 1) << c.level;
    }
}

TEST_F(DeckScreenTest, ThePhoneTilesWrapBelow320Pixels)
{
    QJsonObject box = atLevel(deck("d1", "Genetics"), "Study");
    // Both sides of the limit: 320 still fits a row, 319 wraps.
    for (const auto &[width, mode] : {std::pair{320, ActionButtonsLayout::Mode::row}, std::pair{319, ActionButtonsLayout::Mode::wrap}}) {
        QWidget window;
        window.resize(width, 700);
        auto *layout = new ActionButtonsLayout(box, {}, box.value("boxStatus").toObject(), {}, {}, &window);
        window.show();
        TestEnv::pump(20);
        EXPECT_EQ(layout->mode(), mode) << width;
    }
}

TEST_F(DeckScreenTest, ReviewAllAndManageOpenTheirModulesWithoutALevel)
{
    setOnline(true);
    FieldBox *page = open(atLevel(deck("d1", "Genetics"), "Continue"));
    // The first name finds the button, the second is the module type the host must receive.
    for (const auto &[button, type] : {std::pair{"review_all", "review"}, std::pair{"manage", "manage"}}) {
        page->actions()->action(QLatin1String(button))->click();
        ASSERT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
        auto *host = qobject_cast<DialogHandlerBox *>(current()->content());
        EXPECT_EQ(host->args().type, QLatin1String(type));
        // The deck stands at Continue, yet no level is handed over, so these modules open without
        // reference to the test in progress.
        EXPECT_FALSE(host->args().mainButtonLevel.has_value());
        navigator()->pop();
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
    }
}

TEST_F(DeckScreenTest, ADeckWithoutStatusIsBlueAndUnlockedAndAnEmptyDeckHasNoCountdown)
{
    setOnline(true);
    FieldBox *page = open(deck("d1", "Genetics"));
    EXPECT_EQ(page->themeMode(), "blue");
    EXPECT_FALSE(page->isLocked());
    // The third argument is the card count. This screen is pushed over the first one, which stays
    // beneath it.
    FieldBox *empty = open(deck("d2", "Empty", 0));
    EXPECT_EQ(empty->countdown(), nullptr);
    EXPECT_EQ(empty->body()->content(), MainContentWidget::Content::empty);
}

TEST_F(DeckScreenTest, TheOptionsSheetKeepsItsTitleAndRowsClearOfItsCardsEdges)
{
    setOnline(true);
    const QJsonObject box = deck("d1", "Genetics");
    store(box);
    FieldBox *page = open(box);
    page->showBoxOptions();
    // The sheet is recognised by the content changing away from the page.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() != page; }));
    TestEnv::pump(50);
    QWidget *sheet = current()->content();
    auto *card = sheet->findChild<DeckSheetCard *>();
    ASSERT_NE(card, nullptr);
    // Where the card paints its rounded box.
    const QRect drawn = card->rect().adjusted(16, 0, -16, -16);
    for (const char *name : {"title", "edit", "archive", "delete"}) {
        auto *w = sheet->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        const QRect at(w->mapTo(card, QPoint(0, 0)), w->size());
        // The painted box is inset by 16 pixels at the sides, so on a card 390 wide it starts at
        // 16 and a row may start at 28 at the earliest.
        EXPECT_GE(at.left() - drawn.left(), 12) << name;
        EXPECT_GE(drawn.right() - at.right(), 12) << name;
    }
}

TEST_F(DeckScreenTest, DeletingADeckAsksFirstAndKeepsItWhenTheServerRefuses)
{
    FieldBox *page = openKnownDeck();

    // Dismissed: nothing leaves.
    askToDelete(page);
    navigator()->pop();
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
    // Leaves time for a stray request to reach the server, without which a count of 0 would prove
    // little.
    TestEnv::pump(20);
    EXPECT_EQ(server.count("DELETE", "/v1/box"), 0);

    // Refused by the server: the deck stays, locally and on screen.
    server.on("DELETE", "/v1/box", FakeServer::Response::json({{"message", "nope"}}, 500));
    // The 500 reply was put in place first, so this confirm meets a refusal.
    QAbstractButton *yes = askToDelete(page);
    ASSERT_NE(yes, nullptr);
    yes->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return server.count("DELETE", "/v1/box") == 1; }));
    // The reply still has to travel back after the request was counted; then the page must be
    // current and no change reported.
    TestEnv::pump(50);
    EXPECT_EQ(current()->content(), page);
    EXPECT_EQ(changed, 0);
}

TEST_F(DeckScreenTest, TheEntryRefreshMarksOfflineOnlyWhenTheServerCannotBeReached)
{
    struct Case {
        const char *what;
        FakeServer::Response reply;
        bool online;
    };
    // The first two replies are failures too, but they prove that the server was reached, so the
    // app stays online. A dropped connection is what marks it offline.
    const Case cases[] = {
        {"a server's own error", FakeServer::Response::json({{"message", "Box not found!"}}, 500), true},
        {"a malformed reply", FakeServer::Response::json({{"data", "not a list"}}), true},
        {"no connection", FakeServer::Response::dropped(), false},
    };
    for (const Case &c : cases) {
        setOnline(true);
        server.on("GET", "/v1/box/list/all", c.reply);
        // The server's count runs on through the cases, so each one waits for it to rise above
        // this value.
        const int before = server.count("GET", "/v1/box/list/all");
        FieldBox *page = open(deck("d1", "Genetics"));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return server.count("GET", "/v1/box/list/all") > before; })) << c.what;
        TestEnv::pump(100);
        EXPECT_EQ(AppState::get<ConnectionProvider>().isOnline(), c.online) << c.what;
        // Whichever way the refresh failed, the screen keeps the deck it was opened with.
        EXPECT_EQ(page->title(), "Genetics") << c.what;
        EXPECT_EQ(page->countdown() != nullptr, c.online) << c.what << ": the countdown is a gap offline";
        navigator()->pop();
        ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    }
}

TEST_F(DeckScreenTest, ADeleteTheServerConfirmedClosesTheScreenAndReportsOnce)
{
    QAbstractButton *yes = askToDelete(openKnownDeck());
    ASSERT_NE(yes, nullptr);
    yes->click();
    // The screen closes by itself here; the test pops nothing.
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    EXPECT_EQ(server.count("DELETE", "/v1/box"), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(serverDecks.record("d1").isEmpty()) << "the server let the deck go";
    const auto rows = runTask(DatabaseService::instance().getBoxes());
    // The local rows must have lost the deck as well, not just the server.
    for (const QJsonObject &row : rows)
        EXPECT_NE(row.value("box_ugid"), "d1");
}

TEST_F(DeckScreenTest, OnlyTheBackArrowReportsAChange)
{
    setOnline(true);
    open(deck("d1", "Genetics"));
    // Popping the route stands for leaving by some other way than the arrow and must not call the
    // callback.
    navigator()->pop();
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    EXPECT_EQ(changed, 0) << "closed another way";
    FieldBox *page = open(deck("d1", "Genetics"));
    ASSERT_TRUE(page->backButton()->isVisible());
    page->backButton()->click();
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    EXPECT_EQ(changed, 1);
}

// The deck's progress is written in the language's digits, as the sentences around it are.
TEST_F(DeckScreenTest, TheProgressIsInTheLanguagesDigits)
{
    // Expected texts are UTF-8 escapes: Persian and Arabic have different code points for the
    // digits 4 and 0, so the two can't share one string.
    const struct {
        const char *language;
        const char *expected;
    } cases[] = {{"en", "40%"}, {"fa", "\u06F4\u06F0%"}, {"ar", "\u0664\u0660%"}};
    for (const auto &c : cases) {
        AppLanguage::setCurrent(QString::fromLatin1(c.language));
        DeckTabletHeader card;
        // 40.2 also shows the rounding to a whole percent.
        card.setDeck(QStringLiteral("Genetics"), 40.2);
        EXPECT_EQ(card.percentText(), QString::fromUtf8(c.expected)) << c.language;
    }
    // The language is global and would otherwise stay Arabic for the tests that follow.
    AppLanguage::setCurrent(QStringLiteral("en"));
}

TEST_F(DeckScreenTest, BesideTheTabletListTheHeaderIsACardWithoutAWayBackAndSwitchesLive)
{
    setOnline(true);
    // The window is widened before the deck opens, so the screen starts in its tablet form.
    app->resize(1180, 820);
    TestEnv::pump(50);
    // Deliberately too long for the header: title() must still return it whole, while its painted
    // rectangle ends before the options button.
    QJsonObject box = deck("d1", "Photosynthesis and the light reactions of every green plant on the planet, explained");
    box.insert("sections", QJsonObject{{"section_one", 2}, {"section_4", 3}});
    FieldBox *page = open(box);
    DeckTabletHeader *card = page->tabletHeader();
    ASSERT_TRUE(card->isVisible());
    EXPECT_FALSE(page->phoneHeader()->isVisible());
    EXPECT_FALSE(page->backButton()->isVisibleTo(page)) << "no way back beside the list";
    EXPECT_EQ(card->title(), box.value("box_title").toString());
    // Compared with the page's own progress, so the check holds however progress is worked out
    // from the sections.
    EXPECT_EQ(card->percentText(), QString::number(qRound(page->progress())) + QLatin1Char('%'));
    EXPECT_LE(card->barRect().width(), DeckTabletHeader::kMaxBarWidth);
    EXPECT_EQ(card->cardRect().top(), DeckTabletHeader::kTopMargin);
    // The title is cut before the options button.
    EXPECT_LT(card->titleRect().right(), card->optionsButton()->geometry().left());
    card->optionsButton()->click();
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck_options")));
    navigator()->pop();
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));

    // Narrowed to a phone, the phone header with its back arrow takes over.
    app->resize(390, 844);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return page->phoneHeader()->isVisible(); }));
    EXPECT_FALSE(card->isVisible());
}

TEST_F(DeckScreenTest, AnIdThatNamesNoDeckSendsNoCountRequest)
{
    // Put into a path, "." and ".." are dot segments that URL resolution removes, so
    // /v1/test/start/.. would turn into another address, and an empty id leaves no deck in the
    // path.
    for (const char *id : {"", ".", ".."}) {
        // Starts the log afresh, so a request found below belongs to this id.
        server.clearLog();
        QJsonObject box = deck(QString::fromLatin1(id), "Genetics");
        box.insert("position_one_cards_count", 9);
        OnlineMainButton start(QStringLiteral("Start"), box, {}, {});
        // The button must stop loading even though it has nothing to wait for.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !start.isLoadingCount(); })) << id;
        // Time for a wrongly sent request to show up in the log.
        TestEnv::pump(50);
        const QList<FakeServer::Request> sent = server.requests();
        for (const FakeServer::Request &r : sent)
            EXPECT_FALSE(r.path.startsWith(QLatin1String("/v1/test"))) << "\"" << id << "\" sent " << r.path.toStdString();
        EXPECT_EQ(start.cardCount(), 9) << id << ": the badge keeps the deck's own count";
    }
}

TEST_F(DeckScreenTest, EachRefreshAtContinueFetchesTheCountAgainButNeverTwoAtOnce)
{
    // Builds a reply of n cards; their number is what the badge shows.
    const auto cards = [](int n) {
        QJsonArray list;
        for (int i = 0; i < n; ++i)
            list.append(QJsonObject{{"card_ugid", QString::number(i)}});
        return list;
    };
    FakeServer::Response held = FakeServer::Response::held(FakeServer::Response::json({{"data", cards(12)}}));
    std::shared_ptr<HttpGate> gate = held.heldBy;
    server.on("GET", "/v1/test/start/d1", held);
    QJsonObject box = deck("d1", "Genetics");
    box.insert("position_one_cards_count", 30);
    box.insert("last_update", "2026-03-02T07:00:00.000");
    OnlineMainButton button(QStringLiteral("Continue"), box, {}, {});
    // The first request must be on its way before the deck changes, or there would be nothing for
    // the refresh to overlap with.
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/test/start/d1", 1));

    // A refresh lands while the first request is out: it starts none of its own.
    box.insert("last_update", "2026-03-02T07:00:05.000");
    // Same level and same deck, but a newer last_update. That stamp is what makes the button drop
    // its count.
    button.setInputs(QStringLiteral("Continue"), box, {});
    TestEnv::pump(50);
    EXPECT_EQ(server.count("GET", "/v1/test/start/d1"), 1);
    EXPECT_EQ(button.cardCount(), 30) << "the cleared count shows the deck's own meanwhile";
    gate->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !button.isLoadingCount(); }));
    // The held reply still counts although it was asked for before the refresh, so the badge goes
    // from 30 to 12.
    EXPECT_EQ(button.cardCount(), 12) << "the request in flight gives the count";

    // The next refresh stamps the deck again: the count is asked for again at the same level.
    server.on("GET", "/v1/test/start/d1", FakeServer::Response::json({{"data", cards(7)}}));
    box.insert("last_update", "2026-03-02T07:01:00.000");
    // Now no request is out, so the new stamp does start one, and the badge goes from 12 to 7.
    button.setInputs(QStringLiteral("Continue"), box, {});
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/test/start/d1", 2));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !button.isLoadingCount(); }));
    EXPECT_EQ(button.cardCount(), 7);
    // A build with the same stamp asks nothing.
    button.setInputs(QStringLiteral("Continue"), box, {});
    TestEnv::pump(50);
    EXPECT_EQ(server.count("GET", "/v1/test/start/d1"), 2);
}

TEST_F(DeckScreenTest, TheCountdownComesBackOnceTheAppIsOnlineAgain)
{
    setOnline(true);
    QJsonObject box = deck("d1", "Genetics");
    box.insert("time_last_finish", "2026-03-02T07:00:00.000Z");
    box.insert("test_time_interval", 24);
    serverDecks.addDeck(box, {});
    FieldBox *page = open(box);
    ASSERT_NE(page->countdown(), nullptr);
    setOnline(false);
    // countdown() is asked anew in every check, as it returns null offline and a pointer kept from
    // before could be stale.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return page->countdown() == nullptr; }));
    setOnline(true);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return page->countdown() != nullptr; })) << "without reopening the screen";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return page->countdown()->isVisible(); }));
    // The countdown that returns must carry the deck's finish time, not blank inputs.
    EXPECT_EQ(page->countdown()->inputs().timeLastFinish, box.value("time_last_finish").toString());
}

TEST_F(DeckScreenTest, TheCountdownTicksWhileShownAndCatchesUpWhenEachModuleUncoversTheScreen)
{
    FakeClock clock;
    setOnline(true);
    // What covers the deck screen, as the learner opens it.
    struct Case {
        const char *what;
        std::function<void(FieldBox *)> cover;
        QString route;
    };
    // The ASSERT leaves just this lambda, not the test, when the button is missing; the wait for
    // the route afterwards then fails the case.
    const auto press = [](QAbstractButton *button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    const Case cases[] = {
        {"Review All", [&](FieldBox *page) { press(page->actions()->action("review_all")); },
         QString::fromLatin1(DialogHandlerBox::kRouteName)},
        {"Manage", [&](FieldBox *page) { press(page->actions()->action("manage")); },
         QString::fromLatin1(DialogHandlerBox::kRouteName)},
        {"Add Cards",
         [&](FieldBox *page) {
             // The one case with two steps: the tile opens the add-cards modal, and a button there
             // opens the module. The modal must be current before its button is looked up.
             press(page->actions()->action("add_cards"));
             ASSERT_TRUE(waitForRoute(QString::fromLatin1(AddCardsOptionsModal::kRouteName)));
             press(current()->content()->findChild<QAbstractButton *>("addedit"));
         },
         QString::fromLatin1(DialogHandlerBox::kRouteName)},
        {"Edit Deck", [](FieldBox *page) { page->editDeck(); }, QStringLiteral("addEditBox")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Ten seconds before its next test, at a level without a test.
        QJsonObject box = atLevel(deck("d1", "Genetics"), "Study");
        // 24 hours less 10 seconds is 86390 seconds ago, which leaves exactly 10 on the countdown.
        // It is computed from the fake clock, which runs on from case to case.
        box.insert("time_last_finish", IsoTime::format(clock.now().addSecs(-(24 * 3600 - 10))));
        box.insert("test_time_interval", 24);
        serverDecks.addDeck(box, {});
        // The list count expected after the refresh on entry, taken before the screen opens
        // because opening it sends the request.
        const int entered = server.count("GET", "/v1/box/list/all") + 1;
        FieldBox *page = open(box);
        ASSERT_NE(page->countdown(), nullptr);
        // The same widget is watched to the end of the case, so it must survive the refresh and
        // the time under cover.
        TimeTillTest *countdown = page->countdown();
        ASSERT_TRUE(server.waitForRequests("GET", "/v1/box/list/all", entered)) << "the entry refresh";
        TestEnv::pump(100);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return countdown->isTicking(); }));
        EXPECT_EQ(countdown->statusText(), QStringLiteral("00:00:10 to Test"));
        clock.advance(1000);
        EXPECT_EQ(countdown->statusText(), QStringLiteral("00:00:09 to Test")) << "each second while it is watched";

        c.cover(page);
        ASSERT_TRUE(waitForRoute(c.route));
        // The test becomes due while the module covers the screen.
        serverDecks.editDeck("d1", [](QJsonObject &r) { r.insert("boxStatus", QJsonObject{{"mainButtonLevel", "Start"}}); });
        // 30 seconds pass with 9 left, so the countdown must jump to its end state on return
        // instead of resuming at 9.
        clock.advance(30'000);
        navigator()->pop();
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return countdown->statusText() == QStringLiteral("Test Ready"); }));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return page->mainButton()->button()->label() == QStringLiteral("Start Exam"); }))
            << "the refreshed deck reached the main button";
        // Room for a second refresh to show itself before the requests are counted.
        TestEnv::pump(200);
        EXPECT_EQ(server.count("GET", "/v1/box/list/all"), entered + 1) << "refreshed once";
        navigator()->pop();
        ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
        // The next case adds a deck with the same id, so this one is taken off the server first.
        serverDecks.removeDeck("d1");
    }
}

TEST_F(DeckScreenTest, AStartWithNoCardToTestSaysSoAndStartsNothing)
{
    setOnline(true);
    // Clicks the centre of the painted button, as buttonRect() may be smaller than the widget.
    const auto tap = [](OnlineMainButton *button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->buttonRect().center().toPoint());
    };
    struct Case {
        const char *what;
        QJsonArray cards;
        bool opens;
    };
    const Case cases[] = {
        {"nothing to test", QJsonArray{}, false},
        {"one card to test", QJsonArray{QJsonObject{{"card_ugid", "c1"}}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Holding the count back makes it possible to tap while it is still loading.
        FakeServer::Response reply = FakeServer::Response::held(FakeServer::Response::json({{"data", c.cards}}));
        std::shared_ptr<HttpGate> gate = reply.heldBy;
        server.on("GET", "/v1/test/start/d1", reply);
        FieldBox *page = open(atLevel(deck("d1", "Genetics"), "Start"));
        OnlineMainButton *button = page->mainButton()->button();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isLoadingCount());
        // A tap before the count arrives waits for it.
        tap(button);
        TestEnv::pump(50);
        EXPECT_EQ(current()->name(), QStringLiteral("deck"));
        gate->release();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !button->isLoadingCount(); }));
        if (c.opens) {
            ASSERT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
            // The main button passes the type "main", unlike the review and manage tiles.
            EXPECT_EQ(qobject_cast<DialogHandlerBox *>(current()->content())->args().type, QStringLiteral("main"));
            EXPECT_EQ(button->label(), QStringLiteral("Start Exam"));
            navigator()->pop();
            ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
        } else {
            EXPECT_EQ(button->label(), QStringLiteral("No cards to review"));
            // A second tap, now that the count is known to be zero, must not open anything either.
            tap(button);
            TestEnv::pump(100);
            EXPECT_EQ(routeNames(), (QStringList{"blank", "deck"})) << "no test was started";
        }
        navigator()->pop();
        ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    }
    EXPECT_EQ(server.count("PUT", "/v1/test/finish"), 0) << "and no finish was sent";
}

TEST_F(DeckScreenTest, ADeleteOrArchiveFromTheScreenIsNotUndoneByADeckListRunThatReadTheListBefore)
{
    setOnline(true);
    // The first list of each round waits at the gate until the deck has gone.
    std::shared_ptr<FakeServer::Gate> gate;
    // Raised in the server's handler and read by the test while it waits, hence atomic.
    std::atomic<int> lists{0};
    server.on("GET", "/v1/box/list/all", [&](const FakeServer::Request &r) {
        // The reply is computed before it is held, so it contains the list as it was at the
        // request, with the deck still in it. That makes it the outdated list this test needs.
        FakeServer::Response reply = model.handle(r);
        // Just the first list of a round is held; the screen's own refresh gets its reply at once.
        if (++lists == 1)
            reply.heldBy = gate;
        return reply;
    });
    // Complete decks, which a run stores.
    const auto complete = [](const QString &ugid, const QString &title) {
        QJsonObject box = deck(ugid, title);
        box.insert("box_image", "biology");
        return box;
    };
    for (const bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "delete" : "archive");
        // Different ids per round, so the archived deck can't be confused with the one deleted
        // before.
        const QString ugid = remove ? "d1" : "d3";
        for (const QJsonObject &box : {complete(ugid, "Genetics"), complete("d2", "Botany")}) {
            serverDecks.addDeck(box, {});
            store(box);
        }
        gate = std::make_shared<FakeServer::Gate>();
        lists = 0;
        DeckListSync sync(DeckListSync::Feedback::none);
        auto stale = RunTask::startTask(sync.fetchBoxes(false));
        // The run must have asked for its list before the deck goes, otherwise it would read the
        // new state and the test would prove nothing.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return lists.load() == 1; }));

        FieldBox *page = open(complete(ugid, "Genetics"));
        if (remove)
            page->deleteDeck();
        else
            page->archiveDeck();
        // The sheets have a route each but share the object name of their confirm button.
        ASSERT_TRUE(waitForRoute(remove ? QStringLiteral("delete_box_sheet") : QStringLiteral("archive_box_sheet")));
        QTest::mouseClick(current()->content()->findChild<QAbstractButton *>("confirm"), Qt::LeftButton);
        ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
        // The screen has closed and the deck is gone; now the old list reaches the waiting run.
        gate->release();
        ASSERT_TRUE(RunTask::waitFor(stale, 15000));
        EXPECT_FALSE(runTask(DatabaseService::instance().getBox(ugid)).has_value()) << "nothing brought it back";
        // d2 was left alone and must still be there, so the run hasn't simply emptied the store.
        EXPECT_TRUE(runTask(DatabaseService::instance().getBox("d2")).has_value());
        QStringList listed;
        for (const QJsonObject &d : sync.boxes())
            listed << d.value("box_ugid").toString();
        // The run's own list must leave the deck out too, not just the database.
        EXPECT_FALSE(listed.contains(ugid));
    }
}
