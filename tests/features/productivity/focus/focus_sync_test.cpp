// The focus state's sync rounds against the server model with its faults: whatever goes wrong
// on the way, once settled the server holds every session once and each timer's last edit, and
// the device holds what the server holds.
#include "focus_kit.h"

#include "support/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace FocusKit;
using Fault = ServerModel::Fault;

namespace {

// Listens to the provider for every session it records and later compares those ids with what the
// server holds. The set belongs to the fixture and not to the provider, so it outlives a restart
// within a test.
class FocusSyncTest : public FocusStateTest
{
protected:
    void SetUp() override
    {
        FocusStateTest::SetUp();
        make();
        // The provider is both sender and context, so the connection ends with it. A test that
        // replaces the provider has to connect again to go on collecting.
        QObject::connect(focus.get(), &FocusProvider::sessionRecorded, focus.get(),
                         [this](const FocusSession &s) { recorded.insert(s.sessionUgid); });
    }

    // Looks at waiting sessions, dirty timers and waiting deletes. Labels are not part of it, so
    // label work alone does not keep a test waiting.
    bool settledWithServer()
    {
        return focus->pendingSessions().isEmpty() && focus->cache().dirty.isEmpty() && focus->cache().deletes.isEmpty();
    }
    // Until nothing waits; a round ended by a sign-in fault waits for the next forced sync, as the
    // app's next sign-in or return to the foreground gives it.
    void syncUntilSettled(const std::string &what)
    {
        // Each round first gives the provider time to recover by its own schedule and forces a
        // sync only if that was not enough. Four rounds bound the wait, so a state that never
        // settles fails instead of hanging.
        for (int round = 0; round < 4 && !settledWithServer(); ++round) {
            advanceUntil([this] { return settledWithServer(); }, 1000, 60);
            if (!settledWithServer())
                runTask(focus->syncNow(true));
        }
        // A fatal assertion leaves only the function it stands in, so the calling test carries on
        // with its own checks after a failure here.
        ASSERT_TRUE(settledWithServer()) << what;
    }
    void expectDeviceEqualsServer(const std::string &what)
    {
        // Names stand in for the last edit: comparing maps from id to name catches a missing
        // timer, an extra one and a lost rename at once.
        QHash<QString, QString> serverNames;
        for (const QJsonObject &t : serverTimers())
            serverNames.insert(t.value("timer_ugid").toString(), t.value("name").toString());
        QHash<QString, QString> deviceNames;
        for (const FocusTimer &t : focus->timers())
            deviceNames.insert(t.timerUgid, t.name);
        EXPECT_EQ(deviceNames, serverNames) << what;
        QSet<QString> held;
        for (const QJsonObject &s : serverSessions())
            held.insert(s.value("session_ugid").toString());
        EXPECT_EQ(held, recorded) << what << ": every recorded session reached the server";
        // The set above hides repeats. If the server held one session twice, held would count it
        // once and the raw list twice, and the sizes would differ.
        EXPECT_EQ(serverSessions().size(), held.size()) << what;
    }

    // Grows through the whole test and is never cleared, so each comparison also covers the
    // sessions of earlier rounds.
    QSet<QString> recorded;
};

} // namespace

// Each fault meets a finished run, a rename and, from the second round on, a delete, all waiting
// together. Provider and server are kept across the rounds, so damage left by one fault would show
// up in the checks of the next.
TEST_F(FocusSyncTest, EveryFaultSettlesWithEachSessionOnceAndEveryTimersLastEdit)
{
    const struct {
        Fault fault;
        const char *name;
    } faults[] = {
        {Fault::replyLostAfterApply, "reply lost after apply"},
        {Fault::serverError, "503"},
        {Fault::timeoutBeforeApply, "time-out"},
        {Fault::dropped, "dropped"},
        {Fault::unauthorized, "401"},
        {Fault::noToken, "no token"},
        {Fault::wrongToken, "wrong token"},
        {Fault::inactiveDevice, "inactive device"},
        {Fault::tooManyRequests, "429"},
        {Fault::requestTimeout, "408"},
        {Fault::badRequest, "400 of another kind"},
        {Fault::slowReply, "slow reply"},
    };
    // The timer of the previous round, deleted in the current one. It is empty in the first round,
    // which therefore has no delete.
    QString doomed;
    QStringList gone;
    for (const auto &f : faults) {
        const std::string what = f.name;
        // A run ends while the fault waits for its request, and an edit follows it.
        const FocusTimer t = created(QString::fromLatin1(f.name), {.kind = FocusKind::countdown, .focusSeconds = 60, .start = true});
        settle();
        model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sync"), f.fault, 2);
        // One second more than the countdown of 60 s, so the run has ended and its session is
        // recorded before the edit.
        advance(61 * 1000);
        // Reads the timer afresh, because t was copied while the run was on and saving it could
        // bring the old run state back.
        FocusTimer renamed = now(t.timerUgid);
        renamed.name += QStringLiteral(" (edited)");
        runTask(focus->updateTimer(renamed));
        // A timer deleted in the same stretch never comes back.
        if (!doomed.isEmpty()) {
            runTask(focus->deleteTimer(doomed));
            gone << doomed;
        }
        doomed = t.timerUgid;
        syncUntilSettled(what);
        expectDeviceEqualsServer(what);
        EXPECT_EQ(now(t.timerUgid).name, renamed.name) << what;
        // Checks every delete so far and not just the newest, since a timer could also return in a
        // later round.
        for (const QString &id : std::as_const(gone)) {
            EXPECT_FALSE(idsOf(serverTimers(), "timer_ugid").contains(id)) << what;
            EXPECT_FALSE(focus->timerById(id)) << what;
        }
    }
    EXPECT_EQ(int(recorded.size()), int(std::size(faults))) << "one countdown session each";
}

