/*
 * Opens a page by name from a widget that knows nothing of the code that builds it. SetUp
 * registers a builder for "legal" that notes who asked and wraps a label in a PageRoute; the tests
 * then call NamedRoutes::push or replace from a widget inside the navigator and read the route
 * stack and the started task's outcome. Where a route does open, its task stays pending until that
 * route is popped or replaced, so the result is read only after that.
 */
#include "toolkit/named_routes.h"

#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class NamedRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Route::setAnimationsEnabled(false);
        window.resize(400, 700);
        navigator = new Navigator(&window);
        navigator->resize(window.size());
        // A plain child of the navigator, not the content of a route, so a request made from it is
        // tied to no particular route.
        screen = new QLabel(QStringLiteral("asking"), navigator);
        window.show();
        // The room that owns the page names its route and the arguments it takes.
        NamedRoutes::add(QStringLiteral("legal"), [this](const NamedRoutes::Request &request) -> Route * {
            // The builder captures this fixture, which gtest makes anew for each test, so SetUp
            // has to register it again each time.
            asked = request.context;
            // Without a title argument the lookup gives an invalid QVariant and the label stays
            // empty, as in the replace tests.
            auto *page = new QLabel(request.args.value(QStringLiteral("title")).toString());
            return new PageRoute(page, QStringLiteral("legal"));
        });
    }
    void TearDown() override
    {
        delete navigator;
        TestEnv::pump();
    }

    QWidget window;
    Navigator *navigator = nullptr;
    QWidget *screen = nullptr;
    QWidget *asked = nullptr;
};

} // namespace

TEST_F(NamedRoutesTest, AScreenOpensAnotherRoomsPageByNameAndGetsItsResult)
{
    RunTask::startTask(navigator->push(new PageRoute(new QLabel(QStringLiteral("sign-in")), QStringLiteral("login"))));
    auto outcome = RunTask::startTask(NamedRoutes::push(screen, QStringLiteral("legal"), {{QStringLiteral("title"), QStringLiteral("Privacy")}}));
    Route *shown = navigator->current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), QStringLiteral("legal"));
    EXPECT_EQ(qobject_cast<QLabel *>(shown->content())->text(), QStringLiteral("Privacy"));
    EXPECT_EQ(asked, screen) << "the builder sees who asked";

    navigator->pop(QStringLiteral("read"));
    ASSERT_TRUE(RunTask::waitFor(outcome));
    EXPECT_EQ(outcome->value, QVariant(QStringLiteral("read")));
}

TEST_F(NamedRoutesTest, ANameNobodyAddedOpensNothingAndSaysSo)
{
    DiagCapture log;
    const int routes = navigator->routes().size();
    auto outcome = RunTask::startTask(NamedRoutes::push(screen, QStringLiteral("gamification")));
    ASSERT_TRUE(RunTask::waitFor(outcome));
    // The task completes with an invalid QVariant, so a caller awaiting an unknown name is not
    // left hanging.
    EXPECT_FALSE(outcome->value->isValid());
    EXPECT_EQ(navigator->routes().size(), routes);
    EXPECT_TRUE(log.contains(QStringLiteral("[Routes] nobody builds the route gamification")));
}

TEST_F(NamedRoutesTest, ReplacingPutsTheNamedPageInPlaceOfTheCurrentOne)
{
    RunTask::startTask(navigator->push(new PageRoute(new QLabel(QStringLiteral("splash")), QStringLiteral("splash"))));
    // The asker stands in no route here, so the current one, splash, is the one that goes.
    RunTask::startTask(NamedRoutes::replace(screen, QStringLiteral("legal")));
    TestEnv::pump();
    QStringList names;
    for (Route *r : navigator->routes())
        names << r->name();
    EXPECT_EQ(names, QStringList{QStringLiteral("legal")});
}

TEST_F(NamedRoutesTest, AScreenReplacedUnderARouteOpenedAboveItLeavesThatRouteOnTop)
{
    // A splash that routes on late, when a sheet was opened over it meanwhile.
    auto *splash = new QLabel(QStringLiteral("splash"));
    auto splashDone = RunTask::startTask(navigator->push(new PageRoute(splash, QStringLiteral("splash"))));
    // The QPointer goes null if the replace deletes this route instead of the splash.
    QPointer<Route> picker = new PageRoute(new QLabel(QStringLiteral("picker")), QStringLiteral("picker"));
    auto pickerDone = RunTask::startTask(navigator->push(picker));
    // The asker is the splash's own content, so the route holding it is replaced although picker
    // is current: [splash, picker] becomes [legal, picker].
    RunTask::startTask(NamedRoutes::replace(splash, QStringLiteral("legal")));
    TestEnv::pump();
    QStringList names;
    for (Route *r : navigator->routes())
        names << r->name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("legal"), QStringLiteral("picker")}));
    ASSERT_FALSE(picker.isNull()) << "the route above is not the one replaced";
    EXPECT_EQ(navigator->current(), picker.data());
    EXPECT_FALSE(pickerDone->done);
    EXPECT_TRUE(splashDone->done);

    navigator->pop();
    TestEnv::pump();
    ASSERT_NE(navigator->current(), nullptr);
    EXPECT_EQ(navigator->current()->name(), QStringLiteral("legal"));
    EXPECT_TRUE(navigator->current()->isVisible()) << "shown once the route above it goes";
}
