/*
 * Drives whole test and study sessions from the outside, with clicks, keys and drags, and checks
 * both the module's state and what reached the server. A test first puts a deck on the fake
 * server, then opens it through the dialog host, and waits for the expected view before it touches
 * anything. Answers go from the card through the module to the server model, whose event list is
 * the final word on what was recorded and in which order. Much of this happens asynchronously, so
 * inputs are separated by waits on the card index or the event list. Motion is reduced by default,
 * and a test that needs an animation to be under way turns it back on.
 */
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/home_main_widget.h"
#include "features/decks/ui/deck_tile_list.h"
#include "features/decks/ui/main_button.h"
#include "features/study/main_module_state.h"
#include "features/study/ui/ai_tutor_dialog.h"
#include "features/study/ui/hint_overlay_builder.h"
#include "features/study/ui/jelly_button.h"
#include "features/study/ui/main_module.h"
#include "features/study/ui/report_dialog.h"
#include "features/study/ui/study_panel.h"
#include "features/study/ui/study_screens_fixture.h"
#include "features/study/ui/study_view_builder.h"
#include "l10n/app_localizations.h"
#include "features/study/ui/swipe_card.h"
#include "features/study/ui/test_view_builder.h"
#include "platform/preferences.h"
#include "platform/reduce_motion.h"
#include "providers/locale.h"
#include "utils/app_state.h"
#include "server/model/test_answers_part.h"
#include "widgets/common/focus_ring.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>

