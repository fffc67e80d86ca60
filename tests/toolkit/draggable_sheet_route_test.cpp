// A sheet the learner drags by its handle: where it opens, where a pull leaves it, and when a
// pull or a flick sends it away.
#include "toolkit/draggable_sheet_route.h"
#include "toolkit/navigator.h"
#include "toolkit/sheet_drag_handle.h"

#include "support/pointer_drag.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Shares of the window height, in order: the least, the one the sheet opens at, and the greatest.
// With a window 1000 px high they read directly as 400, 750 and 920 px.
constexpr SheetExtent kExtent{0.40, 0.75, 0.92};
constexpr int kWindowHeight = 1000;

// One row of the table below. `name` becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct PullCase {
    const char *name;
    bool dismissible;
    // The pulls, one after another, in pixels downward.
    std::vector<int> pulls;
    PointerDrag::Pace pace;
    // The sheet's height after the last pull; 0: it went without a result.
    int height;
};

class DraggableSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Route::setAnimationsEnabled(false);
        window.resize(800, kWindowHeight);
        navigator = new Navigator(&window);
        // The navigator is in no layout, so it follows the window's size only when resized by
        // hand.
        navigator->resize(window.size());
        RunTask::startTask(navigator->push(new PageRoute(new QLabel(QStringLiteral("home")), QStringLiteral("home"))));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Deleted while the window still lives, which also takes it off the window's child list,
        // so it is not deleted twice. The pump then runs the events this leaves behind.
        delete navigator;
        TestEnv::pump();
    }

    // Builds the sheet's content and passes the handle out, since the pulls are aimed at it. The
    // handle is a child of the content and lives no longer than it.
    QWidget *sheet(SheetDragHandle **handle)
    {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        *handle = new SheetDragHandle(Qt::gray, content);
        column->addWidget(*handle);
        column->addWidget(new QLabel(QStringLiteral("Cloud Files")));
        column->addStretch(1);
        return content;
    }

    QWidget window;
    Navigator *navigator = nullptr;
};

class DraggableSheetPullTest : public DraggableSheetTest, public ::testing::WithParamInterface<PullCase>
{
};

std::string caseName(const ::testing::TestParamInfo<PullCase> &info)
{
    return info.param.name;
}

} // namespace

TEST_P(DraggableSheetPullTest, APullLeavesTheSheetWithinItsExtentOrSendsItAway)
{
    const PullCase c = GetParam();
    SheetDragHandle *handle = nullptr;
    QWidget *content = sheet(&handle);
    SheetOptions options;
    options.isDismissible = c.dismissible;
    auto outcome = RunTask::startTask(showDraggableSheet(navigator, content, kExtent, options));
    TestEnv::pump();
    EXPECT_EQ(content->height(), 750) << "opens at its first share of the window";
    // QRect's `bottom` is top plus height minus one, so the lowest row of a 1000 px window is 999.
    EXPECT_EQ(content->geometry().bottom(), kWindowHeight - 1) << "on the bottom edge";

    for (int pull : c.pulls)
        PointerDrag::vertical(handle, pull, c.pace);
    TestEnv::pump();
    // The sheet has gone, so `content` must not be touched here. The task finishes with an invalid
    // value, and the home page is the one route left.
    if (c.height == 0) {
        ASSERT_TRUE(outcome->done);
        ASSERT_TRUE(outcome->value.has_value());
        EXPECT_FALSE(outcome->value->isValid()) << "dragged away: no result";
        EXPECT_EQ(navigator->routes().size(), 1);
        return;
    }
    EXPECT_FALSE(outcome->done);
    EXPECT_EQ(content->height(), c.height);
    EXPECT_EQ(content->geometry().bottom(), kWindowHeight - 1);
}

// Heights start at 750 and a downward pull subtracts. Up 600 would be 1350 and stops at 920; down
// 300 then up 100 gives 550. Down 450 leaves 300, under the least 400 but above half of it, so it
// returns to 400; down 600 leaves 150, under 200, and closes. A flick of 60 down closes at 690 by
// speed alone. A sheet that is not dismissible stops at 400 or stays at 690 instead.
INSTANTIATE_TEST_SUITE_P(
    Pulls, DraggableSheetPullTest,
    ::testing::Values(PullCase{"UpPastTheTopStopsAtTheGreatestShare", true, {-600}, PointerDrag::kSlow, 920},
                      PullCase{"DownStaysWhereItIsLetGo", true, {150}, PointerDrag::kSlow, 600},
                      PullCase{"UpAgainAfterADownPull", true, {300, -100}, PointerDrag::kSlow, 550},
                      PullCase{"JustBelowTheLeastShareComesBackToIt", true, {450}, PointerDrag::kSlow, 400},
                      PullCase{"BelowHalfTheLeastShareSendsItAway", true, {600}, PointerDrag::kSlow, 0},
                      PullCase{"AQuickFlickDownSendsItAway", true, {60}, PointerDrag::kFling, 0},
                      PullCase{"AQuickFlickUpKeepsIt", true, {-60}, PointerDrag::kFling, 810},
                      PullCase{"ASheetThatMustStayStopsAtItsLeastShare", false, {700}, PointerDrag::kSlow, 400},
                      PullCase{"ASheetThatMustStayOutlivesAFlick", false, {60}, PointerDrag::kFling, 690}),
    caseName);

TEST_F(DraggableSheetTest, TheSheetKeepsItsShareWhenTheWindowChangesHeight)
{
    SheetDragHandle *handle = nullptr;
    QWidget *content = sheet(&handle);
    RunTask::startTask(showDraggableSheet(navigator, content, kExtent));
    TestEnv::pump();
    // Takes the sheet from 750 to 500, half the window and none of the preset shares. At a window
    // height of 600 a kept share gives 300, while returning to the opening share would give 450.
    PointerDrag::vertical(handle, 250);
    ASSERT_EQ(content->height(), 500);
    window.resize(800, 600);
    navigator->resize(window.size());
    TestEnv::pump();
    EXPECT_EQ(content->height(), 300) << "still half the window";
    EXPECT_EQ(content->geometry().bottom(), 599);
}
