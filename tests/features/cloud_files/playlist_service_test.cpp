// The playlists against the server model: what each call sends and what the server then holds;
// reads that fail in any way answer the lists kept from the last good read, and fail as the
// request did when nothing usable is kept.
#include "features/cloud_files/playlist_service.h"
#include "platform/preferences.h"
#include "server/model/drive_part.h"
#include "server/model/playlists_part.h"
#include "server/model/server_model.h"
#include "services/api.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Fault = ServerModel::Fault;
using Response = FakeServer::Response;

// Ids come out in list order, so comparing them with a QStringList also checks order, count and
// repeats.
QStringList idsOf(const QList<Playlist> &list)
{
    QStringList out;
    for (const Playlist &p : list)
        out << p.playlistUgid;
    return out;
}

QStringList idsOf(const QList<CloudFile> &list)
{
    QStringList out;
    for (const CloudFile &f : list)
        out << f.fileUgid;
    return out;
}

class PlaylistServiceTest : public SignedInServerTest
{
protected:
    // The order of these members matters: `drive` and `lists` are references obtained through
    // `model`, so `model` has to be constructed before them.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    PlaylistsPart &lists = model.use<PlaylistsPart>();
};

TEST_F(PlaylistServiceTest, ReadsAnswerTheKeptListsWhenTheServerIsDownOrRefuses)
{
    const QString a = drive.addFile("a.mp3", "ID3a"), b = drive.addFile("b.wav", "RIFF");
    const QString morning = lists.addPlaylist("Morning", {a, b});
    lists.addPlaylist("Evening", {b});
    // "srv_playlist_2" is the id the model gave Evening, the second playlist added. This read also
    // stores the list that the failing reads below fall back on.
    ASSERT_EQ(idsOf(runTask(PlaylistService::getPlaylists())), (QStringList{morning, "srv_playlist_2"}));
    // Only Morning's items are read here. Evening's are left unread on purpose, because the last
    // part of the test needs a playlist with nothing kept.
    ASSERT_EQ(idsOf(runTask(PlaylistService::getItems(morning))), (QStringList{a, b}));
    // The server changes after the good reads; the kept lists stay as they were read.
    lists.addPlaylist("Later");

    // One case without any reply and two with an error status: all three must lead to the same
    // fallback.
    const struct {
        const char *what;
        Fault fault;
    } cases[] = {{"connection dropped", Fault::dropped}, {"playlist gone (404)", Fault::notFound}, {"server error", Fault::serverError}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The fault also covers paths below this one, such as the items of a playlist. Two
        // failures are armed: one for getPlaylists and one for getItems.
        model.failNext("GET", "/v1/file-folder/playlists", c.fault, 2);
        const QList<Playlist> shown = runTask(PlaylistService::getPlaylists());
        // The server holds three playlists by now, so two ids without "Later" prove that the
        // answer came from the kept list.
        EXPECT_EQ(idsOf(shown), (QStringList{morning, "srv_playlist_2"}));
        // Name and track count must survive being stored and parsed again, not just the id.
        EXPECT_EQ(shown.at(0).name, QStringLiteral("Morning"));
        EXPECT_EQ(shown.at(0).trackCount, 2);
        EXPECT_EQ(idsOf(runTask(PlaylistService::getItems(morning))), (QStringList{a, b}));
        // Drops a fault that was not used up, so that each case starts with only its own.
        model.clearFaults();
    }

    // Nothing kept for this playlist: the read fails as its request did.
    model.failNext("GET", "/v1/file-folder/playlists", Fault::dropped);
    // Caught by hand rather than with EXPECT_THROW, since the kind of failure is checked too.
    // ADD_FAILURE marks the path where nothing was thrown.
    try {
        runTask(PlaylistService::getItems("srv_playlist_2"));
        ADD_FAILURE() << "a read with nothing kept must fail";
    } catch (const ApiException &e) {
        EXPECT_TRUE(e.isUnreachable()) << e.message.toStdString();
    }
    // The same 404 was answered from the kept items for Morning above. Here nothing is kept, so
    // the status has to reach the caller.
    model.failNext("GET", "/v1/file-folder/playlists", Fault::notFound);
    try {
        runTask(PlaylistService::getItems("srv_playlist_2"));
        ADD_FAILURE() << "a refused read with nothing kept must fail";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.statusCode, 404);
    }
}

