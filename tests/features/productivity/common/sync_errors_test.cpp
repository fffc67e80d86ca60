/*
 * Pins down which kind each sync failure is sorted into, and that a silent API call hands failures
 * to its caller instead of showing them. The classification runs over a table of ready-made
 * exception pointers, without any server. The call tests go through a fake server with a signed-in
 * session and read back what was sent. The last test joins the two by classifying an exception
 * that a real call threw.
 */
#include "features/productivity/common/sync_errors.h"

#include "services/api.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Wraps the exception without throwing it, so it can sit in a table. A null status stands for a
// failure that came with no HTTP status, such as a time-out.
std::exception_ptr api(const char *message, std::optional<int> status)
{
    return std::make_exception_ptr(ApiException(QString::fromUtf8(message), status));
}

} // namespace

TEST(SyncErrors, EveryFailureFallsIntoOneKind)
{
    // The status decides most cases, and the message matters in two places. Without a status, the
    // no-connection text means offline, while other texts are retriable. With 400, the token and
    // device texts mean auth; the same device text on 409 is merely rejected. Anything that is not
    // an ApiException, even a thrown int, counts as retriable.
    const struct {
        const char *what;
        std::exception_ptr error;
        SyncErrorKind kind;
    } cases[] = {
        {"client's offline failure", std::make_exception_ptr(ApiException::ofKind(ApiErrorKind::offline, "No internet connection")), SyncErrorKind::offline},
        {"no connection by message", api("No internet connection", std::nullopt), SyncErrorKind::offline},
        {"time-out", api("Request timed out", std::nullopt), SyncErrorKind::retriable},
        {"unreadable reply", api("Invalid response format", std::nullopt), SyncErrorKind::retriable},
        {"error reply without status", api("error in reply", std::nullopt), SyncErrorKind::retriable},
        {"400 no token", api("No token provided!", 400), SyncErrorKind::auth},
        {"400 wrong token", api("Provided token is not correct!", 400), SyncErrorKind::auth},
        {"400 inactive device", api("Device is not active!", 400), SyncErrorKind::auth},
        {"401", api("Unauthorized", 401), SyncErrorKind::auth},
        {"403", api("Forbidden", 403), SyncErrorKind::auth},
        {"400 other", api("Bad request", 400), SyncErrorKind::rejected},
        {"token text on 409", api("Device is not active!", 409), SyncErrorKind::rejected},
        {"404", api("Not found", 404), SyncErrorKind::rejected},
        {"429", api("Too many requests", 429), SyncErrorKind::rejected},
        {"500", api("Server error", 500), SyncErrorKind::retriable},
        {"503", api("Service unavailable", 503), SyncErrorKind::retriable},
        {"programming error", std::make_exception_ptr(std::logic_error("bug")), SyncErrorKind::retriable},
        {"not an exception", std::make_exception_ptr(42), SyncErrorKind::retriable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classifySyncError(c.error), c.kind) << c.what;
}

// Adds nothing to the signed-in fixture; it gives these tests a suite name of their own.
class SilentApiCallTest : public SignedInServerTest
{
};

TEST_F(SilentApiCallTest, AGetSendsNoBodyAndOtherMethodsAtLeastAnEmptyObject)
{
    server.on("GET", "/v1/timer/stats", FakeServer::Response::json({{"data", QJsonObject{{"a", 1}}}}));
    server.on("POST", "/v1/timer/sync", FakeServer::Response::json({{"data", QJsonObject{}}}));
    // The lower-case method must still arrive as GET, and the body passed along must be left out
    // of the request.
    const QJsonObject reply = runTask(silentApiCall("/v1/timer/stats", "get", QJsonObject{{"dropped", true}}));
    EXPECT_EQ(reply.value("data").toObject().value("a").toInt(), 1);
    runTask(silentApiCall("/v1/timer/sync", "POST"));
    runTask(silentApiCall("/v1/timer/sync", "POST", QJsonObject{{"k", 2}}));

    const auto gets = server.requestsTo("GET", "/v1/timer/stats");
    ASSERT_EQ(gets.size(), 1);
    EXPECT_TRUE(gets[0].body.isEmpty());
    const auto posts = server.requestsTo("POST", "/v1/timer/sync");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].body, "{}");
    EXPECT_EQ(posts[1].json(), (QJsonObject{{"k", 2}}));
}

TEST_F(SilentApiCallTest, AFailureReachesTheCallerWithoutAToast)
{
    // Has to exist before the call, so that a toast raised on the way would be recorded.
    RecordingToasts toasts;
    server.on("POST", "/v1/timer/sync", FakeServer::Response::json({{"message", "Too many requests"}}, 429));
    try {
        runTask(silentApiCall("/v1/timer/sync", "POST"));
        // Reached when the call returns normally. Without this line a swallowed refusal would
        // pass, because the checks sit in the handler.
        ADD_FAILURE() << "the refusal did not reach the caller";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.statusCode, 429);
        // current_exception() yields the caught exception only while the handler is active, so the
        // classification has to happen in here.
        EXPECT_EQ(classifySyncError(std::current_exception()), SyncErrorKind::rejected);
    }
    EXPECT_TRUE(toasts.shown.isEmpty());
}
