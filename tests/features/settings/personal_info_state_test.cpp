// The learner's e-mail and user name: shown from the store, refreshed from the server, and a
// new name sent only as typed, once confirmed.
#include "features/settings/personal_info_state.h"

#include "platform/preferences.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Reading and changing the name share this path and differ only by method, so the tests count GET
// and PUT separately.
const QString kPath = QStringLiteral("/v1/authentication/user-info");

// Builds the reply in the shape the state accepts, with both texts inside a "data" object.
QJsonObject userInfo(const QString &email, const QString &name)
{
    return QJsonObject{{"data", QJsonObject{{"email", email}, {"username", name}}}};
}

// Adds one state under test to the signed-in server fixture. Tests register a reply, run a task to
// its end and then compare the state with the preferences, since an accepted answer has to reach
// both.
class PersonalInfoStateTest : public SignedInServerTest
{
protected:
    // The stored copies are read first and the server is asked second. In the other order the old
    // copies could be read over a fresh answer.
    void load()
    {
        state.loadLocal();
        runTask(PersonalInfoState::loadUserInfo(&state));
    }
    PersonalInfoState state;
};

} // namespace

TEST_F(PersonalInfoStateTest, TheStoredCopiesShowAtOnceAndTheServersReplaceThem)
{
    Preferences::instance().setString("user_email", "old@example.com");
    Preferences::instance().setString("username", "Old");
    server.on("GET", kPath, FakeServer::Response::json(userInfo("new@example.com", "New")));
    // Only the local read has run at this point, so the old values prove that nothing waits for
    // the server.
    state.loadLocal();
    EXPECT_EQ(state.email(), QStringLiteral("old@example.com"));
    EXPECT_EQ(state.username(), QStringLiteral("Old"));
    runTask(PersonalInfoState::loadUserInfo(&state));
    EXPECT_EQ(state.username(), QStringLiteral("New"));
    EXPECT_EQ(Preferences::instance().getString("user_email"), QStringLiteral("new@example.com"));
    EXPECT_EQ(Preferences::instance().getString("username"), QStringLiteral("New"));
}

TEST_F(PersonalInfoStateTest, RepliesWithoutBothTextsChangeNothing)
{
    Preferences::instance().setString("username", "Kept");
    // The replies lack the name, hold a number in its place, and have no "data" at all. The first
    // two do carry a usable e-mail, so they show that the pair is taken together or not at all.
    for (const char *body : {R"({"data": {"email": "a@b.c"}})", R"({"data": {"email": "a@b.c", "username": 7}})", R"({"message": "ok"})"}) {
        SCOPED_TRACE(body);
        server.on("GET", kPath, FakeServer::Response::json(QJsonDocument::fromJson(body).object()));
        load();
        EXPECT_EQ(state.username(), QStringLiteral("Kept"));
        EXPECT_EQ(state.email(), QString());
        EXPECT_EQ(Preferences::instance().getString("username"), QStringLiteral("Kept"));
        // Asks for the key and not its value, because storing an empty e-mail would also be a
        // change.
        EXPECT_FALSE(Preferences::instance().containsKey("user_email"));
    }
}

TEST_F(PersonalInfoStateTest, NoStoredValuesAndNoServerLeaveBothFieldsEmpty)
{
    // Points the app at a port where no server is expected, so the request fails without any reply
    // to read.
    AppConfig::overrideValue(QStringLiteral("base_url"), QStringLiteral("http://127.0.0.1:1"));
    load();
    EXPECT_EQ(state.username(), QString());
    // `username()` gives an empty text for showing, while `savedName()` stays without a value, so
    // a name that is unknown can be told from one that is empty.
    EXPECT_FALSE(state.savedName().has_value());
    EXPECT_FALSE(Preferences::instance().containsKey("username"));
}

