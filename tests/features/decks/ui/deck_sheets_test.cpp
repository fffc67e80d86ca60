/*
 * Drives the deck page's sheets, its action area and some of their widgets with simulated mouse
 * and key input, then checks the route stack, the fake server's requests and counters raised by
 * callbacks. A sheet or page is put on the navigator, its route is waited for by name, and only
 * then is a button looked up, because the lookup searches the current route alone. Tests that loop
 * over cases return to the blank page before the next case. Sheets that answer through a task are
 * started without blocking, so the test can press a button while the task is pending and wait for
 * it afterwards.
 */
#include "features/decks/ui/add_cards_options_modal.h"
#include "features/decks/ui/archive_box_modal.h"
#include "features/decks/ui/confirmation_sheet.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/empty_box_action_buttons.h"
#include "features/decks/ui/empty_box_state.h"
#include "features/decks/ui/fancy_option_button.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/action_buttons_layout.h"
#include "features/decks/ui/main_button.h"
#include "features/decks/ui/offline_layout.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "support/qt_printers.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "support/recording_toasts.h"
#include "toolkit/modal_route.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QPushButton>
#include <QToolButton>

namespace {

// Shared by the tests that expect no request and those that expect one, so a zero count is known
// to watch the same path that an archive really uses.
const QString kArchivePath = QStringLiteral("/v1/box/archive");

// GoogleTest builds a new fixture object for each test, so the archive count starts at zero
// without a reset.
class DeckSheetsTest : public DeckScreensTest
{
protected:
    // The assertion returns from this helper only, not from the test that called it. A missing
    // button is recorded as a failure here, and the caller then runs on to its next wait.
    void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Looks through all descendants of the route on top, so a button with the same name on a page
    // underneath is not found. The result is null when there is no route or no match; click()
    // reports that, while callers that read text() directly need the widget to exist.
    template<typename T = QAbstractButton>
    T *inCurrent(const QString &name) const
    {
        return current() ? current()->findChild<T *>(name) : nullptr;
    }
    // Starts the sheet and hands back its running state instead of waiting, since the sheet ends
    // only once the test has pressed something. The callback raises a fixture member, so the task
    // has to finish before the fixture goes.
    std::shared_ptr<RunTask::State<void>> archive(const QJsonObject &box)
    {
        return RunTask::startTask(ArchiveBoxModal::show(box, QJsonObject{{"boxTitle", box.value("box_title")}}, screen,
                                                        [this] { ++archived; }));
    }
    // Times the callback given to the sheet has run: one after a successful archive, zero after a
    // cancelled or refused one.
    int archived = 0;
};

} // namespace

TEST_F(DeckSheetsTest, EitherAddCardsOptionClosesTheSheetBeforeTheHostOpensAndClosingTheHostRefreshes)
{
    // Each string serves twice: as the object name of the button in the sheet and as the type that
    // the opened host must carry.
    for (const QString &type : {QStringLiteral("addedit"), QStringLiteral("ai_pdf")}) {
        // Declared inside the loop so that the second option starts from zero and cannot pass on
        // the first one's refresh.
        int refreshes = 0;
        AddCardsOptionsModal::show(deck("d1", "Genetics"), QJsonObject{{"boxTheme", "biology"}}, screen, [&] { ++refreshes; });
        ASSERT_TRUE(waitForRoute(QString::fromLatin1(AddCardsOptionsModal::kRouteName)));
        // Every change of the stack, as the user would see it.
        QList<QStringList> stacks;
        // Connected after the sheet is up and before the press, so the snapshots cover just the
        // change from sheet to host. The final stack alone would not reveal a moment in which both
        // were open. The lambda writes to a list local to this pass, hence the disconnect below.
        auto watch = QObject::connect(navigator(), &Navigator::stackChanged, navigator(), [&] { stacks << routeNames(); });
        click(inCurrent(type));
        ASSERT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
        QObject::disconnect(watch);
        for (const QStringList &stack : stacks)
            EXPECT_FALSE(stack.contains(QString::fromLatin1(AddCardsOptionsModal::kRouteName))
                         && stack.contains(QString::fromLatin1(DialogHandlerBox::kRouteName)))
                << type.toStdString() << ": the host opened over the sheet: " << stack.join(',').toStdString();
        EXPECT_EQ(routeNames(), (QStringList{"blank", DialogHandlerBox::kRouteName}));

        auto *host = qobject_cast<DialogHandlerBox *>(current()->content());
        EXPECT_EQ(host->args().type, type);
        EXPECT_EQ(host->args().boxUgid, QStringLiteral("d1"));
        EXPECT_EQ(host->args().boxTheme, QStringLiteral("biology"));
        EXPECT_FALSE(host->args().mainButtonLevel.has_value());
        // The count is zero while the host is open and one after its back button, which ties the
        // refresh to the host's closing and not to the sheet's.
        EXPECT_EQ(refreshes, 0) << "nothing waits for the page";
        click(host->backButton());
        ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
        EXPECT_EQ(refreshes, 1) << type.toStdString();
    }
}

