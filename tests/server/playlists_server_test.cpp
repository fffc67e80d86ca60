// The reference server's playlists: two over the sample drive's audio at the start, and what
// the app changes kept through a restart.
#include "server/reference_server_kit.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using ReferenceKit::call;

namespace {

// Takes the array called member out of the reply's data object: playlists for the overview, files
// for the tracks of one list. Anything missing gives an empty array.
QJsonArray listIn(const ReferenceKit::Reply &reply, const char *member)
{
    return reply.json().value(QStringLiteral("data")).toObject().value(QLatin1String(member)).toArray();
}

} // namespace

TEST(ReferencePlaylists, TheSampleDrivesAudioComesInTwoPlaylistsAndChangesOutliveARestart)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    // Renders each playlist as its name and track count in the server's order, so Morning review
    // with two tracks becomes "Morning review 2". One comparison of lists then covers names,
    // counts and order.
    const auto playlists = [&] {
        QStringList out;
        for (const QJsonValue &v : listIn(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder/playlists"), token), "playlists"))
            out << v.toObject().value(QStringLiteral("name")).toString() + QLatin1Char(' ')
                    + QString::number(v.toObject().value(QStringLiteral("track_count")).toInt());
        return out;
    };
    // Fatal on a mismatch, because the id of the first entry is taken next.
    ASSERT_EQ(playlists(), (QStringList{"Morning review 2", "Lecture recaps 1"}));
    const QString first = listIn(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder/playlists"), token), "playlists")
                              .at(0).toObject().value(QStringLiteral("playlist_ugid")).toString();
    const QJsonArray tracks = listIn(call(server.port(), QStringLiteral("GET"), "/v1/file-folder/playlists/" + first + "/items", token), "files");
    // The second track is used further down, so the size has to be right before going on.
    ASSERT_EQ(tracks.size(), 2);
    QStringList names;
    for (const QJsonValue &t : tracks)
        names << t.toObject().value(QStringLiteral("original_filename")).toString();
    EXPECT_EQ(names, (QStringList{"Sample tone.wav", "Lecture 1 recap.wav"}));

    const ReferenceKit::Reply made = call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/file-folder/playlists"), token,
                                          R"({"name":"Exam week"})");
    ASSERT_EQ(made.status, 200);
    const QString id = made.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("playlist_ugid")).toString();
    // Adds the second track of the first playlist, Lecture 1 recap.wav, to the new one. The first
    // must still count two afterwards: a track is shared between playlists, not moved.
    const QJsonObject add{{QStringLiteral("file_ugids"), QJsonArray{tracks.at(1).toObject().value(QStringLiteral("file_ugid"))}}};
    ASSERT_EQ(call(server.port(), QStringLiteral("POST"), "/v1/file-folder/playlists/" + id + "/items", token,
                   QJsonDocument(add).toJson()).status, 200);
    ASSERT_EQ(call(server.port(), QStringLiteral("PUT"), "/v1/file-folder/playlists/" + first, token, R"({"name":"Mornings"})").status, 200);
    // An unknown id is refused, and the list read right after shows that nothing was removed.
    EXPECT_EQ(call(server.port(), QStringLiteral("DELETE"), QStringLiteral("/v1/file-folder/playlists/nope"), token).status, 404);
    const QStringList before = playlists();
    // A renamed playlist keeps its place and a new one goes to the end.
    EXPECT_EQ(before, (QStringList{"Mornings 2", "Lecture recaps 1", "Exam week 1"}));

    const int port = server.port();
    server.kill();
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    // The whole list is compared with the one read before the kill, so names, counts and order
    // must all have been stored.
    EXPECT_EQ(playlists(), before);
    TestEnv::resetAll();
}
