// A new release's notes show over the home screen as plain text: markup in the server's text
// is shown as written, never applied.
#include "server/model/server_model.h"
#include "server/model/version_part.h"
#include "services/database.h"
#include "services/version_check.h"
#include "support/app_window_test.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "widgets/common/toast_widget.h"

#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Joins the app window of the base class to a server model. A test sets what the model answers
// first, then runs the version check and looks at the toast that results.
class VersionToastTest : public AppWindowTest
{
protected:
    // Searches the window's object tree anew on each call, so it is null until a toast has been
    // created; callers test the pointer before using it.
    ToastWidget *toast() const { return app->findChild<ToastWidget *>(); }

    ServerModel model{server};
};

} // namespace

TEST_F(VersionToastTest, ANoteShowsAsPlainTextOverTheHomeScreen)
{
    const QString note = QStringLiteral("<b>New:</b> decks sync <a href=\"x\">faster</a> & reminders come daily");
    model.use<VersionPart>().setRelease("1.1.0", QJsonArray{QJsonObject{{"message", note}}});
    // The stored version has to differ from the model's release before the check starts: 1.0.0
    // here against 1.1.0 there.
    runTask(DatabaseService::instance().saveAppVersion(QStringLiteral("1.0.0")));
    // Started without waiting, because the toast is looked at while the check may still be
    // running; its end is awaited at the bottom.
    auto check = RunTask::startTask(VersionCheckService::checkVersion(screen));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toast() && toast()->isVisible(); }));
    // Both expectations are needed: a label returns the text it was given whatever its format, so
    // equal text alone would not show that the tags are left unapplied.
    EXPECT_EQ(toast()->label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(toast()->label()->text(), note);
    TestEnv::pump(400);
    const QString dir = Screenshots::folder(QStringLiteral("version"));
    if (!dir.isEmpty())
        app->grab().save(dir + QStringLiteral("/version_toast_390x844.png"));
    ASSERT_TRUE(RunTask::waitFor(check));
}
