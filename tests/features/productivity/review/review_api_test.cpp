// The review's server calls against a loopback server: what each sends, and what every reply
// and refusal of the coach turns into.
#include "features/productivity/review/review_api.h"

#include "services/api.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Parses a literal of the tests. Text that isn't an object is reported with its content and yields
// an empty object, since a helper that returns a value can't use ASSERT.
QJsonObject json(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    EXPECT_TRUE(doc.isObject()) << text;
    return doc.object();
}

// A Monday and the Wednesday after it. Being fixed, they let queries and bodies be compared with
// literal text.
const QString kStart = QStringLiteral("2024-03-04");
const QString kToday = QStringLiteral("2024-03-06");

// Each test first tells the server what to reply, then runs the call to its end with runTask() and
// looks at the result, at the request received, or at both.
class ReviewApiTest : public SignedInServerTest
{
protected:
    ReviewApi api{silentApiRequest()};

    // Asks the coach with the same input each time, so the outcome depends on the reply alone and
    // one expected body holds for all calls.
    CoachResultPtr ask()
    {
        return runTask(api.feedback(kStart, QStringLiteral("de"), {QStringLiteral("good")}, {}, kToday));
    }
};

} // namespace

// Checks the exact form of what is sent, along with the replies that are tolerated: a history
// entry that isn't an object is skipped, and a saved reply without a week gives an empty one.
TEST_F(ReviewApiTest, CallsSendTheirQueriesAndBodiesInOrder)
{
    server.on("GET", "/v1/review/week", FakeServer::Response::json(json(R"({"data": {"stats": {"focus_seconds": 90}}})")));
    server.on("GET", "/v1/review/history", FakeServer::Response::json(json(
        R"({"data": {"weeks": [{"week_start": "2024-03-04"}, 5, {"week_start": "2024-02-26"}]}})")));
    server.on("POST", "/v1/review/week", FakeServer::Response::json(json(R"({"data": {}})")));

    // The start holds an ampersand and an equals sign on purpose. Sent without escaping, it would
    // split into a third query item, which the count of 2 below rules out.
    EXPECT_EQ(runTask(api.week(QStringLiteral("2024-03-04&x=1"), kToday)).stats.focusSeconds, 90);
    const QList<FakeServer::Request> weeks = server.requestsTo("GET", "/v1/review/week");
    ASSERT_EQ(weeks.size(), 1);
    const QUrlQuery query(weeks[0].query);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded), QStringLiteral("2024-03-04&x=1"));
    EXPECT_EQ(query.queryItems().size(), 2);

    const QList<ReviewHistoryWeek> history = runTask(api.history(kStart, kToday));
    // The reply lists three entries, but the bare 5 among them is dropped and the order of the
    // others is kept.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1].weekStart, QStringLiteral("2024-02-26"));
    runTask(api.history(kStart, kToday, 12));
    const QList<FakeServer::Request> sent = server.requestsTo("GET", "/v1/review/history");
    ASSERT_EQ(sent.size(), 2);
    // Without a third argument 26 weeks are asked for; the second call shows that a given number
    // replaces it.
    EXPECT_EQ(sent[0].query, QStringLiteral("start=2024-03-04&today=2024-03-06&weeks=26"));
    EXPECT_EQ(sent[1].query, QStringLiteral("start=2024-03-04&today=2024-03-06&weeks=12"));

    const ReviewSaved saved = runTask(api.save(kStart, {QStringLiteral(" a ")}, {}, kToday));
    EXPECT_FALSE(saved.locked);
    EXPECT_TRUE(saved.week.positives.isEmpty());
    const FakeServer::Request post = server.requestsTo("POST", "/v1/review/week").first();
    // QJsonObject keeps its keys sorted, so the body has one predictable form. The spaces around
    // "a" show that entries are sent untrimmed, and an empty list is sent as [] and not left out.
    EXPECT_EQ(post.body, QByteArray(R"({"negatives":[],"positives":[" a "],"start":"2024-03-04","today":"2024-03-06"})"));
}

