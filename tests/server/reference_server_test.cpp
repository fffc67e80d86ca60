// The reference server program itself: started, signed in to through its own Google page,
// synced from, killed and started again on the same data.
#include "features/decks/deck_list_sync.h"
#include "features/decks/refresh_box_service.h"
#include "features/settings/account_service.h"
#include "features/settings/ai_usage.h"
#include "platform/app_config.h"
#include "server/reference_server_kit.h"
#include "services/box_sync.h"
#include "services/legal_pages.h"
#include "services/session.h"
#include "services/sign_in/google_signin.h"
#include "services/store_test_kit.h"
#include "services/test_sync.h"
#include "services/theme_download.h"
#include "services/version_check.h"
#include "support/recording_toasts.h"
#include "support/fake_clock.h"
#include "support/memory_keychain.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ReferenceKit::call;

namespace {

const QString kClient = QStringLiteral("tavora-reference.apps.local");
// Card ids are the deck's id and a two-digit number, such as sample-en-01, and several tests build
// them that way from this constant.
const QString kDue = QStringLiteral("sample-en");

// For replies whose data is a list. A reply without one gives an empty array, so a failed request
// shows up as missing entries in the caller's checks.
QJsonArray dataOf(const ReferenceKit::Reply &reply)
{
    return reply.json().value(QStringLiteral("data")).toArray();
}

// Every card a deck's answers name, with how often.
QMap<QString, int> answersOn(const ReferenceKit::ServerProcess &server, const QString &token, const QString &deck)
{
    QMap<QString, int> out;
    // Counting instead of collecting ids into a set is what reveals an answer applied twice: the
    // card would then stand at 2.
    for (const QJsonValue &a : dataOf(call(server.port(), QStringLiteral("GET"), QStringLiteral("/reference/test/answers/") + deck, token)))
        out[a.toObject().value(QStringLiteral("card_ugid")).toString()] += 1;
    return out;
}

// Writes the fault list into the given data folder and returns its path for --faults. The file is
// closed on return, so the server started next reads it complete. A later call with the same
// folder replaces the earlier list.
QString faultFile(const QString &dir, const QByteArray &json)
{
    const QString path = dir + QStringLiteral("/faults.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(json);
    return path;
}

// GoogleTest builds a new object for each test, so each one gets its own server on a fresh data
// folder. The app's addresses are set once, in SetUp; a test that restarts the server on another
// port and then uses the app's services has to call pointAppAtServer again.
class ReferenceServerRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StoreKit::resetStore();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        pointAppAtServer();
    }
    void TearDown() override
    {
        // The sync service is a single shared object, and a test may have given it a hook that
        // refers to the test's local variables. Those are gone by now, so the hook must go before
        // another test uses the service.
        TestSyncService::instance().restoreDefaultHooks();
        TestEnv::resetAll();
    }

    // The Google addresses point at the reference server as well, so sign-in runs its whole course
    // on this machine. They contain the port and can be built only once the server is listening.
    void pointAppAtServer()
    {
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
        AppConfig::overrideValue(QStringLiteral("google_client_id"), kClient);
        AppConfig::overrideValue(QStringLiteral("google_client_secret"), QString());
        AppConfig::overrideValue(QStringLiteral("google_auth_url"), server.baseUrl() + QStringLiteral("/google/auth"));
        AppConfig::overrideValue(QStringLiteral("google_token_url"), server.baseUrl() + QStringLiteral("/google/token"));
    }

    MemoryKeychain keychain;
    ReferenceKit::ServerProcess server;
};

} // namespace