TEST_F(PlaylistServiceTest, WhatAReplyHoldsDecidesWhatIsKept)
{
    // Under this key the preferences hold the list as JSON text, which lets the test read and
    // replace the entry directly.
    const QString kept = QLatin1String(PlaylistService::kListKey);
    // An empty list is a list: kept, and a later failure gives it back, not an error.
    server.on("GET", "/v1/file-folder/playlists", Response::json(QJsonObject{{"data", QJsonObject{{"playlists", QJsonArray{}}}}}));
    EXPECT_TRUE(runTask(PlaylistService::getPlaylists()).isEmpty());
    // The stored "[]" is what later tells a known empty list from no list at all.
    EXPECT_EQ(Preferences::instance().getString(kept), QStringLiteral("[]"));
    server.on("GET", "/v1/file-folder/playlists", Response::text("down", 503));
    // With "[]" kept, the 503 is hidden. The end of this test shows the same 503 thrown when the
    // entry is unusable.
    EXPECT_TRUE(runTask(PlaylistService::getPlaylists()).isEmpty());

    // Raw maps are kept as received; a reply without the list answers nothing and keeps them.
    const QJsonArray raw{QJsonObject{{"playlist_ugid", "p1"}, {"name", "One"}, {"track_count", "3"}, {"extra", true}}, 7};
    server.on("GET", "/v1/file-folder/playlists", Response::json(QJsonObject{{"data", QJsonObject{{"playlists", raw}}}}));
    EXPECT_EQ(idsOf(runTask(PlaylistService::getPlaylists())), QStringList{"p1"}) << "a non-map element is skipped";
    // The whole array is compared: the unknown "extra" field, the count sent as text and the stray
    // 7 are all still there, although the parsed answer skipped the 7.
    EXPECT_EQ(QJsonDocument::fromJson(Preferences::instance().getString(kept)->toUtf8()).array(), raw);
    // Two replies that succeed without a usable list: one lacks "playlists", the other has text in
    // its place.
    for (const QJsonObject &reply : {QJsonObject{{"data", QJsonObject{}}}, QJsonObject{{"data", QJsonObject{{"playlists", "x"}}}}}) {
        server.on("GET", "/v1/file-folder/playlists", Response::json(reply));
        // Empty, not "p1": a request that succeeded does not fall back on the kept list, even when
        // its reply is unusable.
        EXPECT_TRUE(runTask(PlaylistService::getPlaylists()).isEmpty());
        EXPECT_EQ(QJsonDocument::fromJson(Preferences::instance().getString(kept)->toUtf8()).array(), raw);
    }

    // An entry that is not a list counts as none.
    Preferences::instance().setString(kept, QStringLiteral("{\"not\":\"a list\"}"));
    // The entry is valid JSON but an object, so there is no list to fall back on and the 503 comes
    // through as an exception.
    server.on("GET", "/v1/file-folder/playlists", Response::text("down", 503));
    EXPECT_THROW(runTask(PlaylistService::getPlaylists()), ApiException);
}

TEST_F(PlaylistServiceTest, ItemsAreKeptPerPlaylist)
{
    const QString a = drive.addFile("a.mp3", "ID3a"), b = drive.addFile("b.mp3", "ID3b");
    // File `a` is in both playlists and the two differ in length and order, so a mix-up of their
    // kept items would show.
    const QString one = lists.addPlaylist("One", {a}), two = lists.addPlaylist("Two", {b, a});
    runTask(PlaylistService::getItems(one));
    runTask(PlaylistService::getItems(two));
    // Each playlist has its own key, the prefix followed by its id, so the second read cannot
    // overwrite the first.
    EXPECT_TRUE(Preferences::instance().containsKey(QStringLiteral("playlist_items_") + one));
    EXPECT_TRUE(Preferences::instance().containsKey(QStringLiteral("playlist_items_") + two));
    // One failure for each of the two reads below; both must then be answered from what was kept.
    model.failNext("GET", "/v1/file-folder/playlists", Fault::dropped, 2);
    EXPECT_EQ(idsOf(runTask(PlaylistService::getItems(one))), QStringList{a});
    EXPECT_EQ(idsOf(runTask(PlaylistService::getItems(two))), (QStringList{b, a}));
}

