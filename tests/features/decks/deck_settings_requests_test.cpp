/*
 * Runs the requests and the stored switches behind a deck's settings against a fake server and the
 * preferences. The interval calls report an outcome that tells a refused change from one that may
 * have gone through. A BalanceSettings is loaded, changed through its setters and saved; saving
 * stores the switch lists first and sends the balance only if it was moved away from the loaded
 * one. The TestSettings getters then read the same preferences, so both sides have to agree on
 * keys and list contents.
 */
#include "features/decks/balance_settings.h"
#include "features/decks/test_interval_requests.h"
#include "features/decks/test_settings.h"

#include "platform/preferences.h"
#include "server/model/deck_settings_part.h"
#include "server/model/server_model.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Outcome = TestIntervalRequests::Outcome;
using Response = FakeServer::Response;

namespace {

const QString kDeck = QStringLiteral("box-7");
const QString kInterval = QStringLiteral("/v1/box/change-test-interval");
const QString kSubtract = QStringLiteral("/v1/box/subtract-time");
const QString kBalance = QStringLiteral("/v1/box/balance");

// Tests set the server's routes before the call that needs them. Setting the same route again
// replaces its reply, which lets one test go from a good answer to a failing one.
class DeckSettingsRequestsTest : public SignedInServerTest
{
protected:
    void answerBalance(const QJsonObject &data)
    {
        // The wildcard covers the deck identifier, which is the last part of the path when the
        // balance is read; the PUT goes to the bare path and carries the deck in its body.
        server.on(QStringLiteral("GET"), kBalance + QStringLiteral("/*"),
                  Response::json(QJsonObject{{"message", "Success"}, {"data", data}}));
    }
    void acceptPut() { server.on(QStringLiteral("PUT"), kBalance, Response::json(QJsonObject{{"message", "Success"}})); }
    int puts() const { return server.count(QStringLiteral("PUT"), kBalance); }

    // A sheet's state that has finished loading.
    std::unique_ptr<BalanceSettings> loaded(bool reserve = true)
    {
        // With reserve set to false, load() and save() leave the server alone and deal with the
        // switches only.
        auto s = std::make_unique<BalanceSettings>(kDeck, reserve);
        runTask(s->load());
        return s;
    }
};

} // namespace

TEST_F(DeckSettingsRequestsTest, IntervalAndStartNowReachTheServerModel)
{
    ServerModel model{server};
    DeckSettingsPart &part = model.use<DeckSettingsPart>();
    EXPECT_EQ(runTask(TestIntervalRequests::updateInterval(kDeck, 18)), Outcome::saved);
    EXPECT_EQ(part.testInterval(QString(), kDeck), 18);
    // value(0) gives an empty request if none was sent, so the comparison below fails instead of
    // reading past the end of the list.
    const FakeServer::Request sent = server.requestsTo(QStringLiteral("POST"), kInterval).value(0);
    // The hours go as a JSON integer, as the server reads them.
    EXPECT_EQ(QString::fromUtf8(sent.body), QStringLiteral(R"({"boxUgid":"box-7","testTimeInterval":18})"));

    // Checked before the second call to show that changing the interval does not make the deck due
    // by itself.
    EXPECT_FALSE(part.madeDue(QString(), kDeck));
    EXPECT_EQ(runTask(TestIntervalRequests::subtractTimeAndStartTest(kDeck)), Outcome::saved);
    EXPECT_TRUE(part.madeDue(QString(), kDeck));
}