// Sign-in faults are left out of the list because they end a round until the next forced sync. The
// faults used here can be met while runs go on ending and starting, with no help from the test.
TEST_F(FocusSyncTest, FaultsAtRandomAcrossManyRunsStillSettleExactlyOnce)
{
    model.setRandomFaults(20261229, 0.4,
                          {Fault::replyLostAfterApply, Fault::serverError, Fault::dropped, Fault::tooManyRequests,
                           Fault::timeoutBeforeApply, Fault::slowReply});
    QStringList ids;
    for (int i = 0; i < 6; ++i)
        ids << created(QStringLiteral("R%1").arg(i), {.kind = FocusKind::countdown, .focusSeconds = 30, .start = true}).timerUgid;
    // The first advance ends the runs begun at creation and each lap then starts new ones. With
    // the last advance that makes up to five runs for each of six timers, or 30 sessions; the
    // check at the end asks for at least 24.
    for (int lap = 0; lap < 4; ++lap) {
        advance(31 * 1000);
        for (const QString &id : ids)
            runTask(focus->start(id));
    }
    advance(31 * 1000);
    // takeFirst also shortens the list, so ids.size() is the number of timers expected on the
    // server at the end.
    runTask(focus->deleteTimer(ids.takeFirst()));
    // From here requests get through, so whatever the faults lost earlier must be made good while
    // settling.
    model.clearFaults();
    syncUntilSettled("random faults");
    expectDeviceEqualsServer("random faults");
    EXPECT_EQ(serverTimers().size(), ids.size());
    EXPECT_GE(recorded.size(), 24);
}

TEST_F(FocusSyncTest, OfflineWorkWaitsAndGoesOnceTheDeviceIsBackAndSurvivesARestart)
{
    bool online = false;
    // online never turns true in this test. The device is back because the provider made by the
    // restart is not given this check.
    focus->setOnlineTest([&online] { return online; });
    const FocusTimer t = created(QStringLiteral("Offline"), {.kind = FocusKind::countdown, .focusSeconds = 60, .start = true});
    advance(61 * 1000);
    // Leaves time beyond the end of the run for a sync that should not happen; the empty server
    // below shows that none got through.
    advance(30 * 1000);
    ASSERT_EQ(focus->pendingSessions().size(), 1);
    EXPECT_TRUE(serverSessions().isEmpty());
    EXPECT_TRUE(serverTimers().isEmpty());

    // The app is closed before it is back online; the next start still has it all.
    restart();
    // The session recorded before the restart is already in the set; this lets the new provider
    // add to it as well.
    QObject::connect(focus.get(), &FocusProvider::sessionRecorded, focus.get(),
                     [this](const FocusSession &s) { recorded.insert(s.sessionUgid); });
    syncUntilSettled("after the restart");
    ASSERT_EQ(serverSessions().size(), 1);
    EXPECT_EQ(idsOf(serverTimers(), "timer_ugid"), QStringList{t.timerUgid});
    // Counts how often the session was reported, which the server's list alone would not reveal if
    // it dropped repeats.
    EXPECT_EQ(part.sessionReports(kAccount).value(serverSessions()[0].value("session_ugid").toString()), 1)
        << "sent once, acknowledged once";
}

