/*
 * Drives SplashRouter from stored credentials to a destination against a fake server, an in-memory
 * keychain and a fake clock. The fixture swaps the database and owner steps for ones that count,
 * record, fail or hang on demand, and start() or decide() runs the decision with them. Network
 * replies arrive while the event loop is pumped, whereas waits and deadlines pass only when the
 * test advances the clock, so the tests alternate the two. The last tests bring in the real owner
 * check and the deck sync to show whose data ends up in the store.
 */
#include "services/sign_in/splash_router.h"

#include "platform/app_config.h"
#include "platform/preferences.h"
#include "features/decks/decks_install.h"
#include "services/api.h"
#include "services/box_sync.h"
#include "services/database.h"
#include "services/session_cleanup.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/sign_in/sign_in_session.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/signed_out_server_test.h"
#include "utils/clock.h"
#include "utils/deadline.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using Response = FakeServer::Response;
using D = SplashDestination;

const QString kToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1Z2lkIjoidTEifQ.c2ln");
const QString kStatus = QStringLiteral("/v1/authentication/find-status");

// Takes QJsonValue instead of bool so that a row can send the wrong type, such as the text "true"
// where a boolean belongs.
Response status(QJsonValue tokenIsValid, QJsonValue active)
{
    return Response::json(QJsonObject{
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("tokenIsValid"), tokenIsValid}, {QStringLiteral("active"), active}}}});
}

// The decision while it runs: done once the router answers, with what it answered.
using Outcome = RunTask::State<std::optional<SplashOutcome>>;

// Flattens two layers of optional: a decision still running and one that ended without a
// destination both give nullopt. Callers therefore look at outcome->done first when the difference
// matters.
std::optional<SplashOutcome> decided(const std::shared_ptr<Outcome> &outcome)
{
    return outcome->value.value_or(std::nullopt);
}

class SplashRouterTest : public SignedOutServerTest
{
protected:
    void SetUp() override
    {
        SignedOutServerTest::SetUp();
        // Reaching home also fetches the profile, so each test has an answer ready for it. The
        // base class sets up the server first.
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/authentication/user-info"),
                  Response::json(QJsonObject{{QStringLiteral("data"),
                                              QJsonObject{{QStringLiteral("email"), QStringLiteral("ada@example.org")}}}}));
    }
    // Writes straight into the fake keychain's entries, so a stored pair exists without any
    // service having run or put a session in force.
    void store(const QString &token, const QString &deviceId)
    {
        keychain.entries.insert(SecureStorageService::kTokenKey, token);
        keychain.entries.insert(SecureStorageService::kDeviceIdKey, deviceId);
    }

    // The flags are read when a step runs, not when the steps are built, so a test may set them
    // any time before start(). Captures of a lambda coroutine live in the lambda object and not in
    // the coroutine's frame, which is why neither body uses this after its co_await.
    SplashSteps steps()
    {
        SplashSteps s = SplashSteps::standard();
        s.openDatabase = [this]() -> QCoro::Task<> {
            ++databaseOpens;
            if (databaseFails)
                throw std::runtime_error("disk I/O error");
            if (databaseHangs)
                co_await ClockUtil::sleep(24 * 3600 * 1000LL);
        };
        s.ensureLocalDataOwner = [this]() -> QCoro::Task<> {
            // Records the token in force at the moment of the check. A check that ran before the
            // session was set would leave "(none)" in the list and fail the comparison with the
            // stored token.
            ownerChecks << Session::token().value_or(QStringLiteral("(none)"));
            if (heldOwnerCheck)
                co_await qCoro(heldOwnerCheck.data(), &DeadlineSignal::settled);
        };
        return s;
    }

    // Starts the decision and leaves it running while the test moves the clock.
    std::shared_ptr<Outcome> start()
    {
        // Replacing the router destroys the one before it, so an earlier decision should have
        // finished by now; one still under way would end without a destination.
        router = std::make_unique<SplashRouter>(steps());
        return RunTask::startTask(router->checkAuthAndNavigate());
    }

    // The decision as the splash screen sees it, with the minimum display time passed at once.
    SplashOutcome decide()
    {
        FakeClock clock;
        auto outcome = start();
        // Small alternating steps let a reply be handled before much fake time has gone by, so
        // deadlines do not fire ahead of it. The loop gives up after 400 rounds, which is 400 * 50
        // = 20000 ms on the fake clock.
        for (int i = 0; i < 400 && !outcome->done; ++i) {
            TestEnv::pump(5);
            clock.advance(50);
        }
        EXPECT_TRUE(outcome->done);
        // A missing decision is turned into storageUnavailable, a destination that no caller of
        // decide() expects, so it shows up as a mismatch instead of reading an empty optional.
        return decided(outcome).value_or(SplashOutcome{D::storageUnavailable});
    }

    RecordingToasts toasts;
    std::unique_ptr<SplashRouter> router;
    int databaseOpens = 0;
    bool databaseFails = false;
    bool databaseHangs = false;
    QStringList ownerChecks;
    QPointer<DeadlineSignal> heldOwnerCheck; // while set, the owner check waits for it
};

} // namespace