TEST_F(DeckSheetsTest, AnArchiveSheetLeftWithoutYesSendsNothing)
{
    // The deck exists on the server, so finding it there at the end means that no archive took
    // place.
    serverDecks.addDeck(deck("d1", "Genetics"), {});
    struct Way {
        const char *what;
        std::function<void()> leave;
    };
    // Three separate input paths out of the sheet: a button, a press near the route's top left
    // corner, away from the sheet's own content, and a key sent to the route.
    const Way ways[] = {
        {"cancel", [this] { click(inCurrent(QStringLiteral("cancel"))); }},
        {"a press on the scrim", [this] { QTest::mouseClick(current(), Qt::LeftButton, {}, QPoint(20, 20)); }},
        {"escape", [this] { QTest::keyClick(current(), Qt::Key_Escape); }},
    };
    for (const Way &w : ways) {
        auto task = archive(deck("d1", "Genetics"));
        ASSERT_TRUE(waitForRoute(QStringLiteral("archive_box_sheet"))) << w.what;
        w.leave();
        // The task has to end on every way out; otherwise a caller waiting for the sheet would
        // never continue.
        ASSERT_TRUE(RunTask::waitFor(task)) << w.what;
        EXPECT_EQ(routeNames(), QStringList{"blank"}) << w.what;
    }
    // Gives a late request time to show up before the counts are read. One check after the loop
    // covers all three ways, as neither counter is reset between them.
    TestEnv::pump(100);
    EXPECT_EQ(server.count(QStringLiteral("PUT"), kArchivePath), 0);
    EXPECT_EQ(archived, 0);
    EXPECT_TRUE(serverDecks.contains(QStringLiteral("d1")));
}

TEST_F(DeckSheetsTest, ArchivingSendsOneRequestAndTheDeckLeavesTheServersList)
{
    serverDecks.addDeck(deck("d1", "Genetics"), {QJsonObject{{"card_ugid", "c1"}, {"box_ugid", "d1"}}});
    // A second deck acts as the control: it must still be on the server after d1 is archived.
    serverDecks.addDeck(deck("d2", "Botany"), {});
    // Puts the deck in the local table too. Without this the last check, that getBox finds
    // nothing, would pass even if archiving left local data alone.
    store(deck("d1", "Genetics"));
    auto task = archive(deck("d1", "Genetics"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("archive_box_sheet")));
    EXPECT_EQ(inCurrent<DeckText>(QStringLiteral("message"))->text(),
              QStringLiteral("Are you sure you want to archive this deck\n\"Genetics\"?"));
    click(inCurrent(QStringLiteral("confirm")));
    ASSERT_TRUE(RunTask::waitFor(task));

    const QList<FakeServer::Request> sent = server.requestsTo(QStringLiteral("PUT"), kArchivePath);
    // Stops the test unless there is exactly one request, which also makes reading the first entry
    // below valid. The body must equal the expected object, so extra fields such as the title
    // would fail.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json(), (QJsonObject{{"boxUgid", "d1"}}));
    EXPECT_EQ(archived, 1);
    EXPECT_FALSE(serverDecks.contains(QStringLiteral("d1")));
    EXPECT_TRUE(serverDecks.contains(QStringLiteral("d2")));
    EXPECT_EQ(serverArchive.archived(), QStringList{"d1"});
    EXPECT_FALSE(runTask(DatabaseService::instance().getBox(QStringLiteral("d1"))).has_value())
        << "the one removal path takes it off the local tables at once";
}

