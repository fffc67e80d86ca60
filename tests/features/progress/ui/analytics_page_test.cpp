// The analytics sheet on screen against the server model: the rings (grey and 0 % without
// answers, the share counted up, the slice under the pointer widened with its count), the
// cards with their verdicts and facts, the phone column against the two panes, the sidebar's
// glow, the empty state, right to left for Persian, and the chip's button that opens it all.
#include "features/progress/ui/analytics_page.h"

#include "features/progress/analytics_button_state.h"
#include "features/progress/analytics_page_state.h"
#include "features/progress/scientific_facts.h"
#include "features/progress/ui/analytics_diagram.h"
#include "features/progress/ui/analytics_icon_button.h"
#include "features/progress/ui/animated_pie_chart.h"
#include "features/progress/ui/progress_ui_install.h"
#include "server/model/progress_part.h"
#include "server/model/server_model.h"
#include "shell/shell_install.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "toolkit/named_modules.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "widgets/common/charts/chart_legend.h"
#include "widgets/common/charts/ring_chart.h"
#include "widgets/common/wrapped_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One stored answer with six questions in three pairs: day and night, bold on top and below,
// picture on top and below. Each value is a string holding the correct and the incorrect count.
// Day is right in 8 of 10 and night in 7 of 10, so day wins; the bold text wins below with 9 of 10
// against 3 of 10; the pictures tie at one half.
QJsonObject full()
{
    return {{"is_day", "[8, 2]"},         {"is_night", "[7, 3]"}, {"text_t_bold_gr", "[3, 7]"},
            {"text_b_bold_gr", "[9, 1]"}, {"img_t_gr", "[5, 5]"}, {"img_b_gr", "[1, 1]"}};
}

class AnalyticsPageTest : public SignedInServerTest
{
protected:
    // The session has to exist in the model before a page asks for analytics as this account.
    // Route animations are switched off so that a pushed or popped page doesn't have to be waited
    // for through a transition.
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        ShellInstall::install(StartValues{});
        Route::setAnimationsEnabled(false);
        model.addSession(tokenOf(kAccount), kAccount);
        ProgressPart &progress = model.use<ProgressPart>();
        // Three subjects cover three kinds of answer: complete, night only, and present with zero
        // counts. The tests also ask for "history", which is deliberately not stored here.
        progress.setSubjectAnalytics(kAccount, "biology", full());
        progress.setSubjectAnalytics(kAccount, "night", QJsonObject{{"is_night", "[0, 7]"}});
        progress.setSubjectAnalytics(kAccount, "zeros", QJsonObject{{"is_day", "[0, 0]"}, {"is_night", "[0, 0]"}});
    }
    // The window goes first, and with it the navigator and its pages, while the server they talk
    // to still stands. The animation switch is static and would otherwise stay off for the tests
    // that follow.
    void TearDown() override
    {
        window.reset();
        Route::setAnimationsEnabled(true);
        SignedInServerTest::TearDown();
    }
    // Builds a fresh window; the assignment destroys the previous one together with its navigator,
    // so pointers to earlier pages are dead after this call. The blank page at the bottom keeps
    // current() valid once a sheet has been popped. A failed assertion here leaves only this
    // method, and the caller goes on.
    void show(QSize size)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        navigator = new Navigator(window.get());
        navigator->resize(size);
        Navigator::setRoot(navigator);
        RunTask::startTask(navigator->push(new PageRoute(new QWidget, "blank")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Opens the sheet and waits for its load.
    AnalyticsPage *open(const QString &subject, QSize size, bool tablet, const QString &language = "en")
    {
        show(size);
        RunTask::startTask(showAnalyticsPage(navigator, tablet, language, subject, "Biology"));
        AnalyticsPage *page = nullptr;
        // The sheet counts as open once the top route holds the page and its state has stopped
        // loading. When the wait runs out, page may still be null, which is why the callers assert
        // it before use.
        EXPECT_TRUE(TestEnv::waitUntil([&] {
            Route *top = navigator->current();
            page = top ? top->findChild<AnalyticsPage *>() : nullptr;
            return page && !page->state()->isLoading();
        }));
        TestEnv::pump(50);
        return page;
    }
    // Searches the whole subtree by object name and type. A missing child gives null, and several
    // tests use just that to prove that a part is not shown.
    template<typename W = QWidget>
    static W *named(QWidget *in, const QString &name)
    {
        return in->findChild<W *>(name);
    }

    // Members are destroyed in reverse order, so the window would go before the model that answers
    // its requests, even without the reset in TearDown().
    ServerModel model{server};
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
};

} // namespace