namespace {

// A test and a study deck on the server model, opened in the deck module host.
class MainModuleTest : public StudyScreensTest
{
protected:
    void SetUp() override
    {
        StudyScreensTest::SetUp();
        // Set after the base fixture is up and undone before it goes down, so the override covers
        // the whole session.
        ReduceMotion::setOverride(true);
    }
    void TearDown() override
    {
        // An empty optional removes the override, which is global and would otherwise carry over
        // into later tests.
        ReduceMotion::setOverride(std::nullopt);
        StudyScreensTest::TearDown();
    }
    // The back of a multiple choice card as JSON. `correct` counts from one: with red, green and
    // blue, 3 means blue, whose row is named option_2.
    static QString options(const QStringList &choices, int correct)
    {
        QJsonObject o{{QStringLiteral("text"), QStringLiteral("because")}, {QStringLiteral("options"), QJsonArray::fromStringList(choices)},
                      {QStringLiteral("correct_option"), correct}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    // The deck on the server with its cards, stored locally for its title; the session lists
    // serve the cards whole.
    void putDeck(const QString &ugid, const QList<QJsonObject> &cards)
    {
        QJsonObject record = deck(ugid, QStringLiteral("Genetics"));
        // Kept equal to the number of cards served, so the deck's record and its session list
        // agree.
        record.insert(QStringLiteral("total_cards_count"), int(cards.size()));
        record.insert(QStringLiteral("id"), 1);
        record.insert(QStringLiteral("boxStatus"), QJsonObject{{QStringLiteral("mainButtonLevel"), QStringLiteral("Start")}});
        record.insert(QStringLiteral("box_image"), QStringLiteral("english"));
        record.insert(QStringLiteral("last_update"), QStringLiteral("s1"));
        // The deck goes to the server model and into local storage from one record, so both sides
        // start out the same.
        serverDecks.addDeck(record, cards);
        store(record);
        QJsonArray list;
        for (const QJsonObject &c : cards)
            list.append(c);
        // The same list is served under both paths, so one deck can be opened as a test and as a
        // study session.
        for (const QString &path : {QStringLiteral("/v1/test/start/"), QStringLiteral("/v1/test/study/")})
            server.on(QStringLiteral("GET"), path + ugid, FakeServer::Response::json({{"message", "Success"}, {"data", list}}));
    }
    // Opens the deck in the given mode and returns its module, or null if the host did not come
    // up. The pointer belongs to the page and must not be used once the host has closed.
    MainModule *open(const QString &mode, const QString &ugid = QStringLiteral("d1"))
    {
        DialogHandlerBox::Args a;
        a.type = QStringLiteral("main");
        a.mainButtonLevel = mode;
        a.boxUgid = ugid;
        a.boxTheme = QStringLiteral("english");
        a.onClose = [this] { ++closes; };
        DialogHandlerBox::open(screen, std::move(a));
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns nothing.
        EXPECT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
        auto *module = current() ? current()->content()->findChild<MainModule *>() : nullptr;
        EXPECT_NE(module, nullptr);
        return module;
    }
    // Waits for the view and does not just look once, since the cards have to be fetched before it
    // appears.
    bool showing(MainModule *m, MainModule::View v) const
    {
        return TestEnv::waitUntil([&] { return m->view() == v; });
    }
    // A key as the topmost page (or the sheet above it) receives it.
    void key(int k)
    {
        // Sent straight to the topmost page, whatever has the focus; the focus test below has its
        // own helper for that reason.
        QTest::keyClick(current(), Qt::Key(k));
        TestEnv::pump();
    }
    static void click(QWidget *w)
    {
        // A fatal failure here leaves only this helper, and the calling test goes on to its next
        // line.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // True once the screen the tests start from is on top again. A false result comes only after
    // the full wait has run out.
    bool hostGone() const
    {
        return TestEnv::waitUntil([&] { return current() && current()->content() == screen; });
    }
    QStringList events(const QString &deck = QStringLiteral("d1"))
    {
        // The server's record for the deck in the order of arrival, such as "answer:c1" for each
        // answer and "finish" for the end.
        return answers.deck(deck).events;
    }

    static QList<QJsonObject> threeCards()
    {
        return {card(QStringLiteral("c1"), QStringLiteral("d1"), 1, 0), card(QStringLiteral("c2"), QStringLiteral("d1"), 1, 5),
                card(QStringLiteral("c3"), QStringLiteral("d1"), 2, 0)};
    }

    // Fetched while the fixture is constructed, so this part is in the server model before SetUp()
    // and any request.
    TestAnswersPart &answers = model.use<TestAnswersPart>();
    int closes = 0;
};

} // namespace

TEST_F(MainModuleTest, ATestAnsweredByButtonKeysAndDragReachesTheServerOnceEachThenTheReportEndsIt)
{
    putDeck(QStringLiteral("d1"), threeCards());
    MainModule *m = open(QStringLiteral("Start"));
    ASSERT_TRUE(showing(m, MainModule::View::test));
    EXPECT_NE(m->swipeCard()->findChild<QWidget *>(QStringLiteral("swipeHint")), nullptr) << "the hint until the first swipe";

    click(m->findChild<JellyButton *>(QStringLiteral("knowButton")));
    // The next input must wait for the card to change, or it could land on the card that was just
    // answered.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return m->state()->currentIndex() == 1; }));
    EXPECT_EQ(m->swipeCard()->findChild<QWidget *>(QStringLiteral("swipeHint")), nullptr) << "never again after a swipe";
    // Left stands for not knowing the card; the second entry of `ops` below confirms it.
    key(Qt::Key_Left);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return m->state()->currentIndex() == 2; }));
    SwipeCard *card = m->swipeCard();
    // Drags from x 100 to x 300, which is 200 to the right, and lets go: enough to count as know
    // without a button or key.
    card->dragStart(QPointF(100, 100), QPointF(100, 100), 0);
    card->dragUpdate(QPointF(300, 100), 16);
    card->dragEnd(0.0);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return m->report() != nullptr; }, 8000));
    // Awaited apart from the report, because seeing the report does not prove that the last events
    // have arrived.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return events().size() == 4; }));
    EXPECT_EQ(events(), (QStringList{"answer:c1", "answer:c2", "answer:c3", "finish"}));
    QList<QString> ops;
    // The events name only the cards, so what was answered is read from the stored answers.
    for (const auto &a : answers.deck(QStringLiteral("d1")).answers)
        ops << a.op;
    EXPECT_EQ(ops, (QList<QString>{"know", "dontknow", "know"}));

    ReportDialog *report = m->report();
    EXPECT_EQ(report->values().total, 3);
    key(Qt::Key_Escape);
    // hostGone() has to run out its wait here, which gives a wrongly handled Escape the time to
    // close the session.
    EXPECT_FALSE(hostGone()) << "the report above the session keeps the keys";
    click(report->closeButton());
    ASSERT_TRUE(hostGone());
    EXPECT_EQ(closes, 1);
    TestEnv::pump(100);
    // Still three answers and one finish: closing the report sends nothing more.
    EXPECT_EQ(events().size(), 4);
}

