/*
 * Drives AiTutorChat against a fake server and checks what it sends, which messages it keeps and
 * when it is busy. start() asks for a thread, and send() starts a turn and returns at once; the
 * answer comes later, so the tests wait on isCreatingThread() and isLoading() before they look at
 * the messages. ServerModel answers by default, while a held response freezes a request so that a
 * test can act in the middle of it.
 */
#include "features/ai/ai_install.h"
#include "features/ai/ai_tutor_chat.h"
#include "platform/preferences.h"
#include "server/model/ai_tutor_part.h"
#include "server/model/server_model.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Response = FakeServer::Response;

class AiTutorChatTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        AiInstall::install();
    }
    // Returns a started chat whose thread request is over, so later waits concern the turn alone.
    // The check is an EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value.
    std::unique_ptr<AiTutorChat> open(const QString &top = R"({"text":"Photosynthesis","image":null})")
    {
        auto chat = std::make_unique<AiTutorChat>(AiTutorChat::Card{top, R"({"text":"Light to sugar"})", "biology"});
        chat->start();
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !chat->isCreatingThread(); }));
        return chat;
    }
    QStringList roles(const AiTutorChat &chat) const
    {
        QStringList out;
        // Keeps the role and the first line of each message, which is enough to compare a whole
        // conversation as one list.
        for (const AiTutorMessage &m : chat.messages())
            out << m.role() + ":" + m.content().section('\n', 0, 0);
        return out;
    }

    ServerModel model{server};
    // Refers to a part held by model, so it has to be declared after it: members are initialised
    // in the order of their declaration.
    AiTutorPart &tutor = model.use<AiTutorPart>();
};

} // namespace

TEST_F(AiTutorChatTest, ATurnSendsTheCardsPlainSidesInTheTutorsLanguage)
{
    // Set before the chat is opened, so that the chat starts with this language.
    Preferences::instance().setString("ai_language", "fa");
    auto chat = open();
    EXPECT_EQ(chat->aiLanguage(), QStringLiteral("fa"));
    // Blank text is refused with false and starts no turn; the single recorded turn below confirms
    // it.
    EXPECT_FALSE(chat->send("   \n "));
    ASSERT_TRUE(chat->send("  Why is it green?  "));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !chat->isLoading(); }));
    ASSERT_EQ(tutor.turns().size(), 1);
    const QJsonObject body = tutor.turns().first();
    EXPECT_EQ(body.value("message").toString(), QStringLiteral("Why is it green?"));
    // The card's side was given as JSON with a text and an image; the server gets just the plain
    // text.
    EXPECT_EQ(body.value("cardFront").toString(), QStringLiteral("Photosynthesis"));
    EXPECT_EQ(body.value("cardBack").toString(), QStringLiteral("Light to sugar"));
    EXPECT_EQ(body.value("boxTheme").toString(), QStringLiteral("biology"));
    EXPECT_EQ(body.value("locale").toString(), QStringLiteral("fa"));
    // The turn uses the first thread the server handed out, the one requested by start().
    EXPECT_EQ(body.value("threadId").toString(), tutor.threads().value(0));
    ASSERT_EQ(chat->messages().size(), 2);
    EXPECT_EQ(chat->messages().at(0).content(), QStringLiteral("Why is it green?"));
    // The index of the message that carries the suggestion chips: the question is 0, the answer 1.
    EXPECT_EQ(chat->suggestionsIndex(), 1);
}

TEST_F(AiTutorChatTest, OnlyOneTurnIsInFlight)
{
    auto chat = open();
    const auto held = Response::held(Response::json(QJsonObject{{"data", QJsonObject{{"reply", "First answer"}}}}));
    server.on("POST", "/v1/aitutor/chat", held);
    ASSERT_TRUE(chat->send("First"));
    // Waits until the request has reached the server, so the sends below really meet a turn in
    // flight.
    ASSERT_TRUE(server.waitForRequests("POST", "/v1/aitutor/chat", 1));
    // A second message is refused, not queued: after the release the server has still seen one
    // request.
    EXPECT_FALSE(chat->send("Second")) << "typed";
    EXPECT_FALSE(chat->send("Give me an example")) << "a chip";
    EXPECT_TRUE(chat->isLoading());
    held.heldBy->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !chat->isLoading(); }));
    EXPECT_EQ(server.count("POST", "/v1/aitutor/chat"), 1);
    EXPECT_EQ(roles(*chat), (QStringList{"user:First", "assistant:First answer"}));
}