TEST_F(DeckSettingsRequestsTest, OnlyATimeOutMayHaveSavedTheInterval)
{
    // A refusal, an error message and a lost connection all count as not saved. Only silence until
    // the time-out leaves the result open, because the server has the request by then and may have
    // acted on it.
    struct Case {
        const char *name;
        Response reply;
        Outcome outcome;
    } cases[] = {
        {"refused", Response::json(QJsonObject{{"message", "Box not found"}}, 404), Outcome::notSaved},
        {"error reply", Response::json(QJsonObject{{"message", "Internal error"}}), Outcome::notSaved},
        {"no connection", Response::dropped(), Outcome::notSaved},
        {"no answer in time", Response::held(Response::json(QJsonObject{{"message", "late"}})), Outcome::mayHaveSaved},
    };
    // Has to exist before the calls start, so that the wait for an answer runs on this clock and
    // the time-out case needs no real delay.
    FakeClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearLog();
        server.on(QStringLiteral("POST"), kInterval, c.reply);
        auto call = RunTask::startTask(TestIntervalRequests::updateInterval(kDeck, 12));
        // The clock may move only after the request has arrived; otherwise the time-out could
        // strike before the server had anything to save.
        ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), kInterval, 1));
        if (c.reply.heldBy)
            clock.advance(5000);
        ASSERT_TRUE(RunTask::waitFor(call, 5000));
        ASSERT_TRUE(call->value);
        EXPECT_EQ(*call->value, c.outcome);
        // The held answer is let go only after the outcome is checked, so it cannot turn the
        // time-out into a normal reply.
        if (c.reply.heldBy)
            c.reply.heldBy->release();
    }
}

TEST_F(DeckSettingsRequestsTest, AnIdentifierThatNamesNoDeckSendsNothing)
{
    // With a PUT that would succeed, a false from save() comes from the identifier and not from an
    // absent route.
    acceptPut();
    // "." and ".." are relative steps in a URL path, so put in place of an identifier they would
    // lead to another address.
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(runTask(TestIntervalRequests::updateInterval(id, 12)), Outcome::notSaved);
        EXPECT_EQ(runTask(TestIntervalRequests::subtractTimeAndStartTest(id)), Outcome::notSaved);
        BalanceSettings settings(id, true);
        runTask(settings.load());
        // Moves the balance so that save() has something to send; an untouched balance would send
        // nothing for a valid deck either.
        settings.setBalanceCards(20);
        EXPECT_FALSE(runTask(settings.save()));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DeckSettingsRequestsTest, BalanceSnapsToTheNearestAllowedValueWithTiesGoingDown)
{
    // 35 lies midway between 30 and 40 and goes down to 30, and 12.5 goes to 10 in the same way.
    // 27 is two away from 25 and three from 30, so it becomes 25, while 28 becomes 30. Values
    // outside the range end at 10 or 80.
    const std::pair<double, int> cases[] = {{35, 30}, {45, 40}, {12.5, 10}, {200, 80}, {0, 10}, {-4, 10}, {27, 25}, {28, 30}};
    for (const auto &[raw, snapped] : cases)
        EXPECT_EQ(BalanceSettings::snapBalance(raw), snapped) << raw;
}