TEST_F(ReferenceServerRun, SignsInSyncsTheSampleDecksAndKeepsEachOfflineAnswerOnce)
{
    // One click on the server's page, and the app holds a session the server takes.
    ReferenceKit::ClickingBrowser browser;
    {
        // The browser above has to exist first, because the flow asks the app to open the sign-in
        // page and that request goes to the handler the browser installed.
        GoogleSignIn flow;
        const std::optional<GoogleAccount> account = runTask(flow.signIn(), 20000);
        // Both the account and its token are optional, and the next line reads through both.
        ASSERT_TRUE(account && account->idToken);
        runTask(GoogleSignIn::verifyWithServer(*account->idToken));
    }
    // A sign-in page without a form would leave this at 0, and a second page load with a form
    // would make it 2.
    EXPECT_EQ(browser.clicks, 1);
    ASSERT_TRUE(Session::token());
    const QString token = *Session::token();

    // The full sync copies every sample deck and each card's text as the server has it.
    runTask(BoxSyncService::syncAll({}), 30000);
    const QJsonArray decks = dataOf(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), token));
    // The six language decks and the deck of picture cards.
    ASSERT_EQ(decks.size(), 7);
    QSet<QString> languages;
    for (const QJsonValue &deck : decks) {
        const QString ugid = deck.toObject().value(QStringLiteral("box_ugid")).toString();
        languages << deck.toObject().value(QStringLiteral("language")).toString();
        // Each card becomes one string of id, top and bottom. Comparing sets of these ignores the
        // order but shows a lost card, an extra card or a changed text.
        QSet<QString> onServer;
        for (const QJsonValue &c : call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/card/list/") + ugid, token)
                                       .json().value(QStringLiteral("data")).toObject().value(QStringLiteral("cardsList")).toArray())
            onServer << c.toObject().value(QStringLiteral("card_ugid")).toString() + u'|' + c.toObject().value(QStringLiteral("card_top")).toString()
                    + u'|' + c.toObject().value(QStringLiteral("card_bottom")).toString();
        QSet<QString> local;
        for (const DbRow &row : StoreKit::query(QStringLiteral("SELECT card_ugid, card_top, card_bottom FROM card WHERE box_ugid = '%1'").arg(ugid)))
            local << row.value(QStringLiteral("card_ugid")).toString() + u'|' + row.value(QStringLiteral("card_top")).toString() + u'|'
                    + row.value(QStringLiteral("card_bottom")).toString();
        // Keeps the comparison after it from passing on two empty sets: at least five cards for
        // the picture deck and twenty for each other deck.
        EXPECT_GE(onServer.size(), ugid == QLatin1String("sample-pictures") ? 5 : 20) << ugid.toStdString();
        EXPECT_EQ(local, onServer) << ugid.toStdString();
        // Exactly one row for each deck, so the sync neither missed the deck nor stored it twice.
        EXPECT_EQ(StoreKit::query(QStringLiteral("SELECT 1 FROM box WHERE box_ugid = '%1'").arg(ugid)).size(), 1) << ugid.toStdString();
    }
    // Seven decks give six languages, so the picture deck is in a language that another deck
    // already has.
    EXPECT_EQ(languages, (QSet<QString>{"en", "ar", "de", "ja", "es", "fa"}));

    // The server goes away; answers are kept by the app meanwhile.
    // From here on the queue's waits run on the test's clock.
    FakeClock clock;
    TestSyncService &queue = TestSyncService::instance();
    std::atomic<bool> online = false;
    // The hook reads the flag at each call, so setting it to true later is enough to bring the
    // queue online. It is in place before the first answer is recorded, which makes the queue hold
    // the answers.
    queue.setOnlineTest([&] { return online.load(); });
    server.kill();
    const QStringList answered{kDue + QStringLiteral("-01"), kDue + QStringLiteral("-02"), kDue + QStringLiteral("-03"),
                               kDue + QStringLiteral("-04")};
    // The fourth argument alternates, true for cards 01 and 03 and false for 02 and 04, so both
    // kinds of answer pass through the queue.
    for (qsizetype i = 0; i < answered.size(); ++i)
        queue.recordAnswer(kDue, answered.at(i), false, i % 2 == 0, QStringLiteral("session-1"));
    // All four answers must be stored before the server returns; otherwise the drain could begin
    // with part of them.
    runTask(queue.whenWritten());

    // Back on the same port and data, and the first answer's reply is lost on the way.
    const int port = server.port();
    // The same port keeps the app's configured address valid. The fault has a count of 1, so just
    // the first PUT loses its reply: the server has applied that answer while the app cannot know
    // it, and sending it again blindly would count it twice.
    ASSERT_TRUE(server.start(port, {QStringLiteral("--faults"),
                                    faultFile(server.dataDir(), R"({"faults":[{"method":"PUT","path":"/v1/test/card/","fault":"lostReply","count":1}]})")}))
        << server.output().toStdString();
    online = true;
    // An answer whose reply was lost is checked again after a while, on the queue's clock.
    auto drain = RunTask::startTask(queue.drain());
    // Each pass gives the queue up to two seconds of real time to empty and then moves the fake
    // clock one second beyond the answer window, which lets the uncertain answer be looked at
    // again. Six passes bound the wait if the queue never empties.
    for (int pass = 0; pass < 6 && queue.hasQueued(kDue); ++pass) {
        TestEnv::waitUntil([&] { return !queue.hasQueued(kDue); }, 2000);
        clock.advance(TestSyncService::kAnswerWindowMs + 1000);
    }
    EXPECT_FALSE(queue.hasQueued(kDue));
    // The drain has to be finished before the test ends, since it works with the clock and the
    // online flag that live in this function.
    EXPECT_TRUE(RunTask::waitFor(drain));

    // Comparing whole maps finds a lost answer, a doubled one and an answer on a card that was not
    // asked, all at once.
    QMap<QString, int> expected;
    for (const QString &card : answered)
        expected[card] = 1;
    EXPECT_EQ(answersOn(server, token, kDue), expected) << "each answer reached the server once";
}