TEST_F(SplashRouterTest, TheServersVerdictOnTheStoredSessionDecidesTheWay)
{
    struct Case {
        const char *name;
        Response reply;
        bool home;         // else sign-in (or the language choice)
        bool offlineNotice;
        bool keptStored;   // the pair is still in the keychain afterwards
        bool ownerChecked; // with the stored token in force (from the token alone when the server cannot tell)
    };
    // The rows fall into three groups. A clear no (a flag that is not the boolean true, a 400 or a
    // 401) drops the pair and leads to sign-in. A server that cannot tell (500, no reply,
    // unreadable body) keeps the pair and opens home with the offline notice. A readable 200
    // without a data record also opens home, but without the notice.
    const Case cases[] = {
        {"valid and active", status(true, true), true, false, true, true},
        {"invalid", status(false, true), false, false, false, true},
        {"valid but inactive", status(true, false), false, false, false, true},
        {"valid as a text", status(QStringLiteral("true"), true), false, false, false, true},
        {"400", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("bad")}}, 400), false, false, false, true},
        {"401", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("expired")}}, 401), false, false, false, true},
        {"500", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("down")}}, 500), true, true, true, true},
        {"no reply", Response::dropped(), true, true, true, true},
        {"no data record", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("ok")}}), true, false, true, true},
        {"unreadable", Response::text("<html>", 200), true, true, true, true},
    };
    for (const bool languageChosen : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (languageChosen ? "" : ", no language chosen yet"));
            // Without this the language flag of the first round would still be set in the second,
            // and a rejected session would go to login instead of languageSelection.
            Preferences::instance().clear();
            if (languageChosen)
                Preferences::instance().setBool(QStringLiteral("language_selected"), true);
            store(kToken, QStringLiteral("dev-1"));
            // Empties the session left by the row before, so a token found in force later can only
            // come from this row's keychain entries.
            Session::clear();
            ownerChecks.clear();
            server.on(QStringLiteral("GET"), kStatus, c.reply);

            const SplashOutcome outcome = decide();
            const D signIn = languageChosen ? D::login : D::languageSelection;
            EXPECT_EQ(outcome.destination, c.home ? D::home : signIn);
            EXPECT_EQ(outcome.offlineNotice, c.offlineNotice);
            EXPECT_EQ(keychain.entries.contains(SecureStorageService::kTokenKey), c.keptStored);
            EXPECT_EQ(keychain.entries.contains(SecureStorageService::kDeviceIdKey), c.keptStored);
            EXPECT_EQ(ownerChecks, c.ownerChecked ? QStringList{kToken} : QStringList{});
            // Home runs on the stored session; a rejected one is gone from this run too.
            EXPECT_EQ(Session::token().has_value(), c.home);
            // The server keeps requests across rows, so the last one is the one that belongs to
            // this row. Its headers show that the stored token and device id were both in use for
            // the check.
            const auto asked = server.requestsTo(QStringLiteral("GET"), kStatus);
            ASSERT_FALSE(asked.isEmpty());
            EXPECT_EQ(asked.last().header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
            EXPECT_EQ(asked.last().header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid=dev-1"));
        }
    }
    // Each decision opens the database exactly once: ten rows in two language rounds make 20.
    EXPECT_EQ(databaseOpens, 2 * static_cast<int>(std::size(cases)));
}

