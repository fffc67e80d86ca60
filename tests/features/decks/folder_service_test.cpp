/*
 * Tests the folder calls against a fake server and the local database. Listing asks the server,
 * replaces the stored folders with the usable records and returns them; when the request fails,
 * the stored folders are returned instead. Changing, deleting and moving go to the server first
 * and touch the local tables only after a reply that carries the success mark. A reply without
 * that mark gives false, while a failed request or an unusable identifier throws an ApiException.
 * Some tests put a server model behind the fake server to compare what both sides hold afterwards.
 */
#include "features/decks/folder_service.h"

#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/api.h"
#include "services/database.h"
#include "services/session.h"
#include "services/store_test_kit.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "utils/diag.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace StoreKit;
using Response = FakeServer::Response;

namespace {

class FolderServiceTest : public SignedInServerTest
{
protected:
    // The override hides the base set-up, so it is called explicitly; the signed-in state the
    // requests rely on comes from there. The store is reset afterwards, so each test starts
    // without rows from an earlier one.
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        resetStore();
    }

    static QJsonObject item(const QString &ugid, const QString &created)
    {
        return QJsonObject{{"folder_ugid", ugid}, {"folder_name", "Folder " + ugid}, {"folder_color", "#22c55e"},
                           {"boxes_count", 1}, {"time_created", created}};
    }
    // The older folder comes first on purpose. The server's order is then older, newer and the
    // stored list read newest first is newer, older, so a test can tell from the order where a
    // result came from.
    static QJsonArray twoFolders()
    {
        return QJsonArray{item("older", "2026-01-01T08:00:00.000Z"), item("newer", "2026-01-03T08:00:00.000Z")};
    }
    void listReplies(const QJsonObject &reply) { server.on("GET", "/v1/folder", Response::json(reply)); }

    static QStringList ugids(const QList<Folder> &folders)
    {
        QStringList out;
        for (const Folder &f : folders)
            out << f.folderUgid;
        return out;
    }
    // Sorted by row id to show the order in which the records were inserted, not the newest-first
    // order the service uses when it reads them back.
    static QStringList storedUgids()
    {
        QStringList out;
        for (const DbRow &row : query("SELECT folder_ugid FROM folder ORDER BY id"))
            out << row.value("folder_ugid").toString();
        return out;
    }
    // An empty folder becomes SQL NULL, not an empty string, because the tests use isNull() to see
    // that a deck is in no folder.
    static void storeDeck(const QString &box, const QString &folder)
    {
        exec(QStringLiteral("INSERT INTO box (box_ugid, box_title, folder_ugid) VALUES ('%1', 'Deck %1', %2)")
                 .arg(box, folder.isEmpty() ? QStringLiteral("NULL") : "'" + folder + "'"));
    }
    // The deck has to be stored beforehand, since first() needs a row to read.
    static QVariant folderOfDeck(const QString &box)
    {
        return query("SELECT folder_ugid FROM box WHERE box_ugid = '" + box + "'").first().value("folder_ugid");
    }
};