TEST_F(AnalyticsPageTest, ARingShowsTheCorrectShareAndTheSliceUnderThePointerWidensWithItsCount)
{
    show({390, 844});
    struct Case {
        int correct, incorrect;
        const char *centre;
        int slices;
    };
    // 2 of 3 is 66.7 %, shown as 67%. No answers at all give 0% and a single slice, without a
    // division by zero. 0 of 7 also reads 0%, yet keeps two slices, so the slice count tells "all
    // wrong" from "never answered".
    for (const Case &c : {Case{0, 0, "0%", 1}, Case{2, 1, "67%", 2}, Case{0, 7, "0%", 2}}) {
        SCOPED_TRACE(c.centre);
        // The chart lives on the stack although the navigator is its parent. It is destroyed at
        // the end of the round and takes itself off the parent, so the window doesn't delete it a
        // second time.
        AnimatedPieChart pie(c.correct, c.incorrect, "Day", "Correct", "Incorrect", false, navigator);
        pie.resize(300, 260);
        pie.show();
        TestEnv::pump(50);
        EXPECT_EQ(pie.centreText(), QString::fromUtf8(c.centre));
        EXPECT_EQ(pie.ring()->spec().slices.size(), c.slices);
        ASSERT_EQ(pie.legend()->entries().size(), 2);
        EXPECT_EQ(pie.legend()->entries().at(0).value, QString::number(c.correct));
        EXPECT_EQ(pie.legend()->entries().at(1).value, QString::number(c.incorrect));
        EXPECT_EQ(pie.ring()->hoveredIndex(), -1) << "no badge before the first touch";
    }

    // Slice 0 is the correct share and slice 1 the incorrect one, in the order of the legend. With
    // 2 and 1, slice 1 covers a third of the ring and its badge must read 1, the count and not the
    // percentage.
    AnimatedPieChart pie(2, 1, "Day", "Correct", "Incorrect", false, navigator);
    pie.resize(300, 260);
    pie.show();
    TestEnv::pump(50);
    RingChart *ring = pie.ring();
    const QRectF area(ring->rect());
    const QPointF amber = RingChart::sliceMiddle(area, ring->spec(), 1);
    ring->hoverAt(amber);
    EXPECT_EQ(ring->hoveredIndex(), 1);
    EXPECT_EQ(ring->spec().slices.at(1).badge, QStringLiteral("1"));
    EXPECT_FALSE(RingChart::badgeRect(area, ring->spec(), 1, ring->font()).isEmpty());
    // The widened slice reaches beyond the others' rim.
    EXPECT_EQ(RingChart::sliceAt(area, ring->spec(), amber + (amber - area.center()) * 0.3, 1), 1);
    // The same point is tested twice: it lies 1.3 times as far from the centre as the middle of
    // slice 1. With slice 1 passed as the hovered one it is a hit; with -1 no slice is widened and
    // the point falls outside the ring.
    EXPECT_EQ(RingChart::sliceAt(area, ring->spec(), amber + (amber - area.center()) * 0.3, -1), -1);
    ring->hoverAt(area.center());
    EXPECT_EQ(ring->hoveredIndex(), -1) << "the hole is no slice";

    AnimatedPieChart empty(0, 0, "Night", "Correct", "Incorrect", false, navigator);
    empty.resize(300, 260);
    empty.show();
    // The grey ring does have a slice 0 to aim at, so this shows that the hover itself is refused,
    // not that the pointer missed.
    empty.ring()->hoverAt(RingChart::sliceMiddle(QRectF(empty.ring()->rect()), empty.ring()->spec(), 0));
    EXPECT_EQ(empty.ring()->hoveredIndex(), -1) << "the grey ring has nothing to point at";
}