TEST_F(FocusSyncTest, AnotherDevicesNewerEditArrivesAndAStaleOneIsOverruled)
{
    const FocusTimer t = created(QStringLiteral("Shared"));
    advance(2000);
    ASSERT_TRUE(settledWithServer());

    // Another device renamed it later.
    QJsonObject elsewhere = now(t.timerUgid).toJson();
    elsewhere.insert("name", "Renamed elsewhere");
    // Stamped 90 s past the device's own copy, so it wins although the device's clock has not got
    // that far.
    elsewhere.insert("client_updated_at_ms", double(now(t.timerUgid).clientUpdatedAtMs + 90000));
    part.addTimer(kAccount, elsewhere);
    runTask(focus->syncNow(true));
    advance(2000);
    EXPECT_EQ(now(t.timerUgid).name, QStringLiteral("Renamed elsewhere"));

    // An older edit from elsewhere loses against the device's newer one.
    FocusTimer mine = now(t.timerUgid);
    mine.name = QStringLiteral("Mine");
    runTask(focus->updateTimer(mine));
    QJsonObject stale = elsewhere;
    stale.insert("name", "Stale");
    // One millisecond older than the edit that this device has already taken over, and so older
    // than "Mine", which was made on top of it.
    stale.insert("client_updated_at_ms", double(elsewhere.value("client_updated_at_ms").toDouble() - 1));
    part.addTimer(kAccount, stale);
    syncUntilSettled("stale edit");
    EXPECT_EQ(now(t.timerUgid).name, QStringLiteral("Mine"));
    expectDeviceEqualsServer("stale edit");
}

TEST_F(FocusSyncTest, TwelveHundredWaitingSessionsGoInRoundsWithMoreAndEachArrivesOnce)
{
    const FocusTimer t = created(QStringLiteral("Busy"));
    advance(2000);
    QList<FocusSession> many;
    // Session i starts i minutes after a point 2000 minutes ago and lasts 30 s. The last one, i =
    // 1199, starts 801 minutes ago, so none overlaps another or lies in the future.
    const qint64 base = clock.now().toMSecsSinceEpoch() - 2000LL * 60000;
    for (int i = 0; i < 1200; ++i) {
        FocusSession s;
        s.sessionUgid = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        s.timerUgid = t.timerUgid;
        s.kind = FocusKind::stopwatch;
        s.startedAtMs = base + i * 60000LL;
        s.endedAtMs = s.startedAtMs + 30000;
        s.elapsedSeconds = 30;
        s.localDate = clock.now().date().toString(Qt::ISODate);
        many << s;
    }
    // The order matters: let the provider finish saving, dispose of it and destroy it, and only
    // then write the file. A provider still alive could save its own empty list over the prepared
    // sessions.
    runTask(focus->persisted());
    focus->dispose();
    settle();
    focus.reset();
    {
        FocusStoreFile file(FocusRepository::path());
        file.savePendingSessions(many);
    }
    // Creating the timer has already posted, so only the requests after this count belong to the
    // backlog.
    const int before = server.count("POST", "/v1/timer/sync");
    make();
    syncUntilSettled("1,200 sessions");
    // Checked by number and not against recorded, since sessions loaded from the store were never
    // announced by the signal.
    EXPECT_EQ(serverSessions().size(), 1200);
    // With at most 500 sessions in a request, 1200 need three: 500, 500 and 200.
    EXPECT_GT(server.count("POST", "/v1/timer/sync") - before, 1) << "more than one round";
    for (const int times : part.sessionReports(kAccount).values())
        EXPECT_EQ(times, 1);
}

TEST_F(FocusSyncTest, AReplyArrivingAfterSignOutIsNotMerged)
{
    const FocusTimer t = created(QStringLiteral("Mine"));
    advance(2000);
    model.setSlowDelayMs(2000);
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sync"), Fault::slowReply);
    // Started without waiting, so that the sign-out can happen while the request is under way. The
    // check of done proves that it still is; otherwise the test would pass without a late reply.
    auto pass = RunTask::startTask(focus->syncNow(true));
    TestEnv::pump(5);
    ASSERT_FALSE(pass->done) << "the reply is still away";
    runTask(focus->resetForLogout());
    // Waits for the interrupted pass to finish before looking, so that the late reply has had its
    // chance to put something back.
    RunTask::waitFor(pass);
    settle();
    EXPECT_TRUE(focus->timers().isEmpty()) << "the late reply put nothing back";
    EXPECT_FALSE(focus->timerById(t.timerUgid));
}