TEST_F(FolderServiceTest, ReadsTheFolderListFromEachReplyShapeAndStoresIt)
{
    // The list may sit in data.folders, be data itself or stand beside data as folders. In the
    // last shape data is present but null, which must not stop the search for the outer list.
    const QJsonObject shapes[] = {
        {{"data", QJsonObject{{"folders", twoFolders()}}}},
        {{"data", twoFolders()}},
        {{"folders", twoFolders()}},
        {{"data", QJsonValue::Null}, {"folders", twoFolders()}},
    };
    for (const QJsonObject &reply : shapes) {
        SCOPED_TRACE(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
        // Empties the table so that the rows checked in each round come from that round's reply.
        exec("DELETE FROM folder");
        listReplies(reply);
        const QList<Folder> folders = runTask(FolderService::getFolders());
        EXPECT_EQ(ugids(folders), (QStringList{"older", "newer"})) << "in the server's order";
        EXPECT_EQ(storedUgids(), (QStringList{"older", "newer"}));
    }
}

TEST_F(FolderServiceTest, AReplyWithoutAListGivesNoFoldersAndKeepsTheStoredOnes)
{
    listReplies({{"data", twoFolders()}});
    runTask(FolderService::getFolders());
    // An object without folders, a folders value that is not a list, and no data at all.
    const QJsonObject withoutList[] = {
        {{"data", QJsonObject()}},
        {{"data", QJsonObject{{"folders", "none"}}}},
        {{"message", "Success"}},
    };
    for (const QJsonObject &reply : withoutList) {
        listReplies(reply);
        // The server did answer, so this is not treated as a failure and the stored folders are
        // not handed out in its place. They are not wiped either, as the next check shows.
        EXPECT_TRUE(runTask(FolderService::getFolders()).isEmpty());
        EXPECT_EQ(storedUgids(), (QStringList{"older", "newer"}));
    }
}

TEST_F(FolderServiceTest, FailuresGiveTheStoredFoldersNewestFirst)
{
    // Run while the table is still empty, so falling back finds nothing and must give an empty
    // list, not an error.
    server.on("GET", "/v1/folder", Response::dropped());
    EXPECT_TRUE(runTask(FolderService::getFolders()).isEmpty()) << "a first start offline has no folders yet";

    listReplies({{"data", twoFolders()}});
    runTask(FolderService::getFolders());
    // One failure without any answer and one with an error status; both have to lead to the stored
    // folders.
    const Response failures[] = {
        Response::dropped(),
        Response::json({{"message", "Server busy"}}, 503),
    };
    for (const Response &failure : failures) {
        server.on("GET", "/v1/folder", failure);
        const QList<Folder> folders = runTask(FolderService::getFolders());
        // Sorted by creation time: 3 January comes before 1 January, the reverse of the order in
        // which the rows were stored.
        EXPECT_EQ(ugids(folders), (QStringList{"newer", "older"}));
        EXPECT_EQ(folders.first().folderName, QStringLiteral("Folder newer"));
        EXPECT_EQ(folders.first().boxesCount, 1);
    }
    // Reading the stored list leaves the rows and their order as they were.
    EXPECT_EQ(storedUgids(), (QStringList{"older", "newer"}));
}

TEST_F(FolderServiceTest, ABadRecordIsLeftOutAndTheRestOfTheListIsStored)
{
    // Fills the table first, so the last check also shows that the new list replaces the old rows
    // although some of its records are bad.
    listReplies({{"data", twoFolders()}});
    runTask(FolderService::getFolders());
    QJsonObject noId = item("x", "2026-01-05T08:00:00.000Z");
    noId.remove("folder_ugid");
    QJsonObject emptyId = item("", "2026-01-05T08:00:00.000Z");
    QJsonObject listId = item("y", "2026-01-05T08:00:00.000Z");
    // The identifier is there but is a list, so a check for presence alone would let it through.
    listId.insert("folder_ugid", QJsonArray{"y"});
    QJsonObject repeated = item("a", "2026-01-06T08:00:00.000Z");
    repeated.insert("folder_name", "Second a");
    // Seven entries, of which two survive: the number 5, the absent, empty and list identifiers
    // and the second "a" drop out, leaving a and b in their order.
    listReplies({{"data", QJsonArray{item("a", "2026-01-02T08:00:00.000Z"), 5, noId, emptyId, listId, repeated,
                                     item("b", "2026-01-04T08:00:00.000Z")}}});
    const QList<Folder> folders = runTask(FolderService::getFolders());
    EXPECT_EQ(ugids(folders), (QStringList{"a", "b"}));
    EXPECT_EQ(folders.first().folderName, QStringLiteral("Folder a")) << "a repeated id keeps the first record";
    EXPECT_EQ(storedUgids(), (QStringList{"a", "b"})) << "nothing stored under an empty id";
}

TEST_F(FolderServiceTest, AFolderListWaitsOutAnotherWritersLockBeforeItIsStored)
{
    // Opens the service's database first. The second connection is opened without the flag to
    // create a file, and its INSERT needs the folder table to exist.
    runTask(DatabaseService::instance().database());
    FakeClock clock;
    DiagCapture log;
    auto other = std::make_unique<SQLite::Database>(DbSql::utf8(dbPath()), SQLite::OPEN_READWRITE);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the service's own write meets a busy
    // database (result code 5) until the rollback.
    other->exec("BEGIN IMMEDIATE");
    other->exec("INSERT INTO folder (folder_ugid) VALUES ('held')");
    listReplies({{"data", twoFolders()}});
    auto listed = RunTask::startTask(FolderService::getFolders());
    // The lock must stay until the first attempt has failed and the retry is planned. Released
    // earlier, the write could succeed at once and the retry would go untested.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return log.contains("[DB] replaceDeckFolders busy (5), retry 1 in 200ms"); }));
    // Frees the lock and discards the "held" row, which therefore must not appear in the stored
    // list below.
    other->exec("ROLLBACK");
    // Exactly the delay named in the log line, so the first retry is the one that stores the list.
    clock.advance(200);
    ASSERT_TRUE(RunTask::waitFor(listed));
    EXPECT_EQ(storedUgids(), (QStringList{"older", "newer"}));
    EXPECT_FALSE(log.contains("Error saving folders to local"));
}

TEST_F(FolderServiceTest, LogsTheListReplyButNotTheSession)
{
    QStringList lines;
    Diag::setSink([&lines](const QString &line) { lines << line; });
    listReplies({{"data", twoFolders()}});
    runTask(FolderService::getFolders());
    // The sink refers to the local list of lines, so it has to be removed before that list goes
    // out of scope.
    Diag::setSink(nullptr);
    const QStringList replies = lines.filter("[FolderService] getFolders response: ");
    ASSERT_EQ(replies.size(), 1);
    EXPECT_TRUE(replies.first().contains("Folder newer"));
    const QString token = Session::token().value_or(QString());
    // Every string contains the empty string, so with an empty token the checks below would fail
    // on each line without saying anything about the log.
    ASSERT_FALSE(token.isEmpty());
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
        EXPECT_FALSE(line.contains("Bearer")) << line.toStdString();
    }
}

