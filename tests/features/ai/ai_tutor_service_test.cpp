/*
 * Exercises two tutors against a fake HTTP server: one that answers questions about a card within
 * a server-side thread, and one that answers about a PDF page and keeps a history per file. The
 * tests usually script a reply for a method and path, run one coroutine to its end with runTask,
 * and then compare the returned value, the toasts and the requests the server logged. The page
 * turn runs against a server model instead, so that sending, reading and clearing a history act on
 * the same data. A card tutor holds its thread id between calls, so the cases that depend on that
 * id start with a new service.
 */
#include "features/ai/ai_install.h"
#include "features/ai/ai_tutor_service.h"
#include "features/ai/pdf_tutor_service.h"
#include "server/model/ai_tutor_part.h"
#include "server/model/server_model.h"
#include "services/api.h"
#include "services/rest_deadlines.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// Text that does not parse gives a null document, and its object() is empty. A slip in one of the
// JSON literals therefore shows up as {} in a comparison and not as a parse error.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class AiTutorServiceTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        // The override hides the base set-up, so the server and the account it prepares are there
        // only because of this explicit call, made before the AI features are installed.
        SignedInServerTest::SetUp();
        AiInstall::install();
    }
    // Registering the same path again replaces the earlier reply, which lets a test change what
    // the thread endpoint says halfway through.
    void scriptThread(const char *json) { server.on("POST", AiTutorService::kThreadPath, Response::json(object(json))); }
    void scriptChat(Response reply) { server.on("POST", AiTutorService::kChatPath, std::move(reply)); }
    // A service without a thread first posts to the thread path and then to the chat path, so both
    // need a scripted reply before the first send. The card texts, theme and locale are fixed here
    // and come back in the expected body below.
    AiTutorResult send(AiTutorService &service, const QString &message = QStringLiteral("Why?"))
    {
        return runTask(service.sendMessage(message, "Photosynthesis", "Light to sugar", "biology", "de"));
    }

    RecordingToasts toasts;
};

} // namespace

