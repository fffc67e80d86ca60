#include "toolkit/named_routes.h"

#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include <QLabel>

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
        screen = new QLabel(QStringLiteral("asking"), navigator);
        window.show();
        // The room that owns the page names its route and the arguments it takes.
        NamedRoutes::add(QStringLiteral("legal"), [this](const NamedRoutes::Request &request) -> Route * {
            asked = request.context;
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
    EXPECT_FALSE(outcome->value->isValid());
    EXPECT_EQ(navigator->routes().size(), routes);
    EXPECT_TRUE(log.contains(QStringLiteral("[Routes] nobody builds the route gamification")));
}

TEST_F(NamedRoutesTest, ReplacingPutsTheNamedPageInPlaceOfTheCurrentOne)
{
    RunTask::startTask(navigator->push(new PageRoute(new QLabel(QStringLiteral("splash")), QStringLiteral("splash"))));
    RunTask::startTask(NamedRoutes::replace(screen, QStringLiteral("legal")));
    TestEnv::pump();
    QStringList names;
    for (Route *r : navigator->routes())
        names << r->name();
    EXPECT_EQ(names, QStringList{QStringLiteral("legal")});
}
