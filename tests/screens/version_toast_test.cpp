// A new release's notes show over the home screen as plain text: markup in the server's text
// is shown as written, never applied.
#include "app/rooms.h"
#include "app/tavora_app.h"
#include "server/model/server_model.h"
#include "server/model/version_part.h"
#include "services/database.h"
#include "services/version_check.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "widgets/common/toast_widget.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class VersionToastTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        Route::setAnimationsEnabled(false);
        Rooms::installAll(StartValues{});
        app = std::make_unique<TavoraApp>();
        app->resize(390, 844);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        home = new QWidget;
        app->navigator()->replace(new PageRoute(home, QStringLiteral("home")));
        TestEnv::pump();
    }
    void TearDown() override
    {
        app.reset();
        TestEnv::pump();
        SignedInServerTest::TearDown();
    }

    ToastWidget *toast() const { return app->findChild<ToastWidget *>(); }

    ServerModel model{server};
    std::unique_ptr<TavoraApp> app;
    QWidget *home = nullptr;
};

} // namespace

TEST_F(VersionToastTest, ANoteShowsAsPlainTextOverTheHomeScreen)
{
    const QString note = QStringLiteral("<b>New:</b> decks sync <a href=\"x\">faster</a> & reminders come daily");
    model.use<VersionPart>().setRelease("1.1.0", QJsonArray{QJsonObject{{"message", note}}});
    runTask(DatabaseService::instance().saveAppVersion(QStringLiteral("1.0.0")));
    auto check = RunTask::startTask(VersionCheckService::checkVersion(home));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toast() && toast()->isVisible(); }));
    EXPECT_EQ(toast()->label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(toast()->label()->text(), note);
    TestEnv::pump(400);
    const QString dir = Screenshots::folder(QStringLiteral("version"));
    if (!dir.isEmpty())
        app->grab().save(dir + QStringLiteral("/version_toast_390x844.png"));
    ASSERT_TRUE(RunTask::waitFor(check));
}
