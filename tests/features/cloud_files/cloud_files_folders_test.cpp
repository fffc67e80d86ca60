/*
 * Runs folder operations, file moves and text file uploads through the cloud files provider
 * against a fake server. Where a test scripts a reply for a path, that reply is used; otherwise
 * the DrivePart model answers and keeps the result for inspection. Results are checked in up to
 * four places that must agree: the provider's lists, the local tables, the outbox of queued
 * operations and the server. The clock stands still, so identifiers made on the device can be
 * predicted.
 */
#include "features/cloud_files/cloud_files.h"

#include "platform/directories.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "services/account_data.h"
#include "services/api.h"
#include "services/database.h"
#include "services/outbox.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Response = FakeServer::Response;

FileFolder folder(const QString &id, const QString &name, std::optional<QString> parent = std::nullopt)
{
    FileFolder f;
    f.folderUgid = id;
    f.folderName = name;
    f.folderColor = QStringLiteral("#6366f1");
    f.parentFolderUgid = std::move(parent);
    return f;
}

// One line per folder, sorted, so a table row can say the whole expected state.
std::string summary(const QList<FileFolder> &folders)
{
    QStringList out;
    // A missing parent or pending operation prints as "-", so an untouched top-level folder reads
    // "F1:Maths:#6366f1:-:-".
    for (const FileFolder &f : folders)
        out << QStringList{f.folderUgid, f.folderName, f.folderColor, f.parentFolderUgid.value_or(QStringLiteral("-")),
                           f.pendingOp.value_or(QStringLiteral("-"))}
                   .join(u':');
    out.sort();
    return out.join(QStringLiteral("; ")).toStdString();
}

// Takes lines written by hand and sorts them like the overload above, so an expectation may list
// its folders in whatever order reads best.
std::string summary(QStringList lines)
{
    lines.sort();
    return lines.join(QStringLiteral("; ")).toStdString();
}

QList<DbRow> outbox()
{
    return runTask(DatabaseService::instance().getOutboxOps());
}

// The payload is stored as JSON text. Text that does not parse gives an empty object, which then
// fails the comparison instead of crashing.
QJsonObject payloadOf(const DbRow &row)
{
    return QJsonDocument::fromJson(row.value(QStringLiteral("payload")).toString().toUtf8()).object();
}

// Works on a list read before the first deletion, so removing operations does not disturb the
// loop.
void clearOutbox()
{
    for (const DbRow &r : outbox())
        runTask(DatabaseService::instance().deleteOutboxOp(r.value(QStringLiteral("id")).toLongLong()));
}

class CloudFilesFoldersTest : public SignedInServerTest
{
protected:
    // A provider that knows `rows` from the local table alone.
    std::unique_ptr<CloudFilesProvider> providerWith(const QList<FileFolder> &rows)
    {
        AccountData::addTables({QStringLiteral("cloud_file"), QStringLiteral("file_folder")});
        runTask(DatabaseService::instance().clearAllTables());
        clearOutbox();
        runTask(DatabaseService::instance().insertFileFolders(rows));
        // With these three requests cut off, the refresh has nothing but the table to go by.
        // Answered by the model, whose drive is empty, it would report a server without these
        // folders. The replies therefore have to be in place before refreshAll runs.
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder"), Response::dropped());
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), Response::dropped());
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/storage"), Response::dropped());
        auto provider = std::make_unique<CloudFilesProvider>();
        runTask(provider->refreshAll());
        return provider;
    }
    // The table's side of the state, in the same form as summary(provider->folders()), so that one
    // expected string serves both.
    std::string stored() { return summary(runTask(DatabaseService::instance().getFileFolders())); }

    // Does not advance by itself, so a folder created in a test gets its identifier from exactly
    // this time. kMicros repeats the same date and has to change with it.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    // Declared ahead of the two references, since members are initialised in this order and both
    // are obtained from the model.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>();
};

// Milliseconds since 1970 times 1000: 2026-03-02 09:00 UTC gives 1772442000000000, and the first
// folder made offline is called "local_1772442000000000".
const QString kMicros = QString::number(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch() * 1000);

} // namespace

