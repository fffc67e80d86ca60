// The default look's family joins the system's fonts from a folder of the user's cache before
// the application object, so no start parses it again; a folder that cannot be written leaves
// it to the application fonts as before. Each case starts a child, which starts as the app does.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Start {
    QString family;  // "family LexendDeca 1": its name and whether the database has it
    QString weights; // what each weight from 100 to 900 gives
    int application = -1; // faces registered as application fonts
};

Start startIn(const QString &home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_font_start"), {});
    Start start;
    if (!child.waitForFinished(60'000) || child.exitCode() != 0)
        return start;
    for (const QString &line : QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("family ")))
            start.family = line.mid(7);
        else if (line.startsWith(QLatin1String("weights ")))
            start.weights = line.mid(8);
        else if (line.startsWith(QLatin1String("application ")))
            start.application = line.mid(12).toInt();
    }
    return start;
}

const QString kEveryWeight = QStringLiteral("100,200,300,400,500,600,700,800,900");

} // namespace

TEST(FontConfigStart, TheDefaultFamilyComesFromTheCacheFolderAtEveryStartWithEveryWeight)
{
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/.cache/tavora/fonts/LexendDeca");

    Start first = startIn(home.path());
    EXPECT_EQ(first.family, QStringLiteral("LexendDeca 1"));
    EXPECT_EQ(first.weights, kEveryWeight);
    EXPECT_EQ(first.application, 0) << "parsed as application fonts although the folder was written";
    const QStringList faces = QDir(folder).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(faces.size(), 9) << folder.toStdString();

    // A later start finds the faces current and rewrites none of them.
    const QString regular = folder + QStringLiteral("/LexendDeca-400Regular.ttf");
    const qint64 size = QFileInfo(regular).size();
    const QDateTime written = QFileInfo(regular).birthTime().isValid() ? QFileInfo(regular).birthTime()
                                                                        : QFileInfo(regular).metadataChangeTime();
    Start second = startIn(home.path());
    EXPECT_EQ(second.family, first.family);
    EXPECT_EQ(second.weights, kEveryWeight);
    EXPECT_EQ(second.application, 0);
    const QDateTime rewritten = QFileInfo(regular).birthTime().isValid() ? QFileInfo(regular).birthTime()
                                                                          : QFileInfo(regular).metadataChangeTime();
    EXPECT_EQ(rewritten, written) << "a current face was written again";

    // A damaged face is written again and a file the app no longer ships goes.
    {
        QFile damaged(regular);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a font");
        QFile stray(folder + QStringLiteral("/LexendDeca-450Old.ttf"));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("left by an older version");
    }
    Start third = startIn(home.path());
    EXPECT_EQ(third.weights, kEveryWeight);
    EXPECT_EQ(third.application, 0);
    EXPECT_EQ(QFileInfo(regular).size(), size);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/LexendDeca-450Old.ttf")));
}

TEST(FontConfigStart, ACacheThatCannotBeWrittenLeavesTheFamilyToTheApplicationFonts)
{
    QTemporaryDir home;
    // The cache folder's place is taken by a file.
    QFile blocker(home.path() + QStringLiteral("/.cache"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const Start start = startIn(home.path());
    EXPECT_EQ(start.family, QStringLiteral("LexendDeca 1"));
    EXPECT_EQ(start.weights, kEveryWeight);
    EXPECT_EQ(start.application, 9) << "each face registered from the app's own resources";
}
