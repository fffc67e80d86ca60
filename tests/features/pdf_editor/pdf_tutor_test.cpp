/*
 * Drives the PDF tutor from the pane's width to the server. A page source extracts the shown page
 * as base64, and a conversation loads its stored history, then sends each question with the page,
 * its number and a language, and appends the answer or a warning. Conversation tests talk to a
 * fake server, which either gives canned replies or hands requests to a ServerModel that remembers
 * chats. Work is asynchronous, so a test waits for the history before asking and for the sending
 * to end before reading the entries.
 */
#include "features/ai/ai_install.h"
#include "features/pdf_editor/engine/pdf_fixtures.h"
#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "features/pdf_editor/pdf_tutor_conversation.h"
#include "features/pdf_editor/pdf_tutor_page_source.h"
#include "features/pdf_editor/pdf_tutor_width.h"
#include "platform/preferences.h"
#include "server/model/ai_tutor_part.h"
#include "server/model/server_model.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

const QString kFile = QStringLiteral("lecture-1");
const QString kChat = QStringLiteral("/v1/aitutor/chat");
const QString kHistory = QStringLiteral("/v1/aitutor/pdf-chat/lecture-1");

// Stands in for the extraction with a fixed result; nullopt plays a page that cannot be read. The
// coroutine reads base64 from the closure, not from its own frame, so the closure has to outlive
// the task it returns.
PdfTutorConversation::ExtractPage pageOf(std::optional<QString> base64)
{
    return [base64]() -> QCoro::Task<std::optional<QString>> { co_return base64; };
}

// Flattens the entries into strings that compare in one go: Q for the user or A for the tutor, the
// page number or "-" when there is none, then the text, as in "Q2 What is osmosis?".
QStringList shown(const PdfTutorConversation &c)
{
    QStringList out;
    for (const PdfTutorConversation::Entry &e : c.entries())
        out << (e.message.isUser() ? QStringLiteral("Q") : QStringLiteral("A"))
                   + (e.page ? QString::number(*e.page) : QStringLiteral("-")) + QStringLiteral(" ") + e.message.content();
    return out;
}

class PdfTutorTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        AiInstall::install();
    }
    // Opens the conversation on page 3, which is where the 3 in the expected entries and request
    // bodies comes from, and returns once the history has loaded. The wait uses EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<PdfTutorConversation> started(PdfTutorConversation::ExtractPage extract = pageOf(QStringLiteral("UEFHRQ==")),
                                                  const QString &language = QStringLiteral("en"))
    {
        auto c = std::make_unique<PdfTutorConversation>(kFile, language, 3, std::move(extract));
        c->start();
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !c->isLoadingHistory(); }));
        return c;
    }
    void waitSent(PdfTutorConversation &c)
    {
        // A timeout here leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !c.isSending(); }));
    }
    RecordingToasts toasts;
};

} // namespace

TEST(PdfTutorWidth, ThePaneStaysBetween320And720AndLeaves420ToThePage)
{
    struct Case {
        double width, available, expected;
    };
    // The upper limit is the smaller of 720 and the available width less 420, but the minimum of
    // 320 wins over it. With 1000 available, 900 becomes 580; with 700 available the limit would
    // be 280, so the result is 320.
    const Case cases[] = {
        {100, 1000, 320}, {450, 1000, 450}, {900, 1000, 580}, {580, 1000, 580},
        {320, 700, 320},  {500, 700, 320},  {900, 2000, 720}, {100, 2000, 320},
        {380, 0, 320},    {700, 1140, 700}, {721, 1141, 720},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clampTutorWidth(c.width, c.available), c.expected) << c.width << " in " << c.available;
}