TEST_F(DeckSheetsTest, ARefusedArchiveSaysSoAndRunsNothing)
{
    // Created before the press so that the recorder is already listening when the failure is
    // announced.
    RecordingToasts toasts;
    // This deck is never added to the server, so the archive request is refused. The request still
    // counts as one, the task still finishes, and the callback stays unrun.
    auto task = archive(deck("gone", "Genetics"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("archive_box_sheet")));
    click(inCurrent(QStringLiteral("confirm")));
    ASSERT_TRUE(RunTask::waitFor(task));
    EXPECT_EQ(server.count(QStringLiteral("PUT"), kArchivePath), 1);
    EXPECT_EQ(archived, 0);
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("Failed to archive deck. Please try again."))) << toasts.texts().join('|').toStdString();
}

TEST_F(DeckSheetsTest, AYesAfterTheDecksScreenClosedStillArchives)
{
    serverDecks.addDeck(deck("d1", "Genetics"), {});
    auto *page = new QWidget;
    RunTask::startTask(navigator()->push(new PageRoute(page, QStringLiteral("deck"))));
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
    RecordingToasts toasts;
    // The sheet gets the pushed page as its context here, not the fixture's screen, because that
    // page is about to disappear. The callback captures the fixture, so it stays valid after the
    // page has closed.
    auto task = RunTask::startTask(ArchiveBoxModal::show(deck("d1", "Genetics"), QJsonObject{{"boxTitle", "Genetics"}}, page,
                                                         [this] { ++archived; }));
    ASSERT_TRUE(waitForRoute(QStringLiteral("archive_box_sheet")));
    // Takes away the page below while the sheet stays on top. A pop would remove the sheet instead
    // and leave nothing to confirm.
    navigator()->remove(Route::of(page));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !routeNames().contains(QStringLiteral("deck")); }));
    click(inCurrent(QStringLiteral("confirm")));
    ASSERT_TRUE(RunTask::waitFor(task));
    EXPECT_EQ(server.count(QStringLiteral("PUT"), kArchivePath), 1);
    EXPECT_EQ(archived, 1);
    EXPECT_FALSE(serverDecks.contains(QStringLiteral("d1")));
    // An archive that succeeds shows no toast, even when the page that asked for it is gone.
    EXPECT_TRUE(toasts.texts().isEmpty());
}

TEST_F(DeckSheetsTest, TheDeleteQuestionWarnsThatItCannotBeUndone)
{
    auto answer = RunTask::startTask(ConfirmationSheet::ask(screen, ConfirmationSheet::deleteDeck(screen, QStringLiteral("Genetics"))));
    ASSERT_TRUE(waitForRoute(QStringLiteral("delete_box_sheet")));
    EXPECT_EQ(inCurrent<DeckText>(QStringLiteral("title"))->text(), QStringLiteral("Delete Deck"));
    EXPECT_EQ(inCurrent<DeckText>(QStringLiteral("warning"))->text(), QStringLiteral("This action cannot be undone"));
    click(inCurrent(QStringLiteral("confirm")));
    ASSERT_TRUE(RunTask::waitFor(answer));
    // The answer is optional, and a missing one is read as false, so only an explicit yes passes.
    EXPECT_TRUE(answer->value.value_or(false));
}