TEST_F(DeckSettingsRequestsTest, LoadedBalanceByReply)
{
    // An absent or null balance in a data object counts as 30, but a value of the wrong type, a
    // reply without data and a failed request all show 15. The two must not be merged: the first
    // is an answer, the second is none that can be used.
    struct Case {
        const char *name;
        std::optional<Response> reply; // none: the route is not there and the server answers 404
        int shown;
    } cases[] = {
        {"a value", Response::json(QJsonObject{{"data", QJsonObject{{"balance_cards", 35}}}}), 30},
        {"absent", Response::json(QJsonObject{{"data", QJsonObject{}}}), 30},
        {"null", Response::json(QJsonObject{{"data", QJsonObject{{"balance_cards", QJsonValue()}}}}), 30},
        {"not a number", Response::json(QJsonObject{{"data", QJsonObject{{"balance_cards", "lots"}}}}), 15},
        {"no data", Response::json(QJsonObject{{"message", "Success"}}), 15},
        {"failed", std::nullopt, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            server.on(QStringLiteral("GET"), kBalance + QStringLiteral("/box-7"), *c.reply);
        else
            server.on(QStringLiteral("GET"), kBalance + QStringLiteral("/box-7"),
                      Response::json(QJsonObject{{"message", "Not found"}}, 404));
        EXPECT_EQ(loaded()->balanceCards(), c.shown);
    }
    // The log is not cleared between the six cases, so six requests mean one per load, with no
    // second try after the 404.
    EXPECT_EQ(server.requestsTo(QStringLiteral("GET"), kBalance + QStringLiteral("/box-7")).size(), 6);
}

TEST_F(DeckSettingsRequestsTest, ADeckWithoutReserveCardsNeverAsksForItsBalance)
{
    // Were a PUT sent, it would be accepted and logged, so the empty log below shows that none was
    // tried.
    acceptPut();
    auto settings = loaded(false);
    settings->setBalanceCards(40);
    // The moved balance is passed over and does not count as a failure.
    EXPECT_TRUE(runTask(settings->save()));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DeckSettingsRequestsTest, BalanceIsSentOnlyWhenMovedAwayFromTheServersValue)
{
    acceptPut();
    // 35 is shown as 30. The sheet compares with that snapped value, so opening and saving it does
    // not rewrite the server's 35.
    answerBalance(QJsonObject{{"balance_cards", 35}});
    auto untouched = loaded();
    EXPECT_TRUE(runTask(untouched->save()));
    EXPECT_EQ(puts(), 0);

    auto backAgain = loaded();
    backAgain->setBalanceCards(40);
    // Back at the loaded 30: what counts is the value at the time of saving, not that the setter
    // was called.
    backAgain->setBalanceCards(30);
    EXPECT_TRUE(runTask(backAgain->save()));
    EXPECT_EQ(puts(), 0);

    auto moved = loaded();
    moved->setBalanceCards(50);
    EXPECT_TRUE(runTask(moved->save()));
    ASSERT_EQ(puts(), 1);
    EXPECT_EQ(server.requestsTo(QStringLiteral("PUT"), kBalance)[0].json(),
              (QJsonObject{{"boxUgid", kDeck}, {"balanceCards", 50}}));

    // After a failed load any moved value counts as new, even the one shown before.
    server.on(QStringLiteral("GET"), kBalance + QStringLiteral("/*"), Response::json(QJsonObject{{"message", "x"}}, 500));
    // Removes the PUT of 50 from the log, so the counts and the first request below belong to the
    // sheet whose load failed.
    server.clearLog();
    auto failed = loaded();
    // A failed load does not block saving, and with nothing moved there is nothing to send.
    EXPECT_TRUE(runTask(failed->save()));
    EXPECT_EQ(puts(), 0);
    failed->setBalanceCards(20);
    EXPECT_TRUE(runTask(failed->save()));
    EXPECT_EQ(server.requestsTo(QStringLiteral("PUT"), kBalance).value(0).json().value("balanceCards"), 20);
}

TEST_F(DeckSettingsRequestsTest, TheLearnersChangesBeatALateLoad)
{
    // The deck starts in both lists. One switch is changed before the load and the other is not,
    // which shows that each switch is protected on its own.
    Preferences::instance().setStringList(QStringLiteral("shuffleStudyBoxes"), {kDeck});
    Preferences::instance().setStringList(QStringLiteral("flipTestBoxes"), {kDeck});
    const Response late = Response::held(Response::json(QJsonObject{{"data", QJsonObject{{"balance_cards", 60}}}}));
    server.on(QStringLiteral("GET"), kBalance + QStringLiteral("/*"), late);

    // Built here and not with loaded(), which would run the load to its end before a setter could
    // be called.
    BalanceSettings settings(kDeck, true);
    settings.setValue(BalanceSettings::shuffleStudy, false);
    settings.setBalanceCards(25);
    auto load = RunTask::startTask(settings.load());
    // Makes sure the load is really waiting for its answer when the reply is released.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kBalance + QStringLiteral("/box-7"), 1));
    late.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(load));

    EXPECT_FALSE(settings.value(BalanceSettings::shuffleStudy));
    EXPECT_TRUE(settings.value(BalanceSettings::flipTest));
    EXPECT_EQ(settings.balanceCards(), 25);
    // The server's 60 is still recorded beside the learner's 25, so the late reply is not lost,
    // only kept from replacing the choice.
    EXPECT_EQ(settings.loadedBalance(), 60);
}