TEST_F(PlaylistServiceTest, APlaylistReadsTheSameWhateverTypeTheServerSends)
{
    // Only whole numbers count, as a number or as plain digits. 7.5 is not rounded to 7, and "7.0"
    // gives 0 although its value is whole.
    const struct {
        const char *what;
        QJsonValue count;
        qint64 expected;
    } cases[] = {
        {"number", 7, 7},
        {"text", "7", 7},
        {"absent", QJsonValue(QJsonValue::Undefined), 0},
        {"null", QJsonValue(QJsonValue::Null), 0},
        {"not a number", "seven", 0},
        {"fraction", 7.5, 0},
        {"fraction in text", "7.0", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The id is sent as a number on purpose and must come out as the text "42" in every case.
        QJsonObject json{{"playlist_ugid", 42}, {"name", "Mix"}};
        // An undefined value stands for a missing key, so nothing is inserted; null is inserted
        // and tests a key that is present without a value.
        if (!c.count.isUndefined())
            json.insert("track_count", c.count);
        const Playlist p = Playlist::fromJson(json);
        EXPECT_EQ(p.trackCount, c.expected);
        EXPECT_EQ(p.playlistUgid, QStringLiteral("42"));
    }
    // QString compares null and empty as equal, so these two lines require an empty text, not a
    // null one.
    EXPECT_EQ(Playlist::fromJson(QJsonObject{{"name", "No id"}}).playlistUgid, QString());
    EXPECT_EQ(Playlist::fromJson(QJsonObject{{"playlist_ugid", "p"}, {"name", QJsonValue::Null}}).name, QString());
}

TEST_F(PlaylistServiceTest, ChangesReachTheServerAsSent)
{
    const QString a = drive.addFile("a.mp3", "ID3a"), b = drive.addFile("b.wav", "RIFF"), c = drive.addFile("c.m4a", "ftyp");
    const std::optional<Playlist> made = runTask(PlaylistService::createPlaylist("Exam week"));
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->playlistUgid.isEmpty()) << "the server's id";
    EXPECT_EQ(made->name, QStringLiteral("Exam week"));
    const QString id = made->playlistUgid;

    // Four ids are sent and 3 is answered: the drive has no file called "unknown", and it does not
    // make the whole call fail.
    EXPECT_EQ(runTask(PlaylistService::addItems(id, {a, b, c, "unknown"})), 3);
    EXPECT_TRUE(runTask(PlaylistService::reorderItems(id, {c, a, b})));
    EXPECT_EQ(lists.items(id), (QStringList{c, a, b}));
    // The body carries the complete new order, not a single move.
    EXPECT_EQ(server.requestsTo("PUT", "/v1/file-folder/playlists/" + id + "/items").at(0).json(),
              (QJsonObject{{"order", QJsonArray{c, a, b}}}));
    EXPECT_TRUE(runTask(PlaylistService::removeItem(id, a)));
    // Taking `a` out of c, a, b leaves the order of the others as it was.
    EXPECT_EQ(lists.items(id), (QStringList{c, b}));
    EXPECT_TRUE(runTask(PlaylistService::renamePlaylist(id, "Finals")));
    EXPECT_EQ(lists.playlists().at(0).name, QStringLiteral("Finals"));
    EXPECT_TRUE(runTask(PlaylistService::deletePlaylist(id)));
    EXPECT_TRUE(lists.playlists().isEmpty());

    // Changes are sent once: a failure reaches the caller and nothing is queued.
    const QString other = lists.addPlaylist("Other");
    model.failNext("PUT", "/v1/file-folder/playlists", Fault::dropped);
    EXPECT_THROW(runTask(PlaylistService::renamePlaylist(other, "Renamed")), ApiException);
    // The model has no playlist "gone", so this failure comes from a refusal, while the rename
    // above failed on a dropped connection.
    EXPECT_THROW(runTask(PlaylistService::deletePlaylist("gone")), ApiException);
    EXPECT_EQ(lists.playlists().at(0).name, QStringLiteral("Other"));

    // A reply whose data is not a playlist makes none, without an error.
    server.on("POST", "/v1/file-folder/playlists", Response::json(QJsonObject{{"data", QJsonArray{}}}));
    // The empty optional is the only sign that nothing usable came back, so callers have to test
    // it before use.
    EXPECT_FALSE(runTask(PlaylistService::createPlaylist("Odd")));
}

TEST_F(PlaylistServiceTest, IdsInPathsAreOneSegment)
{
    // The model knows no such playlist; what matters is where the request went.
    EXPECT_THROW(runTask(PlaylistService::getItems("a b/c")), ApiException);
    // The failed read was sent exactly once, and this count is the base for the check at the end.
    ASSERT_EQ(server.requests().size(), 1);
    const FakeServer::Request sent = server.requests().at(0);
    // The blank becomes %20 and the slash %2F. An unescaped slash would split the id into two path
    // segments and address something else.
    EXPECT_EQ(sent.target, QStringLiteral("/v1/file-folder/playlists/a%20b%2Fc/items"));
    // These ids cannot stand as a segment: an empty one leaves no name, and "." and ".." are path
    // steps that can be resolved away, pointing the delete at another path.
    for (const QString bad : {QString(), QStringLiteral(".."), QStringLiteral(".")})
        EXPECT_THROW(runTask(PlaylistService::deletePlaylist(bad)), ApiException);
    EXPECT_EQ(server.requests().size(), 1) << "an id that names nothing is never sent";
}

} // namespace