TEST_F(MainModuleTest, KeysTurnAndSwipeATestCardButLeaveAnOptionsCardAlone)
{
    // The first card has choices on its back and the second is plain, so one deck shows both ways
    // the keys are handled.
    QList<QJsonObject> cards{card(QStringLiteral("c1"), QStringLiteral("d1"), 1, 0, side(QStringLiteral("Pick one")),
                                  options({"red", "green", "blue"}, 3)),
                             card(QStringLiteral("c2"), QStringLiteral("d1"), 1, 0)};
    putDeck(QStringLiteral("d1"), cards);
    MainModule *m = open(QStringLiteral("Continue"));
    ASSERT_TRUE(showing(m, MainModule::View::test));
    // A disabled card takes no swipe or flip; it can be answered only through its choices.
    EXPECT_FALSE(m->swipeCard()->isCardEnabled());
    EXPECT_EQ(m->swipeCard()->peekFace(), nullptr) << "no peek behind an options card";
    for (int k : {Qt::Key_Space, Qt::Key_Right, Qt::Key_Left})
        key(k);
    // Gives an answer sent by mistake the time to show up before the list is checked for being
    // empty.
    TestEnv::pump(100);
    EXPECT_TRUE(events().isEmpty());
    EXPECT_FALSE(m->swipeCard()->isFlipped());
    EXPECT_FALSE(m->swipeCard()->isBackMounted());

    // The third choice is right: a tap on it records know after 750 ms; a second tap nothing.
    auto *third = m->findChild<McqOptionRow *>(QStringLiteral("option_2"));
    click(third);
    auto *first = m->findChild<McqOptionRow *>(QStringLiteral("option_0"));
    // After a choice the rows may be gone or no longer tappable. If this one can still be tapped,
    // the tap must not add an answer.
    if (first && first->isTappable())
        click(first);
    // The limit of 3000 ms leaves ample room for the 750 ms the choice stays on show.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return m->state()->currentIndex() == 1; }, 3000));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return events().size() == 1; }));
    EXPECT_EQ(answers.deck(QStringLiteral("d1")).answers.value(0).op, QStringLiteral("know"));

    ASSERT_TRUE(m->swipeCard()->isCardEnabled());
    key(Qt::Key_Space);
    EXPECT_TRUE(m->swipeCard()->isFlipped()) << "the space bar turns a plain card";
    EXPECT_TRUE(m->state()->showingBack());
    key(Qt::Key_Right);
    // Two answers and the finish: the plain card was the last one, so its swipe also ends the
    // test.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return events().size() == 3; }, 8000));
    EXPECT_EQ(events().last(), QStringLiteral("finish"));
}

TEST_F(MainModuleTest, EscapeWaitsWhileASheetIsAboveTheSession)
{
    putDeck(QStringLiteral("d1"), threeCards());
    int tutors = 0;
    AiTutorDialog::Request asked;
    MainModule *m = open(QStringLiteral("Start"));
    ASSERT_TRUE(showing(m, MainModule::View::test));
    click(m->findChild<QWidget *>(QStringLiteral("aiTutorButton")));
    ASSERT_TRUE(waitForRoute(QStringLiteral("ai_tutor")));
    auto *title = current()->content()->findChild<QLabel *>(QStringLiteral("aiTutorTitle"));
    ASSERT_NE(title, nullptr) << "the AI room's sheet, not a stand-in";
    EXPECT_EQ(title->text(), QStringLiteral("AI Tutor"));
    // The sheet is now the topmost page, so key() delivers Escape to it and not to the session
    // below.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName))) << "Escape closed the sheet, not the session";
    EXPECT_EQ(closes, 0);

    // Replaces the sheet with a recorder that opens nothing, so the session stays on top and the
    // request itself can be looked at.
    AiTutorDialog::setOpener([&](QWidget *, AiTutorDialog::Request r) -> QCoro::Task<> {
        ++tutors;
        asked = r;
        co_return;
    });
    click(m->findChild<QWidget *>(QStringLiteral("aiTutorButton")));
    // Checked without waiting: the recorder never suspends, so it has run to its end when the
    // click returns.
    EXPECT_EQ(tutors, 1);
    EXPECT_EQ(asked.cardTop, side(QStringLiteral("Q c1")));
    EXPECT_EQ(asked.cardBottom, side(QStringLiteral("A c1")));
    EXPECT_EQ(asked.boxTheme, QStringLiteral("english"));
    // The recorder refers to local variables of this test and has to be removed before they go.
    AiTutorDialog::setOpener({});

    key(Qt::Key_Escape);
    ASSERT_TRUE(hostGone());
    EXPECT_EQ(closes, 1);
    // No card was answered, so the event list stays empty; a finish here would mark an abandoned
    // test as done.
    EXPECT_TRUE(events().isEmpty()) << "leaving early queues no finish";
}