TEST_F(SplashRouterTest, WithoutACompleteStoredPairSignInOpensWithoutAskingTheServer)
{
    struct Case {
        const char *name;
        std::optional<QString> token;
        std::optional<QString> deviceId;
    };
    // An empty device id is a different case from an absent one: QString() fills the optional, so
    // an entry is written to the keychain with nothing in it, while nullopt writes no entry at
    // all. Both count as an incomplete pair.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt},
        {"token without device", kToken, std::nullopt},
        {"token with an empty device", kToken, QString()},
        {"device without token", std::nullopt, QStringLiteral("dev-1")},
    };
    Preferences::instance().setBool(QStringLiteral("language_selected"), true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        keychain.entries.clear();
        if (c.token)
            keychain.entries.insert(SecureStorageService::kTokenKey, *c.token);
        if (c.deviceId)
            keychain.entries.insert(SecureStorageService::kDeviceIdKey, *c.deviceId);
        // The copy taken before the decision shows that half a pair is left as it was found,
        // unlike the pair of a rejected session, which is removed.
        const auto before = keychain.entries;
        EXPECT_EQ(decide().destination, D::login);
        EXPECT_EQ(keychain.entries, before);
    }
    // Checked after the loop, so one status request or owner check in any of the rows is enough to
    // fail.
    EXPECT_EQ(server.count(QStringLiteral("GET"), kStatus), 0);
    EXPECT_TRUE(ownerChecks.isEmpty());
}

TEST_F(SplashRouterTest, AQuickAnswerStillWaitsForTheMinimumDisplayTime)
{
    store(kToken, QStringLiteral("dev-1"));
    server.on(QStringLiteral("GET"), kStatus, status(true, true));
    FakeClock clock;
    auto outcome = start();
    // The reply has to be in before the clock moves. Otherwise the decision could still be waiting
    // for the network at the next check, and the test would not show that the minimum display time
    // holds it back.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kStatus, 1));
    TestEnv::pump(100);
    // Stops one millisecond short of the minimum and then adds the last one, which pins the limit
    // exactly: not done at kMinimumDisplayMs - 1, done at kMinimumDisplayMs.
    clock.advance(SplashRouter::kMinimumDisplayMs - 1);
    TestEnv::pump(50);
    EXPECT_FALSE(outcome->done);
    clock.advance(1);
    ASSERT_TRUE(RunTask::waitFor(outcome));
    EXPECT_EQ(decided(outcome)->destination, D::home);
    // The profile is fetched alongside, not awaited.
    ASSERT_TRUE(TestEnv::waitUntil(
        [] { return Preferences::instance().getString(QStringLiteral("user_email")).has_value(); }));
}

TEST_F(SplashRouterTest, ALateAnswerNavigatesAsSoonAsItArrives)
{
    store(kToken, QStringLiteral("dev-1"));
    // The server keeps this reply back until release() is called on its heldBy, so the test
    // chooses when the answer arrives.
    const Response slow = Response::held(status(true, true));
    server.on(QStringLiteral("GET"), kStatus, slow);
    FakeClock clock;
    auto outcome = start();
    // The minimum has fully passed before the answer comes, and the clock is not moved again after
    // the release. Finishing anyway shows that the minimum runs alongside the check and is not
    // added after it.
    clock.advance(SplashRouter::kMinimumDisplayMs + 1000);
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kStatus, 1));
    TestEnv::pump(50);
    EXPECT_FALSE(outcome->done);
    slow.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(outcome));
    EXPECT_EQ(decided(outcome)->destination, D::home);
}