TEST_F(ReferenceServerRun, AKilledServerKeepsEveryRequestItAnswered)
{
    // The token belongs to the data folder, so it stays valid for the server started again below.
    const QString token = server.printToken();
    ASSERT_FALSE(token.isEmpty());
    server.kill();
    // Each answer's reply waits a little after it was applied, so the kill falls between
    // applying and answering as well as between answers.
    ASSERT_TRUE(server.start(0, {QStringLiteral("--faults"),
                                 faultFile(server.dataDir(), R"({"delayMs":15,"faults":[{"method":"PUT","path":"/v1/test/card/","fault":"delay"}]})")}));
    // Made and answered before the senders begin. The delay applies to card answers alone, so this
    // is a plain write that must also survive the kill.
    const ReferenceKit::Reply folder = call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/file-folder"), token,
                                            R"({"folderName":"Kept","folderColor":"#123456"})");
    ASSERT_EQ(folder.status, 200);

    const QStringList decks{QStringLiteral("sample-en"), QStringLiteral("sample-de"), QStringLiteral("sample-es"), QStringLiteral("sample-ja")};
    // Guards the map below, which all four senders write. The reply counter is atomic instead,
    // since the main thread watches it without taking the lock.
    QMutex mutex;
    QMap<QString, QStringList> acknowledged; // deck -> cards whose answer got its reply
    std::atomic<int> replies = 0;
    std::vector<std::thread> senders;
    // The senders read this copy and not the ServerProcess, which the main thread kills while they
    // are still running.
    const int port = server.port();
    // One sender for each deck, sending its twenty answers one after another. So at the moment of
    // the kill a deck has at most one request without a reply, and that is where the allowance of
    // one extra kept answer below comes from.
    for (const QString &deck : decks) {
        senders.emplace_back([&, deck] {
            for (int i = 1; i <= 20; ++i) {
                // Pads the number to two digits, so 7 on the English deck becomes sample-en-07.
                const QString card = QStringLiteral("%1-%2").arg(deck).arg(i, 2, 10, QLatin1Char('0'));
                const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("boxUgid"), deck}, {QStringLiteral("cardUgid"), card}})
                                            .toJson(QJsonDocument::Compact);
                const ReferenceKit::Reply r = call(port, QStringLiteral("PUT"), QStringLiteral("/v1/test/card/know"), token, body);
                // The first request without a good reply ends this sender. Its card is not noted
                // down, because the server may or may not have applied it.
                if (!r.answered || r.status != 200)
                    return;
                QMutexLocker lock(&mutex);
                acknowledged[deck] << card;
                ++replies;
            }
        });
    }
    // Waits at most ten seconds for twelve replies. With 15 ms added to each, a sender needs at
    // least 300 ms for its twenty answers, while twelve replies can come after about three rounds,
    // so the kill falls in the middle of the work.
    for (int waited = 0; replies < 12 && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    server.kill();
    // The threads are joined before any assertion, because a failed ASSERT returns from the test
    // and destroying a thread that was not joined ends the whole program.
    for (std::thread &t : senders)
        t.join();
    ASSERT_GE(replies.load(), 12);
    // Four decks with twenty answers each make 80.
    ASSERT_LT(replies.load(), 80) << "the kill came after every answer; nothing was in flight";

    // Started without the fault file, so the answers are read back with no delays.
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    for (const QString &deck : decks) {
        // A card that was lost reads as 0 from this map and one that was applied twice as 2, and
        // the check for exactly 1 refuses both.
        const QMap<QString, int> kept = answersOn(server, token, deck);
        for (const QString &card : acknowledged.value(deck))
            EXPECT_EQ(kept.value(card), 1) << card.toStdString() << " was answered, so it is kept, once";
        // What was kept beyond the answered ones is the one request in flight, applied before the kill.
        EXPECT_LE(kept.size(), acknowledged.value(deck).size() + 1) << deck.toStdString();
    }
    // The drive also has a sample folder, so the list is searched by name and one match is enough.
    bool folderKept = false;
    for (const QJsonValue &f : call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder"), token)
                                   .json().value(QStringLiteral("data")).toObject().value(QStringLiteral("folders")).toArray())
        folderKept |= f.toObject().value(QStringLiteral("folder_name")) == QStringLiteral("Kept");
    EXPECT_TRUE(folderKept);
}

