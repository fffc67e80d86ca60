// The reference server takes what the PDF editor sends when it saves (new pages, then the
// annotations) and when it uploads a PDF opened from the desktop, and keeps both through a
// restart.
#include "server/reference_server_kit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using ReferenceKit::call;

namespace {

// The same boundary has to stand in the body and in the Content-Type header, and must not occur
// inside the content sent. It is defined before kMultipart because that constant is built from it,
// and constants in one source file are initialized in order.
const QByteArray kBoundary = "tavoraPdfBoundary";

// Missing members turn into an empty array at each step, so a refused or lost reply reads as no
// files and the caller's size checks catch it.
QJsonArray filesIn(const ReferenceKit::Reply &reply)
{
    return reply.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("files")).toArray();
}

// Builds a body with a single file part. The line break before the closing boundary belongs to the
// boundary and not to the file, so the server must store exactly content.size() bytes. The field
// and file name go into the quoted header unescaped and so must hold no quotes or line breaks.
QByteArray multipart(const char *field, const QString &filename, const QByteArray &content)
{
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"" + filename.toUtf8() +
           "\"\r\nContent-Type: application/pdf\r\n\r\n" + content + "\r\n--" + kBoundary + "--\r\n";
}

// Passed to call as extra headers, where it takes the place of the JSON type.
const QList<QPair<QString, QString>> kMultipart = {
    {QStringLiteral("Content-Type"), QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(kBoundary)}};

} // namespace

TEST(ReferencePdfSave, ASavedPdfAndAnUploadedOneOutliveARestart)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    // Asks the server anew at each call and reads the port at that moment, so the same lambda
    // serves before and after the restart. Files are keyed by name; two with the same name would
    // leave just the later one.
    const auto rootFiles = [&] {
        QMap<QString, QJsonObject> out;
        for (const QJsonValue &v : filesIn(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), token)))
            out.insert(v.toObject().value(QStringLiteral("original_filename")).toString(), v.toObject());
        return out;
    };
    const QJsonObject lecture = rootFiles().value(QStringLiteral("Sample lecture.pdf"));
    ASSERT_FALSE(lecture.isEmpty()) << "the sample drive has a PDF to annotate";
    // The id in this path is used again after the restart, so the test also shows that the file
    // keeps its id.
    const QString base = QStringLiteral("/v1/file-folder/files/") + lecture.value(QStringLiteral("file_ugid")).toString();

    // A save after a page operation: the new PDF, then the annotations.
    const QByteArray pages = "%PDF-1.4 two pages left\n%%EOF\n";
    const ReferenceKit::Reply content =
        call(server.port(), QStringLiteral("PUT"), base + QStringLiteral("/content"), token, multipart("file", QStringLiteral("Sample lecture.pdf"), pages), kMultipart);
    ASSERT_EQ(content.status, 200);
    EXPECT_TRUE(content.json().value(QStringLiteral("message")).toString().contains(QStringLiteral("success"), Qt::CaseInsensitive));
    // The same array is compared as a whole at the end, so the server has to give back each member
    // and value as it was sent, the nested data object included.
    const QJsonArray notes{QJsonObject{{QStringLiteral("ugid"), QStringLiteral("n1")}, {QStringLiteral("page"), 2},
                                       {QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("color"), QStringLiteral("#FFFF00")},
                                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("text"), QStringLiteral("mitosis")}}}}};
    const ReferenceKit::Reply saved = call(server.port(), QStringLiteral("PUT"), base + QStringLiteral("/annotations"), token,
                                           QJsonDocument(QJsonObject{{QStringLiteral("annotations"), notes}}).toJson());
    ASSERT_EQ(saved.status, 200);
    EXPECT_TRUE(saved.json().value(QStringLiteral("message")).toString().contains(QStringLiteral("success"), Qt::CaseInsensitive));

    // An upload of a desktop PDF goes into the drive's top level.
    const QByteArray desktop = "%PDF-1.7 from the desktop\n%%EOF\n";
    // The upload uses the field name files and is answered with a list, even for one file, where
    // replacing the content above uses file.
    const ReferenceKit::Reply uploaded = call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), token,
                                              multipart("files", QStringLiteral("Handout.pdf"), desktop), kMultipart);
    ASSERT_EQ(uploaded.status, 200);
    ASSERT_EQ(filesIn(uploaded).size(), 1);
    const QString handout = filesIn(uploaded).first().toObject().value(QStringLiteral("file_ugid")).toString();
    EXPECT_TRUE(filesIn(uploaded).first().toObject().value(QStringLiteral("folder_ugid")).isNull());

    // The kill leaves the process no moment to save on the way out, so whatever comes back after
    // the restart was on disk when the replies were sent. The port is kept so that the requests go
    // to the same address.
    const int port = server.port();
    server.kill();
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    const QMap<QString, QJsonObject> after = rootFiles();
    EXPECT_EQ(after.value(QStringLiteral("Sample lecture.pdf")).value(QStringLiteral("file_size_bytes")).toInteger(), pages.size());
    // The content was written through /content and is read back through /proxy, byte for byte.
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), base + QStringLiteral("/proxy"), token).body, pages);
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), base + QStringLiteral("/annotations"), token)
                  .json().value(QStringLiteral("data")).toObject().value(QStringLiteral("annotations")).toArray(),
              notes);
    ASSERT_TRUE(after.contains(QStringLiteral("Handout.pdf")));
    // The id handed out at upload must still name the same file, since the app may hold on to it.
    EXPECT_EQ(after.value(QStringLiteral("Handout.pdf")).value(QStringLiteral("file_ugid")).toString(), handout);
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + handout + QStringLiteral("/proxy"), token).body,
              desktop);
}