TEST_F(DeckSheetsTest, TheDecksScreenOffersWhatItsCardsAndTheConnectionAllow)
{
    struct Case {
        const char *what;
        int cards;
        bool online;
        DeckActionArea area;
    };
    // The card count is decided first and the connection second: with no cards the area offers the
    // first card both online and offline, while with five cards the connection picks between the
    // actions and the offline layout.
    const Case cases[] = {
        {"cards, online", 5, true, DeckActionArea::actions},
        {"cards, offline", 5, false, DeckActionArea::offline},
        {"no cards, online", 0, true, DeckActionArea::addFirstCard},
        {"no cards, offline", 0, false, DeckActionArea::addFirstCard},
    };
    for (const Case &c : cases) {
        // Set before the page is built, so this test covers the state a page starts in. Changing
        // it under an open page is covered by the next test.
        setOnline(c.online);
        auto *box = new FieldBox(deck("d1", "Genetics", c.cards), {}, {});
        RunTask::startTask(navigator()->push(new PageRoute(box, QStringLiteral("deck"))));
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
        TestEnv::pump(20);
        EXPECT_EQ(box->area(), c.area) << c.what;
        EXPECT_EQ(box->findChild<EmptyBoxState *>()->isVisible(), c.cards == 0) << c.what;
        // The four checks from here on prove that the areas exclude each other. For five cards
        // offline, the OfflineLayout cast succeeds, the EmptyBoxActionButtons cast gives null, and
        // neither review_all nor the main button exists.
        EXPECT_EQ(qobject_cast<EmptyBoxActionButtons *>(box->actionArea()) != nullptr, c.area == DeckActionArea::addFirstCard) << c.what;
        EXPECT_EQ(qobject_cast<OfflineLayout *>(box->actionArea()) != nullptr, c.area == DeckActionArea::offline) << c.what;
        EXPECT_EQ(box->actions()->action(QStringLiteral("review_all")) != nullptr, c.area == DeckActionArea::actions) << c.what;
        EXPECT_EQ(box->mainButton()->button() != nullptr, c.area == DeckActionArea::actions) << c.what;
        navigator()->pop();
        ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    }
}

TEST_F(DeckSheetsTest, TheActionAreaFollowsTheConnectionWithoutReopening)
{
    setOnline(true);
    auto *box = new FieldBox(deck("d1", "Genetics"), {}, {});
    RunTask::startTask(navigator()->push(new PageRoute(box, QStringLiteral("deck"))));
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
    setOnline(false);
    // Read with no wait after the switch, so the page has to change its area by the time setOnline
    // returns.
    EXPECT_EQ(box->area(), DeckActionArea::offline);
    ASSERT_NE(qobject_cast<OfflineLayout *>(box->actionArea()), nullptr);
    setOnline(true);
    EXPECT_EQ(box->area(), DeckActionArea::actions);
}

TEST_F(DeckSheetsTest, TheDecksButtonsOpenTheirModules)
{
    struct Case {
        const char *what;
        int cards;
        bool online;
        QString button; // in the action area
        QString route;
        QString type;   // of the host, when it opens one
    };
    const Case cases[] = {
        {"offline review", 5, false, "review_all", DialogHandlerBox::kRouteName, "review"},
        {"main button", 5, true, "main_button", DialogHandlerBox::kRouteName, "main"},
        {"review all", 5, true, "review_all", DialogHandlerBox::kRouteName, "review"},
        {"manage", 5, true, "manage", DialogHandlerBox::kRouteName, "manage"},
        {"add cards", 5, true, "add_cards", AddCardsOptionsModal::kRouteName, ""},
        {"the first card, even while a test is open", 0, true, "action_area", AddCardsOptionsModal::kRouteName, ""},
    };
    for (const Case &c : cases) {
        setOnline(c.online);
        QJsonObject box = deck("d1", "Genetics", c.cards);
        // A deck without cards is given the level Continue, as if a test were under way. Its
        // button must still open the add cards sheet, so the empty deck wins over the level.
        box.insert("boxStatus", QJsonObject{{"mainButtonLevel", c.cards ? "Study" : "Continue"}});
        auto *page = new FieldBox(box, {}, {});
        RunTask::startTask(navigator()->push(new PageRoute(page, QStringLiteral("deck"))));
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
        TestEnv::pump(20);
        // Finds the button in whichever place the current area keeps it. For review_all online,
        // actions() has it; offline, actions() gives null and the search falls through to the
        // children of the action area, where the offline button sits.
        QAbstractButton *button = c.button == QLatin1String("action_area") ? qobject_cast<EmptyBoxActionButtons *>(page->actionArea())
                                  : c.button == QLatin1String("main_button") ? page->mainButton()->button()
                                  : page->actions()->action(c.button) ? page->actions()->action(c.button)
                                                                      : page->actionArea()->findChild<QAbstractButton *>(c.button);
        ASSERT_NE(button, nullptr) << c.what;
        // These three classes report the rectangle of the button within the widget, so the press
        // is aimed at its centre and not at the widget's. Other buttons fill their widget and use
        // its centre.
        const QPoint at = qobject_cast<EmptyBoxActionButtons *>(button)
                              ? qobject_cast<EmptyBoxActionButtons *>(button)->buttonRect().center().toPoint()
                              : qobject_cast<OfflineActionButton *>(button)
                              ? qobject_cast<OfflineActionButton *>(button)->buttonRect().center().toPoint()
                              : qobject_cast<OnlineMainButton *>(button)
                              ? qobject_cast<OnlineMainButton *>(button)->buttonRect().center().toPoint()
                              : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        ASSERT_TRUE(waitForRoute(c.route)) << c.what << " opened " << routeNames().join(',').toStdString();
        if (!c.type.isEmpty()) {
            auto *host = qobject_cast<DialogHandlerBox *>(current()->content());
            EXPECT_EQ(host->args().type, c.type) << c.what;
            EXPECT_EQ(host->args().boxUgid, QStringLiteral("d1")) << c.what;
            EXPECT_EQ(host->args().boxTheme, QStringLiteral("biology")) << c.what;
        }
        // The opened route and the deck page both stand above the screen, so one pop is not
        // enough. Popping until the screen is back avoids relying on a fixed number, and the pump
        // lets each removal settle.
        while (current()->content() != screen) {
            navigator()->pop();
            TestEnv::pump(20);
        }
    }
}