TEST_F(FolderServiceTest, NamesWithQuotesAndSqlAreStoredAsGiven)
{
    const QString name = QStringLiteral("O'Brien\"); DROP TABLE box; --");
    // One row in the box table, counted at the end to show that the SQL inside the name was stored
    // as text and not run.
    storeDeck("b1", QString());
    // This record has only an identifier and a name, which is enough for it to be kept.
    listReplies({{"data", QJsonArray{QJsonObject{{"folder_ugid", "f'1"}, {"folder_name", name}}}}});
    runTask(FolderService::getFolders());
    // With the connection dropped, the second call reads the database, so the comparison covers
    // what was stored and not just what was parsed.
    server.on("GET", "/v1/folder", Response::dropped());
    const QList<Folder> stored = runTask(FolderService::getFolders());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().folderName, name);
    EXPECT_EQ(stored.first().folderUgid, QStringLiteral("f'1"));
    EXPECT_EQ(count("box"), 1);
}

// Against the server model: what the server keeps and what the local tables hold after each change.
TEST_F(FolderServiceTest, DeletingAFolderTakesItsDecksOutOfItOnBothSides)
{
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    DeckEditingPart &folders = model.use<DeckEditingPart>();
    // Decks are set up twice, here in the server model and below in the local box table, because
    // listing folders does not file any deck locally.
    for (const char *box : {"b1", "b2", "b3"})
        decks.addDeck(QJsonObject{{"box_ugid", box}, {"box_title", box}}, {});
    const QString kept = folders.addFolder("Kept", "#22c55e");
    const QString gone = folders.addFolder("Gone", "#ef4444");
    folders.fileDeck("b1", gone);
    folders.fileDeck("b2", gone);
    folders.fileDeck("b3", kept);
    storeDeck("b1", gone);
    storeDeck("b2", gone);
    storeDeck("b3", kept);
    const QList<Folder> listed = runTask(FolderService::getFolders());
    // The model lists the folder added last first. The assertion also makes sure that first()
    // below is the folder about to be deleted.
    ASSERT_EQ(ugids(listed), (QStringList{gone, kept}));
    EXPECT_EQ(listed.first().boxesCount, 2);

    EXPECT_TRUE(runTask(FolderService::deleteFolder(gone)));
    EXPECT_TRUE(folderOfDeck("b1").isNull());
    EXPECT_TRUE(folderOfDeck("b2").isNull());
    // Only the decks of the deleted folder lose their filing; b3 guards against clearing the
    // column for the whole table.
    EXPECT_EQ(folderOfDeck("b3").toString(), kept);
    EXPECT_EQ(storedUgids(), QStringList{kept});
    // Asserted before first() is used, and it shows that the server dropped the folder as well.
    ASSERT_EQ(folders.folders().size(), 1);
    EXPECT_EQ(folders.folders().first().value("boxes_count").toInt(), 1);
}