TEST_F(AiTutorServiceTest, ATurnCarriesTheCardAndTheThreadAndReadsTheAnswerWhereverTheServerPutsIt)
{
    struct Case {
        const char *name;
        Response reply;
        // The expected text, with an underscore to keep it apart from the scripted reply above. An
        // empty optional means that no reply came out, which differs from an empty string.
        std::optional<QString> reply_;
        std::optional<qint64> tokens;
        std::optional<QString> error;
        bool rateLimited;
        // The id the service holds after the turn: "t1" from the thread reply, unless the chat
        // reply names another, as "t2" does even though that turn has no text.
        QString threadAfter;
        // Failed requests raise a toast, whether by status or by a lost connection. A 200 whose
        // body cannot be used is reported through the result's error alone.
        bool toast;
    };
    // The fields are looked for under "data" first and at the top level when "data" is null or
    // absent. A wrongly typed field spoils the whole turn: with tokensUsed 1.5 the valid reply "x"
    // is not returned either. Only status 429 sets the rate limit flag.
    const Case cases[] = {
        {"under data", Response::json(object(R"({"data":{"reply":"Plants make sugar.","threadId":"t1","tokensUsed":42}})")),
         "Plants make sugar.", 42, std::nullopt, false, "t1", false},
        {"data null, top level", Response::json(object(R"({"data":null,"reply":"Top answer","message":"Success"})")),
         "Top answer", std::nullopt, std::nullopt, false, "t1", false},
        {"no data at all", Response::json(object(R"({"reply":"Plain"})")), "Plain", std::nullopt, std::nullopt, false, "t1", false},
        {"moved thread, no reply", Response::json(object(R"({"data":{"threadId":"t2"}})")), std::nullopt, std::nullopt,
         "No reply from AI", false, "t2", false},
        {"reply null", Response::json(object(R"({"data":{"reply":null,"threadId":null}})")), std::nullopt, std::nullopt,
         "No reply from AI", false, "t1", false},
        {"rate limited", Response::json(object(R"({"message":"Daily tutor limit reached"})"), 429), std::nullopt,
         std::nullopt, "Daily tutor limit reached", true, "t1", true},
        {"server error", Response::json(object(R"({"message":"Tutor crashed"})"), 500), std::nullopt, std::nullopt,
         "Tutor crashed", false, "t1", true},
        {"server error without message", Response::json(QJsonObject{}, 500), std::nullopt, std::nullopt,
         "An error occurred", false, "t1", true},
        {"server down", Response::dropped(), std::nullopt, std::nullopt, "No internet connection", false, "t1", true},
        {"reply not text", Response::json(object(R"({"data":{"reply":7}})")), std::nullopt, std::nullopt,
         "reply is not text", false, "t1", false},
        {"tokens not whole", Response::json(object(R"({"data":{"reply":"x","tokensUsed":1.5}})")), std::nullopt,
         std::nullopt, "tokensUsed is not an integer", false, "t1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptThread(R"({"data":{"threadId":"t1"}})");
        scriptChat(c.reply);
        // The log and the toasts outlive a case, so they are emptied here. Otherwise chats.first()
        // would still be the request of the first case.
        server.clearLog();
        toasts.shown.clear();
        AiTutorService service;
        const AiTutorResult r = send(service);
        EXPECT_EQ(r.reply, c.reply_);
        EXPECT_EQ(r.tokensUsed, c.tokens);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.isRateLimited, c.rateLimited);
        EXPECT_EQ(service.threadId(), c.threadAfter);
        EXPECT_EQ(!toasts.shown.isEmpty(), c.toast) << toasts.texts().join("|").toStdString();
        const QList<FakeServer::Request> chats = server.requestsTo("POST", AiTutorService::kChatPath);
        // Guards first() against an empty list. The bound is a minimum because the case is about
        // what the turn carries, not about how often it is sent.
        ASSERT_GE(chats.size(), 1);
        const QJsonObject body = chats.first().json();
        // Comparing whole objects ignores the order of keys but fails on a missing or an
        // additional one. The threadId "t1" shows that the thread was made before the chat request
        // went out.
        EXPECT_EQ(body, object(R"({"message":"Why?","cardFront":"Photosynthesis","cardBack":"Light to sugar",
                                   "boxTheme":"biology","threadId":"t1","locale":"de"})"));
    }
}

TEST_F(AiTutorServiceTest, TheThreadIsMadeOnceAndFollowsTheServerToAnotherThread)
{
    scriptThread(R"({"threadId":"top-level"})");
    // Both sends get this same reply. The first carries "top-level" and is told "moved", so the
    // second must carry "moved".
    scriptChat(Response::json(object(R"({"data":{"reply":"ok","threadId":"moved"}})")));
    AiTutorService service;
    EXPECT_EQ(runTask(service.createThread()), QStringLiteral("top-level")) << "the top-level threadId counts too";
    send(service);
    send(service);
    // Neither send asks for a thread, because the explicit createThread call already left one in
    // the service.
    EXPECT_EQ(server.count("POST", AiTutorService::kThreadPath), 1);
    const QList<FakeServer::Request> chats = server.requestsTo("POST", AiTutorService::kChatPath);
    ASSERT_EQ(chats.size(), 2);
    EXPECT_EQ(chats.at(0).json().value("threadId").toString(), QStringLiteral("top-level"));
    EXPECT_EQ(chats.at(1).json().value("threadId").toString(), QStringLiteral("moved"));
}

