// The account page as the learner uses it: the user name's edit, and log out and deletion
// ending on sign-in in place of every screen, whatever became of the page meanwhile.
#include "features/settings/ui/account_manager_widget.h"

#include "features/settings/account_service.h"
#include "features/settings/personal_info_state.h"
#include "features/settings/ui/personal_info_widget.h"
#include "features/settings/ui/settings_screens.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/preferences.h"
#include "screens/login.h"
#include "services/session.h"
#include "settings_test_kit.h"
#include "support/memory_keychain.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Deleting the account and logging out both use the DELETE method, so it is the path that tells
// them apart in the server's log.
const QString kDelete = QStringLiteral("/v1/authentication/user-account");
const QString kLogout = QStringLiteral("/v1/authentication/user-active-devices");

// Opens the account page on the kit's navigator and offers one check for the common ending of log
// out and deletion. The keychain is a member, so it is there from before the page opens until the
// test is over.
class AccountPagesTest : public SettingsWindowTest
{
protected:
    // Returns the screen found on top of the navigator and not the one just made, so a test works
    // with the page that is really showing.
    AccountSettingsScreen *openPage()
    {
        auto *page = new AccountSettingsScreen;
        navigator()->push(new PageRoute(page, QStringLiteral("account")));
        return topAs<AccountSettingsScreen>();
    }
    // Compares the whole list of routes, so a sign-in page laid over older screens does not count.
    // It polls because the replacement comes only after the server's answer.
    bool onSignInAlone() { return TestEnv::waitUntil([&] { return routeNames() == QStringList{"login"}; }); }

    MemoryKeychain keychain;
};

} // namespace

TEST_F(AccountPagesTest, ReturnDropsANewNameAndTheCheckSendsItOnce)
{
    AccountSettingsScreen *page = openPage();
    auto *info = page->findChild<PersonalInfoWidget *>();
    QLineEdit *field = info->usernameField();
    // The name arrives after the page opens. The typing below adds to it, so it has to be there
    // first.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return field->text() == QStringLiteral("Mina"); }));
    // A PUT would succeed if it were sent, so the empty log further down means that dropping an
    // edit really sends nothing.
    server.on("PUT", "/v1/authentication/user-info", FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
    server.clearLog();

    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_FALSE(field->isReadOnly());
    QTest::keyClicks(field, " K");
    EXPECT_TRUE(info->confirmButton()->isVisible());
    QTest::keyClick(field, Qt::Key_Return);
    // Gives the event loop a moment, so that a reset or a request that is only queued would have
    // happened before the checks.
    TestEnv::pump(20);
    EXPECT_EQ(field->text(), QStringLiteral("Mina"));
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_FALSE(info->confirmButton()->isVisible());

    // A tap beside the fields drops it too.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "!");
    // The point lies near the corner of the widget, and the click goes to the widget itself and
    // not to one of its fields.
    QTest::mouseClick(info, Qt::LeftButton, {}, QPoint(4, 4));
    TestEnv::pump(20);
    EXPECT_EQ(field->text(), QStringLiteral("Mina"));
    EXPECT_TRUE(server.requests().isEmpty());

    // The server now answers with the trailing space kept. Typing " K " after "Mina" gives "Mina K
    // ", and the same text has to appear in the request and in the store, so a trim on either way
    // would show.
    server.on("GET", "/v1/authentication/user-info",
              FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"email", "mina@example.com"}, {"username", "Mina K "}}}}));
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, " K ");
    EXPECT_TRUE(info->confirmButton()->isVisible());
    click(info->confirmButton());
    // The GET follows the PUT, so once it is counted the number of PUTs is settled and can be
    // checked.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return server.count("GET", "/v1/authentication/user-info") == 1; }));
    ASSERT_EQ(server.count("PUT", "/v1/authentication/user-info"), 1);
    EXPECT_EQ(server.requestsTo("PUT", "/v1/authentication/user-info").first().json().value("username"), QStringLiteral("Mina K "));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !field->hasFocus() && field->isReadOnly(); }));
    EXPECT_EQ(Preferences::instance().getString("username"), QStringLiteral("Mina K "));
}