TEST_F(SplashRouterTest, LocalDataOrAKeychainThatFailsOrNeverAnswersLeadsToItsOwnScreen)
{
    store(kToken, QStringLiteral("dev-1"));
    server.on(QStringLiteral("GET"), kStatus, status(true, true));
    struct Case {
        const char *name;
        bool dbFails, dbHangs;
        MemoryKeychain::Mode keychainMode;
        qint64 waitMs;
        D expected;
    };
    // waitMs is the fake time at which the decision must come. A step that fails at once still
    // waits out the minimum display time, while one that never answers is given up at its own
    // deadline.
    const Case cases[] = {
        {"database fails", true, false, MemoryKeychain::Mode::answers, SplashRouter::kMinimumDisplayMs, D::storageUnavailable},
        {"database never opens", false, true, MemoryKeychain::Mode::answers, SplashRouter::kDatabaseDeadlineMs,
         D::storageUnavailable},
        {"keychain fails", false, false, MemoryKeychain::Mode::fails, SplashRouter::kMinimumDisplayMs, D::keychainUnavailable},
        {"keychain never answers", false, false, MemoryKeychain::Mode::silent, SplashRouter::kKeychainDeadlineMs,
         D::keychainUnavailable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        databaseFails = c.dbFails;
        databaseHangs = c.dbHangs;
        keychain.mode = c.keychainMode;
        FakeClock clock;
        auto outcome = start();
        // Lets the decision reach the failing or hanging step before the clock moves, so the waits
        // it starts are counted from zero.
        TestEnv::pump(20);
        clock.advance(c.waitMs - 1);
        TestEnv::pump(20);
        EXPECT_FALSE(outcome->done);
        clock.advance(1);
        ASSERT_TRUE(RunTask::waitFor(outcome));
        EXPECT_EQ(decided(outcome)->destination, c.expected);
        // The abandoned step ends late, so none of it outlives the test.
        keychain.release();
        // As long as the sleep of the hanging step in steps(), so that an open still asleep wakes
        // and ends while the fixture it captured exists.
        clock.advance(24 * 3600 * 1000LL);
        TestEnv::pump(20);
    }
    // With either the database or the keychain out of reach the decision ends before the status
    // check, even though a valid pair is stored and the server would accept it.
    EXPECT_EQ(server.count(QStringLiteral("GET"), kStatus), 0);
}

// The screen closed while the decision was under way: it ends with no destination instead of
// waiting for good, and touches nothing of the router after it went.
TEST_F(SplashRouterTest, ARouterThatGoesAwayMidWayAnswersNothing)
{
    struct Case {
        const char *name;
        std::optional<Response> status; // absent: no stored pair, so no check
        bool holdOwnerCheck;
        bool dbFails = false;
    };
    // Each row stops the decision at a different wait. The clock is never advanced here, so the
    // rows that wait out the minimum stay there until the router goes.
    const Case cases[] = {
        {"waiting out the minimum before sign-in", std::nullopt, false},
        {"waiting out the minimum after a rejected session",
         Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("expired")}}, 401), false},
        {"in the owner check of a good session", status(true, true), true},
        {"waiting out the minimum after the local data failed", std::nullopt, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        keychain.entries.clear();
        ownerChecks.clear();
        databaseFails = c.dbFails;
        if (c.status) {
            store(kToken, QStringLiteral("dev-1"));
            server.on(QStringLiteral("GET"), kStatus, *c.status);
        }
        DeadlineSignal ownerGate;
        // The QPointer becomes null by itself when ownerGate is destroyed at the end of the round,
        // so no later check can wait on a gate that is gone.
        heldOwnerCheck = c.holdOwnerCheck ? &ownerGate : nullptr;
        FakeClock clock;
        auto outcome = start();
        if (c.status) {
            // The owner check runs for the rejected session as well as for the good one, so its
            // record shows in both rows that the decision got past reading the keychain.
            ASSERT_TRUE(TestEnv::waitUntil([&] { return !ownerChecks.isEmpty(); }));
        }
        TestEnv::pump(50);
        ASSERT_FALSE(outcome->done);

        // The order matters: the router goes first, and only then is the gate opened, so a held
        // owner check returns into a decision whose router no longer exists.
        router.reset();
        ownerGate.settle();
        ASSERT_TRUE(RunTask::waitFor(outcome, 2000));
        // Done but empty: the task finished and gave no destination, which is how a screen that
        // has closed knows there is nowhere to go.
        EXPECT_FALSE(decided(outcome).has_value());
    }
}

