/*
 * Checks how file types are told from names, MIME types and content, and how safe file names are
 * built from them. The plain mappings come first, then content detection on byte heads and on real
 * files, and finally the upload, export and rename rules that combine the two. Files are written
 * to temporary folders and the asynchronous functions are run to their end, apart from one test
 * that watches the event loop while a read is blocked.
 */
#include "utils/file_type_util.h"

#include "support/qt_printers.h"
#include "support/run_task.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Takes ints because byte values above 0x7F would be a narrowing error in a list of signed chars;
// the cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The file is flushed and closed when the function returns, so the path can be read straight away.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// A zip whose only entry is `entry`; the entry's name stands in the local header at the start
// and again in the central directory at the end, past `padding` bytes of stored data.
QByteArray zipWith(const QByteArray &entry, qsizetype padding)
{
    // The fixed parts have the sizes of the zip format: 4 + 26 = 30 bytes before the name in a
    // local header, 4 + 42 = 46 in a central one, and 4 + 18 = 22 for the end record. The local
    // header names "mimetype", and `entry` is written in the central directory only. The length
    // and count fields stay zero, so this is a skeleton for detection, not an archive to unpack.
    QByteArray out("PK\x03\x04");
    out += QByteArray(26, '\0') + "mimetype";
    out += QByteArray(padding, 'x');
    out += "PK\x01\x02" + QByteArray(42, '\0') + entry;
    out += "PK\x05\x06" + QByteArray(18, '\0');
    return out;
}

// Builds a file whose header claims `stored` bytes while it really has `real`, so the two can be
// made to disagree.
QByteArray bmpOfLength(quint32 stored, qsizetype real)
{
    QByteArray out("BM");
    // The length follows the "BM" mark in little-endian order: 64 becomes 40 00 00 00 in hex.
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((stored >> (8 * i)) & 0xFF));
    // Pads with zeros up to the real length; it must be at least six, or the length field itself
    // would be cut off.
    out.resize(real, '\0');
    return out;
}

} // namespace

// Separators, colons and control characters are replaced one for one, so "../../etc/passwd"
// becomes the single name ".._.._etc_passwd". The names "." and ".." and the empty one have a
// meaning of their own or none at all and become "_". Letters outside ASCII stay.
TEST(FileTypeUtil, SanitizedSegmentsCannotNameAnotherFolder)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd")},
        {QStringLiteral("a\\b:c"), QStringLiteral("a_b_c")},
        {QStringLiteral("line\nbreak\ttab"), QStringLiteral("line_break_tab")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("Übung – 数学.pdf"), QStringLiteral("Übung – 数学.pdf")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileTypeUtil::sanitizeSegment(c.in), c.out) << c.in.toStdString();
}