TEST_F(MainModuleTest, StudyArrowsWalkTheCardsInARingAndACardSeenAgainShowsItsFaces)
{
    putDeck(QStringLiteral("d1"), threeCards());
    MainModule *m = open(QStringLiteral("Study"));
    ASSERT_TRUE(showing(m, MainModule::View::study));
    key(Qt::Key_Left);
    // The index wraps in both directions: with three cards, one before 0 is 2 and one after 2 is
    // 0.
    EXPECT_EQ(m->state()->currentIndex(), 2) << "left from the first shows the last";
    key(Qt::Key_Right);
    EXPECT_EQ(m->state()->currentIndex(), 0) << "right from the last shows the first";
    key(Qt::Key_Space);
    // Space acts on the card in view and must not page.
    EXPECT_EQ(m->state()->currentIndex(), 0);
    click(m->findChild<QWidget *>(QStringLiteral("studyNext")));
    EXPECT_EQ(m->state()->currentIndex(), 1);
    // Six is a front and a back for three cards: the one in view and one on either side of it.
    EXPECT_LE(m->builtFaces(), 6) << "study faces further than one card away are dropped";
    // The first card's faces were kept aside while its neighbour showed; back in view they show.
    const int builds = m->faceBuilds();
    key(Qt::Key_Left);
    ASSERT_EQ(m->state()->currentIndex(), 0);
    EXPECT_EQ(m->faceBuilds(), builds) << "a neighbour's faces are kept, not built again";
    for (const char *face : {"study_face_0_front", "study_face_0_back"}) {
        auto *w = m->findChild<QWidget *>(QLatin1String(face));
        ASSERT_NE(w, nullptr) << face;
        // Being found is not enough, because faces put aside still exist; they have to be shown
        // again as well.
        EXPECT_TRUE(w->isVisible()) << face;
    }
    key(Qt::Key_Escape);
    ASSERT_TRUE(hostGone());
    EXPECT_EQ(closes, 1);
}