TEST(PdfTutorPageSource, AskingAgainAboutTheSamePageExtractsItOnce)
{
    PdfFixtures::Options o;
    o.pages = 3;
    QByteArray bytes = PdfFixtures::make(o);
    int page = 2;
    QList<int> extracted;
    // The source gets callbacks rather than values, so changing bytes or page below is seen at its
    // next call. The extractor logs its index, which makes a cached answer visible as a missing
    // log entry.
    PdfTutorPageSource source([&] { return bytes; }, [&] { return page; },
                              [&](QByteArray pdf, int index) {
                                  extracted << index;
                                  return PdfPageOpsService::extractSinglePage(std::move(pdf), index);
                              });
    const std::optional<QString> first = runTask(source.currentPageBase64());
    ASSERT_TRUE(first);
    // The fixture's pages differ in width, so a single width of 310 shows both that one page came
    // out and that it was the second. Page numbers count from 1 and extraction indexes from 0,
    // hence the logged 1.
    EXPECT_EQ(PdfFixtures::read(QByteArray::fromBase64(first->toLatin1())).widths, QList<int>{310});
    EXPECT_EQ(runTask(source.currentPageBase64()), first);
    EXPECT_EQ(extracted, QList<int>{1});

    page = 3;
    EXPECT_EQ(PdfFixtures::read(QByteArray::fromBase64(runTask(source.currentPageBase64())->toLatin1())).widths,
              QList<int>{320});
    runTask(source.currentPageBase64());
    EXPECT_EQ(extracted, (QList<int>{1, 2}));

    // New content (a page operation) extracts afresh, even on the same page.
    o.pages = 4;
    bytes = PdfFixtures::make(o);
    runTask(source.currentPageBase64());
    EXPECT_EQ(extracted, (QList<int>{1, 2, 2}));

    // Bytes that are no PDF end in nullopt rather than an exception, the same value that pageOf
    // uses for an unreadable page.
    bytes = QByteArray("broken");
    page = 1;
    EXPECT_EQ(runTask(source.currentPageBase64()), std::nullopt);
}

TEST_F(PdfTutorTest, TheStoredConversationLoadsWithItsPagesAndTheModelsTurnsAsTheTutors)
{
    // Four rows give three entries: the one that is not an object is dropped, the "system" row is
    // shown as a question, and a row without page_number has no page.
    server.on("GET", kHistory, Response::json(QJsonObject{{"data", QJsonObject{{"messages", QJsonArray{
        QJsonObject{{"role", "user"}, {"content", "What is osmosis?"}, {"page_number", 2}},
        QJsonObject{{"role", "model"}, {"content", "Water moving across a membrane."}, {"page_number", 2}},
        QJsonObject{{"role", "system"}, {"content", "Old question"}},
        QString("not a row"),
    }}}}}));
    auto c = started();
    EXPECT_EQ(shown(*c), (QStringList{"Q2 What is osmosis?", "A2 Water moving across a membrane.", "Q- Old question"}));
}

TEST_F(PdfTutorTest, AQuestionCarriesThePageAndTheAnswerLanguageAndItsAnswerFollowsIt)
{
    struct Case {
        const char *name;
        std::optional<QString> aiLanguage;
        QString appLanguage;
        QString locale;
    };
    const Case cases[] = {
        {"the app's language without a preference", std::nullopt, "fa", "fa"},
        {"an empty preference", QString(), "fa", "fa"},
        {"the AI language preference", QString("de"), "fa", "de"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case starts with an empty history; otherwise the chat stored by the
        // case before would be loaded by started().
        ServerModel model{server};
        model.addSession(tokenOf(kAccount), kAccount);
        model.use<AiTutorPart>();
        // The preference store is shared by the cases, so the key is removed when a case wants
        // none. An empty stored value counts as no preference too and falls back to the app's
        // language.
        if (c.aiLanguage)
            Preferences::instance().setString("ai_language", *c.aiLanguage);
        else
            Preferences::instance().remove("ai_language");
        server.clearLog();
        auto conversation = started(pageOf(QStringLiteral("UEFHRQ==")), c.appLanguage);
        EXPECT_TRUE(conversation->entries().isEmpty());
        EXPECT_TRUE(conversation->send(QStringLiteral("  Explain this page  ")));
        EXPECT_TRUE(conversation->isSending());
        // Only one question may be under way: the second is refused, not queued, which the single
        // logged request below confirms.
        EXPECT_FALSE(conversation->send(QStringLiteral("Another while waiting")));
        waitSent(*conversation);
        const QList<FakeServer::Request> sent = server.requestsTo("POST", kChat);
        ASSERT_EQ(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        EXPECT_EQ(body.value("fileUgid").toString(), kFile);
        EXPECT_EQ(body.value("pageNumber").toInt(), 3);
        EXPECT_EQ(body.value("pdfPage").toString(), "UEFHRQ==");
        EXPECT_EQ(body.value("message").toString(), "Explain this page");
        EXPECT_EQ(body.value("locale").toString(), c.locale);
        ASSERT_EQ(conversation->entries().size(), 2);
        EXPECT_EQ(conversation->entries()[1].page, 3);
        EXPECT_FALSE(conversation->entries()[1].message.isUser());
        // The server kept it: the next sheet for the file starts with it.
        auto again = started(pageOf(QStringLiteral("UEFHRQ==")), c.appLanguage);
        EXPECT_EQ(shown(*again), shown(*conversation));
    }
}

TEST_F(PdfTutorTest, AConversationBelongsToItsFileAndItsAccountOnly)
{
    ServerModel model{server};
    model.addSession(tokenOf(kAccount), kAccount);
    const QString other = QStringLiteral("acct-2");
    model.addSession(tokenOf(other), other);
    model.use<AiTutorPart>();
    auto asked = started();
    ASSERT_TRUE(asked->send(QStringLiteral("What is osmosis?")));
    waitSent(*asked);
    ASSERT_EQ(asked->entries().size(), 2);

    // Opens on page 1 although the question was asked on page 3, so the last comparison also shows
    // that page numbers come from the stored rows and not from the page now open.
    auto conversationOf = [](const QString &file) {
        auto c = std::make_unique<PdfTutorConversation>(file, QStringLiteral("en"), 1, pageOf(QStringLiteral("UEFHRQ==")));
        c->start();
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !c->isLoadingHistory(); }));
        return c;
    };
    EXPECT_TRUE(conversationOf(QStringLiteral("lecture-2"))->entries().isEmpty()) << "another file";
    signIn(other, other);
    EXPECT_TRUE(conversationOf(kFile)->entries().isEmpty()) << "another account";
    signIn();
    EXPECT_EQ(shown(*conversationOf(kFile)), shown(*asked));
}