TEST_F(ReferenceServerRun, ATestsEndAndTheLevelsItGaveOutliveARestart)
{
    const QString token = server.printToken();
    ASSERT_FALSE(token.isEmpty());
    // Both lambdas use this value before and after the restart, so the server has to come back on
    // the same port.
    const int port = server.port();
    auto put = [&](const QString &path, const QJsonObject &body) {
        EXPECT_EQ(call(port, QStringLiteral("PUT"), path, token, QJsonDocument(body).toJson(QJsonDocument::Compact)).status, 200);
    };
    // Gives the list entry of the due deck, or an empty object if the deck is not listed; the
    // assertion on time_last_finish then fails.
    auto due = [&] {
        for (const QJsonValue &d : dataOf(call(port, QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), token)))
            if (d.toObject().value(QStringLiteral("box_ugid")) == kDue)
                return d.toObject();
        return QJsonObject();
    };
    // One card is answered as known and one as not known before the test is finished, so the
    // levels have something to tell apart.
    put(QStringLiteral("/v1/test/card/know"), {{QStringLiteral("boxUgid"), kDue}, {QStringLiteral("cardUgid"), kDue + QStringLiteral("-01")}});
    put(QStringLiteral("/v1/test/card/dontknow"), {{QStringLiteral("boxUgid"), kDue}, {QStringLiteral("cardUgid"), kDue + QStringLiteral("-02")}});
    put(QStringLiteral("/v1/test/finish"), {{QStringLiteral("boxUgid"), kDue}});
    const QJsonObject before = due();
    ASSERT_FALSE(before.value(QStringLiteral("time_last_finish")).toString().isEmpty());
    EXPECT_EQ(before.value(QStringLiteral("boxStatus")).toObject().value(QStringLiteral("mainButtonLevel")), QStringLiteral("Study"));
    // Two cards were answered and one is counted here, so the two kinds of answer did not have the
    // same effect.
    EXPECT_EQ(before.value(QStringLiteral("sections")).toObject().value(QStringLiteral("section_2")), 1);

    // Started again, later, the server applies what it kept at the times it first did.
    server.kill();
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    const QJsonObject after = due();
    // A server that stamped the replayed finish with the current time would give a different value
    // here. The sections and the status are compared in the same way, as the server gave them
    // before the kill.
    EXPECT_EQ(after.value(QStringLiteral("time_last_finish")), before.value(QStringLiteral("time_last_finish")));
    EXPECT_EQ(after.value(QStringLiteral("sections")), before.value(QStringLiteral("sections")));
    EXPECT_EQ(after.value(QStringLiteral("boxStatus")), before.value(QStringLiteral("boxStatus")));
}

TEST_F(ReferenceServerRun, ATokenOfOneDataFolderIsRefusedByAnother)
{
    const QString token = server.printToken();
    // Checked first on the token's own server, so the refusal below can come only from the other
    // data folder and not from a bad token or path.
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"), token).status, 200);
    ReferenceKit::ServerProcess other;
    ASSERT_TRUE(other.start());
    const ReferenceKit::Reply refused = call(other.port(), QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"), token);
    // The refusal is a 400 and not a 401, so it is the message that tells a client what is wrong
    // with the session.
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.json().value(QStringLiteral("message")).toString(), QStringLiteral("Provided token is not correct!"));
}

TEST_F(ReferenceServerRun, ServesTheLegalPagesTheSignInScreenKeeps)
{
    // The legal pages have a site setting of their own, and the base address set in SetUp does not
    // cover it.
    AppConfig::overrideValue(QStringLiteral("legal_site"), server.baseUrl());
    EXPECT_TRUE(runTask(LegalPages::cacheAll({}), 20000));
    // cacheAll gives one result for all the pages; this loop names the page that is missing.
    for (const LegalPages::Entry &entry : LegalPages::entries())
        EXPECT_TRUE(LegalPages::isCached(entry.page));
}