// Pairs five operations with four failures, starting afresh for every pair. A failure that counts
// as offline must look like success to the caller and leave one queued operation; the others must
// leave the lists, the table and the queue as they were.
TEST_F(CloudFilesFoldersTest, FailuresCountedAsOfflineQueueTheExactPayloadAndOthersChangeNothing)
{
    const QList<FileFolder> rows{folder("F1", "Maths"), folder("F2", "Algebra", "F1")};
    const QStringList beforeLines{"F1:Maths:#6366f1:-:-", "F2:Algebra:#6366f1:F1:-"};
    const std::string before = summary(rows);
    const QString local = QStringLiteral("local_") + kMicros;
    using Provider = CloudFilesProvider;
    const struct Op {
        const char *what;
        // Method and path say where the failing reply is installed. A request sent elsewhere would
        // miss it and the case would fail.
        QString method;
        QString path;
        // Runs the operation; answers whether it reported the change as applied.
        std::function<bool(Provider &)> run;
        QString opType;
        // Compared as a whole, so an extra or missing key fails too. QJsonValue() is an explicit
        // null, which differs from an absent key: the top level has to be written out as a null
        // parent.
        QJsonObject payload;
        // The folders expected after an offline failure. The created folder carries "create" as
        // its pending operation, whereas updated and moved ones keep "-" and are known as unsent
        // through the outbox alone.
        std::string after;
    } ops[] = {
        {"create at the top level", "POST", "/v1/file-folder",
         [](Provider &p) { return runTask(p.createFolder("Physics", "#22c55e")).has_value(); }, OutboxOp::createFolder,
         QJsonObject{{"localUgid", local}, {"name", "Physics"}, {"color", "#22c55e"}, {"parentUgid", QJsonValue()}},
         summary(beforeLines + QStringList{local + ":Physics:#22c55e:-:create"})},
        {"create inside a folder", "POST", "/v1/file-folder",
         [](Provider &p) {
             // createFolder takes no parent argument; it uses the folder last navigated to, which
             // is how "F1" gets into the payload.
             runTask(p.navigateToFolder("F1", "Maths"));
             return runTask(p.createFolder("Geometry", "#0ea5e9")).has_value();
         },
         OutboxOp::createFolder,
         QJsonObject{{"localUgid", local}, {"name", "Geometry"}, {"color", "#0ea5e9"}, {"parentUgid", "F1"}},
         summary(beforeLines + QStringList{local + ":Geometry:#0ea5e9:F1:create"})},
        {"update", "PUT", "/v1/file-folder/F2",
         [](Provider &p) { return runTask(p.updateFolder("F2", "Linear algebra", "#ef4444")); }, OutboxOp::updateFolder,
         QJsonObject{{"folderUgid", "F2"}, {"name", "Linear algebra"}, {"color", "#ef4444"}},
         summary(QStringList{"F1:Maths:#6366f1:-:-", "F2:Linear algebra:#ef4444:F1:-"})},
        {"move to the top level", "PUT", "/v1/file-folder/F2",
         [](Provider &p) { return runTask(p.moveFolder("F2", std::nullopt)); }, OutboxOp::moveFolder,
         QJsonObject{{"folderUgid", "F2"}, {"parentFolderUgid", QJsonValue()}},
         summary(QStringList{"F1:Maths:#6366f1:-:-", "F2:Algebra:#6366f1:-:-"})},
        {"delete", "DELETE", "/v1/file-folder/F2", [](Provider &p) { return runTask(p.deleteFolder("F2")); },
         OutboxOp::deleteFolder, QJsonObject{{"folderUgid", "F2"}}, summary(QStringList{"F1:Maths:#6366f1:-:-"})},
    };
    // The 502 counts as offline because a gateway's HTML page is no answer from the service
    // itself. A 404 with a JSON message is one and throws. The "Unsuccessful" message comes
    // without an error status, so it is reported by a false result and not by an exception.
    const struct {
        const char *what;
        Response reply;
        bool offline;
        bool throws;
    } failures[] = {
        {"a lost connection", Response::dropped(), true, false},
        {"a proxy's page at 502", Response::text("<html>gateway</html>", 502), true, false},
        {"a refusal at 404", Response::json(QJsonObject{{"message", "Folder not found"}}, 404), false, true},
        {"an unsuccessful reply", Response::json(QJsonObject{{"message", "Unsuccessful"}}), false, false},
    };
    for (const Op &op : ops) {
        for (const auto &failure : failures) {
            const std::string what = std::string(op.what) + ", " + failure.what;
            // Refills the table and empties the outbox, so neither the previous operation nor the
            // previous failure can influence this pair.
            std::unique_ptr<Provider> provider = providerWith(rows);
            server.on(op.method, op.path, failure.reply);
            bool threw = false;
            bool applied = false;
            try {
                applied = op.run(*provider);
            } catch (const ApiException &) {
                threw = true;
            }
            EXPECT_EQ(threw, failure.throws) << what;
            // Success is reported exactly in the offline cases: the change is applied locally and
            // waits in the queue.
            EXPECT_EQ(applied, failure.offline) << what;
            const QList<DbRow> queued = outbox();
            if (failure.offline) {
                // An assertion that ends the test, because first() below must not be called on an
                // empty list.
                ASSERT_EQ(queued.size(), 1) << what;
                EXPECT_EQ(queued.first().value(QStringLiteral("op_type")).toString(), op.opType) << what;
                EXPECT_EQ(payloadOf(queued.first()), op.payload) << what;
                EXPECT_EQ(summary(provider->folders()), op.after) << what;
                EXPECT_EQ(stored(), op.after) << what;
            } else {
                EXPECT_TRUE(queued.isEmpty()) << what;
                EXPECT_EQ(summary(provider->folders()), before) << what;
                EXPECT_EQ(stored(), before) << what;
            }
        }
    }
}