TEST_F(DeckSheetsTest, TheEmptyDeckIsWordedByTheLook)
{
    struct Case {
        QString theme;
        QString message;
        QString icon;
        bool square;
    };
    const Case cases[] = {
        {"default", "To get started, add your first card.", "round/library_add", false},
        {"papercraft", "To get started, add your first card.", "round/library_add", false},
        {"anime", "Ready to start your learning adventure? Add your first flashcard and begin!", "round/post_add", true},
        {"fantasy", "Your knowledge vault awaits! Create your first flashcard to begin your journey.", "round/auto_stories", false},
    };
    // One widget lives through all the cases, so the wording, icon and shape must follow a theme
    // change and not just the theme at construction.
    EmptyBoxState empty;
    for (const Case &c : cases) {
        runTask(AppState::get<ThemeProvider>().setTheme(c.theme));
        TestEnv::pump(20);
        EXPECT_EQ(empty.title(), QStringLiteral("Your Deck is Empty")) << c.theme.toStdString();
        EXPECT_EQ(empty.message(), c.message) << c.theme.toStdString();
        EXPECT_EQ(empty.icon(), c.icon) << c.theme.toStdString();
        EXPECT_EQ(empty.roundedSquare(), c.square) << c.theme.toStdString();
    }
}

TEST_F(DeckSheetsTest, ALongReviewLabelIsCutInsideTheButton)
{
    // text() keeps the full 43 characters while shownLabel() holds what fits. Checking for both
    // the ellipsis, U+2026, and a shorter length shows that characters were really dropped.
    OfflineActionButton button(QStringLiteral("filled/style"), QStringLiteral("Review every single card of this deck again"), 120, {});
    EXPECT_TRUE(button.shownLabel().endsWith(QChar(0x2026))) << button.shownLabel().toStdString();
    EXPECT_LT(button.shownLabel().size(), button.text().size());
}

TEST_F(DeckSheetsTest, InArabicTheSheetRowsAndTheOfflineNoticeRunRightToLeft)
{
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("ar")));
    AddCardsOptionsModal::show(deck("d1", "Genetics"), QJsonObject{{"boxTheme", "biology"}}, screen, {});
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(AddCardsOptionsModal::kRouteName)));
    const QList<FancyOptionButton *> rows = current()->findChildren<FancyOptionButton *>();
    // Guards the loop below, which would pass without checking anything if no rows were found.
    ASSERT_EQ(rows.size(), 2);
    for (const FancyOptionButton *row : rows)
        EXPECT_EQ(row->layoutDirection(), Qt::RightToLeft);
    navigator()->pop();
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));

    OfflineInfoCard card;
    // With a width of 360 the middle is at 180, so the tile's centre has to lie beyond that to
    // count as standing at the right.
    card.resize(360, 120);
    card.show();
    TestEnv::pump(20);
    // The tile is found by elimination, as the direct child that is not a text. If the card gained
    // another such child, the last one would be taken.
    QWidget *tile = nullptr;
    for (QWidget *child : card.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<DeckText *>(child))
            tile = child;
    ASSERT_NE(tile, nullptr);
    EXPECT_GT(tile->geometry().center().x(), card.width() / 2) << "the cloud stands at the right";
}