// In right to left the cards are paged toward the left: "Next" sits on the left pointing left,
// and the left arrow key goes on.
TEST_F(MainModuleTest, InRightToLeftStudyPagesTowardTheLeft)
{
    // Set before the module is opened, so the page is laid out from right to left from the start.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("fa")));
    putDeck(QStringLiteral("d1"), threeCards());
    MainModule *m = open(QStringLiteral("Study"));
    ASSERT_TRUE(showing(m, MainModule::View::study));
    auto *next = m->findChild<StudyControlButton *>(QStringLiteral("studyNext"));
    auto *previous = m->findChild<StudyControlButton *>(QStringLiteral("studyPrevious"));
    ASSERT_TRUE(next && previous);
    // Both positions are mapped into the module, since each button's own coordinates start at zero
    // and could not be compared.
    EXPECT_LT(next->mapTo(m, QPoint()).x(), previous->mapTo(m, QPoint()).x());
    EXPECT_EQ(next->icon(), QStringLiteral("round/arrow_back")) << "the arrow points left";
    EXPECT_EQ(previous->icon(), QStringLiteral("round/arrow_forward"));
    key(Qt::Key_Left);
    // The mirror image of the left to right case, where Left from the first card goes to the last.
    EXPECT_EQ(m->state()->currentIndex(), 1) << "left goes on";
    key(Qt::Key_Right);
    EXPECT_EQ(m->state()->currentIndex(), 0) << "right goes back";
    key(Qt::Key_Right);
    EXPECT_EQ(m->state()->currentIndex(), 2) << "back from the first shows the last";
    // The provider is shared through AppState, so the language is put back when the test is done.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}

// Keys sent where a keyboard sends them, to the widget with the focus: after Right and Left
// the session still holds them, so Space does not press the host's back control. A control
// the learner tabs to shows a ring around it, and then Space presses that control.
TEST_F(MainModuleTest, TheSessionKeepsTheKeysAndATabbedControlShowsItsRing)
{
    putDeck(QStringLiteral("d1"), threeCards());
    MainModule *m = open(QStringLiteral("Study"));
    ASSERT_TRUE(showing(m, MainModule::View::study));
    // Looks up the focused widget for every key, because the key before may have moved the focus.
    auto press = [](int k) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key(k));
        TestEnv::pump();
    };
    press(Qt::Key_Right);
    EXPECT_EQ(m->state()->currentIndex(), 1);
    press(Qt::Key_Left);
    EXPECT_EQ(m->state()->currentIndex(), 0);
    press(Qt::Key_Space);
    // A press on the back control would close the page a little later, so that is given time
    // before `closes` is checked.
    TestEnv::pump(200);
    EXPECT_EQ(closes, 0) << "Space did not leave the session";
    ASSERT_EQ(current()->name(), QString::fromLatin1(DialogHandlerBox::kRouteName));
    EXPECT_EQ(QApplication::focusWidget(), m);
    auto *ring = current()->findChild<FocusRing *>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->target(), nullptr) << "the page itself shows no ring";

    auto *back = current()->content()->findChild<QAbstractButton *>(QStringLiteral("back"));
    ASSERT_NE(back, nullptr);
    // Stops at the back control or after 20 tabs, so a focus chain that never reaches it fails the
    // test and does not hang it.
    for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != back; ++tabs) {
        press(Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        // Tab has to leave the session widget and not come back to it before the back control is
        // reached.
        ASSERT_NE(focused, m);
        EXPECT_EQ(ring->target(), focused) << "each control the learner tabs to shows the ring";
        // The control is mapped into the page, where the ring's geometry is given, and the ring
        // must enclose all of it.
        EXPECT_TRUE(ring->geometry().contains(QRect(focused->mapTo(current(), QPoint(0, 0)), focused->size())));
    }
    // The loop may also have ended by running out of tabs, so the focus is checked once more
    // before Space is sent.
    ASSERT_EQ(QApplication::focusWidget(), back);
    press(Qt::Key_Space);
    ASSERT_TRUE(hostGone()) << "a control that shows its ring takes Space";
    EXPECT_EQ(closes, 1);
}

// The middle button names what a tap does: Show while the answer is out of sight, Hide once
// it is up, with the matching eye.
TEST_F(MainModuleTest, TheRevealButtonOffersWhatATapDoes)
{
    // The expected labels come from the English localisation itself, so rewording them does not
    // break the test.
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    putDeck(QStringLiteral("d1"), threeCards());
    MainModule *m = open(QStringLiteral("Study"));
    ASSERT_TRUE(showing(m, MainModule::View::study));
    auto *toggle = m->findChild<StudyControlButton *>(QStringLiteral("studyToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(m->panel()->answerVisible());
    EXPECT_EQ(toggle->text(), en->studyShow());
    EXPECT_EQ(toggle->icon(), QStringLiteral("round/visibility"));
    click(toggle);
    // The panel's value falls as the answer comes up. A threshold is used because it moves
    // gradually: below 0.25 counts as up, above 0.9 as down again.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return m->panel()->value() < 0.25; }));
    EXPECT_EQ(toggle->text(), en->studyHide());
    EXPECT_EQ(toggle->icon(), QStringLiteral("round/visibility_off"));
    // The same button works both ways, so its label and icon have to follow the panel and not the
    // number of taps.
    click(toggle);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return m->panel()->value() > 0.9; }));
    EXPECT_EQ(toggle->text(), en->studyShow());
}