// The counterpart with a server that answers: changes arrive in the model directly and nothing is
// queued. The steps build on one another, each using the folders the previous ones left.
TEST_F(CloudFilesFoldersTest, FolderOperationsReachTheServer)
{
    const QString maths = drive.addFolder(QStringLiteral("Maths"));
    const QString algebra = drive.addFolder(QStringLiteral("Algebra"), maths);
    drive.addFile(QStringLiteral("Proofs.txt"), QByteArrayLiteral("qed"), maths);
    CloudFilesProvider provider;
    runTask(provider.refreshAll());
    // Makes Maths the current folder, so Geometry is created inside it.
    runTask(provider.navigateToFolder(maths, QStringLiteral("Maths")));
    const std::optional<FileFolder> made = runTask(provider.createFolder(QStringLiteral("Geometry"), QStringLiteral("#0ea5e9")));
    ASSERT_TRUE(made);
    EXPECT_EQ(drive.folderNamed(QStringLiteral("Geometry"))->parent, maths);
    EXPECT_TRUE(runTask(provider.updateFolder(algebra, QStringLiteral("Linear algebra"), QStringLiteral("#ef4444"))));
    // Takes Geometry out of Maths before Maths is deleted. Algebra stays inside, so the deletion
    // has both a file and a subfolder to move to the top level.
    EXPECT_TRUE(runTask(provider.moveFolder(made->folderUgid, std::nullopt)));
    EXPECT_EQ(drive.folderNamed(QStringLiteral("Linear algebra"))->color, QStringLiteral("#ef4444"));
    EXPECT_EQ(drive.folderNamed(QStringLiteral("Geometry"))->parent, std::nullopt);
    EXPECT_TRUE(runTask(provider.deleteFolder(maths)));
    EXPECT_FALSE(drive.folderNamed(QStringLiteral("Maths")));
    // What the folder held is kept, at the top level, as the delete dialog says.
    ASSERT_TRUE(drive.fileNamed(QStringLiteral("Proofs.txt")));
    EXPECT_EQ(drive.fileNamed(QStringLiteral("Proofs.txt"))->folder, std::nullopt);
    EXPECT_EQ(drive.folderNamed(QStringLiteral("Linear algebra"))->parent, std::nullopt);
    QStringList names;
    for (const FileFolder &f : provider.folders())
        names << f.folderName;
    // Sorted because the order of folders() is not what is being tested.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Geometry", "Linear algebra"}));
    EXPECT_TRUE(outbox().isEmpty());
}

