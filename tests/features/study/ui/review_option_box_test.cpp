/*
 * Checks the review setup screen: where its cards come from, how the category tiles count them,
 * what a selection hands to the player, and how the time slider and the start button behave. Each
 * test first stores a deck and, where needed, cards on the test server, then calls open(), which
 * goes in by the named route and waits until loading is over. Order matters here, because the
 * screen reads the deck and refreshes its cards while it opens. Server requests are counted from
 * the server's log, which tells a refresh from a fall back to local cards.
 */
#include "features/study/ui/review_option_box.h"

#include "features/study/ui/animated_start_button.h"
#include "features/study/ui/review_module.h"
#include "features/study/ui/study_screens_fixture.h"
#include "platform/preferences.h"
#include "utils/app_state.h"
#include "providers/locale.h"
#include "services/session_cleanup.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/named_routes.h"
#include "utils/idle_gate.h"

#include <QJsonArray>
#include <QSlider>
#include <QToolButton>

namespace {

class ReviewOptionBoxTest : public StudyScreensTest
{
protected:
    // Enters by route name and arguments, so the host page builds the box. Returns null if the
    // route does not appear or holds no such box, which is why callers assert on it. The tiles'
    // counts are worth reading only after isLoading() has turned false.
    ReviewOptionBox *open(const QString &ugid = QStringLiteral("d1"))
    {
        RunTask::startTask(NamedRoutes::push(screen, QStringLiteral("deck_module_host"),
                                             {{QStringLiteral("type"), QStringLiteral("review")}, {QStringLiteral("boxUgid"), ugid},
                                              {QStringLiteral("boxTheme"), QStringLiteral("english")}}));
        if (!waitForRoute(QStringLiteral("deck_module_host")))
            return nullptr;
        auto *box = current()->findChild<ReviewOptionBox *>();
        if (box)
            EXPECT_TRUE(TestEnv::waitUntil([&] { return !box->isLoading(); }));
        return box;
    }
    // Reads the count off each category's tile into a map by key, so that one comparison covers
    // all the categories, the empty ones included.
    static QMap<QString, int> shownCounts(ReviewOptionBox *box)
    {
        QMap<QString, int> out;
        for (const auto &c : ReviewCategories::all())
            out.insert(c.key, box->tile(c.key)->count());
        return out;
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Matches on the path's start, so a request for the cards of any deck counts, not just one for
    // "d1".
    int cardListRequests() const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.startsWith(QStringLiteral("/v1/card/list/")) ? 1 : 0;
        return n;
    }
    void serverCards(const QList<QJsonObject> &cards)
    {
        serverDecks.addDeck(QJsonObject{{QStringLiteral("box_ugid"), QStringLiteral("d1")}}, cards);
    }
};

} // namespace

TEST_F(ReviewOptionBoxTest, OnlineTheServersCardsReplaceTheLocalOnesAndTheTilesCountThem)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Words"), QJsonArray{1, 2, 3, 4, 5}));
    runTask(DatabaseService::instance().replaceCardsForBox(QStringLiteral("d1"), {card("old", "d1", 1, 0)}));
    // The last two numbers are the card's level and its failures. Levels 0, 1, 2, 6 and 1 give one
    // library card, two new ones, one in learning and one in long-term memory. Failures of 4, 7
    // and 11 put three cards in the first failure tile, two in the second and one in the third. A
    // card can thus be in a level tile and in several failure tiles, and the counts add up to 11
    // for five cards.
    serverCards({card("c1", "d1", 0, 0), card("c2", "d1", 1, 4), card("c3", "d1", 2, 7), card("c4", "d1", 6, 11), card("c5", "d1", 1, 0)});
    ReviewOptionBox *box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(cardListRequests(), 1);
    const QMap<QString, int> expected{{"fromlibrary", 1},      {"newOrChallenging", 2}, {"learningProgress", 1}, {"gettingConfident", 0},
                                      {"nearMastery", 0},      {"mastered", 0},         {"longTermMemory", 1},   {"failedThreeTimes", 3},
                                      {"failedSixTimes", 2},   {"failedTenTimes", 1}};
    EXPECT_EQ(shownCounts(box), expected);
    const QList<QJsonObject> local = runTask(DatabaseService::instance().getCardsForBox(QStringLiteral("d1")));
    EXPECT_EQ(local.size(), 5) << "the server's list replaced the local one";
    EXPECT_TRUE(box->tile(QStringLiteral("gettingConfident"))->isDimmed());
}