TEST_F(AnalyticsPageTest, APhoneShowsTheCardsInAColumnWithTheirVerdictsAndFactsThatStay)
{
    // Records the bound of each draw and answers 0, which makes every drawn fact the first of its
    // list. That lets the test compare a fact by value and count the draws.
    QList<int> draws;
    ScientificFacts::setRandomSource([&](int bound) {
        draws << bound;
        return 0;
    });
    AnalyticsPage *page = open("biology", {390, 844}, false);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isTwoPane());
    const QList<AnalyticsDiagram *> cards = page->diagrams();
    // Six keys make three cards, one for each pair: time of day, bold text, picture.
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(named<WrappedText>(cards.at(0), "verdict")->text(), cards.at(0)->analysis().analysis);
    EXPECT_TRUE(cards.at(0)->analysis().analysis.startsWith("It seems you perform better during the day."));
    EXPECT_NE(named(cards.at(0), "tip"), nullptr);
    EXPECT_EQ(named(cards.at(1), "tip"), nullptr) << "only the time card gives a tip";
    EXPECT_EQ(cards.at(1)->analysis().performanceType, "bottomBold");
    // Both picture questions stand at one half, 5 of 10 and 1 of 2, so this also pins the result
    // of a tie: the front is named.
    EXPECT_EQ(cards.at(2)->analysis().performanceType, "frontImage");
    EXPECT_EQ(cards.at(0)->fact(), ScientificFacts::facts("dayNight", "day", "en").first());
    // The count is kept before the resize, one draw for each of the three cards. A card that was
    // rebuilt with a new fact would raise it above 3.
    const int drawn = int(draws.size());
    EXPECT_EQ(drawn, 3);
    // Resizing within the phone layout redraws, but draws no new fact.
    window->resize(400, 840);
    navigator->resize(400, 840);
    TestEnv::pump(100);
    EXPECT_EQ(draws.size(), drawn);
    EXPECT_EQ(named(page, "sidebar"), nullptr);

    // The way back closes the sheet.
    QTest::mouseClick(named<QAbstractButton>(page, "back"), Qt::LeftButton);
    // The blank page from show() is on top after the pop, so current() can be followed without a
    // null check.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !navigator->current()->findChild<AnalyticsPage *>(); }));
}

TEST_F(AnalyticsPageTest, ATabletWindowGetsTwoPanesAndASecondSidebarTapMovesTheGlow)
{
    struct Case {
        QSize size;
        bool twoPane;
    };
    // A tablet alone doesn't decide the layout. The wide window and the square one get two panes,
    // while the upright window of 820 by 1180 falls back to one column although the tablet flag is
    // set.
    for (const Case &c : {Case{{1180, 820}, true}, Case{{900, 900}, true}, Case{{820, 1180}, false}}) {
        AnalyticsPage *page = open("biology", c.size, true);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->isTwoPane(), c.twoPane) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(page->window()->findChild<QWidget *>("analyticsSheet")->width(), c.size.width()) << "full width on a tablet";
        // The height is cut to a whole number: a window 820 high gives a sheet of 779, one 1180
        // high gives 1121.
        EXPECT_EQ(page->window()->findChild<QWidget *>("analyticsSheet")->height(), int(c.size.height() * 0.95));
        navigator->pop();
        TestEnv::pump(50);
    }

    AnalyticsPage *page = open("biology", {1180, 820}, true);
    ASSERT_TRUE(page);
    EXPECT_EQ(named<QLabel>(page, "badgeCount")->text(), "3");
    auto *image = named<QAbstractButton>(page, "card:image");
    auto *bold = named<QAbstractButton>(page, "card:bold");
    ASSERT_TRUE(image && bold);
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_EQ(page->state()->highlighted(), "image");
    // The first glow is left to run for a while before the second tap. The state holds one
    // highlighted key at a time, so "bold" must replace "image" at once.
    QTest::qWait(300);
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_EQ(page->state()->highlighted(), "bold") << "the glow moves to the second card";
    // No further tap follows: the glow has to end by itself, also after it was moved.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return page->state()->highlighted().isEmpty(); }, 2000));
}