// A missing data object, a map where the list of weeks belongs, and text where a week belongs each
// raise ReviewFormatError. That is stricter than for a single odd entry inside the list, which is
// passed over.
TEST_F(ReviewApiTest, RepliesWithoutDataOrWithAMalformedListFail)
{
    server.on("GET", "/v1/review/week", FakeServer::Response::json(json(R"({"message": "ok"})")));
    server.on("GET", "/v1/review/history", FakeServer::Response::json(json(R"({"data": {"weeks": {"a": 1}}})")));
    server.on("POST", "/v1/review/week", FakeServer::Response::json(json(R"({"data": {"week": "text"}})")));
    EXPECT_THROW(runTask(api.week(kStart, kToday)), ReviewFormatError);
    EXPECT_THROW(runTask(api.history(kStart, kToday)), ReviewFormatError);
    EXPECT_THROW(runTask(api.save(kStart, {}, {}, kToday)), ReviewFormatError);
}

// A refused save counts as a result in one case: status 409, code "locked" and a week in the
// reply. The other rows each change one of these three, and each then throws ApiException.
TEST_F(ReviewApiTest, ASaveOfALockedWeekGivesTheStoredWeekAndSaysSo)
{
    const struct {
        const char *what;
        int status;
        const char *body;
        bool returns;
    } cases[] = {
        {"locked with week", 409, R"({"message": "x", "data": {"code": "locked", "week": {"positives": ["kept"]}}})", true},
        {"locked without week", 409, R"({"message": "x", "data": {"code": "locked"}})", false},
        {"answered", 409, R"({"message": "x", "data": {"code": "answered", "week": {}}})", false},
        {"500", 500, R"({"message": "x", "data": {"code": "locked", "week": {}}})", false},
    };
    for (const auto &c : cases) {
        server.on("POST", "/v1/review/week", FakeServer::Response::json(json(c.body), c.status));
        if (c.returns) {
            const ReviewSaved saved = runTask(api.save(kStart, {QStringLiteral("new")}, {}, kToday));
            EXPECT_TRUE(saved.locked) << c.what;
            // The week returned is the server's, with "kept", and not the "new" that the call
            // tried to save.
            EXPECT_EQ(saved.week.positives, QStringList{QStringLiteral("kept")}) << c.what;
        } else {
            EXPECT_THROW(runTask(api.save(kStart, {}, {}, kToday)), ApiException) << c.what;
        }
    }
}