TEST_F(MainModuleTest, ClosingDuringTheFlyOutKeepsTheAnswerAndCallsNothingLate)
{
    // With motion reduced there might be no fly-out to interrupt; here the card has to be in
    // flight when Escape comes.
    ReduceMotion::setOverride(false);
    putDeck(QStringLiteral("d1"), threeCards());
    MainModule *m = open(QStringLiteral("Start"));
    ASSERT_TRUE(showing(m, MainModule::View::test));
    // Turns null by itself when the module is deleted, so it can be tested where the plain pointer
    // could no longer be used.
    QPointer<MainModule> watched(m);
    m->swipeController()->swipe(true);
    // Confirms that the swipe is under way, since otherwise Escape would test an ordinary close.
    EXPECT_TRUE(m->swipeCard()->isCommitting());
    key(Qt::Key_Escape);
    ASSERT_TRUE(hostGone());
    EXPECT_EQ(closes, 1);
    // Time for the deferred deletion and for any callback of the fly-out, which would now reach a
    // module that is gone.
    TestEnv::pump(600);
    EXPECT_FALSE(watched);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return events().size() == 1; }));
    // The first wait ends with the first event; this one leaves room for an unwanted second.
    TestEnv::pump(300);
    EXPECT_EQ(events(), QStringList{"answer:c1"}) << "the answer went at commit; no advance, no finish after closing";
}

TEST_F(MainModuleTest, FromTheDecksTabThroughAWholeTestAndAStudyDeck)
{
    // Sync state and connection are set up before the tab is created, so it finds them when it
    // loads its decks.
    Preferences::instance().setBool("has_synced_before", true);
    setOnline(true);
    putDeck(QStringLiteral("d1"), threeCards());
    auto *tab = new HomeMainWidget([] {});
    // The push is started without waiting for its task; the wait for titles shows that the page is
    // up.
    RunTask::startTask(navigator()->push(new PageRoute(tab, QStringLiteral("screen"))));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !tab->list()->titles().isEmpty(); }, 8000));
    // The click goes to the list's viewport at the place the list reports for its first row.
    QTest::mouseClick(tab->list()->viewport(), Qt::LeftButton, {}, tab->list()->rowRect(0).center());
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
    auto *deckPage = qobject_cast<FieldBox *>(current()->content());
    ASSERT_NE(deckPage, nullptr);
    // The deck page fills in its main button later, so both the holder and the button inside it
    // have to be there.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return deckPage->mainButton() && deckPage->mainButton()->button(); }, 8000))
        << QJsonDocument(deckPage->deck()).toJson().toStdString();
    OnlineMainButton *main = deckPage->mainButton()->button();
    // Aimed at the middle of the drawn button, which need not be the middle of the widget.
    QTest::mouseClick(main, Qt::LeftButton, {}, main->buttonRect().center().toPoint());
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
    auto *m = current()->content()->findChild<MainModule *>();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(showing(m, MainModule::View::test)) << m->state()->mode().toStdString();
    for (int i = 0; i < 3; ++i) {
        // Waits for the index to reach i before looking up the button again, so a click never
        // counts for the card before.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return m->state()->currentIndex() == i && m->findChild<JellyButton *>(QStringLiteral("knowButton")); }));
        // The middle card is answered with the other button, so a whole test passes through both.
        click(m->findChild<JellyButton *>(i == 1 ? QStringLiteral("dontKnowButton") : QStringLiteral("knowButton")));
    }
    ASSERT_TRUE(TestEnv::waitUntil([&] { return m->report() != nullptr; }, 8000));
    click(m->report()->closeButton());
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));
    EXPECT_EQ(events(), (QStringList{"answer:c1", "answer:c2", "answer:c3", "finish"}));

    // The same deck studied: its cards walked with the controls and the answer raised.
    navigator()->pop();
    ASSERT_TRUE(waitForRoute(QStringLiteral("screen")));
    // Opened directly through the host, without the deck page. No onClose is given, so `closes` is
    // not touched.
    DialogHandlerBox::Args a;
    a.type = QStringLiteral("main");
    a.mainButtonLevel = QStringLiteral("Study");
    a.boxUgid = QStringLiteral("d1");
    a.boxTheme = QStringLiteral("english");
    DialogHandlerBox::open(tab, std::move(a));
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
    // The earlier pointer belonged to the host that has closed, so the module of the new one is
    // looked up.
    m = current()->content()->findChild<MainModule *>();
    ASSERT_TRUE(showing(m, MainModule::View::study));
    click(m->findChild<QWidget *>(QStringLiteral("studyToggle")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return m->panel()->value() < 0.25; }));
    EXPECT_TRUE(m->panel()->answerVisible());
    click(m->findChild<QWidget *>(QStringLiteral("studyNext")));
    EXPECT_EQ(m->state()->currentIndex(), 1);
    // Paging keeps the answer raised; nothing is waited for, so the panel must not first drop and
    // rise again.
    EXPECT_TRUE(m->panel()->answerVisible()) << "the next card's answer shows at once";
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitForRoute(QStringLiteral("screen")));
}