TEST_F(FolderServiceTest, MovesADeckIntoAFolderAndOutWithANullFolder)
{
    ServerModel model{server};
    model.use<DecksPart>().addDeck(QJsonObject{{"box_ugid", "b1"}, {"box_title", "Spaced"}}, {});
    const QString folder = model.use<DeckEditingPart>().addFolder("Maths", "#3b82f6");
    storeDeck("b1", QString());

    EXPECT_TRUE(runTask(FolderService::moveBoxToFolder("b1", folder)));
    EXPECT_EQ(folderOfDeck("b1").toString(), folder);
    // No folder means moving the deck out of the one it is in.
    EXPECT_TRUE(runTask(FolderService::moveBoxToFolder("b1", std::nullopt)));
    EXPECT_TRUE(folderOfDeck("b1").isNull());

    const QList<FakeServer::Request> moves = server.requestsTo("PUT", "/v1/folder/box/b1/move");
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves.at(0).json(), (QJsonObject{{"folderUgid", folder}}));
    // The key has to be sent with an explicit null. Comparing whole objects would catch a body
    // that just leaves folderUgid out.
    EXPECT_EQ(moves.at(1).json(), (QJsonObject{{"folderUgid", QJsonValue::Null}}));
    EXPECT_EQ(model.use<DeckEditingPart>().folders().first().value("boxes_count").toInt(), 0);
}

TEST_F(FolderServiceTest, CreatesRenamesAndRecoloursOnTheServer)
{
    ServerModel model{server};
    // Called for its effect: it adds the part that answers the folder requests. Later calls give
    // the same part, which is how the result is read below.
    model.use<DeckEditingPart>();
    const std::optional<Folder> made = runTask(FolderService::createFolder("Exams", "#f97316"));
    ASSERT_TRUE(made);
    // The identifier and the creation time come from the server's reply, as the request carries
    // just a name and a colour.
    EXPECT_FALSE(made->folderUgid.isEmpty());
    EXPECT_EQ(made->folderName, QStringLiteral("Exams"));
    EXPECT_EQ(made->boxesCount, 0);
    EXPECT_TRUE(made->timeCreated);
    // A new folder gets into the table only with the next listing.
    EXPECT_EQ(count("folder"), 0) << "creating writes nothing locally";
    EXPECT_EQ(server.requestsTo("POST", "/v1/folder").first().json(),
              (QJsonObject{{"folderName", "Exams"}, {"folderColor", "#f97316"}}));

    // Uses the identifier the server gave out; the model is then read directly to see what it
    // kept.
    EXPECT_TRUE(runTask(FolderService::updateFolder(made->folderUgid, "Finals", "#14b8a6")));
    const QJsonObject onServer = model.use<DeckEditingPart>().folders().first();
    EXPECT_EQ(onServer.value("folder_name").toString(), QStringLiteral("Finals"));
    EXPECT_EQ(onServer.value("folder_color").toString(), QStringLiteral("#14b8a6"));
}