namespace {

// A second device of the same account whose clock runs 90 s ahead, speaking the sync protocol
// to the server model directly.
class OtherDevice
{
public:
    OtherDevice(ServerModel &model, FakeClock &clock, QString token)
        : m_model(model)
        , m_clock(clock)
        , m_token(std::move(token))
    {
    }
    // Reads the same fake clock as the device under test and adds the lead, so advancing the clock
    // moves both and the gap stays at 90 s.
    qint64 nowMs() const { return m_clock.now().toMSecsSinceEpoch() + 90000; }
    // Hands the request straight to the model's handler, so the reply is there at once. Anything
    // but status 200 fails the test, and the data part of the reply is returned.
    QJsonObject sync(const QJsonObject &body)
    {
        HttpRequest r;
        r.method = QStringLiteral("POST");
        r.path = r.target = QStringLiteral("/v1/timer/sync");
        r.headers = {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_token},
                     {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
        r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        const HttpResponse reply = m_model.handler()(r);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return QJsonDocument::fromJson(reply.body).object().value("data").toObject();
    }
    // An empty body changes nothing and still brings back the timer list. An unknown id gives a
    // default timer, so callers compare a field to see whether it was found.
    FocusTimer fetch(const QString &id)
    {
        for (const QJsonValue &t : sync({}).value("timers").toArray())
            if (t.toObject().value("timer_ugid").toString() == id)
                return FocusTimer::fromJson(t.toObject());
        return {};
    }
    void upsert(FocusTimer t)
    {
        // Takes the later of the device's time and one millisecond past the old stamp. A timer
        // stamped 100000 and edited at 95000 gets 100001, so an edit is never older than the
        // version it replaces.
        t.clientUpdatedAtMs = std::max(nowMs(), t.clientUpdatedAtMs + 1);
        sync({{"upserts", QJsonArray{t.toJson()}}});
    }
    void remove(const QString &id) { sync({{"deletes", QJsonArray{id}}}); }

private:
    // Held by reference, so the model and the clock must outlive this object; in the test both
    // belong to the fixture.
    ServerModel &m_model;
    FakeClock &m_clock;
    QString m_token;
};

} // namespace

TEST_F(FocusSyncTest, TwoDevicesNinetySecondsApartConvergeThroughEditsDeletesRestoresAndAStoppedRun)
{
    OtherDevice other(model, clock, tokenOf());
    const FocusTimer t = created(QStringLiteral("Shared"));
    advance(2000);
    ASSERT_TRUE(settledWithServer());

    // The other device renames it; ten seconds later (by the wall) this one renames it again:
    // the later edit wins although this clock is behind.
    FocusTimer there = other.fetch(t.timerUgid);
    there.name = QStringLiteral("From the other");
    other.upsert(there);
    runTask(focus->syncNow(true));
    advance(2000);
    EXPECT_EQ(now(t.timerUgid).name, QStringLiteral("From the other"));
    // The other edit was stamped 90 s ahead, and after about 12 s this clock is still some 78 s
    // short of it. The edit below wins only if its stamp is taken past the version it replaces and
    // not from the clock alone.
    advance(10000);
    // Also kept as the copy from which the timer is restored after its delete.
    FocusTimer here = now(t.timerUgid);
    here.name = QStringLiteral("From here");
    runTask(focus->updateTimer(here));
    syncUntilSettled("edit after edit");
    EXPECT_EQ(other.fetch(t.timerUgid).name, QStringLiteral("From here"));

    // Deleted there: gone here, and it stays gone.
    other.remove(t.timerUgid);
    runTask(focus->syncNow(true));
    advance(2000);
    EXPECT_FALSE(focus->timerById(t.timerUgid));
    // A second sync after a pause shows that this device does not send the deleted timer back
    // either.
    advance(5000);
    runTask(focus->syncNow(true));
    advance(2000);
    EXPECT_FALSE(focus->timerById(t.timerUgid)) << "no deleted timer returns";

    // Restored here after the delete: both devices have it again.
    ASSERT_TRUE(runTask(focus->restoreTimer(here)));
    syncUntilSettled("restore");
    EXPECT_EQ(other.fetch(t.timerUgid).timerUgid, t.timerUgid) << "the restore is newer than the delete";
    expectDeviceEqualsServer("restore");

    // A labelled run here, stopped on the other device: the label of the run goes here too.
    const std::optional<FocusLabel> math = runTask(focus->createLabel(QStringLiteral("Math")));
    ASSERT_TRUE(math);
    // Labelled before the start, so that the run begins with the label.
    runTask(focus->setTimerLabel(t.timerUgid, math->labelUgid));
    runTask(focus->start(t.timerUgid));
    syncUntilSettled("run");
    FocusTimer stopped = other.fetch(t.timerUgid);
    ASSERT_EQ(stopped.state, FocusState::running);
    // Puts the state and phase fields back to idle but leaves runLabelUgid as fetched, so clearing
    // it falls to this device.
    stopped.state = FocusState::idle;
    stopped.phaseStartedAtMs.reset();
    stopped.phasePausedAtMs.reset();
    stopped.phasePausedTotalMs = 0;
    stopped.phasePlannedSeconds = 0;
    other.upsert(stopped);
    runTask(focus->syncNow(true));
    // The forced sync brings the stop in. Clearing the run's label is then a change of this
    // device's own, which needs a further request before the other device can see it.
    syncUntilSettled("stopped there");
    EXPECT_EQ(now(t.timerUgid).state, FocusState::idle);
    EXPECT_EQ(now(t.timerUgid).runLabelUgid, std::nullopt);
    EXPECT_EQ(other.fetch(t.timerUgid).runLabelUgid, std::nullopt) << "and the cleared label went back";
}
