/*
 * Starts a reference server as a process of its own and, with the token it prints, browses the
 * shared library by category, subject and deck in four languages. The first deck found is then
 * copied to the learner's decks through the download route. The deck list is read before and after
 * the server is killed and started again on the same port. The port and the token of the first
 * start serve all requests, and the copy has to be made before the first of these lists is read,
 * since the second is compared with it.
 */
#include "server/reference_server_kit.h"

#include <QJsonArray>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using ReferenceKit::call;

// Keeps order and repeats, so that counting one identifier reveals a deck listed twice.
QStringList ugidsOf(const QJsonArray &decks)
{
    QStringList out;
    for (const QJsonValue &d : decks)
        out << d.toObject().value(QStringLiteral("box_ugid")).toString();
    return out;
}

// Category and subject names go into the URL path, and some are Persian. Percent-encoding keeps
// each one a single segment, as it also encodes a slash inside a name.
QString segment(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

} // namespace

// A fresh reference server offers the library in every language the app lists, and a copied
// deck is the newest of the learner's decks and stays in them, once, after the server was killed
// and started again.
TEST(LibraryServer, TheSampleLibraryIsBrowsableAndACopyIsTheNewestDeckAndOutlivesARestart)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    ASSERT_FALSE(token.isEmpty());
    const int port = server.port();

    // Each category is named in the library's own language, and the subject must be listed under
    // exactly that name.
    const struct {
        QString code, category, subject;
    } samples[] = {
        {"en", "Science", "Math"}, {"fr", "Langues", "English"}, {"es", "Idiomas", "English"}, {"fa", "علوم", "ریاضی"},
    };
    QString copied;
    for (const auto &s : samples) {
        SCOPED_TRACE(s.code.toStdString());
        const QJsonObject categories =
            call(port, "GET", "/v1/box/shared/library/category/list/" + s.code, token).json().value("data").toObject();
        // The categories arrive as an object with a list of subjects under each name; an unknown
        // category reads as an empty list and fails here.
        ASSERT_TRUE(categories.value(s.category).toArray().contains(s.subject));
        const QJsonArray decks = call(port, "GET",
                                      "/v1/box/shared/list/" + s.code + "/" + segment(s.category) + "/" + segment(s.subject) + "/200",
                                      token)
                                     .json()
                                     .value("data")
                                     .toArray();
        ASSERT_FALSE(decks.isEmpty());
        // Only the first deck of each subject is opened, to see that its details come with sample
        // cards.
        const QString ugid = decks.first().toObject().value("box_ugid").toString();
        const QJsonObject details = call(port, "GET", "/v1/box/shared/library/item/info/" + ugid, token).json().value("data").toObject();
        EXPECT_FALSE(details.value("cardsNumberandSampleCArds").toObject().value("lastTenCards").toArray().isEmpty());
        // Set in the first round only, so the deck copied below is the English one.
        if (copied.isEmpty())
            copied = ugid;
    }
    EXPECT_EQ(call(port, "GET", "/v1/box/shared/library/item/info/none", token).status, 404);

    const ReferenceKit::Reply copy = call(port, "POST", "/v1/box/shared/library/download", token,
                                          QJsonDocument(QJsonObject{{"boxUgid", copied}}).toJson(QJsonDocument::Compact));
    ASSERT_EQ(copy.status, 200);
    // The body repeats the status in a field of its own, apart from the HTTP status checked above.
    EXPECT_EQ(copy.json().value("status").toInt(), 200);
    const QStringList before = ugidsOf(call(port, "GET", "/v1/box/list/all", token).json().value("data").toArray());
    // A copy gets an identifier of its own, not that of the library deck. Exactly one is expected
    // after one download.
    EXPECT_EQ(before.count("library-copy-1"), 1);
    // The learner's list shows the newest deck first, by this text; a fresh copy leads it.
    QString copyCreated;
    QStringList othersCreated;
    for (const QJsonValue &d : call(port, "GET", "/v1/box/list/all", token).json().value("data").toArray()) {
        const QString created = d.toObject().value("time_created").toString();
        if (d.toObject().value("box_ugid").toString() == "library-copy-1")
            copyCreated = created;
        else
            othersCreated << created;
    }
    // Without other decks the loop below would compare nothing and still pass.
    ASSERT_FALSE(othersCreated.isEmpty());
    for (const QString &other : othersCreated)
        EXPECT_GT(copyCreated, other) << "the copy is newer than every other deck";

    server.kill();
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    const QStringList after = ugidsOf(call(port, "GET", "/v1/box/list/all", token).json().value("data").toArray());
    EXPECT_EQ(after.count("library-copy-1"), 1);
    // The earlier list was read after the copy was made and so includes it; equal sizes mean that
    // the restart neither lost a deck nor added one.
    EXPECT_EQ(after.size(), before.size());
}
