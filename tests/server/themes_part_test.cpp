// The server hands out the theme packs as plain public files, and nothing else under their
// root: the build's own packs hold every file the app asks for, in every look.
#include "server/model/themes_part.h"

#include "server/reference_server_kit.h"
#include "services/theme_download.h"
#include "support/fake_server.h"
#include "utils/file_type_util.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Missing parent folders are made first, because QFile::open does not create them. A failed
// ASSERT_TRUE returns from this helper alone: the test is marked as failed, but the caller goes on
// to its next line.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ThemesPartTest, ServesOnlyPlainFilesOfThePackFoldersWithoutASession)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/packs";
    write(root + "/fantasy/art.box.png", "fantasy art");
    write(root + "/anime/art.mp4", "anime clip");
    write(root + "/papercraft/.hidden", "hidden");
    write(root + "/anime/sub/inner.png", "inner");
    write(root + "/outside.png", "outside the packs");
    // This file and the one above exist on purpose. A target that climbs out of a pack would find
    // real bytes, so a 404 shows a refusal and not just a missing file.
    write(dir.path() + "/secret.png", "outside the root");
    // Both links sit inside a pack folder but lead out of it: one to a file beside the packs, the
    // other to a sibling pack, whose art.box.png would otherwise answer under a second address.
    QFile::link(root + "/outside.png", root + "/anime/link.png");
    QFile::link(root + "/fantasy", root + "/anime/folder");

    FakeServer server;
    ServerModel model{server};
    // A session exists on the model, but the calls below pass no token, so the two 200 rows hold
    // for a caller who is not signed in.
    model.addSession("someone-else", "account");
    model.use<ThemesPart>().setRoot(root);

    struct Case {
        const char *target;
        int status;
        QByteArray body;
    };
    // The refused rows spell the same escapes in several ways. For example, %2e%2e%2f decodes to
    // ../, so that target names packs/outside.png, which is there. Other rows change the folder's
    // case, add a slash or append an encoded zero byte to a name that is served without it.
    const Case cases[] = {
        {"/themes/fantasy/art.box.png", 200, "fantasy art"},
        {"/themes/anime/art.mp4", 200, "anime clip"},
        {"/themes/anime/art.box.png", 404, {}},
        {"/themes/default/art.box.png", 404, {}},
        {"/themes/Fantasy/art.box.png", 404, {}},
        {"/themes/outside.png", 404, {}},
        {"/themes/fantasy/../outside.png", 404, {}},
        {"/themes/fantasy/..%2Foutside.png", 404, {}},
        {"/themes/fantasy/%2e%2e%2foutside.png", 404, {}},
        {"/themes/../secret.png", 404, {}},
        {"/themes/fantasy/../../secret.png", 404, {}},
        {"/themes/anime/link.png", 404, {}},
        {"/themes/anime/folder/art.box.png", 404, {}},
        {"/themes/anime/sub", 404, {}},
        {"/themes/anime/sub/inner.png", 404, {}},
        {"/themes/papercraft/.hidden", 404, {}},
        {"/themes/fantasy/", 404, {}},
        {"/themes/fantasy/art.box.png/", 404, {}},
        {"/themes/fantasy/art.box.png%00", 404, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const ReferenceKit::Reply reply = ReferenceKit::call(server.port(), "GET", c.target);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.status, c.status);
        // The files outside the packs both hold the word "outside", so a refusal that still
        // carried their bytes would be caught here.
        if (c.status == 200)
            EXPECT_EQ(reply.body, c.body);
        else
            EXPECT_FALSE(reply.body.contains("outside")) << reply.body.toStdString();
    }

    // The root is emptied on the running part, and the target asked for next is one that answered
    // 200 above.
    model.use<ThemesPart>().setRoot(QString());
    EXPECT_EQ(ReferenceKit::call(server.port(), "GET", "/themes/fantasy/art.box.png").status, 404)
        << "no root, no files";
}

TEST(ThemesPartTest, TheBuildsPacksHoldEveryFileOfTheirLookEachOfItsOwn)
{
    // Kept outside the loop, so the hashes of one look are still there when the next is read.
    QSet<QByteArray> seen;
    for (const QString &theme : ThemesPart::folders()) {
        SCOPED_TRACE(theme.toStdString());
        const QDir pack(QStringLiteral(TAVORA_THEME_PACKS_DIR) + '/' + theme);
        QStringList expected = ThemeDownloadService::packFileNames(theme);
        expected.sort();
        // Both sides are sorted, so order plays no part. The lists must be equal, which makes a
        // stray file fail as much as a missing one, and QDir::Hidden brings dot files into the
        // comparison.
        ASSERT_EQ(pack.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        qint64 bytes = 0;
        for (const QString &name : expected) {
            QFile file(pack.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            bytes += content.size();
            if (name.endsWith(".mp4")) {
                EXPECT_EQ(FileTypeUtil::_sniffHead(content.left(4096), content.size()), std::optional<QString>("mp4"))
                    << name.toStdString();
            } else {
                const QImage image = QImage::fromData(content);
                ASSERT_FALSE(image.isNull()) << name.toStdString();
                EXPECT_GE(image.width(), 120) << name.toStdString();
            }
            // No two files alike, within a look or across the looks.
            EXPECT_FALSE(seen.contains(QCryptographicHash::hash(content, QCryptographicHash::Sha256))) << name.toStdString();
            seen.insert(QCryptographicHash::hash(content, QCryptographicHash::Sha256));
        }
        // The sum starts at zero for each look, so the bound of 4194304 bytes holds per pack and
        // not for all of them together.
        EXPECT_LT(bytes, 4 * 1024 * 1024) << "a pack stays small";
    }
}