TEST_F(ReviewOptionBoxTest, WithoutTheServerTheLocalCardsAreUsed)
{
    struct Case {
        const char *what;
        bool online;
        int status; // of the card list
        QJsonObject data;
        bool otherAccount; // the local data is not this account's
        int requests;
        bool toast;
    };
    const QJsonObject fresh = card("s1", "d1", 3, 0);
    // Every case must end with the same two local cards. The server's "s1" has level 3, so if it
    // were written it would empty both tiles checked below. The cases differ in whether a request
    // goes out at all, and only the failed request shows a toast.
    const Case cases[] = {
        {"offline", false, 200, {}, false, 0, false},
        {"a failed refresh", true, 500, {}, false, 1, true},
        {"a reply without cardsList", true, 200, {}, false, 1, false},
        // The refresh reads the list strictly and writes only this account's data.
        {"a list with an element that is not a record", true, 200, {{"cardsList", QJsonArray{fresh, 7}}}, false, 1, false},
        {"another account's local data", true, 200, {{"cardsList", QJsonArray{fresh}}}, true, 0, false},
    };
    for (const Case &c : cases) {
        // The log would otherwise carry the requests of the cases before, and the count per case
        // would be wrong.
        server.clearLog();
        store(deck(QStringLiteral("d1"), QStringLiteral("Words")));
        runTask(DatabaseService::instance().replaceCardsForBox(QStringLiteral("d1"), {card("l1", "d1", 1, 0), card("l2", "d1", 0, 0)}));
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/d1"),
                  FakeServer::Response::json({{QStringLiteral("data"), c.data}}, c.status));
        // Names the account that owns the local data. When it is not the signed-in one, the
        // refresh is skipped before any request, though the cards already stored are still
        // counted.
        Preferences::instance().setString(SessionCleanupService::kOwnerKey, c.otherAccount ? QStringLiteral("someone-else") : TestSession::kAccount);
        setOnline(c.online);
        // Set up before the screen opens, since a failed refresh reports itself during loading.
        RecordingToasts toasts;
        ReviewOptionBox *box = open();
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(cardListRequests(), c.requests) << c.what;
        EXPECT_EQ(box->tile(QStringLiteral("newOrChallenging"))->count(), 1) << c.what;
        EXPECT_EQ(box->tile(QStringLiteral("fromlibrary"))->count(), 1) << c.what;
        EXPECT_EQ(!toasts.shown.isEmpty(), c.toast) << c.what;
        navigator()->pop();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));
    }
}

TEST_F(ReviewOptionBoxTest, AMissingDeckShowsTenEmptyTilesAndAsksNoServer)
{
    // No deck of this name is stored, so loading ends without a record and without a request, even
    // though the app has not been set offline.
    ReviewOptionBox *box = open(QStringLiteral("nowhere"));
    ASSERT_NE(box, nullptr);
    for (const auto &c : ReviewCategories::all()) {
        EXPECT_EQ(box->tile(c.key)->count(), 0);
        EXPECT_TRUE(box->tile(c.key)->isDimmed());
    }
    click(box->tile(QStringLiteral("fromlibrary")));
    EXPECT_TRUE(box->selected().isEmpty()) << "a dimmed tile ignores taps";
    EXPECT_FALSE(box->startButton()->isEnabledState());
    EXPECT_EQ(cardListRequests(), 0);
}

TEST_F(ReviewOptionBoxTest, StartIsEnabledOnlyWhenTheSelectionPicksCardsAndHandsThemOver)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Words"), QJsonArray{1, 2, 3}));
    // Card a has level 1 and 5 failures, b has level 2 and c has level 5. So a falls in two of the
    // categories tapped below, b in one, and c in none of them.
    serverCards({card("a", "d1", 1, 5), card("b", "d1", 2, 0), card("c", "d1", 5, 0)});
    ReviewOptionBox *box = open();
    ASSERT_NE(box, nullptr);
    RecordingToasts toasts;
    // Called directly, because the start button is not enabled while nothing is selected and the
    // message would otherwise be hard to reach.
    box->_handleStartReview();
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("Please select at least one category with cards.")});
    EXPECT_FALSE(box->startButton()->isEnabledState()) << "nothing selected";
    EXPECT_TRUE(box->tile(QStringLiteral("mastered"))->isDimmed()) << "three bounds close no fifth level";

    const int lightBefore = count(Haptics::Kind::light);
    click(box->tile(QStringLiteral("learningProgress")));
    EXPECT_EQ(count(Haptics::Kind::light), lightBefore + 1);
    EXPECT_TRUE(box->startButton()->isEnabledState()) << "a level with its bounds picks what it counts";
    click(box->tile(QStringLiteral("newOrChallenging")));
    click(box->tile(QStringLiteral("failedThreeTimes")));
    // Learning gives b, new gives a, and the failure tile gives a once more: three hits, two
    // cards.
    EXPECT_EQ(box->pickedCards().size(), 2) << "the card in two categories goes once";

    EXPECT_EQ(box->timeText(), QStringLiteral("Time per card: 8 seconds"));
    QStringList handed;
    int seconds = 0;
    // Takes the place of opening the player and writes down what it is given: the deck first, then
    // each card in the order received.
    ReviewOptionBox::setStartHandler([&](QWidget *, const QString &ugid, const QString &, const QList<QJsonObject> &cards, int s) {
        handed << ugid;
        for (const QJsonObject &c : cards)
            handed << c.value(QStringLiteral("card_ugid")).toString();
        seconds = s;
    });
    click(box->startButton());
    // a comes before b although b's category was tapped first, so the cards keep the list's order
    // and not that of the taps.
    EXPECT_EQ(handed, (QStringList{QStringLiteral("d1"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(seconds, 8) << "the untouched slider hands 8";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; })) << "the setup closed its page";
}

