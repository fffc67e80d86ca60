/*
 * Sends awkward identifiers through the client calls that build a request path from one, and looks
 * at what reaches a fake server. A table gives the calls one shape, and each test runs all of it
 * against its own identifiers, clearing the server's log before each call so that a request
 * belongs to the call just made.
 */
#include "features/cloud_files/file_folder_service.h"
#include "services/api.h"
#include "services/box_sync.h"
#include "services/test_sync/test_sync_transport.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Response = FakeServer::Response;

// Every call that puts an identifier into a path, as its caller sees it: whether it failed.
struct Caller {
    const char *name;
    std::function<bool(const QString &)> fails;
};

// Any exception counts as failure, whatever its type, so the table asks only whether a call failed
// and not why.
template<typename T>
bool throws(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return true;
    }
    return false;
}

// Made on the first call and shared from then on; being static, it keeps its path valid until the
// process ends. The flush matters because the upload opens the file by name and would miss
// buffered bytes.
QString pdfFile()
{
    static QTemporaryFile file;
    if (!file.isOpen()) {
        file.open();
        file.write("%PDF-1.4");
        file.flush();
    }
    return file.fileName();
}

// syncCards reports failure through its result, hence the negation; the other calls throw.
const Caller kCallers[] = {
    {"card list of a deck", [](const QString &id) { return !runTask(BoxSyncService::syncCards(id)); }},
    {"open cards of a test", [](const QString &id) { return throws(ApiTestSyncTransport::openCardUgids(id)); }},
    {"rename a file", [](const QString &id) { return throws(FileFolderService::renameFile(id, "n", "drive")); }},
    {"move a file", [](const QString &id) { return throws(FileFolderService::moveFile(id, std::nullopt, "drive")); }},
    {"delete a file", [](const QString &id) { return throws(FileFolderService::deleteFile(id)); }},
    {"replace a file's content", [](const QString &id) { return throws(FileFolderService::updateFileContent(id, pdfFile())); }},
    {"save annotations", [](const QString &id) { return throws(FileFolderService::saveAnnotations(id, {})); }},
    {"rename a folder", [](const QString &id) { return throws(FileFolderService::updateFolder(id, "n", "#fff")); }},
    {"move a folder", [](const QString &id) { return throws(FileFolderService::moveFolder(id, std::nullopt)); }},
    {"delete a folder", [](const QString &id) { return throws(FileFolderService::deleteFolder(id)); }},
};

class PathSegmentTest : public SignedInServerTest
{
protected:
    RecordingToasts toasts;
};

} // namespace

// "", "." and ".." would name the list, this path or the one above it: such a call fails
// before anything is sent.
TEST_F(PathSegmentTest, IdentifiersThatNameNoRecordNeverLeave)
{
    // Any request would be answered with success, so a failure can only come from the client
    // itself.
    server.setFallback([](const FakeServer::Request &) {
        return Response::json(QJsonObject{{"message", "success"}, {"data", QJsonObject{{"cardsList", QJsonArray()}}}});
    });
    for (const Caller &caller : kCallers) {
        for (const QString id : {QString(""), QString("."), QString("..")}) {
            SCOPED_TRACE(std::string(caller.name) + " with \"" + id.toStdString() + "\"");
            server.clearLog();
            EXPECT_TRUE(caller.fails(id));
            // The message is built only when the check fails, and then the list has a first
            // request.
            EXPECT_TRUE(server.requests().isEmpty()) << server.requests().first().target.toStdString();
        }
    }
    EXPECT_TRUE(toasts.texts().isEmpty());
}

TEST_F(PathSegmentTest, EveryOtherIdentifierGoesOutAsOneSegment)
{
    server.setFallback([](const FakeServer::Request &) {
        return Response::json(QJsonObject{{"message", "success"}, {"data", QJsonObject{{"cardsList", QJsonArray()}}}});
    });
    struct Case {
        QString id;
        QString encoded;
    };
    // A slash inside an identifier must not start a new segment: "../x" goes out as "..%2Fx". A
    // percent sign is encoded too, so "%2e%2e" becomes "%252e%252e" and decodes back to the same
    // text, not to "..".
    const Case cases[] = {
        {"...", "..."},
        {"a.b", "a.b"},
        {"../x", "..%2Fx"},
        {"./", ".%2F"},
        {"a/b c?d#e%", "a%2Fb%20c%3Fd%23e%25"},
        {"%2e%2e", "%252e%252e"},
    };
    for (const Caller &caller : kCallers) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(caller.name) + " with \"" + c.id.toStdString() + "\"");
            server.clearLog();
            // The result is ignored, as the one canned reply need not suit every call; only the
            // request counts.
            caller.fails(c.id);
            const QList<FakeServer::Request> sent = server.requests();
            ASSERT_FALSE(sent.isEmpty());
            // The slash in front ties the match to the start of a segment.
            EXPECT_TRUE(sent.first().target.contains("/" + c.encoded)) << sent.first().target.toStdString();
        }
    }
}
