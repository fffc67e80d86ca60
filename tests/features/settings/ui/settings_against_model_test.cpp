// The settings as a new learner clicks through them against the reference server's own answers:
// the account's fields, the AI usage, a changed user name, a legal page and the log out.
#include "features/settings/ui/account_manager_widget.h"
#include "features/settings/ui/ai_usage_section.h"
#include "features/settings/ui/legal_links_widget.h"
#include "features/settings/ui/legal_web_view.h"
#include "features/settings/ui/personal_info_widget.h"
#include "features/settings/ui/settings_ui_kit.h"
#include "features/settings/ui/settings_widget.h"
#include "platform/app_config.h"
#include "server/model/account_part.h"
#include "server/model/legal_pages_part.h"
#include "server/model/server_model.h"
#include "server/model/settings_part.h"
#include "services/session.h"
#include "settings_test_kit.h"
#include "support/memory_keychain.h"
#include "support/test_session.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingsAgainstModelTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        model = std::make_unique<ServerModel>(server);
        AccountPart &accounts = model->use<AccountPart>();
        accounts.addLearner({TestSession::kAccount, "mina@example.com", "Mina", "DE"});
        // A session the server itself signed, so that it judges the device as it does any other.
        token = accounts.sessionToken(TestSession::kAccount, TestSession::kDeviceId);
        Session::set(token, TestSession::kDeviceId);
        model->use<SettingsPart>().setAiUsage(TestSession::kAccount, SettingsPart::sampleAiUsage());
        model->use<LegalPagesPart>();
        for (const char *page : {"/privacy", "/terms-and-conditions", "/eula"})
            server.on("GET", page, model->handler());
        AppConfig::overrideValue(QStringLiteral("legal_site"), server.baseUrl());
    }
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        TestEnv::pump();
    }
    QString usernameOnServer() const { return model->use<AccountPart>().learner(TestSession::kAccount)->username; }

    MemoryKeychain keychain;
    std::unique_ptr<ServerModel> model;
    QString token;
};

} // namespace

TEST_F(SettingsAgainstModelTest, TheTabShowsTheServersAccountAndUsageKeepsANewNameOpensAPageAndLogsOut)
{
    auto *tab = new SettingsWidget;
    navigator()->push(new PageRoute(tab, QStringLiteral("tab")));
    ASSERT_NE(topAs<SettingsWidget>(), nullptr);
    auto *info = tab->findChild<PersonalInfoWidget *>();
    QLineEdit *field = info->usernameField();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return field->text() == QStringLiteral("Mina"); }));
    EXPECT_EQ(info->emailField()->text(), QStringLiteral("mina@example.com"));

    auto *usage = tab->findChild<AiUsageSection *>();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !usage->state()->isLoading() && usage->findChild<QWidget *>("noteUsage"); }));
    // The cards the section built before its reply go at the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &[card, figure] : {std::pair{"fileGeneration", "1 / 2"}, std::pair{"noteUsage", "1 / 1"}}) {
        SCOPED_TRACE(card);
        auto *shown = usage->findChild<QWidget *>(card);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->findChild<QLabel *>("used")->text(), QString::fromLatin1(figure));
    }

    // The server keeps the name as typed, and the card shows what the server then sends.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, " K");
    click(info->confirmButton());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return usernameOnServer() == QStringLiteral("Mina K"); }));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return field->isReadOnly() && field->text() == QStringLiteral("Mina K"); }));

    auto *links = tab->findChild<LegalLinksWidget *>();
    click(links->legalButton(1));
    auto *page = topAs<LegalWebView>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return page->shownHtml().contains(QStringLiteral("Privacy Policy")); }, 20000));
    current()->close();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return topAs<SettingsWidget>(100) == tab; }));

    // Logging out leaves the server's active devices: this session is refused from then on.
    click(tab->findChild<AccountManagerWidget *>()->logoutRow());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return routeNames() == QStringList{"login"}; }));
    EXPECT_FALSE(Session::token().has_value());
    Session::set(token, TestSession::kDeviceId);
    AiUsageState again;
    again.refresh();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !again.isLoading(); }));
    EXPECT_FALSE(again.data().has_value()) << "the device is no longer active";
}

