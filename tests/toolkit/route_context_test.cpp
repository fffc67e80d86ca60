/*
 * Checks two helpers that start from a widget inside a page: one closes the route holding it, the
 * other gives a rectangle for sharing in window coordinates. The fixture shows a window with a
 * navigator filling it, push adds a page and hands back the label inside, and names lists the
 * routes left.
 */
#include "toolkit/route_context.h"

#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include "support/run_task.h"
#include "support/test_env.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class RouteContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With animations off, the route list can be checked straight after a close.
        Route::setAnimationsEnabled(false);
        window.resize(400, 700);
        navigator = new Navigator(&window);
        // The window has no layout, so the navigator is given its size by hand.
        navigator->resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Goes before the window, which is a member and is destroyed later with the fixture.
        delete navigator;
        TestEnv::pump();
    }

    // A page with a button-sized component inside; answers the component.
    QWidget *push(const QString &name)
    {
        auto *pageWidget = new QWidget;
        auto *layout = new QVBoxLayout(pageWidget);
        // These margins and the top left alignment put the label at (30, 40), the point the share
        // origin test expects.
        layout->setContentsMargins(30, 40, 0, 0);
        auto *inner = new QLabel(name, pageWidget);
        inner->setFixedSize(120, 48);
        layout->addWidget(inner, 0, Qt::AlignLeft | Qt::AlignTop);
        RunTask::startTask(navigator->push(new PageRoute(pageWidget, name)));
        TestEnv::pump(20);
        return inner;
    }
    QStringList names() const
    {
        QStringList out;
        for (Route *r : navigator->routes())
            out << r->name();
        return out;
    }

    QWidget window;
    Navigator *navigator = nullptr;
};

} // namespace

TEST_F(RouteContextTest, ClosingOwnRouteTakesOutOnlyThatRoute)
{
    push(QStringLiteral("home"));
    QWidget *player = push(QStringLiteral("player"));
    push(QStringLiteral("playlist"));

    closeOwnRoute(player); // not on top: the playlist above it stays
    EXPECT_EQ(names(), (QStringList{"home", "playlist"}));

    QWidget *sheet = push(QStringLiteral("sheet"));
    closeOwnRoute(sheet);
    TestEnv::pump(20);
    EXPECT_EQ(names(), (QStringList{"home", "playlist"}));

    // A widget outside the routes and a null pointer must both leave the list as it was.
    QLabel loose(QStringLiteral("in no route"));
    closeOwnRoute(&loose);
    closeOwnRoute(nullptr);
    EXPECT_EQ(names(), (QStringList{"home", "playlist"}));
}

TEST_F(RouteContextTest, TheShareOriginIsTheLaidOutComponentElseTheWindowsCentre)
{
    QWidget *button = push(QStringLiteral("files"));
    const QRect origin = shareOrigin(button);
    EXPECT_EQ(origin.size(), QSize(120, 48));
    EXPECT_EQ(origin.topLeft(), button->mapTo(&window, QPoint(0, 0)));
    EXPECT_EQ(origin.topLeft(), QPoint(30, 40));

    auto *hidden = new QLabel(&window);
    hidden->hide();
    // A hidden widget has no useful place, so the answer is one pixel at the window's centre: 400
    // / 2 = 200 and 700 / 2 = 350.
    EXPECT_EQ(shareOrigin(hidden), QRect(200, 350, 1, 1));
}
