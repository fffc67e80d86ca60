// The reference server's tutor: a card conversation in a thread, answers that end in the
// follow-up questions the app turns into chips, and a PDF chat kept per file through a restart.
#include "server/reference_server_kit.h"

#include "features/ai/suggestion_parser.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using ReferenceKit::call;

TEST(AiTutorServer, AnswersCardAndPageTurnsWithChipsAndKeepsThePageChatThroughARestart)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    // Takes the server by reference, so the port is read at each call and not when the lambda is
    // made.
    auto post = [&](const QString &path, const QJsonObject &body) {
        return call(server.port(), "POST", path, token, QJsonDocument(body).toJson());
    };

    const QString thread = post("/v1/aitutor/thread", {}).json().value("data").toObject().value("threadId").toString();
    ASSERT_FALSE(thread.isEmpty());
    const ReferenceKit::Reply turn = post("/v1/aitutor/chat", {{"message", "Give me an example"}, {"cardFront", "Derivative"},
                                                                {"cardBack", "Slope"}, {"boxTheme", "math"},
                                                                {"threadId", thread}, {"locale", "en"}});
    ASSERT_EQ(turn.status, 200);
    const QJsonObject data = turn.json().value("data").toObject();
    // The reply must name the thread the turn was sent in, which shows that no new one was opened
    // for it.
    EXPECT_EQ(data.value("threadId").toString(), thread);
    // The app's own parser splits the reply into prose and follow-up questions, so this also
    // checks that the server writes them in the form the app reads.
    const SuggestionParser::Parsed parsed = SuggestionParser::parse(data.value("reply").toString());
    EXPECT_TRUE(parsed.text.contains("Derivative"));
    EXPECT_EQ(parsed.suggestions.size(), 3);
    // A message of nothing but spaces counts as empty and is refused, even in a thread that
    // exists.
    EXPECT_EQ(post("/v1/aitutor/chat", {{"message", "  "}, {"threadId", thread}}).status, 400);

    // A page turn is tied to a file identifier instead of a thread. The identifier holds a space
    // on purpose: it goes plainly in the JSON here and as doc%201 in the paths below, and both
    // must lead to the same chat.
    ASSERT_EQ(post("/v1/aitutor/chat", {{"fileUgid", "doc 1"}, {"pageNumber", 2}, {"pdfPage", "JVBERi0="},
                                        {"message", "Summarise"}, {"locale", "en"}}).status, 200);
    const int port = server.port();
    server.kill();
    // Started on the same port, with the token of the first run still in use; the chat read next
    // can only come from what was stored before the kill.
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    const QJsonArray rows = call(port, "GET", "/v1/aitutor/pdf-chat/doc%201", token).json()
                                .value("data").toObject().value("messages").toArray();
    // One turn is kept as two rows, the learner's message and then the model's answer. The card
    // conversation above is not among them.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toObject().value("content").toString(), QStringLiteral("Summarise"));
    EXPECT_EQ(rows.at(1).toObject().value("role").toString(), QStringLiteral("model"));
    // The answer's row carries the page number too, though only the question was sent with one.
    EXPECT_EQ(rows.at(1).toObject().value("page_number").toInt(), 2);
    EXPECT_EQ(call(port, "DELETE", "/v1/aitutor/pdf-chat/doc%201", token).status, 200);
    // A missing list would also read as empty here, so the status of the deletion is checked
    // separately just before.
    EXPECT_TRUE(call(port, "GET", "/v1/aitutor/pdf-chat/doc%201", token).json()
                    .value("data").toObject().value("messages").toArray().isEmpty());
}

TEST(AiTutorServer, AFreshServerHoldsNoTutorChatTheLearnerNeverHad)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    const QJsonArray files = call(server.port(), "GET", "/v1/file-folder/files", token)
                                 .json().value("data").toObject().value("files").toArray();
    // An empty file list would let the loop below pass without checking a single chat.
    ASSERT_FALSE(files.isEmpty());
    for (const QJsonValue &file : files) {
        const QString ugid = file.toObject().value("file_ugid").toString();
        const ReferenceKit::Reply history = call(server.port(), "GET", "/v1/aitutor/pdf-chat/" + ugid, token);
        // Checked before the messages, because an error reply would also read as an empty list and
        // look like a file without a chat.
        ASSERT_EQ(history.status, 200);
        EXPECT_TRUE(history.json().value("data").toObject().value("messages").toArray().isEmpty())
            << file.toObject().value("original_filename").toString().toStdString();
    }
}