TEST_F(AnalyticsPageTest, AnEmptyAnswerShowsTheEmptyStateAndPersianRunsRightToLeft)
{
    struct Case {
        const char *subject;
        bool emptyText;
        int cards;
        const char *badge;
    };
    // The empty text belongs to a subject without any stored answer. Stored zeros show neither
    // that text nor a card, and an answer with only night counts still makes one card. The badge
    // follows the number of cards.
    for (const Case &c : {Case{"history", true, 0, "0"}, Case{"zeros", false, 0, "0"}, Case{"night", false, 1, "1"}}) {
        SCOPED_TRACE(c.subject);
        AnalyticsPage *page = open(c.subject, {1180, 820}, true, "fa");
        ASSERT_TRUE(page);
        EXPECT_EQ(named(page, "emptyText") != nullptr, c.emptyText);
        EXPECT_EQ(page->diagrams().size(), c.cards);
        EXPECT_EQ(named<QLabel>(page, "badgeCount")->text(), QString::fromUtf8(c.badge));
        EXPECT_EQ(page->layoutDirection(), Qt::RightToLeft);
        navigator->pop();
        TestEnv::pump(50);
    }
    // The counter-check for the direction: another language that is not English stays left to
    // right.
    AnalyticsPage *english = open("history", {390, 844}, false, "de");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->layoutDirection(), Qt::LeftToRight);
}

TEST_F(AnalyticsPageTest, TheChipsButtonShowsOnlyForASubjectWithAnswersAndOpensItsSheet)
{
    // Registers the module under its name; NamedModules::make() below relies on it to build the
    // button.
    ProgressUiInstall::install();
    show({390, 844});
    // A fixed server error for this one subject. The button must take a failed load like a subject
    // without answers and stay hidden.
    server.on("GET", "/v1/analytics/theme/broken", FakeServer::Response::json({{"message", "boom"}}, 500));
    struct Case {
        const char *subject;
        bool shows;
    };
    for (const Case &c : {Case{"biology", true}, Case{"zeros", false}, Case{"history", false}, Case{"broken", false}}) {
        QWidget *body = NamedModules::make("subjectAnalyticsButton",
                                           {navigator, {{"subjectKey", c.subject}, {"subjectTitle", "Biology"}, {"languageCode", "en"}, {"size", 17}}, {}, {}, {}});
        auto *button = qobject_cast<AnalyticsIconButton *>(body);
        ASSERT_TRUE(button);
        // Visibility means something only after the load has ended; a button that is hidden while
        // loading would otherwise pass the three hidden cases too early.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !button->state()->isLoading(); })) << c.subject;
        // Qt reports a widget as visible only when its ancestors are shown too, which is why
        // show() ran before the buttons were made.
        EXPECT_EQ(button->isVisible(), c.shows) << c.subject;
        if (c.shows) {
            EXPECT_EQ(button->iconColor(), QColor(0xFF6C63FF));
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_TRUE(TestEnv::waitUntil([&] { return navigator->current()->findChild<AnalyticsPage *>() != nullptr; }));
            navigator->pop();
            TestEnv::pump(50);
        }
        // Each round removes its own button, so the next one starts without a leftover in the same
        // window.
        delete body;
    }
}

// Pictures of the sheet for a person to look at; written only when a folder is given.
TEST_F(AnalyticsPageTest, ScreenshotsOfTheSheet)
{
    const QString dir = Screenshots::folder("analytics");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    struct Shot {
        const char *subject;
        QSize size;
        bool tablet;
        const char *language;
    };
    const Shot shots[] = {{"biology", {390, 844}, false, "en"}, {"biology", {1180, 820}, true, "en"},
                          {"biology", {1440, 900}, true, "fa"}, {"history", {390, 844}, false, "en"}};
    for (const Shot &s : shots) {
        open(s.subject, s.size, s.tablet, s.language);
        // A much longer pump than in the tests above, so that what still moves on the sheet comes
        // to rest before the picture is taken.
        TestEnv::pump(1500);
        // The two texts are filled in together and the sizes after them, giving for example
        // Screenshot_analytics_biology_en_390x844.png.
        window->grab().save(dir + QStringLiteral("/Screenshot_analytics_%1_%2_%3x%4.png").arg(s.subject, s.language).arg(s.size.width()).arg(s.size.height()));
        navigator->pop();
        TestEnv::pump(50);
    }
}