TEST(FileTypeUtil, ExtensionIsTheLastSegmentsLowerCasedSuffix)
{
    // A dot counts only when something stands before and after it within the last segment:
    // ".bashrc" and "file." have no extension, and in "dir.v2/README" the dot belongs to the
    // folder.
    const struct {
        QString in;
        std::optional<QString> ext;
    } cases[] = {
        {QStringLiteral("archive.tar.GZ"), QStringLiteral("gz")},
        {QStringLiteral("/home/me/Report.PDF"), QStringLiteral("pdf")},
        {QStringLiteral("README"), std::nullopt},
        {QStringLiteral("file."), std::nullopt},
        {QStringLiteral(".bashrc"), std::nullopt},
        {QStringLiteral("dir.v2/README"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileTypeUtil::extOf(c.in), c.ext) << c.in.toStdString();
}

TEST(FileTypeUtil, MimeTypesMapBothWaysWithAliasesAndFirstExtensions)
{
    // Equal counts, together with the loop that looks up each table entry, keep the list of known
    // extensions and the table from drifting apart.
    EXPECT_EQ(FileTypeUtil::knownExtensions().size(), FileTypeUtil::mimeTable().size());
    for (const auto &[ext, type] : FileTypeUtil::mimeTable()) {
        EXPECT_TRUE(FileTypeUtil::isKnownExtension(ext)) << ext.toStdString();
        EXPECT_EQ(FileTypeUtil::mimeForExt(ext), type);
    }
    EXPECT_EQ(FileTypeUtil::mimeForExt(QStringLiteral("PDF")), QStringLiteral("application/pdf"));
    // An extension outside the table gets the general binary type and not an empty answer.
    EXPECT_EQ(FileTypeUtil::mimeForExt(QStringLiteral("xyz")), QStringLiteral("application/octet-stream"));

    // The type is trimmed, lower-cased and cut at the semicolon before the lookup, so " Image/JPEG
    // ; quality=high" is read as image/jpeg and gives "jpg". Where several extensions share a
    // type, one is preferred: jpg over jpeg, mpg over mpeg. Aliases such as audio/x-wav lead to
    // the same extension as the usual name.
    const struct {
        const char *mime;
        std::optional<QString> ext;
    } reverse[] = {
        {"video/mpeg", QStringLiteral("mpg")},
        {"video/mp2t", QStringLiteral("ts")},
        {"audio/ogg", QStringLiteral("ogg")},
        {"audio/aiff", QStringLiteral("aiff")},
        {"image/jpeg", QStringLiteral("jpg")},
        {" Image/JPEG ; quality=high", QStringLiteral("jpg")},
        {"audio/x-wav", QStringLiteral("wav")},
        {"image/heif", QStringLiteral("heic")},
        {"application/x-rar", QStringLiteral("rar")},
        {"text/x-markdown", QStringLiteral("md")},
        {"application/x-unknown", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : reverse)
        EXPECT_EQ(FileTypeUtil::extForMime(QString::fromLatin1(c.mime)), c.ext) << c.mime;
}

// Two spellings of one format count as the same, and so do md and txt, since a Markdown file's
// content is plain text. A missing extension does not match jpg, so the caller goes on to add one.
TEST(FileTypeUtil, SameFormatGroupsAndMissingFirstExtension)
{
    const struct {
        std::optional<QString> a;
        const char *b;
        bool same;
    } cases[] = {
        {QStringLiteral("jpeg"), "jpg", true}, {QStringLiteral("mpg"), "mpeg", true},
        {QStringLiteral("aif"), "aiff", true}, {QStringLiteral("oga"), "ogg", true},
        {QStringLiteral("md"), "txt", true},   {QStringLiteral("png"), "png", true},
        {QStringLiteral("png"), "jpg", false}, {std::nullopt, "jpg", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileTypeUtil::sameFormat(c.a, QString::fromLatin1(c.b)), c.same) << c.b;
}

TEST(FileTypeUtil, HeadsAreRecognisedByTheirMagicBytes)
{
    // Heads with zero bytes before their end carry an explicit length, since a plain literal would
    // be cut at the first one. The literal is split after \x20 because the f of "ftyp" is a hex
    // digit and would be drawn into the escape.
    const struct {
        QByteArray head;
        // RIFF and FORM files are told apart by the four bytes at offset 8, and so are the ftyp
        // brands; a head of 11 bytes ends inside the brand and gives no answer. The EBML mark
        // alone means mkv, and "webm" is looked for only near the start: it counts at offset 24
        // but not at 84.
        std::optional<QString> type;
    } cases[] = {
        {"%PDF-1.7", QStringLiteral("pdf")},
        {bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A}), QStringLiteral("png")},
        {bytes({0xFF, 0xD8, 0xFF, 0xE0}), QStringLiteral("jpg")},
        {"GIF89a", QStringLiteral("gif")},
        {QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), QStringLiteral("wav")},
        {QByteArray("RIFF\0\0\0\0AVI LIST", 16), QStringLiteral("avi")},
        {QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), QStringLiteral("webp")},
        {"{\\rtf1\\ansi", QStringLiteral("rtf")},
        {"ID3\x04", QStringLiteral("mp3")},
        {"OggS\0", QStringLiteral("ogg")},
        {"fLaC", QStringLiteral("flac")},
        {QByteArray("FORM\0\0\0\0AIFC", 12), QStringLiteral("aiff")},
        {"#!AMR\n", QStringLiteral("amr")},
        {QByteArray("\0\0\0\x20" "ftypM4A ", 12), QStringLiteral("m4a")},
        {QByteArray("\0\0\0\x20" "ftypqt  ", 12), QStringLiteral("mov")},
        {QByteArray("\0\0\0\x20" "ftypmif1", 12), QStringLiteral("heic")},
        {QByteArray("\0\0\0\x20" "ftyp3g2a", 12), QStringLiteral("3gp")},
        {QByteArray("\0\0\0\x20" "ftypM4V ", 12), QStringLiteral("m4v")},
        {QByteArray("\0\0\0\x20" "ftypisom", 12), QStringLiteral("mp4")},
        {QByteArray("\0\0\0\x20" "ftypiso", 11), std::nullopt},
        {bytes({0x1A, 0x45, 0xDF, 0xA3}) + QByteArray(20, '\0') + "webm", QStringLiteral("webm")},
        {bytes({0x1A, 0x45, 0xDF, 0xA3}) + QByteArray(80, '\0') + "webm", QStringLiteral("mkv")},
        {"FLV\x01", QStringLiteral("flv")},
        {bytes({0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00}), QStringLiteral("rar")},
        {bytes({0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C}), QStringLiteral("7z")},
        {"PK\x03\x04", QStringLiteral("zip")},
        {bytes({0xFF, 0xFB, 0x90}), QStringLiteral("mp3")},
        {bytes({0xFF, 0xF1, 0x50}), QStringLiteral("aac")},
        {bytes({0xFF}), std::nullopt},
        {"%PD", std::nullopt},
        {"plain words", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileTypeUtil::_sniffHead(c.head, c.head.size()), c.type) << c.head.toHex().toStdString();
}

TEST(FileTypeUtil, SniffingReadsContainersTextAndStoredLengths)
{
    QTemporaryDir dir;
    // The euro sign takes three bytes and only its first falls within the first 8192, so a reader
    // that stops there sees a broken character that is whole in the file.
    QByteArray cut(8191, 'a');
    cut += "\xE2\x82\xAC"; // a euro sign across the 8192nd byte
    // The filler carries the file on past that point, so the cut comes from the reader and not
    // from the end of the file.
    cut += QByteArray(10'000 - cut.size(), 'b');
    // Here the character is broken at the true end of the file, with nothing after it to complete
    // it, so this content is not text.
    QByteArray badTail(100, 'a');
    badTail += "\xE2\x82";

    const struct {
        const char *name;
        QByteArray content;
        // Text has no magic bytes, so it is reported only when the caller asks for it; the same
        // content without this flag has no type.
        bool allowText;
        // The 200,000 bytes of padding put the telling entry name far from the start, so the docx
        // row passes only if the end of the file is read as well. A bitmap needs its stored length
        // to equal the real one: 65 against 64 is refused.
        std::optional<QString> type;
    } cases[] = {
        {"late-directory", zipWith("word/document.xml", 200'000), false, QStringLiteral("docx")},
        {"slides", zipWith("ppt/presentation.xml", 10), false, QStringLiteral("pptx")},
        {"sheet", zipWith("xl/workbook.xml", 10), false, QStringLiteral("xlsx")},
        {"plain-zip", zipWith("notes/readme.txt", 10), false, QStringLiteral("zip")},
        {"bmp-right", bmpOfLength(64, 64), false, QStringLiteral("bmp")},
        {"bmp-wrong", bmpOfLength(65, 64), false, std::nullopt},
        {"cut-utf8", cut, true, QStringLiteral("txt")},
        {"cut-utf8-no-text", cut, false, std::nullopt},
        {"whole-file-bad-end", badTail, true, std::nullopt},
        {"nul", QByteArray("abc\0def", 7), true, std::nullopt},
        {"empty", QByteArray(), true, std::nullopt},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(dir, QString::fromLatin1(c.name), c.content);
        EXPECT_EQ(runTask(FileTypeUtil::sniffExt(path, c.allowText)), c.type) << c.name;
    }
    // A file that cannot be opened gives no type instead of a failure.
    EXPECT_EQ(runTask(FileTypeUtil::sniffExt(dir.filePath(QStringLiteral("missing")), true)), std::nullopt);
}

TEST(FileTypeUtil, SniffingReadsOnAWorkerWhileTheCallersLoopRunsOn)
{
    // A pipe stands for a slow disk: opening it waits for a writer, and the writer comes only
    // once the caller's loop has run another turn.
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("shared-from-a-slow-mount"));
    // Opening a pipe for reading blocks until someone opens it for writing, which holds the read
    // for as long as the test likes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Atomic because the caller's loop sets it while the writer thread polls it.
    std::atomic<bool> turned = false;
    std::atomic<bool> sawTurn = false;
    std::thread writer([&] {
        // The time limit matters when the read does block the caller's loop: the writer then still
        // opens the pipe after three seconds, and the test fails instead of hanging.
        const QDeadlineTimer deadline(3000);
        while (!turned && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Noted before the pipe is opened, so it tells whether the loop turned while the read was
        // still blocked.
        sawTurn = turned.load();
        // Opening is enough to let the reader in; it finds nothing to read.
        QFile w(pipe);
        w.open(QIODevice::WriteOnly);
    });
    // Fires only once the loop turns, which can happen during the sniff only if the read is on
    // another thread.
    QTimer::singleShot(0, [&] { turned = true; });
    auto sniffed = RunTask::startTask(FileTypeUtil::sniffExt(pipe, true));
    const bool done = RunTask::waitFor(sniffed, 10000);
    // Joined before the checks, because the thread uses locals of this test and an early exit
    // would leave it running.
    writer.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(sawTurn) << "the read held the caller's loop";
}

TEST(FileTypeUtil, UploadNamesGainTheDetectedExtensionOnlyWhenTheNameSaysNothing)
{
    QTemporaryDir dir;
    // The suffix in "report.2" is not taken for an extension, so the detected one is added:
    // "report.2.txt". "data.xyz" already has one, though an unknown one, and stays as it is.
    // Content that is not recognised, as in "blob", adds nothing.
    const struct {
        const char *file;
        QByteArray content;
        // The display name if there is one; without it the name comes from the path, while the
        // content is read from the path in both cases.
        std::optional<QString> name;
        const char *upload;
    } cases[] = {
        {"scan", "%PDF-1.4 body", std::nullopt, "scan.pdf"},
        {"photo", bytes({0xFF, 0xD8, 0xFF, 0xE1}), QStringLiteral("Holiday"), "Holiday.jpg"},
        {"report.2", "plain words\n", std::nullopt, "report.2.txt"},
        {"data.xyz", "plain words\n", std::nullopt, "data.xyz"},
        {"README", "plain words\n", std::nullopt, "README.txt"},
        {"blob", QByteArray("\0\1\2", 3), std::nullopt, "blob"},
        // A known extension is trusted: the content is not read.
        {"notes.txt", "%PDF-1.4", std::nullopt, "notes.txt"},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(dir, QString::fromLatin1(c.file), c.content);
        EXPECT_EQ(runTask(FileTypeUtil::resolveUploadName(path, c.name)), QString::fromUtf8(c.upload)) << c.file;
    }
    // An unreadable file with a known extension still keeps its name.
    EXPECT_EQ(runTask(FileTypeUtil::resolveUploadName(dir.filePath(QStringLiteral("gone.pdf")))), QStringLiteral("gone.pdf"));
}

TEST(FileTypeUtil, ExportNamesAddAnExtensionOnlyWhenTheFormatDiffers)
{
    // In the first row the folder part goes first and the colon is replaced next, giving "b_c";
    // "weird" is no known type, so the MIME type decides on "jpg". "photo.jpeg" and "notes.md"
    // keep their endings because the format is the same. A blank name becomes "file", and when
    // neither type nor MIME type is known nothing is added.
    const struct {
        const char *original;
        const char *type;
        const char *mime;
        const char *out;
    } cases[] = {
        {"a/b:c", "weird", "image/jpeg; q=1", "b_c.jpg"},
        {"photo.jpeg", "jpg", "image/jpeg", "photo.jpeg"},
        {"photo", "JPG", "", "photo.jpg"},
        {"  ", "pdf", "application/pdf", "file.pdf"},
        {"notes.md", "txt", "text/plain", "notes.md"},
        {"song", "", "application/x-unknown", "song"},
        {"..", "", "", "_"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileTypeUtil::exportName(QString::fromUtf8(c.original), QString::fromUtf8(c.type), QString::fromUtf8(c.mime)),
                  QString::fromUtf8(c.out))
            << c.original;
}

TEST(FileTypeUtil, RenamesKeepTheCurrentKnownExtensionAsWritten)
{
    // A known extension of the current name wins over whatever was typed, with its own capitals:
    // "Summary.pdf" becomes "Summary.PDF". Only a known extension is taken off the typed name, so
    // "v1.2" keeps its ".2" and becomes "v1.2.pdf". When the current name has no known extension,
    // as in "data.xyz", the typed name is used unchanged.
    const struct {
        const char *current;
        const char *typed;
        const char *out;
    } cases[] = {
        {"clip.mov", "holiday", "holiday.mov"},
        {"clip.mov", "holiday.mp4", "holiday.mov"},
        {"notes", "notes.pdf", "notes.pdf"},
        {"Report.PDF", "Summary.pdf", "Summary.PDF"},
        {"data.xyz", "other.pdf", "other.pdf"},
        {"a.pdf", "v1.2", "v1.2.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileTypeUtil::keepExtension(QString::fromUtf8(c.current), QString::fromUtf8(c.typed)), QString::fromUtf8(c.out))
            << c.current << " → " << c.typed;
}
