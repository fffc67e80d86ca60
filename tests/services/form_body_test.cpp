#include "services/form_body.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

QByteArray boundaryOf(const FormBody &body)
{
    return body.contentType().mid(body.contentType().indexOf("boundary=") + 9);
}

// Reads the body to its end in pieces of at most `piece`, checking each against that bound.
QByteArray readAll(FormBody &body, qint64 piece)
{
    QByteArray out;
    QByteArray buffer(piece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = body.read(buffer.data(), piece);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, piece);
        if (n <= 0)
            return out;
        out.append(buffer.constData(), n);
    }
}

} // namespace

// The body is the same bytes and exactly its announced length whatever the piece size, and a
// file is read in pieces no larger than asked.
TEST(FormBodyTest, TheBodyIsItsAnnouncedLengthInAnyPieceSize)
{
    QTemporaryDir dir;
    QByteArray content(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    const QString path = write(dir, QStringLiteral("big.bin"), content);
    for (const qint64 piece : {qint64(1000), qint64(1024 * 1024), qint64(8 * 1024 * 1024)}) {
        SCOPED_TRACE(piece);
        FormBody body;
        body.addField(QStringLiteral("deck"), QStringLiteral("Zellbiologie – Grundlagen"));
        ASSERT_TRUE(body.addFile(QStringLiteral("file"), QStringLiteral("big.bin"), QStringLiteral("application/pdf"), path));
        const QByteArray b = boundaryOf(body);
        const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"deck\"\r\n\r\n"
            + QStringLiteral("Zellbiologie – Grundlagen").toUtf8() + "\r\n--" + b
            + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"big.bin\"\r\nContent-Type: application/pdf\r\n\r\n"
            + content + "\r\n--" + b + "--\r\n";
        EXPECT_EQ(body.size(), expected.size());
        EXPECT_TRUE(readAll(body, piece) == expected);
    }
}

// Names cannot end their quoted text, a type cannot add a header, and a form without parts is
// just its closing line; each form gets its own boundary.
TEST(FormBodyTest, NamesStayInsideTheirPartHeaders)
{
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("a.txt"), "A");
    FormBody body;
    ASSERT_TRUE(body.addFile(QStringLiteral("f\"x"), QStringLiteral("a\"; name=\"b\r\n.txt"),
                             QStringLiteral("text/plain\r\nX-Evil: 1"), path));
    const QByteArray bytes = readAll(body, 64);
    EXPECT_TRUE(bytes.contains("name=\"f%22x\"; filename=\"a%22; name=%22b  .txt\"\r\nContent-Type: text/plainX-Evil: 1\r\n"))
        << bytes.constData();

    FormBody empty;
    EXPECT_EQ(readAll(empty, 64), "--" + boundaryOf(empty) + "--\r\n");
    EXPECT_NE(boundaryOf(empty), boundaryOf(body));
}

// A file that cannot be opened is not added; one that shrinks after it was announced fails the
// read instead of sending a body shorter than its length.
TEST(FormBodyTest, AMissingOrShrunkFileFailsInsteadOfSendingAShortBody)
{
    QTemporaryDir dir;
    FormBody missing;
    EXPECT_FALSE(missing.addFile(QStringLiteral("file"), QStringLiteral("x"), QStringLiteral("a/b"), dir.filePath(QStringLiteral("absent"))));

    const QString path = write(dir, QStringLiteral("shrinks.bin"), QByteArray(4096, 's'));
    FormBody body;
    ASSERT_TRUE(body.addFile(QStringLiteral("file"), QStringLiteral("shrinks.bin"), QStringLiteral("a/b"), path));
    QFile::resize(path, 100);
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    EXPECT_EQ(body.read(buffer.data(), buffer.size()), -1);
}