TEST_F(DeckSettingsRequestsTest, SwitchListsHoldTheDeckOnceAndTheReadersSeeThem)
{
    // The second visit finds the deck already listed; appending without a check would store it
    // twice.
    for (int visit = 0; visit < 2; ++visit) {
        auto settings = loaded(false);
        settings->setValue(BalanceSettings::shuffleTest, true);
        settings->setValue(BalanceSettings::flipStudy, true);
        EXPECT_TRUE(runTask(settings->save()));
    }
    EXPECT_EQ(Preferences::instance().getStringList(QStringLiteral("shuffleTestBoxes")), QStringList{kDeck});
    EXPECT_TRUE(runTask(TestSettings::getShuffleTestEnabled(kDeck)));
    EXPECT_TRUE(runTask(TestSettings::getFlipStudyEnabled(kDeck)));
    // Switches left alone stay off, and another deck's identifier is not found in the lists.
    EXPECT_FALSE(runTask(TestSettings::getShuffleStudyEnabled(kDeck)));
    EXPECT_FALSE(runTask(TestSettings::getFlipTestEnabled(kDeck)));
    EXPECT_FALSE(runTask(TestSettings::getShuffleTestEnabled(QStringLiteral("other"))));

    // Written directly, because save() does not add a deck that is already listed and so would not
    // produce this repeated entry.
    Preferences::instance().setStringList(QStringLiteral("shuffleTestBoxes"), {QStringLiteral("a"), kDeck, kDeck});
    auto off = loaded(false);
    off->setValue(BalanceSettings::shuffleTest, false);
    EXPECT_TRUE(runTask(off->save()));
    // The first occurrence goes; other decks stay.
    EXPECT_EQ(Preferences::instance().getStringList(QStringLiteral("shuffleTestBoxes")),
              (QStringList{QStringLiteral("a"), kDeck}));
    // All four lists are written, the untouched ones empty.
    EXPECT_EQ(Preferences::instance().getStringList(QStringLiteral("flipTestBoxes")), QStringList());
}

TEST_F(DeckSettingsRequestsTest, AllowAddingCardsDuringATestIsOffUnlessStored)
{
    // Nothing is stored under the key yet, so this reads the value used in its absence.
    EXPECT_FALSE(runTask(TestSettings::getAllowAddCardsDuringTest()));
    Preferences::instance().setBool(QStringLiteral("allow_add_cards_during_test"), true);
    EXPECT_TRUE(runTask(TestSettings::getAllowAddCardsDuringTest()));
}

TEST_F(DeckSettingsRequestsTest, AFailedSaveSaysSo)
{
    answerBalance(QJsonObject{{"balance_cards", 30}});
    server.on(QStringLiteral("PUT"), kBalance, Response::json(QJsonObject{{"message", "No"}}, 400));
    auto refused = loaded();
    refused->setBalanceCards(40);
    EXPECT_FALSE(runTask(refused->save()));
    // The saving state has to end after a refusal too, or the sheet would go on looking busy.
    EXPECT_FALSE(refused->isSaving());

    QTemporaryDir dir;
    ASSERT_TRUE(TestEnv::blockPreferenceWrites(dir.path()));
    // The PUT would succeed from here on, so the false below can only come from the preferences
    // that cannot be written.
    acceptPut();
    // Takes the refused PUT out of the log, so the final count of 0 speaks for the second sheet
    // alone.
    server.clearLog();
    auto unwritable = loaded();
    unwritable->setValue(BalanceSettings::flipTest, true);
    unwritable->setBalanceCards(40);
    EXPECT_FALSE(runTask(unwritable->save()));
    // The balance waits for the switches: nothing is sent when they could not be stored.
    EXPECT_EQ(puts(), 0);
}