TEST_F(PersonalInfoStateTest, AConfirmedNameGoesAsTypedThenTheServersCopyIsRead)
{
    server.on("GET", kPath, FakeServer::Response::json(userInfo("me@example.com", "Mina")));
    load();
    // The server trims the name it is sent and serves that from then on. "  Mina K  " goes out and
    // "Mina K" comes back, so the test can tell whether the typed text or the server's copy ended
    // up on show.
    server.on("PUT", kPath, [this](const FakeServer::Request &request) {
        server.on("GET", kPath, FakeServer::Response::json(userInfo("me@example.com", request.json().value("username").toString().trimmed())));
        return FakeServer::Response::json(QJsonObject{{"message", "Success"}});
    });
    // Drops the GET made by `load()`, so that the PUT and the GET of the update are entries 0 and
    // 1 below.
    server.clearLog();
    state.beginEditing();
    state.edit(QStringLiteral("  Mina K  "));
    EXPECT_TRUE(state.isEditing());
    runTask(PersonalInfoState::updateUsername(&state));

    const QList<FakeServer::Request> requests = server.requests();
    // Has to stop the test on a mismatch, since the list is indexed right after.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QStringLiteral("PUT"));
    EXPECT_EQ(requests[0].json().value("username").toString(), QStringLiteral("  Mina K  ")) << "sent untrimmed";
    EXPECT_EQ(requests[1].method, QStringLiteral("GET"));
    EXPECT_EQ(state.username(), QStringLiteral("Mina K")) << "the server's name shows";
    EXPECT_EQ(Preferences::instance().getString("username"), QStringLiteral("Mina K"));
    EXPECT_FALSE(state.isEditing());
}

TEST_F(PersonalInfoStateTest, TheSavedNameSendsNothingAndARefusedNameComesBack)
{
    server.on("GET", kPath, FakeServer::Response::json(userInfo("me@example.com", "Mina")));
    load();
    server.on("PUT", kPath, FakeServer::Response::json(QJsonObject{{"message", "Username must be 1 to 30 characters"}}, 400));
    server.clearLog();
    // Equal to the saved name, so confirming it is no change and the log stays empty.
    state.edit(QStringLiteral("Mina"));
    runTask(PersonalInfoState::updateUsername(&state));
    EXPECT_TRUE(server.requests().isEmpty());

    // An empty name differs from "Mina" and is therefore sent. Its length is judged by the server,
    // not by the state.
    state.edit(QString());
    runTask(PersonalInfoState::updateUsername(&state));
    ASSERT_EQ(server.count("PUT", kPath), 1);
    EXPECT_EQ(server.requestsTo("PUT", kPath).first().json().value("username").toString(), QString()) << "the empty name is sent";
    EXPECT_EQ(state.username(), QStringLiteral("Mina"));
    // The log was cleared after `load()`, so 0 means that the old name came back from the saved
    // copy and was not read again.
    EXPECT_EQ(server.count("GET", kPath), 0);
}

TEST_F(PersonalInfoStateTest, AnEditLeftWithoutConfirmingPutsTheSavedNameBack)
{
    Preferences::instance().setString("username", "Mina");
    state.loadLocal();
    state.beginEditing();
    state.edit(QStringLiteral("Someone else"));
    state.dropEdit();
    EXPECT_EQ(state.username(), QStringLiteral("Mina"));
    EXPECT_FALSE(state.isEditing());
    // Typing alone opens an edit, without `beginEditing()`. Whether one is open follows from
    // comparing the text with the saved name, so "x" opens it and "Mina" closes it.
    state.edit(QStringLiteral("x"));
    state.edit(QStringLiteral("Mina"));
    EXPECT_FALSE(state.isEditing()) << "typing the saved name back ends the edit";
}

TEST_F(PersonalInfoStateTest, AnAnswerAfterTheCardClosedIsDropped)
{
    // The gate keeps the reply back until the test lets it go, which leaves time to delete the
    // state in the middle of the request.
    auto gate = std::make_shared<FakeServer::Gate>();
    FakeServer::Response held = FakeServer::Response::json(userInfo("late@example.com", "Late"));
    held.heldBy = gate;
    server.on("GET", kPath, held);
    // A plain pointer, because the test itself has to destroy the state while the task is still
    // running.
    auto *card = new PersonalInfoState;
    auto loading = RunTask::startTask(PersonalInfoState::loadUserInfo(card));
    // The request must have reached the server before the delete. Otherwise the task might end
    // without ever having an answer to drop.
    ASSERT_TRUE(server.waitForRequests("GET", kPath, 1));
    delete card;
    gate->release();
    // The task has to finish although its state is gone. Only after that do the missing keys prove
    // that the late answer was not stored.
    ASSERT_TRUE(RunTask::waitFor(loading));
    EXPECT_FALSE(Preferences::instance().containsKey("username"));
    EXPECT_FALSE(Preferences::instance().containsKey("user_email"));
}
