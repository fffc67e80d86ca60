/*
 * Checks where the signed-in user's session may travel. The first test puts a table of addresses
 * to ApiService::mayCarrySession. The second points base_url at a plain http host and expects a
 * GET and a file upload to end with notSent, while the fake server records nothing.
 */
#include "features/notebooks/note_service.h"
#include "platform/app_config.h"
#include "services/api.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

class SessionSchemeTest : public SignedInServerTest
{
};

} // namespace

TEST_F(SessionSchemeTest, TheSessionGoesOnlyOverHttpsOrToThisMachine)
{
    const struct {
        const char *url;
        bool carries;
    } cases[] = {
        {"https://api.tavora.app/v1/note", true}, {"HTTPS://api.tavora.app/v1/note", true},
        {"http://127.0.0.1:8765/v1/note", true},  {"http://localhost:8765/v1/note", true},
        {"http://[::1]:8765/v1/note", true},      {"http://api.tavora.app/v1/note", false},
        {"http://127.0.0.1.example.com/", false}, {"ftp://127.0.0.1/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApiService::mayCarrySession(QUrl(QString::fromLatin1(c.url))), c.carries) << c.url;
}

TEST_F(SessionSchemeTest, APlainHttpServerElsewhereGetsNoRequestAtAll)
{
    AppConfig::overrideValue(QStringLiteral("base_url"), QStringLiteral("http://api.example.test"));
    auto json = RunTask::startTask(ApiService::get(QStringLiteral("/v1/note")));
    ASSERT_TRUE(RunTask::waitFor(json));
    const std::optional<ApiException> refused = RunTask::failureOf<ApiException>(json);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, ApiErrorKind::notSent);

    // The file list is empty, so the refusal comes from the address and not from a file.
    auto upload = RunTask::startTask(NoteService::uploadFiles(QStringLiteral("n1"), {}));
    ASSERT_TRUE(RunTask::waitFor(upload));
    ASSERT_TRUE(RunTask::failureOf<ApiException>(upload));
    EXPECT_EQ(RunTask::failureOf<ApiException>(upload)->kind, ApiErrorKind::notSent);
    EXPECT_TRUE(server.requests().isEmpty());
}