// In right to left the time slider fills from the right, where its shortest time lies, and the
// time and the tiles' counts are in the language's digits.
TEST_F(ReviewOptionBoxTest, InRightToLeftTheTimeSliderFillsFromTheRightAndNumbersAreTheLanguages)
{
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("fa")));
    store(deck(QStringLiteral("d1"), QStringLiteral("Words"), QJsonArray{1, 2, 3}));
    serverCards({card("a", "d1", 1, 5), card("b", "d1", 2, 0)});
    ReviewOptionBox *box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->timeText(), QStringLiteral("زمان هر کارت: ۸ ثانیه"));
    // Lets pending layout and paint work run before the slider is grabbed, as the probes depend on
    // its final width.
    TestEnv::pump();
    QSlider *slider = box->slider();
    const QImage image = slider->grab().toImage();
    // Tells the fill by colour: strong green and blue with little red. A white or grey track fails
    // on red, a dark one on green and blue.
    const auto teal = [&](int x) {
        const QColor c = image.pixelColor(x, slider->height() / 2);
        return c.green() > 180 && c.blue() > 180 && c.red() < 150;
    };
    // At 8 seconds the handle is close to the shortest time, so only a short stretch at the right
    // is filled and the middle is already bare.
    EXPECT_TRUE(teal(slider->width() - 4)) << "filled at the right, the start";
    EXPECT_FALSE(teal(slider->width() / 2)) << "bare past the handle";
    EXPECT_FALSE(teal(4));
    // The locale belongs to the app's shared state, so English is put back for the tests that
    // follow.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}

TEST_F(ReviewOptionBoxTest, StartingOpensThePlayerOverTheDeckScreen)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Words")));
    serverCards({card("a", "d1", 1, 0)});
    ReviewOptionBox *box = open();
    ASSERT_NE(box, nullptr);
    click(box->tile(QStringLiteral("newOrChallenging")));
    click(box->startButton());
    ASSERT_TRUE(waitForRoute(QStringLiteral("review_player")));
    // The setup page is no longer on the stack, so closing the player returns straight to the
    // screen that opened it.
    EXPECT_EQ(routeNames(), (QStringList{QStringLiteral("blank"), QStringLiteral("review_player")}));
    auto *player = current()->findChild<ReviewModule *>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->count(), 1);
    navigator()->pop();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));
}

TEST_F(ReviewOptionBoxTest, TheSliderSnapsToStopsOfThreeAndEightIsNotChosenAgain)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Words")));
    ReviewOptionBox *box = open();
    ASSERT_NE(box, nullptr);
    struct Case {
        double moveTo;
        int shown;
    };
    // Values go to the nearest multiple of three: 7.4 / 3 is about 2.5 but just under it, so 6; 31
    // gives 30. The starting 8 is no stop itself, and once the slider has been moved, asking for 8
    // gives 9.
    const Case cases[] = {{8.4, 9}, {60, 60}, {3, 3}, {7.4, 6}, {8, 9}, {31, 30}};
    for (const Case &c : cases) {
        box->setSliderSeconds(c.moveTo);
        EXPECT_EQ(box->handedSeconds(), c.shown) << c.moveTo;
        EXPECT_EQ(box->timeText(), QStringLiteral("Time per card: %1 seconds").arg(c.shown));
    }
    // One key step is a whole stop: from 30, left by the last case, to 33.
    QTest::keyClick(box->slider(), Qt::Key_Right);
    EXPECT_EQ(box->handedSeconds(), 33);
}

TEST_F(ReviewOptionBoxTest, TheBackControlClosesOnlyTheSetup)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Words")));
    ReviewOptionBox *box = open();
    ASSERT_NE(box, nullptr);
    auto *back = box->findChild<QToolButton *>(QStringLiteral("back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), QStringLiteral("Back"));
    click(back);
    // The pop takes effect later, not within the click, so the stack is read only after the base
    // screen is current again.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("blank")});
}

TEST_F(ReviewOptionBoxTest, TheGlowSettlesWhileIdleAndPulsesAgainOnInput)
{
    // Created before the screen, so the idle check can be run forward by hand without a real wait.
    FakeClock clock;
    store(deck(QStringLiteral("d1"), QStringLiteral("Words")));
    serverCards({card("a", "d1", 1, 0)});
    ReviewOptionBox *box = open();
    ASSERT_NE(box, nullptr);
    AnimatedStartButton *button = box->startButton();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return button->controller()->isAnimating(); })) << "it pulses while active";
    // Marks input now, so the idle time starts from a known point; two check periods without more
    // input then make the gate inactive.
    IdleGate::poke();
    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    // Both conditions are needed: a stopped controller alone could leave the glow frozen halfway,
    // and a pulse of 0.0 alone could be one moment of a running cycle.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return button->pulse() == 0.0 && !button->controller()->isAnimating(); }, 2000))
        << "settled to rest";
    IdleGate::poke();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return button->controller()->isAnimating(); })) << "the pulse is back";
}