TEST_F(FolderServiceTest, ARepliedChangeWithoutTheSuccessMarkChangesNothing)
{
    // The deck is filed in f1 and the folder stored by a listing, so an unwanted local change
    // would show in either table.
    storeDeck("b1", "f1");
    listReplies({{"data", QJsonArray{item("f1", "2026-01-01T08:00:00.000Z")}}});
    runTask(FolderService::getFolders());
    // Answers the requests that have no route of their own. The reply arrives normally but its
    // message does not report success, so the three calls give false and do not throw.
    server.setFallback([](const FakeServer::Request &) { return Response::json({{"message", "Nothing changed"}}); });
    EXPECT_FALSE(runTask(FolderService::updateFolder("f1", "New", "#000000")));
    EXPECT_FALSE(runTask(FolderService::deleteFolder("f1")));
    EXPECT_FALSE(runTask(FolderService::moveBoxToFolder("b1", std::nullopt)));
    EXPECT_EQ(folderOfDeck("b1").toString(), QStringLiteral("f1"));
    EXPECT_EQ(storedUgids(), QStringList{"f1"});
    // A status of "success" counts as well as the word in the message.
    server.setFallback([](const FakeServer::Request &) { return Response::json({{"status", "success"}}); });
    // The same move that was turned down above now goes through and clears the local filing.
    EXPECT_TRUE(runTask(FolderService::moveBoxToFolder("b1", std::nullopt)));
    EXPECT_TRUE(folderOfDeck("b1").isNull());
}

TEST_F(FolderServiceTest, CreateWithoutAnIdentifierInTheReplyGivesNoFolder)
{
    // The message reports success, but data has no folder_ugid. Without it the folder could not be
    // addressed later, so an empty optional is returned instead of a half-filled folder.
    server.on("POST", "/v1/folder", Response::json({{"message", "Success"}, {"data", QJsonObject{{"name", "x"}}}}));
    EXPECT_FALSE(runTask(FolderService::createFolder("Exams", "#f97316")));
}

TEST_F(FolderServiceTest, RefusesIdentifiersThatNameNoRecordWithoutARequest)
{
    // The identifier becomes part of the request path, where "." and ".." are relative steps and
    // an empty one leaves a gap. The calls throw before sending, as the empty request list
    // confirms.
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_THROW(runTask(FolderService::updateFolder(id, "Name", "#000000")), ApiException);
        EXPECT_THROW(runTask(FolderService::deleteFolder(id)), ApiException);
        EXPECT_THROW(runTask(FolderService::moveBoxToFolder(id, std::nullopt)), ApiException);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FolderServiceTest, FailedChangesReachTheCallerAfterTheClientsToast)
{
    // Has to be in place before the calls, so that it catches the messages shown while they fail.
    RecordingToasts toasts;
    storeDeck("b1", "f1");
    // An error status, unlike a normal reply without the success mark, makes the calls throw.
    server.setFallback([](const FakeServer::Request &) { return Response::json({{"message", "Folder is locked"}}, 409); });
    EXPECT_THROW(runTask(FolderService::createFolder("Exams", "#f97316")), ApiException);
    EXPECT_THROW(runTask(FolderService::deleteFolder("f1")), ApiException);
    EXPECT_THROW(runTask(FolderService::moveBoxToFolder("b1", std::nullopt)), ApiException);
    // Exactly one toast per failed call, with the server's own message. A caller that catches the
    // exception therefore has no need to show the text again.
    EXPECT_EQ(toasts.texts(), (QStringList{"Folder is locked", "Folder is locked", "Folder is locked"}));
    // The exception leaves the move before the local table is touched, so the deck is still in f1.
    EXPECT_EQ(folderOfDeck("b1").toString(), QStringLiteral("f1"));
}

} // namespace