TEST_F(AiTutorServiceTest, AThreadReplyWithoutAThreadKeepsTheOneHeldAndAFailureGivesNone)
{
    struct Case {
        const char *name;
        Response reply;
        std::optional<QString> answered;
    };
    // A reply that names no thread answers with the held one, while a wrongly typed id or a failed
    // request answers with nothing. In each row the service goes on holding "first".
    const Case cases[] = {
        {"no thread named", Response::json(object(R"({"data":{"threadId":null}})")), QStringLiteral("first")},
        {"thread not text", Response::json(object(R"({"data":{"threadId":12}})")), std::nullopt},
        {"server error", Response::json(object(R"({"message":"down"})"), 500), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AiTutorService service;
        scriptThread(R"({"data":{"threadId":"first"}})");
        ASSERT_EQ(runTask(service.createThread()), QStringLiteral("first"));
        // Unlike a send, createThread asks the server even when a thread is held. The new script
        // therefore decides the second call's answer.
        server.on("POST", AiTutorService::kThreadPath, c.reply);
        EXPECT_EQ(runTask(service.createThread()), c.answered);
        EXPECT_EQ(service.threadId(), QStringLiteral("first"));
    }
}

TEST_F(AiTutorServiceTest, WithoutAThreadTheTurnEndsBeforeAnyChatRequest)
{
    server.on("POST", AiTutorService::kThreadPath, Response::json(object(R"({"message":"no threads"})"), 503));
    AiTutorService service;
    const AiTutorResult r = send(service);
    // The turn reports a fixed text here, not the server's own "no threads".
    EXPECT_EQ(r.error, QStringLiteral("Failed to create thread"));
    EXPECT_FALSE(r.isRateLimited);
    EXPECT_EQ(server.count("POST", AiTutorService::kChatPath), 0);
}

TEST_F(AiTutorServiceTest, TutorRequestsHaveTheThirtySecondDeadline)
{
    EXPECT_EQ(ApiService::timeoutMsFor(AiTutorService::kChatPath), 30'000);
    EXPECT_EQ(ApiService::timeoutMsFor(AiTutorService::kThreadPath), 30'000);
    // The history constant is a prefix that the file's identifier follows, so the deadline has to
    // be found for a longer path than the constant itself.
    EXPECT_EQ(ApiService::timeoutMsFor(PdfTutorService::kHistoryPath + "f1"), 30'000);
}

TEST_F(AiTutorServiceTest, ACardSideGivesTheTextATutorCanRead)
{
    // Only a JSON object is unpacked. Its "text" is turned into a string, so 5 gives "5", and a
    // null or absent one gives an empty text. Anything else, such as an array, a bare number or
    // broken JSON, comes back unchanged, because a card may simply hold plain text.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {R"({"text":"What is the capital of France?","image":null})", "What is the capital of France?"},
        {R"({"text":5})", "5"},
        {R"({"text":null})", ""},
        {R"({"image":"https://cdn.example/a.png"})", ""},
        {"plain question", "plain question"},
        {"[1,2]", "[1,2]"},
        {"42", "42"},
        {R"({"text":"broken")", R"({"text":"broken")"},
    };
    for (const auto &[side, text] : cases)
        EXPECT_EQ(AiTutorService::extractCardText(side), text) << side.toStdString();
}

TEST_F(AiTutorServiceTest, APageTurnSendsThePageAndNoThread)
{
    // From here the model answers in place of scripted replies, so the turn sent below is what the
    // history later returns.
    ServerModel model{server};
    AiTutorPart &tutor = model.use<AiTutorPart>();
    const AiTutorResult r = runTask(PdfTutorService::sendPdfMessage("file 1", 3, "JVBERi0=", "What does this page say?", "en"));
    // Stops the test before r.reply is dereferenced and prints the error that came instead.
    ASSERT_TRUE(r.reply) << r.error.value_or("").toStdString();
    EXPECT_TRUE(r.reply->contains("---SUGGESTIONS---"));
    ASSERT_EQ(tutor.turns().size(), 1);
    // Equality of the whole object also proves that no threadId was sent along.
    EXPECT_EQ(tutor.turns().first(), object(R"({"fileUgid":"file 1","pageNumber":3,"pdfPage":"JVBERi0=",
                                                "message":"What does this page say?","locale":"en"})"));
    EXPECT_EQ(server.count("POST", AiTutorService::kThreadPath), 0);

    const QList<PdfTutorHistoryRow> rows = runTask(PdfTutorService::fetchHistory("file 1"));
    // One turn leaves two rows, the question followed by the model's answer.
    ASSERT_EQ(rows.size(), 2);
    // The extra parentheses keep the macro from splitting the braced value at its commas.
    EXPECT_EQ(rows.at(0), (PdfTutorHistoryRow{"user", "What does this page say?", 3}));
    EXPECT_TRUE(rows.at(1).isModel());

    EXPECT_TRUE(runTask(PdfTutorService::clearHistory("file 1")));
    // Clearing is checked twice, in the server's own data and through the client, so a client that
    // merely returned an empty list would not pass.
    EXPECT_TRUE(tutor.history(kAccount, "file 1").isEmpty());
    EXPECT_TRUE(runTask(PdfTutorService::fetchHistory("file 1")).isEmpty());

    // An identifier with a slash stays one segment of the path.
    runTask(PdfTutorService::sendPdfMessage("a/b", 1, "JVBERi0=", "Hi", "en"));
    runTask(PdfTutorService::fetchHistory("a/b"));
    // The target is compared in its encoded form. A decoded path would show a/b and could not tell
    // one segment from two.
    EXPECT_EQ(server.requests().last().target, QStringLiteral("/v1/aitutor/pdf-chat/a%2Fb"));
}

TEST_F(AiTutorServiceTest, AHistoryKeepsTheRowsItCanReadInTheServersOrder)
{
    struct Case {
        const char *name;
        const char *reply;
        QList<PdfTutorHistoryRow> rows;
    };
    // Gaps are filled row by row: a missing role becomes "user", a null or missing content becomes
    // empty, and the numbers 7 and 3 become text. A page that is the string "4" or the fraction
    // 1.5 is dropped while its row stays. Unlike a chat reply, messages at the top level are not
    // read.
    const Case cases[] = {
        {"rows", R"({"data":{"messages":[{"role":"user","content":"Q","page_number":2},
                                          {"role":"model","content":"A","page_number":2}]}})",
         {{"user", "Q", 2}, {"model", "A", 2}}},
        {"gaps filled", R"({"data":{"messages":[{"content":null},{"role":"model","page_number":"4"},{"role":7,"content":3,"page_number":1.5}]}})",
         {{"user", "", std::nullopt}, {"model", "", std::nullopt}, {"7", "3", std::nullopt}}},
        {"odd elements skipped", R"({"data":{"messages":["hello",5,null,{"role":"model","content":"kept"}]}})",
         {{"model", "kept", std::nullopt}}},
        {"messages an object", R"({"data":{"messages":{"role":"user"}}})", {}},
        {"no data", R"({"messages":[{"role":"user","content":"top"}]})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/v1/aitutor/pdf-chat/f1", Response::json(object(c.reply)));
        EXPECT_EQ(runTask(PdfTutorService::fetchHistory("f1")), c.rows);
    }
}

TEST_F(AiTutorServiceTest, AHistoryCallFailsQuietlyIntoItsEmptyAnswer)
{
    // The wildcard covers whichever file identifier follows the path.
    server.on("GET", "/v1/aitutor/pdf-chat/*", Response::json(object(R"({"message":"gone"})"), 500));
    server.on("DELETE", "/v1/aitutor/pdf-chat/*", Response::dropped());
    EXPECT_TRUE(runTask(PdfTutorService::fetchHistory("f1")).isEmpty());
    EXPECT_FALSE(runTask(PdfTutorService::clearHistory("f1"))) << "no connection gives false";

    server.clearLog();
    toasts.shown.clear();
    // A dot segment is resolved away in a URL, so "." and ".." would address a different path than
    // a file's history. These identifiers get the empty answer without a request or a toast.
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        EXPECT_TRUE(runTask(PdfTutorService::fetchHistory(id)).isEmpty());
        EXPECT_FALSE(runTask(PdfTutorService::clearHistory(id)));
    }
    EXPECT_TRUE(server.requests().isEmpty()) << "an empty identifier would have named the list path";
    EXPECT_TRUE(toasts.shown.isEmpty());
}