TEST_F(ReferenceServerRun, AnnouncesAReleaseWithNotesThatAFreshInstallationOnlyRecords)
{
    // Sent without a token: the version has to be readable before anyone has signed in.
    const QJsonObject reply = call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/version"), QString()).json();
    EXPECT_EQ(reply.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.0"));
    EXPECT_FALSE(reply.value(QStringLiteral("messages")).toArray().isEmpty());

    RecordingToasts toasts;
    QObject home;
    runTask(VersionCheckService::checkVersion(&home));
    // SetUp emptied the store, so there was no earlier version to compare with. The check must
    // then store the announced version and show no toast, since nothing has changed for this user.
    EXPECT_EQ(runTask(DatabaseService::instance().getAppVersion()), QStringLiteral("1.0.0"));
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(ReferenceServerRun, ASecondServerOnTheSameDataFolderDoesNotStart)
{
    ReferenceKit::ServerProcess second;
    // The second process has a temporary folder of its own, so the extra arguments, which follow
    // the kit's, name the folder the first server is using.
    EXPECT_FALSE(second.start(0, {QStringLiteral("--data"), server.dataDir()}));
    // The failed start must leave the running server working and its data readable.
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"), server.printToken()).status, 200);
}

TEST_F(ReferenceServerRun, AFaultFileItCannotFollowStopsTheServerBeforeItListens)
{
    // Each text breaks a different rule: it is not JSON, names an unknown fault, has a path
    // without the leading slash, asks for zero repetitions or gives a negative delay.
    const char *const files[] = {
        "not json",
        R"({"faults":[{"path":"/v1/test/card/","fault":"sometimes"}]})",
        R"({"faults":[{"path":"v1/test/card/","fault":"drop"}]})",
        R"({"faults":[{"path":"/v1/test/card/","fault":"drop","count":0}]})",
        R"({"delayMs":-5})",
    };
    for (const char *json : files) {
        ReferenceKit::ServerProcess other;
        // start reports false when the first line is not the listening address, so a server that
        // began to listen and complained later would fail this check. The data folder exists as
        // soon as the object does, which is why the file can be written before the start.
        EXPECT_FALSE(other.start(0, {QStringLiteral("--faults"), faultFile(other.dataDir(), json)})) << json;
    }
    ReferenceKit::ServerProcess followed;
    // The first fault names no method and ends after one use. The second applies to POST alone and
    // has no count.
    ASSERT_TRUE(followed.start(0, {QStringLiteral("--faults"),
                                   faultFile(followed.dataDir(), R"({"faults":[{"path":"/v1/box/list/all","fault":"serverError","count":1},
                                                                             {"method":"POST","path":"/v1/file-folder/files","fault":"storageFull"}]})")}));
    const QString token = followed.printToken();
    EXPECT_EQ(call(followed.port(), QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), token).status, 503);
    EXPECT_EQ(call(followed.port(), QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), token).status, 200) << "once, as counted";
    // The request carries no file at all and is still answered with the storage error, so the
    // fault decides the reply whatever the body is.
    const auto full = call(followed.port(), QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), token);
    EXPECT_EQ(full.status, 413) << "an upload finds the storage full";
    EXPECT_EQ(full.json().value(QStringLiteral("message")).toString(), QStringLiteral("Storage quota exceeded"));
}

TEST_F(ReferenceServerRun, TheDriveStartsWithItsSampleFilesAndAFolderAndServesTheirBytesByRanges)
{
    const QString token = server.printToken();
    const QJsonArray files = call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), token)
                                 .json().value(QStringLiteral("data")).toObject().value(QStringLiteral("files")).toArray();
    QStringList names;
    for (const QJsonValue &v : files) {
        names << v.toObject().value(QStringLiteral("original_filename")).toString();
        EXPECT_TRUE(v.toObject().value(QStringLiteral("folder_ugid")).isNull());
    }
    // The order matters as much as the names, because the PDF and the tone are taken by position
    // below. Each of these files has a null folder, which places it at the drive's top level.
    ASSERT_EQ(names, (QStringList{QStringLiteral("Reading list.md"), QStringLiteral("Sample clip.mkv"),
                                  QStringLiteral("Sample lecture.pdf"), QStringLiteral("Sample tone.wav"),
                                  QStringLiteral("Sample video.mp4")}));
    const QJsonObject pdf = files.at(2).toObject();
    EXPECT_EQ(pdf.value(QStringLiteral("file_type")).toString(), QStringLiteral("pdf"));

    const QJsonArray folders = call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder"), token)
                                   .json().value(QStringLiteral("data")).toObject().value(QStringLiteral("folders")).toArray();
    ASSERT_EQ(folders.size(), 1);
    const QString biology = folders.first().toObject().value(QStringLiteral("folder_ugid")).toString();
    // The same route lists the top level without folderUgid and one folder's files with it.
    const QJsonArray inside = call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files?folderUgid=") + biology, token)
                                  .json().value(QStringLiteral("data")).toObject().value(QStringLiteral("files")).toArray();
    EXPECT_EQ(inside.size(), 5) << "notes, a glossary, a recording, the picture the card wizard can take from the drive and an archive to share";
    // What the file preview and the image viewer read.
    for (const QJsonValue &v : inside) {
        const QJsonObject f = v.toObject();
        const QString base = QStringLiteral("/v1/file-folder/files/") + f.value(QStringLiteral("file_ugid")).toString();
        const QString name = f.value(QStringLiteral("original_filename")).toString();
        // Text is read through /content, while the picture and the archive are read as raw bytes
        // through /proxy.
        if (name == QLatin1String("Cell notes.txt")) {
            EXPECT_TRUE(call(server.port(), QStringLiteral("GET"), base + QStringLiteral("/content"), token).body.startsWith("Cell biology"));
        }
        if (name == QLatin1String("Leaf diagram.png")) {
            // The hex escape ends at the P, which is no hex digit, so the literal is the byte 0x89
            // followed by PNG.
            EXPECT_TRUE(call(server.port(), QStringLiteral("GET"), base + QStringLiteral("/proxy"), token).body.startsWith("\x89PNG"));
        }
        if (name == QLatin1String("Study pack.zip")) {
            EXPECT_TRUE(call(server.port(), QStringLiteral("GET"), base + QStringLiteral("/proxy"), token).body.startsWith("PK"));
        }
    }
    for (const QJsonValue &v : inside) {
        if (v.toObject().value(QStringLiteral("original_filename")) != QStringLiteral("Glossary.txt"))
            continue;
        const QString glossary = QStringLiteral("/v1/file-folder/files/") + v.toObject().value(QStringLiteral("file_ugid")).toString();
        const ReferenceKit::Reply text = call(server.port(), QStringLiteral("GET"), glossary + QStringLiteral("/content"), token);
        EXPECT_EQ(text.status, 200);
        // The accented letter would come out wrong if the bytes were sent in a one-byte encoding.
        EXPECT_TRUE(QString::fromUtf8(text.body).contains(QStringLiteral("nucléus"))) << "served as UTF-8";
        const ReferenceKit::Reply notes = call(server.port(), QStringLiteral("GET"), glossary + QStringLiteral("/annotations"), token);
        // A file nobody has annotated must still answer with an array, so a reader needs no
        // separate case for a missing list.
        EXPECT_TRUE(notes.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("annotations")).isArray());
    }
    const QString pdfProxy = QStringLiteral("/v1/file-folder/files/") + pdf.value(QStringLiteral("file_ugid")).toString() + QStringLiteral("/proxy");
    EXPECT_TRUE(call(server.port(), QStringLiteral("GET"), pdfProxy, token).body.startsWith("%PDF"));

    const QJsonObject tone = files.at(3).toObject();
    const QString proxy = QStringLiteral("/v1/file-folder/files/") + tone.value(QStringLiteral("file_ugid")).toString() + QStringLiteral("/proxy");
    const qint64 size = tone.value(QStringLiteral("file_size_bytes")).toInteger();
    // Both ends of a byte range are included, so 0-3 asks for four bytes, the RIFF mark that opens
    // a WAV file. A partial reply has status 206; the same request without a range gives 200 and
    // the full size from the listing.
    const auto ranged = call(server.port(), QStringLiteral("GET"), proxy, token, QByteArray(), {{QStringLiteral("Range"), QStringLiteral("bytes=0-3")}});
    EXPECT_EQ(ranged.status, 206);
    EXPECT_EQ(ranged.body, QByteArray("RIFF"));
    const auto whole = call(server.port(), QStringLiteral("GET"), proxy, token);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body.size(), size);
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), proxy).status, 400) << "only with the session";
}

