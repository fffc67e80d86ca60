/*
 * Shows bottom sheets and dialogs on a real navigator and checks how they close, where they stand
 * and where the focus may go. Showing one returns a task that finishes when its route is popped,
 * carrying the popped value, or an empty QVariant after a dismissal. A fixture builds a window
 * with a navigator and a home page below the modal; a parameterised test runs sheet and dialog
 * through both ways of dismissing.
 */
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"

#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A panel with one button that closes its route with "chosen".
QWidget *panel(QPushButton **button)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(QStringLiteral("Sort by")));
    *button = new QPushButton(QStringLiteral("Name"));
    layout->addWidget(*button);
    // The click handler runs long after this function has returned, so it captures the button
    // itself and not the caller's pointer variable. It looks up the navigator at the click,
    // because the panel has no parent yet when it is built.
    QPushButton *b = *button;
    QObject::connect(b, &QPushButton::clicked, b, [b] { Navigator::of(b)->pop(QStringLiteral("chosen")); });
    // The sheet's height is checked against this number further down.
    w->setFixedHeight(160);
    return w;
}

enum class Kind { sheet, dialog };

QCoro::Task<QVariant> show(Kind kind, QWidget *context, QWidget *content, bool dismissible)
{
    if (kind == Kind::sheet) {
        SheetOptions options;
        options.isDismissible = dismissible;
        return showModalBottomSheet(context, content, options);
    }
    DialogOptions options;
    options.barrierDismissible = dismissible;
    return showAppDialog(context, content, options);
}

class ModalRouteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without transitions a route's geometry and result can be checked right after it opens or
        // closes.
        Route::setAnimationsEnabled(false);
        window.resize(800, 700);
        navigator = new Navigator(&window);
        navigator->resize(window.size());
        // Calls with a null context find their navigator through this root.
        Navigator::setRoot(navigator);
        auto *home = new QLabel(QStringLiteral("home"));
        RunTask::startTask(navigator->push(new PageRoute(home, QStringLiteral("home"))));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Deleting a child takes it off its parent's list, so the window will not delete it a
        // second time. The pump then handles what the deletion left in the event queue.
        delete navigator;
        TestEnv::pump();
    }

    Route *top() const { return navigator->current(); }

    QWidget window;
    Navigator *navigator = nullptr;
};

struct DismissCase {
    Kind kind;
    bool byEscape;
};

std::string caseName(const ::testing::TestParamInfo<DismissCase> &info)
{
    // Test names may hold only letters, digits and underscores and must differ: a dialog with
    // byEscape set becomes DialogByEscape.
    return std::string(info.param.kind == Kind::sheet ? "Sheet" : "Dialog") + (info.param.byEscape ? "ByEscape" : "ByScrim");
}

class ModalDismissTest : public ModalRouteTest, public ::testing::WithParamInterface<DismissCase>
{
};

} // namespace

TEST_P(ModalDismissTest, DismissingReturnsNoResultWhenAllowedAndNothingHappensOtherwise)
{
    const DismissCase c = GetParam();
    // Both passes share one navigator, so each has to end with the home route alone, as the last
    // check in the loop makes sure.
    for (bool dismissible : {true, false}) {
        QPushButton *button = nullptr;
        auto outcome = RunTask::startTask(show(c.kind, navigator->current()->content(), panel(&button), dismissible));
        auto *route = qobject_cast<ModalRoute *>(top());
        ASSERT_TRUE(route);
        EXPECT_TRUE(navigator->routes().first()->isVisible()) << "the screen below shows through the scrim";

        if (c.byEscape) {
            // The key goes to the button inside the panel, not to the route, so it has to find its
            // way up from there.
            QTest::keyClick(button, Qt::Key_Escape);
        } else {
            // Near the top edge is scrim: a sheet 160 high at the bottom of a window 700 high
            // begins at y 540.
            QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(route->width() / 2, 5));
        }
        TestEnv::pump();
        if (dismissible) {
            ASSERT_TRUE(outcome->done);
            EXPECT_EQ(outcome->value, QVariant()) << "dismissed without a result";
        } else {
            EXPECT_FALSE(outcome->done);
            EXPECT_EQ(top(), route);
            // The refused dismissal must leave the route working, so its own button still closes
            // it with a result.
            QTest::mouseClick(button, Qt::LeftButton);
            TestEnv::pump();
            ASSERT_TRUE(outcome->done);
            EXPECT_EQ(outcome->value, QVariant(QStringLiteral("chosen")));
        }
        EXPECT_EQ(navigator->routes().size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Modal, ModalDismissTest,
                         ::testing::Values(DismissCase{Kind::sheet, false}, DismissCase{Kind::sheet, true},
                                           DismissCase{Kind::dialog, false}, DismissCase{Kind::dialog, true}),
                         caseName);

TEST_F(ModalRouteTest, PressInsideTheSheetKeepsItAndItsButtonReturnsTheResult)
{
    QPushButton *button = nullptr;
    auto outcome = RunTask::startTask(showModalBottomSheet(nullptr, panel(&button)));
    auto *route = qobject_cast<BottomSheetRoute *>(top());
    ASSERT_TRUE(route) << "a null context shows on the root navigator";
    Q_UNUSED(route);
    QWidget *sheet = button->parentWidget();
    // A mouse event that a widget ignores goes on to its parent, so a press on the bare sheet
    // could otherwise count as one on the scrim.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 4));
    TestEnv::pump();
    EXPECT_FALSE(outcome->done);

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(RunTask::waitFor(outcome));
    EXPECT_EQ(outcome->value, QVariant(QStringLiteral("chosen")));
}

TEST_F(ModalRouteTest, SheetStandsOnTheBottomEdgeCentredAndAtMostItsMaximumWidth)
{
    QPushButton *button = nullptr;
    RunTask::startTask(showModalBottomSheet(navigator, panel(&button)));
    QWidget *sheet = button->parentWidget();
    const QRect r = sheet->geometry();
    // The window is 800 wide and the sheet stops at 640, which leaves (800 - 640) / 2 = 80 on
    // either side. QRect::bottom() is the last row inside the rectangle, hence the height minus
    // one below.
    EXPECT_EQ(r.width(), 640);
    EXPECT_EQ(r.left(), 80);
    EXPECT_EQ(r.bottom(), window.height() - 1);
    EXPECT_EQ(r.height(), 160);
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(ModalRouteTest, TabStaysInsideTheDialog)
{
    auto *belowButton = new QPushButton(QStringLiteral("below"), navigator->current()->content());
    // A child added to a widget that is already visible stays hidden until shown, and a hidden
    // button could never take the focus.
    belowButton->show();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *a = new QPushButton(QStringLiteral("Cancel"));
    auto *b = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(a);
    layout->addWidget(b);
    RunTask::startTask(showAppDialog(nullptr, content));
    // QApplication::focusWidget() is null while no window of the application is active, and the
    // loop sends its keys there.
    QApplication::setActiveWindow(&window);
    a->setFocus();
    // Four presses on two buttons step past the last one, where the focus could escape to the page
    // below.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), belowButton);
    }
}