namespace {

// Adds a language code as parameter to the session fixture, so the layout test runs once for each
// reading direction.
class MainModuleDirectionTest : public MainModuleTest, public ::testing::WithParamInterface<const char *>
{
};

} // namespace

// On a phone a picture card's expand buttons stay clear of the swipe hint's arrows and its
// "Tap!", whichever way the language reads.
TEST_P(MainModuleDirectionTest, APictureCardsExpandButtonsStayClearOfTheSwipeHint)
{
    runTask(AppState::get<LocaleProvider>().setLocale(QString::fromLatin1(GetParam())));
    // Two hundred characters and a picture on one side, so that the text and the image each get an
    // expand button.
    const QString top = side(QString(200, QLatin1Char('x')), QStringLiteral("pic.png"));
    putDeck(QStringLiteral("d1"), {card(QStringLiteral("c1"), QStringLiteral("d1"), 1, 0, top), card(QStringLiteral("c2"), QStringLiteral("d1"), 1, 0)});
    MainModule *m = open(QStringLiteral("Start"));
    ASSERT_TRUE(showing(m, MainModule::View::test));
    TestEnv::pump(100);
    auto *hint = m->swipeCard()->findChild<SwipeHintOverlay *>();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->showsTap());
    // The two arrows and the "Tap!" make three. Checking the number first keeps the loop below
    // from passing over an empty list.
    ASSERT_EQ(hint->drawnAreas().size(), 3);
    // Brings a rectangle from a widget's own coordinates into those of the app window, where card,
    // buttons and hint can be compared.
    const auto inWindow = [this](QWidget *w, const QRectF &r) { return r.translated(w->mapTo(app.get(), QPoint())); };
    const QRectF card = inWindow(m->swipeCard(), m->swipeCard()->rect());
    int buttons = 0;
    for (const char *name : {"expandText", "expandImage"}) {
        SCOPED_TRACE(name);
        QWidget *button = nullptr;
        // Several widgets on the card may share the name, so the one that would show along with
        // the card is taken.
        for (QWidget *w : m->swipeCard()->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (w->isVisibleTo(m->swipeCard()))
                button = w;
        ASSERT_NE(button, nullptr);
        ++buttons;
        const QRectF at = inWindow(button, button->rect());
        EXPECT_TRUE(card.contains(at)) << "on the card";
        // Each drawn part is tested and not the overlay as a whole, since only the arrows and the
        // "Tap!" must be kept clear.
        for (const QRectF &part : hint->drawnAreas())
            EXPECT_FALSE(at.intersects(inWindow(hint, part))) << "clear of the hint part at " << part.x() << "," << part.y();
    }
    EXPECT_EQ(buttons, 2);
}

// English reads from left to right and Persian from right to left, which covers both layouts.
INSTANTIATE_TEST_SUITE_P(Directions, MainModuleDirectionTest, ::testing::Values("en", "fa"));