TEST_F(ReferenceServerRun, HandsOutTheThemePacksTheBuildMadeAndTheSampleLearnersActiveDays)
{
    // Two minutes are allowed here because a whole pack of files is downloaded and stored.
    EXPECT_TRUE(runTask(ThemeDownloadService::downloadTheme(QStringLiteral("anime")), 120000));
    EXPECT_EQ(ThemeDownloadService::instance().downloadStatus(), QStringLiteral("Download complete!"));
    // Counts the files directly in the theme's folder and none in folders below it, so the pack
    // has to be laid out flat.
    EXPECT_EQ(QDir(ThemeDownloadService::themeDirectoryPath(QStringLiteral("anime"))).entryList(QDir::Files).size(), 89);
    // call sends the path as written, without resolving the two dots, so the server itself has to
    // refuse a path that leads out of one theme into another.
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), QStringLiteral("/themes/anime/../fantasy/art.box.png")).status, 404);

    const ReferenceKit::Reply days =
        call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/streak"), server.printToken());
    const QJsonObject activity = days.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("activityData")).toObject();
    // These are the sample days alone, as nothing has been pushed to this server.
    EXPECT_EQ(activity.size(), 9);
    // The sample days are laid out relative to today, so the date is worked out here and not
    // written as a constant.
    EXPECT_TRUE(activity.value(QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))).toBool());
}

