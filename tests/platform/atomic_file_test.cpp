/*
 * Replaces files in temporary folders by writing, copying, moving and filling, then checks two
 * things each time: the bytes at the target and the full list of names beside it. The list is what
 * reveals a part file or a source left behind. Failures must throw and leave the old content as it
 * was, and links must be replaced without touching what they point to.
 */
#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A file that cannot be opened gives a marker text, so a missing target is not mistaken for an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE works only in a function that returns void, and it leaves just this function: the
// calling test runs on after a failure.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Hidden and system entries are included so that a leftover with a dot name, or a link that points
// nowhere, is listed too.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(AtomicFileTest, EachWayOfWritingReplacesTheWholeFileAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("doc.pdf"));
    // Larger than one copy chunk, so a copy that stops after its first read shows.
    QByteArray big(700 * 1024, 'n');
    // The last byte differs from the rest, so a wrong tail cannot pass for the right content.
    big[big.size() - 1] = 'z';

    struct Case {
        const char *name;
        std::function<void()> run;
    };
    // copy leaves its source in place, so the case removes it before the folder is listed. The
    // move case does not, because removing the source is part of what is being checked.
    const Case cases[] = {
        {"write", [&] { AtomicFile::write(target, big); }},
        {"copy", [&] { put(dir.filePath(QStringLiteral("src")), big); AtomicFile::copy(dir.filePath(QStringLiteral("src")), target); QFile::remove(dir.filePath(QStringLiteral("src"))); }},
        {"move", [&] { put(dir.filePath(QStringLiteral("src")), big); AtomicFile::move(dir.filePath(QStringLiteral("src")), target); }},
    };
    for (const Case &c : cases) {
        put(target, "old content");
        c.run();
        EXPECT_EQ(readAll(target), big) << c.name;
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("doc.pdf")}) << c.name;
    }
}

TEST(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoPart)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("notes.json"));
    struct Case {
        const char *name;
        std::function<void()> run;
    };
    // The first case writes three bytes and only then reports failure, so there is already a
    // started part that has to be cleaned up.
    const Case cases[] = {
        {"content that cannot be made", [&] { AtomicFile::fill(target, [](int fd) { AtomicFile::writeAll(fd, "[1,", 3); return false; }); }},
        {"a source that is gone", [&] { AtomicFile::copy(dir.filePath(QStringLiteral("missing")), target); }},
        {"a move from a source that is gone", [&] { AtomicFile::move(dir.filePath(QStringLiteral("missing")), target); }},
    };
    for (const Case &c : cases) {
        put(target, "[\"old\"]");
        EXPECT_THROW(c.run(), std::runtime_error) << c.name;
        EXPECT_EQ(readAll(target), QByteArray("[\"old\"]")) << c.name;
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("notes.json")}) << c.name;
    }

    // A name the rename cannot take (a folder with something in it) keeps that folder.
    const QString folder = dir.filePath(QStringLiteral("taken"));
    // The inner folder matters: a rename can replace an empty folder on some systems, but not one
    // with something in it.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    EXPECT_THROW(AtomicFile::write(folder, "new"), std::runtime_error);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inner")).isDir());
    EXPECT_FALSE(QFileInfo::exists(AtomicFile::partOf(folder)));
}

TEST(AtomicFileTest, LinksAtTheTargetOrItsPartAreReplacedNeverFollowed)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("victim"));
    put(outside, "keep me");
    const QString target = dir.filePath(QStringLiteral("doc.pdf"));

    ASSERT_TRUE(QFile::link(outside, target));
    // Writing through the link would leave it in place and change the outside file, so both the
    // target's type and, at the end, the outside content are checked.
    AtomicFile::write(target, "first");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("first"));

    // A part a killed write left, or a link planted under its name.
    ASSERT_TRUE(QFile::link(outside, AtomicFile::partOf(target)));
    AtomicFile::write(target, "second");
    EXPECT_EQ(readAll(target), QByteArray("second"));
    // Nothing restores this file between the two writes, so one check here covers the link at the
    // target and the link at its part.
    EXPECT_EQ(readAll(outside), QByteArray("keep me"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("doc.pdf")});
}