// A move is refused when the target is the folder itself or lies somewhere below it. Moving
// upwards or sideways stays allowed.
TEST_F(CloudFilesFoldersTest, AFolderNeverMovesInsideItselfOrItsDescendants)
{
    // X names a parent that is not in the list, and P and Q are each other's parent. The check has
    // to come to an end for both instead of searching for ever.
    QList<FileFolder> rows{folder("A", "A"), folder("B", "B", "A"), folder("C", "C", "B"), folder("D", "D"),
                           folder("X", "X", "missing"), folder("P", "P", "Q"), folder("Q", "Q", "P")};
    rows.append(folder("L0", "L0"));
    // A chain of 150 folders in which each lies in the one before. L149 is 149 levels below L0, so
    // a check that gave up after a smaller number of levels would allow that move.
    for (int i = 1; i < 150; ++i)
        rows.append(folder(QStringLiteral("L%1").arg(i), QStringLiteral("L%1").arg(i), QStringLiteral("L%1").arg(i - 1)));
    std::unique_ptr<CloudFilesProvider> provider = providerWith(rows);
    // Going up from C leads to B and then A, so A into C nests. Going up from P leads to Q and
    // back to P without meeting A, so A into P does not. The top level may be given as no value or
    // as a null string; neither nests.
    const struct {
        const char *folder;
        std::optional<QString> target;
        bool nests;
    } cases[] = {
        {"A", QStringLiteral("A"), true},
        {"A", QStringLiteral("B"), true},
        {"A", QStringLiteral("C"), true},
        {"A", std::nullopt, false},
        {"A", QString(), false},
        {"B", QStringLiteral("A"), false},
        {"C", QStringLiteral("A"), false},
        {"A", QStringLiteral("D"), false},
        {"A", QStringLiteral("X"), false},
        {"A", QStringLiteral("P"), false},
        {"P", QStringLiteral("Q"), true},
        {"L0", QStringLiteral("L149"), true},
        {"L149", QStringLiteral("L0"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(provider->wouldNestInsideItself(QString::fromLatin1(c.folder), c.target), c.nests)
            << c.folder << " into " << c.target.value_or(QStringLiteral("(top)")).toStdString();

    // providerWith has already sent requests for its refresh; with those forgotten, an empty log
    // speaks for the two moves alone.
    server.clearLog();
    EXPECT_FALSE(runTask(provider->moveFolder(QStringLiteral("A"), QStringLiteral("C"))));
    EXPECT_FALSE(runTask(provider->moveFolder(QStringLiteral("L0"), QStringLiteral("L149"))));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(outbox().isEmpty());
}

// Follows a folder the server has never heard of. Whatever concerns it, or a folder created inside
// it, must go through the queue, because the server could not resolve its identifier.
TEST_F(CloudFilesFoldersTest, FoldersMadeOfflineStayInTheQueueUntilTheyAreGone)
{
    std::unique_ptr<CloudFilesProvider> provider = providerWith({});
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder"), Response::dropped());
    const std::optional<FileFolder> outer = runTask(provider->createFolder(QStringLiteral("Trip"), QStringLiteral("#22c55e")));
    ASSERT_TRUE(outer);
    // Makes the provisional folder the current one, so the next folder gets a parent that exists
    // on this device alone.
    runTask(provider->navigateToFolder(outer->folderUgid, outer->folderName));
    // The first creation did send a request, which was cut off. From here on the counts must stay
    // at zero.
    server.clearLog();
    const std::optional<FileFolder> inner = runTask(provider->createFolder(QStringLiteral("Photos"), QStringLiteral("#0ea5e9")));
    ASSERT_TRUE(inner);
    // The clock has not moved between the two creations, so an identifier taken from the time
    // alone would be the same for both.
    EXPECT_NE(inner->folderUgid, outer->folderUgid) << "made in the same microsecond";
    EXPECT_TRUE(runTask(provider->updateFolder(outer->folderUgid, QStringLiteral("Trip 2026"), QStringLiteral("#22c55e"))));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/v1/file-folder")), 0) << "a folder inside one the server lacks";
    EXPECT_EQ(server.count(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/") + outer->folderUgid), 0);
    // Two creations and the update of the outer folder.
    ASSERT_EQ(outbox().size(), 3);

    // The outer folder's creation and update leave the queue together, which takes it from three
    // operations to one. There is nothing to delete on the server, so no deletion is sent or
    // queued.
    EXPECT_TRUE(runTask(provider->deleteFolder(outer->folderUgid)));
    EXPECT_EQ(server.count(QStringLiteral("DELETE"), QStringLiteral("/v1/file-folder/") + outer->folderUgid), 0);
    ASSERT_EQ(outbox().size(), 1) << "its creation and its own changes went; no deletion queued";
    EXPECT_EQ(payloadOf(outbox().first()).value(QStringLiteral("name")).toString(), QStringLiteral("Photos"));
    // The remaining creation still named the deleted folder as its parent. That folder will never
    // exist on the server, so the queued payload itself has to be rewritten to null.
    EXPECT_TRUE(payloadOf(outbox().first()).value(QStringLiteral("parentUgid")).isNull()) << "the folder inside it goes to the top level";
    QStringList left;
    for (const FileFolder &f : runTask(DatabaseService::instance().getFileFolders()))
        left << f.folderName;
    EXPECT_EQ(left, QStringList{QStringLiteral("Photos")});
}

// Four files meet four outcomes: a is moved by the model, b is refused, c loses its connection and
// d gets an unsuccessful reply. The count is 2, for a and for c, whose move is queued.
TEST_F(CloudFilesFoldersTest, MovingSeveralFilesCountsThoseThatMovedAndGoesOnPastFailures)
{
    const QString target = drive.addFolder(QStringLiteral("Target"));
    const QString a = drive.addFile(QStringLiteral("a.pdf"), "a");
    const QString b = drive.addFile(QStringLiteral("b.pdf"), "b");
    const QString c = drive.addFile(QStringLiteral("c.pdf"), "c");
    const QString d = drive.addFile(QStringLiteral("d.pdf"), "d");
    CloudFilesProvider provider;
    runTask(provider.refreshAll());
    // The scripted replies come after the refresh, so the provider already knows the four files. a
    // has no script and reaches the model.
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + b + QStringLiteral("/move"),
              Response::json(QJsonObject{{"message", "File not found"}}, 404));
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + c + QStringLiteral("/move"), Response::dropped());
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + d + QStringLiteral("/move"),
              Response::json(QJsonObject{{"message", "Unsuccessful"}}));

    // b's refusal must not escape as an exception, or c and d would never be tried.
    EXPECT_EQ(runTask(provider.moveFiles({a, b, c, d}, target)), 2);
    EXPECT_EQ(drive.fileNamed(QStringLiteral("a.pdf"))->folder, target);
    EXPECT_EQ(drive.fileNamed(QStringLiteral("b.pdf"))->folder, std::nullopt);
    const QList<DbRow> queued = outbox();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(payloadOf(queued.first()), (QJsonObject{{"fileUgid", c}, {"folderUgid", target}, {"source", "cloud"}}));
    QStringList shown;
    // The current folder is still the top level. c has left it although the server has not moved
    // it yet, while b and d stay because their moves failed.
    for (const CloudFile &f : provider.filteredFiles())
        shown << f.originalFilename;
    EXPECT_EQ(shown, (QStringList{"b.pdf", "d.pdf"})) << "moved files leave the view";
}

// The text is written to a file before it can be uploaded. That file lives in a folder named
// "text_*" of its own, which must be gone after success, refusal and lost connection alike.
TEST_F(CloudFilesFoldersTest, ATextFileIsUploadedFromAPrivateFolderThatAlwaysGoes)
{
    const QDir tmp(Directories::temporary());
    // A link planted under the name the text file gets: it is never written through.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    {
        QFile v(victim);
        v.open(QIODevice::WriteOnly);
        v.write("untouched");
    }
    ASSERT_TRUE(QFile::link(victim, tmp.filePath(QStringLiteral("Notes.txt"))));
    // Evaluated anew after every upload. Hidden entries are included so that none can escape the
    // check.
    auto leftovers = [&] { return tmp.entryList({QStringLiteral("text_*")}, QDir::AllEntries | QDir::Hidden); };

    CloudFilesProvider provider;
    // Characters outside ASCII, so the comparison below fails unless the text was written as
    // UTF-8.
    runTask(provider.createTextFile(QStringLiteral("Notes.txt"), QStringLiteral("Grüße — 日本")));
    const std::optional<DrivePart::File> uploaded = drive.fileNamed(QStringLiteral("Notes.txt"));
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->content, QStringLiteral("Grüße — 日本").toUtf8());
    EXPECT_TRUE(leftovers().isEmpty());

    const struct {
        const char *what;
        QString name;
        Response reply;
        bool throws;
    } others[] = {
        {"a refusal", QStringLiteral("Later.txt"), Response::json(QJsonObject{{"message", "Storage full"}}, 413), true},
        {"a lost connection (queued)", QStringLiteral("Queued.txt"), Response::dropped(), false},
    };
    for (const auto &o : others) {
        // Installed after the first upload, which the model was meant to accept.
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), o.reply);
        bool threw = false;
        try {
            runTask(provider.createTextFile(o.name, QStringLiteral("x")));
        } catch (const ApiException &) {
            threw = true;
        }
        EXPECT_EQ(threw, o.throws) << o.what;
        EXPECT_TRUE(leftovers().isEmpty()) << o.what;
    }
    // One operation for two failures: the refused file is not queued, the one that lost its
    // connection is.
    ASSERT_EQ(outbox().size(), 1) << "the queued upload holds its own staged copy";
    // The working folder is gone by now, so the queued path has to lead to a separate file that
    // lasts until the upload is repeated.
    EXPECT_TRUE(QFileInfo::exists(outbox().first().value(QStringLiteral("local_file_path")).toString()));
    QFile v(victim);
    v.open(QIODevice::ReadOnly);
    EXPECT_EQ(v.readAll(), "untouched");
    // Removes the link and not its target. It lies in the temporary directory, which this test
    // does not own, and would otherwise stay there.
    QFile::remove(tmp.filePath(QStringLiteral("Notes.txt")));
}