TEST_F(PdfTutorTest, ABlankQuestionSendsNothing)
{
    auto c = started();
    EXPECT_FALSE(c->send(QStringLiteral("   \n ")));
    EXPECT_TRUE(c->entries().isEmpty());
    EXPECT_FALSE(c->isSending());
    EXPECT_EQ(server.count("POST", kChat), 0);
}

TEST_F(PdfTutorTest, ARateLimitAddsNothingWhileAFailureOrAnUnreadablePageAddsTheWarning)
{
    const QString warning = QStringLiteral("\u26A0\uFE0F Something went wrong");
    struct Case {
        const char *name;
        std::optional<QString> page;
        std::optional<Response> reply;
        QStringList entries;
        int requests;
    };
    // The question stays in the list in every case. Only the 429 leaves it without a warning, and
    // the warning carries no page. An unreadable page stops the question before any request is
    // made, so that case needs no reply and expects 0 requests.
    const Case cases[] = {
        {"429", QStringLiteral("UEFHRQ=="), Response::json(QJsonObject{{"message", "Slow down"}}, 429), {"Q3 Why?"}, 1},
        {"server error", QStringLiteral("UEFHRQ=="), Response::json(QJsonObject{{"message", "Boom"}}, 500),
         {"Q3 Why?", "A- " + warning}, 1},
        {"no reply", QStringLiteral("UEFHRQ=="), Response::json(QJsonObject{{"data", QJsonObject{}}}),
         {"Q3 Why?", "A- " + warning}, 1},
        {"the page cannot be read", std::nullopt, std::nullopt, {"Q3 Why?", "A- " + warning}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearLog();
        if (c.reply)
            server.on("POST", kChat, *c.reply);
        auto conversation = started(pageOf(c.page));
        EXPECT_TRUE(conversation->send(QStringLiteral("Why?")));
        waitSent(*conversation);
        EXPECT_EQ(shown(*conversation), c.entries);
        // Counted before the next question is sent, since that one may add a request of its own.
        EXPECT_EQ(server.count("POST", kChat), c.requests);
        // The sheet takes questions again.
        EXPECT_TRUE(conversation->send(QStringLiteral("Again")));
        waitSent(*conversation);
    }
}

TEST_F(PdfTutorTest, ClearingEmptiesTheConversationOnlyWhenTheServerDeletedIt)
{
    ServerModel model{server};
    model.addSession(tokenOf(kAccount), kAccount);
    model.use<AiTutorPart>().addHistory(kAccount, kFile, QJsonArray{QJsonObject{{"role", "user"}, {"content", "Hi"}}});
    auto c = started();
    ASSERT_EQ(c->entries().size(), 1);
    server.on("DELETE", kHistory, Response::json(QJsonObject{{"message", "no"}}, 500));
    EXPECT_FALSE(runTask(c->clearHistory()));
    EXPECT_EQ(c->entries().size(), 1);
    // Replaces the failing reply by passing the request on to the model, so that this time the
    // stored history is really deleted and can be checked on both sides.
    server.on("DELETE", kHistory, [&model](const FakeServer::Request &r) { return model.handle(r); });
    EXPECT_TRUE(runTask(c->clearHistory()));
    EXPECT_TRUE(c->entries().isEmpty());
    EXPECT_TRUE(model.use<AiTutorPart>().history(kAccount, kFile).isEmpty());
}