// Sample folders, and a deck and a folder made by the editors, come back the same after a restart.
TEST_F(ReferenceServerRun, KeepsTheDecksAndFoldersTheEditorsMadeThroughARestart)
{
    const QString token = server.printToken();
    // Gives each folder as its id, a space and its name, in the server's order. The id can be cut
    // off again at the first space, as is done for the due deck.
    const auto folders = [&] {
        QStringList out;
        for (const QJsonValue &f : call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/folder"), token)
                                       .json().value(QStringLiteral("data")).toObject().value(QStringLiteral("folders")).toArray())
            out << f.toObject().value(QStringLiteral("folder_ugid")).toString() + QLatin1Char(' ') +
                       f.toObject().value(QStringLiteral("folder_name")).toString();
        return out;
    };
    const auto decks = [&] {
        QMap<QString, QString> out; // ugid -> title and folder
        for (const QJsonValue &d : dataOf(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), token))) {
            const QJsonObject box = d.toObject();
            out.insert(box.value(QStringLiteral("box_ugid")).toString(),
                       box.value(QStringLiteral("box_title")).toString() + QLatin1Char('|') + box.value(QStringLiteral("folder_ugid")).toString());
        }
        return out;
    };
    const QStringList sampleFolders = folders();
    ASSERT_EQ(sampleFolders.size(), 2) << "the sample data has two folders";
    // The left side takes what follows the bar, the deck's folder id, and the right side takes the
    // id before the first space of the last folder listed.
    EXPECT_EQ(decks().value(kDue).section(QLatin1Char('|'), 1), sampleFolders.last().section(QLatin1Char(' '), 0, 0))
        << "the due deck sits in the first sample folder";

    const ReferenceKit::Reply made = call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/box"), token,
                                          R"({"boxTitle":"Scales","boxImage":"music","boxTheme":"music"})");
    ASSERT_EQ(made.status, 200);
    const QString box = made.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("box_ugid")).toString();
    const ReferenceKit::Reply folder = call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/folder"), token,
                                            R"({"folderName":"Music","folderColor":"#ec4899"})");
    const QString folderUgid = folder.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("folder_ugid")).toString();
    // The deck's id goes in the path and the folder's id in the body.
    ASSERT_EQ(call(server.port(), QStringLiteral("PUT"), "/v1/folder/box/" + box + "/move", token,
                   QJsonDocument(QJsonObject{{QStringLiteral("folderUgid"), folderUgid}}).toJson()).status, 200);
    // Sent after the move and without any folder in it, so the check below also shows that editing
    // a title leaves the deck in its folder.
    ASSERT_EQ(call(server.port(), QStringLiteral("PUT"), QStringLiteral("/v1/box"), token,
                   QJsonDocument(QJsonObject{{QStringLiteral("boxUgid"), box}, {QStringLiteral("boxTitle"), QStringLiteral("Scales and modes")},
                                             {QStringLiteral("boxImage"), QStringLiteral("music")}}).toJson()).status, 200);
    // Both lists are read just before the kill and compared whole afterwards, so the sample
    // entries must stay unchanged too, not just the new ones.
    const QStringList foldersBefore = folders();
    const QMap<QString, QString> decksBefore = decks();
    EXPECT_EQ(decksBefore.value(box), "Scales and modes|" + folderUgid);

    const int port = server.port();
    server.kill();
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    EXPECT_EQ(folders(), foldersBefore);
    EXPECT_EQ(decks(), decksBefore);
}