// Another account's data is on the machine and the server cannot say whose the stored session
// is: the token names the account, its data replaces the other's before home, and the full
// sync then writes into data owned by it alone.
TEST_F(SplashRouterTest, AFailedStatusCheckStillHandsTheLocalDataToTheTokensAccountBeforeAnySync)
{
    DecksInstall::install(); // the deck tables belong to the account
    const QString token = TestToken::forAccount(QStringLiteral("new-account"));
    const QJsonObject deckOfNew{{"id", 5}, {"box_ugid", "new-deck"}, {"box_title", "New"}, {"box_image", "i"},
                                {"last_update", "s"}};
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"),
              Response::json(QJsonObject{{QStringLiteral("data"), QJsonArray{deckOfNew}}}));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/new-deck"),
              Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{"cardsList", QJsonArray()}}}}));
    const struct {
        const char *name;
        Response reply;
    } cases[] = {
        {"500", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("down")}}, 500)},
        {"unreadable", Response::text("<html>", 200)},
        {"no reply", Response::dropped()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(DatabaseService::instance().clearAllTables());
        Preferences::instance().clear();
        Preferences::instance().setBool(QStringLiteral("language_selected"), true);
        // Puts the machine in the other account's hands: its name as owner and one of its decks in
        // the store, while the keychain holds the new account's token.
        Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("old-account"));
        runTask(DatabaseService::instance().saveBoxes(
            {QJsonObject{{"id", 1}, {"box_ugid", "old-deck"}, {"box_title", "Old"}, {"box_image", "i"}}}));
        store(token, QStringLiteral("dev-1"));
        Session::clear();
        server.on(QStringLiteral("GET"), kStatus, c.reply);

        SplashSteps s = steps();
        s.ensureLocalDataOwner = [] { return SessionCleanupService::ensureLocalDataOwner(); };
        router = std::make_unique<SplashRouter>(std::move(s));
        FakeClock clock;
        auto outcome = RunTask::startTask(router->checkAuthAndNavigate());
        for (int i = 0; i < 400 && !outcome->done; ++i) {
            TestEnv::pump(5);
            clock.advance(50);
        }
        ASSERT_TRUE(outcome->done);
        EXPECT_EQ(decided(outcome).value_or(SplashOutcome{D::storageUnavailable}).destination, D::home);
        EXPECT_EQ(Preferences::instance().getString(SessionCleanupService::kOwnerKey), QStringLiteral("new-account"));

        runTask(BoxSyncService::syncAll(nullptr));
        QStringList stored;
        for (const QJsonObject &deck : runTask(DatabaseService::instance().getBoxes()))
            stored << deck.value("box_ugid").toString();
        // An exact match proves both halves. Had the old data stayed, old-deck would be listed;
        // had the owner not changed, the sync would have written nothing and new-deck would be
        // missing.
        EXPECT_EQ(stored, QStringList{"new-deck"});
    }
}

// The deck download writes nothing into data another account owns, whoever calls it.
TEST_F(SplashRouterTest, TheDeckDownloadWritesNothingIntoAnotherAccountsData)
{
    Session::set(TestToken::forAccount(QStringLiteral("new-account")), QStringLiteral("dev-1"));
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("old-account"));
    runTask(DatabaseService::instance().clearAllTables());
    // A deck is on offer, so an empty table afterwards comes from the refusal and not from a
    // server with nothing to send.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"),
              Response::json(QJsonObject{{QStringLiteral("data"),
                                          QJsonArray{QJsonObject{{"id", 5}, {"box_ugid", "new-deck"}, {"box_title", "New"},
                                                                 {"box_image", "i"}}}}}));
    runTask(BoxSyncService::syncAll(nullptr));
    EXPECT_FALSE(runTask(BoxSyncService::syncCards(QStringLiteral("new-deck"))));
    EXPECT_TRUE(runTask(DatabaseService::instance().getBoxes()).isEmpty());
    // The owner is compared before anything is asked of the server, so neither sync call sends a
    // request.
    EXPECT_TRUE(server.requests().isEmpty());
}