// The request belongs to no screen: it is started from the page, the page is closed while the
// answer is held, and the ending still has to be reached.
TEST_F(AccountPagesTest, LogOutReplacesEveryScreenWithSignInEvenWhenThePageIsGoneMeanwhile)
{
    auto gate = std::make_shared<FakeServer::Gate>();
    FakeServer::Response held = FakeServer::Response::json(QJsonObject{{"message", "Success"}});
    // Holding the answer keeps the log out under way for the second tap, the changed label and the
    // closing of the page.
    held.heldBy = gate;
    server.on("DELETE", kLogout, held);
    AccountSettingsScreen *page = openPage();
    auto *account = page->findChild<AccountManagerWidget *>();
    click(account->logoutRow());
    click(account->logoutRow());
    ASSERT_TRUE(server.waitForRequests("DELETE", kLogout, 1));
    EXPECT_EQ(account->logoutRow()->label()->text(), CurrentTexts::of(account).settingsLoggingOut());
    backToBlank();
    // The page must be gone before the gate opens, or the answer would find it still there and the
    // case would not be tested.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return topAs<AccountSettingsScreen>(100) == nullptr; }));
    gate->release();
    ASSERT_TRUE(onSignInAlone());
    EXPECT_NE(qobject_cast<LoginScreen *>(top()), nullptr);
    EXPECT_FALSE(Session::token().has_value());
    EXPECT_EQ(server.count("DELETE", kLogout), 1) << "the second tap did nothing";
}

TEST_F(AccountPagesTest, DeletionAsksFirstAndASessionAlreadyEndedSaysTheAccountStayed)
{
    RecordingToasts toasts;
    AccountSettingsScreen *page = openPage();
    auto *account = page->findChild<AccountManagerWidget *>();
    // The dialog is left once with its cancel button and once with Escape. Both have to lead back
    // to the same page without a request.
    for (const bool outside : {false, true}) {
        click(account->deleteRow());
        ASSERT_TRUE(routeOnTop("deleteAccountDialog"));
        if (outside)
            QTest::keyClick(current(), Qt::Key_Escape);
        else
            click(onTop("cancel"));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return topAs<AccountSettingsScreen>(100) == page; }));
    }
    EXPECT_EQ(server.count("DELETE", kDelete), 0);
    EXPECT_FALSE(AccountService::instance().isDeleting());

    // Refused for another reason: everything stays and the row is back.
    server.on("DELETE", kDelete, FakeServer::Response::json(QJsonObject{{"message", "Try again later"}}, 400));
    click(account->deleteRow());
    click(onTop("delete"));
    // `isDeleting()` is also false before the request starts, so the count is needed as well to
    // know that the answer has been dealt with.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return server.count("DELETE", kDelete) == 1 && !AccountService::instance().isDeleting(); }));
    TestEnv::pump(20);
    EXPECT_EQ(account->deleteRow()->label()->text(), CurrentTexts::of(account).settingsDeleteAccount());
    EXPECT_TRUE(Session::token().has_value());
    EXPECT_EQ(toasts.texts().last(), QStringLiteral("Try again later"));

    // The status is 400 as in the refusal before, so the message alone makes the difference. This
    // one means that the session had already ended: the learner lands on sign-in, yet is told that
    // the account was not deleted.
    server.on("DELETE", kDelete, FakeServer::Response::json(QJsonObject{{"message", "Device is not active!"}}, 400));
    click(account->deleteRow());
    click(onTop("delete"));
    ASSERT_TRUE(onSignInAlone());
    EXPECT_FALSE(Session::token().has_value());
    // The text is looked up from the page now on top, since the account page has been replaced by
    // then.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(CurrentTexts::of(top()).settingsAccountNotDeleted()); }));
}