TEST_F(ReferenceServerRun, TheDeckListShowsTheSampleDecksAndTheArchivedOne)
{
    // Must be in place before the sign-in starts, since it answers the request to open the page.
    ReferenceKit::ClickingBrowser browser;
    {
        GoogleSignIn flow;
        const std::optional<GoogleAccount> account = runTask(flow.signIn(), 20000);
        ASSERT_TRUE(account && account->idToken);
        runTask(GoogleSignIn::verifyWithServer(*account->idToken));
    }
    RecordingToasts toasts;
    DeckListSync sync(DeckListSync::Feedback::overlayAndToasts);
    sync.checkIfFirstSync();
    runTask(sync.fetchBoxes(true), 30000);
    // The archived deck is not among these seven; it comes in its own list, checked below.
    EXPECT_EQ(sync.boxes().size(), 7);
    // The README's first steps promise the learner as many.
    QFile readme(QStringLiteral(TAVORA_SOURCE_DIR "/../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    // simplified turns line breaks and runs of spaces into single spaces, so the sentence is found
    // even where the README wraps it.
    const QRegularExpressionMatch promised =
        QRegularExpression(QStringLiteral("home with (\\w+) sample decks")).match(QString::fromUtf8(readme.readAll()).simplified());
    const QStringList numbers{"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    // The position of a word in the list is its value, so seven gives 7. If the sentence is not
    // found the position is -1, which cannot equal a size, so the check fails then as well.
    EXPECT_EQ(numbers.indexOf(promised.captured(1)), sync.boxes().size()) << promised.captured(0).toStdString();
    ASSERT_EQ(sync.archivedBoxes().size(), 1);
    EXPECT_EQ(sync.archivedBoxes().first().value(QStringLiteral("box_title")), QStringLiteral("World Capitals (finished)"));
    // Six language decks with at least twenty cards make 120, and the other decks bring the local
    // store above that.
    EXPECT_EQ(StoreKit::count(QStringLiteral("card")) > 6 * 20, true);
    // A sync that went well shows no message; any that did appear are printed with the failure.
    EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(QStringLiteral(" | ")).toStdString();

    // The deck screen's refresh finds a listed deck in the list and an archived one on its own.
    const std::optional<QJsonObject> listed = runTask(RefreshBoxService::refreshBox(sync.boxes().first()));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->value(QStringLiteral("box_title")), sync.boxes().first().value(QStringLiteral("box_title")));
    // This deck is not in the list the refresh looks through first, so the call has to take the
    // other way, a request for the deck itself.
    const std::optional<QJsonObject> archived = runTask(RefreshBoxService::refreshBox(sync.archivedBoxes().first()));
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->value(QStringLiteral("box_title")), QStringLiteral("World Capitals (finished)"));
}

TEST_F(ReferenceServerRun, AnswersTheSettingsOfTheSampleLearnerAndEndsItsSessionOnDeletion)
{
    const QString token = server.printToken();
    // The device id travels in the Cache-Control header. It is given to the deletion below, while
    // the plain reads here go without it.
    const QList<QPair<QString, QString>> device{{QStringLiteral("Cache-Control"), QStringLiteral("deviceid=reference-cli")}};
    const auto get = [&](const QString &path) { return call(server.port(), QStringLiteral("GET"), path, token); };

    // The usage the AI card shows: each window has its limit and both logs land on days.
    const ReferenceKit::Reply usage = get(QStringLiteral("/v1/analytics/ai-usage"));
    ASSERT_EQ(usage.status, 200);
    const AiUsage::Sections sections =
        AiUsage::sectionsOf(usage.json().value(QStringLiteral("data")).toObject(), QDateTime::currentDateTime());
    EXPECT_EQ(sections.aiGeneration.size(), 3);
    // Both cards are optional and are read through in the loop that follows, so the test must stop
    // here if either is missing.
    ASSERT_TRUE(sections.fileGeneration && sections.noteUsage);
    for (const AiUsage::LogCard &card : {*sections.fileGeneration, *sections.noteUsage}) {
        // Adds up the entries placed on days. An entry dated outside the days shown would be
        // missing from the sum and leave it below the card's own total.
        int counted = 0;
        for (const AiUsage::Day &day : card.days)
            counted += day.count;
        EXPECT_EQ(counted, card.used);
    }

    // The user name goes as typed; one the server cannot take is refused and changes nothing.
    const QJsonObject before = get(QStringLiteral("/v1/authentication/user-info")).json().value(QStringLiteral("data")).toObject();
    EXPECT_FALSE(before.value(QStringLiteral("email")).toString().isEmpty());
    EXPECT_FALSE(before.value(QStringLiteral("username")).toString().isEmpty());
    const auto put = [&](const QString &name) {
        return call(server.port(), QStringLiteral("PUT"), QStringLiteral("/v1/authentication/user-info"), token,
                    QJsonDocument(QJsonObject{{QStringLiteral("username"), name}}).toJson());
    };
    // The spaces around the name must be stored as they came, which the read below confirms. A
    // name made of spaces alone is refused, and the same read shows that the refused request did
    // not replace the stored one.
    EXPECT_EQ(put(QStringLiteral(" Mina ")).status, 200);
    EXPECT_EQ(put(QStringLiteral("   ")).status, 400);
    const QJsonObject after = get(QStringLiteral("/v1/authentication/user-info")).json().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(after.value(QStringLiteral("username")).toString(), QStringLiteral(" Mina "));
    EXPECT_EQ(after.value(QStringLiteral("email")), before.value(QStringLiteral("email")));

    // Deleting the account ends its session: the app's next call hears the server's session message.
    EXPECT_EQ(call(server.port(), QStringLiteral("DELETE"), AccountService::kDeletePath, token, QByteArray(), device).status, 200);
    const ReferenceKit::Reply gone = get(QStringLiteral("/v1/authentication/user-info"));
    EXPECT_EQ(gone.status, 400);
    // The same message as for a token from another data folder: after deletion the server treats
    // the token as one it does not know.
    EXPECT_EQ(gone.json().value(QStringLiteral("message")).toString(), QStringLiteral("Provided token is not correct!"));
}

TEST_F(ReferenceServerRun, ALogOutMakesTheDeviceInactive)
{
    const QString token = server.printToken();
    EXPECT_EQ(call(server.port(), QStringLiteral("DELETE"), AccountService::kLogoutPath, token, QByteArray(),
                   {{QStringLiteral("Cache-Control"), QStringLiteral("deviceid=reference-cli")}})
                  .status,
              200);
    const ReferenceKit::Reply refused = call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/analytics/ai-usage"), token);
    EXPECT_EQ(refused.status, 400);
    // Logging out gives another message than deleting the account: the token is still recognized,
    // but its device may no longer use it.
    EXPECT_EQ(refused.json().value(QStringLiteral("message")).toString(), QStringLiteral("Device is not active!"));
}