// Whatever the server replies, feedback() returns a result and doesn't throw; the status and the
// shape of the data pick its kind. A 200 needs a week to count as answered, and a 409 with code
// "answered" needs one too, or else it is busy.
TEST_F(ReviewApiTest, EveryCoachOutcomeBecomesOneKind)
{
    using K = CoachResult::Kind;
    // QDateTime compares moments, so the checks against the local time hold in whatever zone the
    // test runs.
    const QDateTime resets(QDate(2024, 3, 20), QTime(8, 0), Qt::UTC);
    const struct {
        const char *what;
        int status;
        const char *body;
        K kind;
    } cases[] = {
        {"answered", 200, R"({"data": {"week": {"feedback": {"status": "fine"}}, "ai": {"remaining": 3}}})", K::answered},
        {"answered without ai", 200, R"({"data": {"week": {"feedback": {"status": "fine"}}}})", K::answered},
        {"answered without week", 200, R"({"data": {"ai": {}}})", K::failed},
        {"ai not a map", 200, R"({"data": {"week": {}, "ai": [1]}})", K::failed},
        {"no data", 200, R"({"message": "ok"})", K::failed},
        {"429 with ai", 429, R"({"message": "x", "data": {"ai": {"limit": 3, "remaining": 0, "resets_at": "2024-03-20T08:00:00Z"}}})", K::limited},
        {"429 ai without remaining", 429, R"({"message": "x", "data": {"ai": {"limit": 3}}})", K::limited},
        {"429 without data", 429, R"({"message": "x"})", K::limited},
        {"429 resets_at alone", 429, R"({"message": "x", "data": {"resets_at": "2024-03-20T08:00:00Z"}})", K::limited},
        {"409 answered with week", 409, R"({"message": "x", "data": {"code": "answered", "week": {"feedback": {"status": "old"}}}})", K::answeredBefore},
        {"409 answered without week", 409, R"({"message": "x", "data": {"code": "answered"}})", K::busy},
        {"409 other", 409, R"({"message": "x", "data": {"code": "running"}})", K::busy},
        {"422 without data", 422, R"({"message": "x"})", K::unusable},
        {"422 with ai", 422, R"({"message": "x", "data": {"ai": {"remaining": 2}}})", K::unusable},
        {"500", 500, R"({"message": "x"})", K::failed},
    };
    for (const auto &c : cases) {
        // The reply for this path is set anew for each row, before the call that is to receive it.
        server.on("POST", "/v1/review/week/feedback", FakeServer::Response::json(json(c.body), c.status));
        const CoachResultPtr r = ask();
        ASSERT_TRUE(r) << c.what;
        // The kind says which subtype the result is, and the casts below go by it.
        EXPECT_EQ(r->kind(), c.kind) << c.what;
        const QString what = QString::fromUtf8(c.what);
        if (what == QLatin1String("answered")) {
            const auto &a = static_cast<const CoachAnswered &>(*r);
            EXPECT_EQ(a.week.feedback->status, QStringLiteral("fine"));
            EXPECT_EQ(a.usage.remaining, 3);
        } else if (what == QLatin1String("answered without ai")) {
            // With no ai part in the reply the remaining count falls back to 5.
            EXPECT_EQ(static_cast<const CoachAnswered &>(*r).usage.remaining, 5);
        } else if (what == QLatin1String("429 with ai")) {
            const auto &l = static_cast<const CoachLimited &>(*r);
            EXPECT_EQ(l.usage.limit, 3);
            EXPECT_EQ(l.usage.remaining, 0);
            EXPECT_EQ(l.usage.resetsAt, std::optional<QDateTime>(resets.toLocalTime()));
        } else if (what == QLatin1String("429 ai without remaining")) {
            // The fallback doesn't follow the limit: the reply gives a limit of 3 and no remaining
            // count, and the result is still 5.
            EXPECT_EQ(static_cast<const CoachLimited &>(*r).usage.remaining, 5);
        } else if (what == QLatin1String("429 without data")) {
            const auto &l = static_cast<const CoachLimited &>(*r);
            EXPECT_EQ(l.usage.limit, 5);
            // A 429 with no data at all is taken as used up, so remaining is 0 here and not the
            // usual fallback of 5.
            EXPECT_EQ(l.usage.remaining, 0);
            EXPECT_FALSE(l.usage.resetsAt);
        } else if (what == QLatin1String("429 resets_at alone")) {
            // The reset time is also read directly from data when there is no ai part around it.
            EXPECT_EQ(static_cast<const CoachLimited &>(*r).usage.resetsAt, std::optional<QDateTime>(resets.toLocalTime()));
        } else if (what == QLatin1String("409 answered with week")) {
            EXPECT_EQ(static_cast<const CoachAnsweredBefore &>(*r).week.feedback->status, QStringLiteral("old"));
        } else if (what == QLatin1String("409 other")) {
            // Compares pointers: every busy result is expected to be the one shared instance.
            EXPECT_EQ(r, CoachBusy::instance());
        } else if (what == QLatin1String("422 without data")) {
            // For an unusable review the usage is optional and stays empty when the reply has
            // none, instead of being filled with fallback values.
            EXPECT_FALSE(static_cast<const CoachUnusable &>(*r).usage);
        } else if (what == QLatin1String("422 with ai")) {
            EXPECT_EQ(static_cast<const CoachUnusable &>(*r).usage->remaining, 2);
        } else if (r->kind() == K::failed) {
            // In these rows a server did reply, so the failure must not be reported as being
            // offline.
            EXPECT_FALSE(static_cast<const CoachFailed &>(*r).offline) << c.what;
        }
    }
    // Every row sent the same input, so the first request stands for them all.
    const FakeServer::Request sent = server.requestsTo("POST", "/v1/review/week/feedback").first();
    EXPECT_EQ(sent.body, QByteArray(R"({"lang":"de","negatives":[],"positives":["good"],"start":"2024-03-04","today":"2024-03-06"})"));
}

// Both cases give the failed kind; the offline flag marks the one where no connection could be
// made.
TEST_F(ReviewApiTest, ADroppedReplyFailsAndNoConnectionIsAnOfflineFailure)
{
    server.on("POST", "/v1/review/week/feedback", FakeServer::Response::dropped());
    EXPECT_EQ(ask()->kind(), CoachResult::Kind::failed);

    // Nothing listens there: the request never reaches a server.
    TestSession::signInAt(QStringLiteral("http://127.0.0.1:9"));
    const CoachResultPtr offline = ask();
    // ASSERT ends the test on another kind, because the cast on the next line is valid for
    // CoachFailed alone.
    ASSERT_EQ(offline->kind(), CoachResult::Kind::failed);
    EXPECT_TRUE(static_cast<const CoachFailed &>(*offline).offline);
}