TEST_F(AiTutorChatTest, AFailedTurnEndsInTheErrorLineAndARefusedOneAddsNothing)
{
    auto chat = open();
    ASSERT_TRUE(chat->send("Explain this concept"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !chat->isLoading(); }));
    EXPECT_EQ(chat->suggestionsIndex(), 1);

    model.failNext("POST", "/v1/aitutor/chat", ServerModel::Fault::tooManyRequests);
    ASSERT_TRUE(chat->send("Again"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !chat->isLoading(); }));
    // Two messages from the first turn and the new question make three; a refusal for too many
    // requests adds no error line.
    EXPECT_EQ(chat->messages().size(), 3) << "the refused turn keeps only the question";

    model.failNext("POST", "/v1/aitutor/chat", ServerModel::Fault::serverError);
    ASSERT_TRUE(chat->send("Once more"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !chat->isLoading(); }));
    // The server error adds both the question and an error line, so three become five and the last
    // index is 4.
    ASSERT_EQ(chat->messages().size(), 5);
    EXPECT_EQ(chat->messages().last().content(), QStringLiteral("\u26A0\uFE0F Something went wrong"));
    EXPECT_EQ(chat->suggestionsIndex(), 4) << "the error line takes the chips from the earlier answer";
}

TEST_F(AiTutorChatTest, AnAnswerThatArrivesAfterTheChatClosedChangesNothing)
{
    auto chat = open();
    const auto held = Response::held(Response::json(QJsonObject{{"data", QJsonObject{{"reply", "Too late"}}}}));
    server.on("POST", "/v1/aitutor/chat", held);
    ASSERT_TRUE(chat->send("Hello?"));
    ASSERT_TRUE(server.waitForRequests("POST", "/v1/aitutor/chat", 1));
    // Destroys the chat while its turn still waits for the answer. The release comes after, so
    // whatever resumes then must not touch the chat any more.
    chat.reset();
    held.heldBy->release();
    EXPECT_TRUE(TestEnv::finishDetached()) << "the turn ends on its own";
}

TEST_F(AiTutorChatTest, TheThreadRequestDoesNotHoldBackAReadyMadeQuestion)
{
    const auto held = Response::held(Response::json(QJsonObject{{"data", QJsonObject{{"threadId", "slow"}}}}));
    server.on("POST", "/v1/aitutor/thread", held);
    AiTutorChat chat(AiTutorChat::Card{"Front", "Back", "history"});
    chat.start();
    EXPECT_TRUE(chat.isCreatingThread());
    ASSERT_TRUE(chat.send("Explain this concept"));
    // One request comes from start() and one from the turn, which does not wait for the first to
    // finish.
    ASSERT_TRUE(server.waitForRequests("POST", "/v1/aitutor/thread", 2)) << "the turn asks for a thread of its own";
    held.heldBy->release();
    // Both flags are awaited, since the turn and the request from start() end independently.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !chat.isLoading() && !chat.isCreatingThread(); }));
    EXPECT_EQ(chat.messages().size(), 2);
    EXPECT_EQ(chat.messages().last().role(), QStringLiteral("assistant"));
}

TEST_F(AiTutorChatTest, ThePreviewIsTheFrontsPlainTextCutAtEightyCharacters)
{
    const QString hundred = QString(100, u'a');
    // The limit counts the characters kept: 100 letters become 80 plus three dots, while exactly
    // 80 stay whole without dots. A side with an image alone gives an empty preview, text that is
    // not JSON is taken as it is, and Markdown and formulas are reduced to plain characters, so
    // x^2 becomes x².
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {R"({"image":"https://cdn.example/p.png"})", ""},
        {R"({"text":")" + hundred + R"("})", QString(80, u'a') + "..."},
        {QString(80, u'b'), QString(80, u'b')},
        {R"({"text":"**Bold** and $x^2$"})", "Bold and x²"},
    };
    for (const auto &[top, preview] : cases)
        EXPECT_EQ(AiTutorChat::previewOf(top), preview) << top.toStdString();
}
