#include "support/test_env.h"
#include "toolkit/icons.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

QImage painted(const QString &name, const QColor &color)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Icons::paint(p, QRectF(6, 6, 36, 36), name, color);
    return image;
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

const QString kBird = QStringLiteral(":/assets/images/theme/papercraft/bird-origami-paper.svg");

} // namespace

// A Material icon, one of our own pictures and a name with no drawing: read ahead (waited for,
// or taken while still being read) or read while painting, each paints the same.
TEST(Icons, AnIconReadAheadPaintsWhatOneReadWhilePaintingDoes)
{
    const QString names[] = {QStringLiteral("round/home"), QStringLiteral(":/assets/images/theme/papercraft/bird-origami-paper.svg"),
                             QStringLiteral("round/no_such_icon")};
    for (const bool waited : {true, false}) {
        for (const QString &name : names) {
            TestEnv::resetAll();
            const QImage readWhilePainting = painted(name, QColor(255, 255, 255, 200));
            TestEnv::resetAll();
            Icons::prepare({name});
            if (waited)
                QThreadPool::globalInstance()->waitForDone();
            EXPECT_EQ(painted(name, QColor(255, 255, 255, 200)), readWhilePainting) << qPrintable(name) << (waited ? " read" : " being read");
        }
    }
    EXPECT_NE(painted(QStringLiteral("round/home"), Qt::white), painted(QStringLiteral("round/no_such_icon"), Qt::white));
}

// A start lists the pictures it drew before its first frame, each once, in the order it drew
// them; the next start makes them ahead, and its paint takes exactly what it would have drawn.
TEST(Icons, TheLastStartsIconsAreMadeAheadAndPaintAsDrawnOnes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("start-icons"));
    const QColor white(255, 255, 255, 200);
    const QColor brown(0x3E, 0x27, 0x23);

    TestEnv::resetAll();
    Icons::prepareLastStart(file);
    EXPECT_EQ(Icons::waitingAhead(), 0);
    const QImage home = painted(QStringLiteral("round/home"), white);
    const QImage bird = painted(kBird, brown);
    EXPECT_EQ(painted(QStringLiteral("round/home"), white), home);
    painted(QStringLiteral("round/no_such_icon"), white);
    Icons::keepForNextStart();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(contents(file), "round/home\t36\t36\tc8ffffff\n" + kBird.toUtf8() + "\t36\t36\tff3e2723\nround/no_such_icon\t36\t36\tc8ffffff\n");
    // Drawn after the first frame: not the start's.
    painted(QStringLiteral("round/star"), white);

    for (const bool waited : {true, false}) {
        TestEnv::resetAll();
        const QDateTime written = QFileInfo(file).lastModified();
        Icons::prepareLastStart(file);
        // A name with no drawing is not made ahead.
        EXPECT_EQ(Icons::waitingAhead(), 2);
        if (waited)
            QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(painted(kBird, brown), bird) << (waited ? "made" : "being made");
        EXPECT_EQ(Icons::waitingAhead(), 1);
        EXPECT_EQ(painted(QStringLiteral("round/home"), white), home) << (waited ? "made" : "being made");
        EXPECT_EQ(Icons::waitingAhead(), 0);
        painted(QStringLiteral("round/no_such_icon"), white);
        Icons::keepForNextStart();
        QThreadPool::globalInstance()->waitForDone();
        // The same pictures in another order are another list; the same list is not written again.
        EXPECT_EQ(contents(file), kBird.toUtf8() + "\t36\t36\tff3e2723\nround/home\t36\t36\tc8ffffff\nround/no_such_icon\t36\t36\tc8ffffff\n");
        if (!waited) {
            EXPECT_EQ(QFileInfo(file).lastModified(), written);
        }
    }

    // A start that draws less lets go of what it did not draw and lists only what it did.
    TestEnv::resetAll();
    Icons::prepareLastStart(file);
    painted(QStringLiteral("round/home"), white);
    EXPECT_EQ(Icons::waitingAhead(), 1);
    Icons::keepForNextStart();
    EXPECT_EQ(Icons::waitingAhead(), 0);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(contents(file), "round/home\t36\t36\tc8ffffff\n");
}

// The list is a file any program could have written: what is not a picture of the app's own,
// at a size an icon has, makes nothing ahead, and a long list makes no more than a start draws.
TEST(Icons, AListThatIsNotTheAppsOwnMakesNothingAhead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("start-icons"));
    const struct {
        const char *what;
        QByteArray list;
    } cases[] = {
        {"no list", QByteArray()},
        {"not a list", QByteArray("\x89PNG\r\n\x1a\n\0\0\0")},
        {"a field short", "round/home\t36\t36\n"},
        {"a field more", "round/home\t36\t36\tffffffff\tx\n"},
        {"no number", "round/home\twide\t36\tffffffff\n"},
        {"no side", "round/home\t0\t36\tffffffff\n"},
        {"a side below nothing", "round/home\t36\t-36\tffffffff\n"},
        {"a side no icon has", "round/home\t36\t100000\tffffffff\n"},
        {"no colour", "round/home\t36\t36\tcolour\n"},
        {"a file outside the app", "/etc/passwd\t36\t36\tffffffff\n"},
        {"a way out of the icons", "../../../../etc/passwd\t36\t36\tffffffff\n"},
    };
    for (const auto &c : cases) {
        TestEnv::resetAll();
        QFile::remove(file);
        if (!c.list.isNull())
            write(file, c.list);
        Icons::prepareLastStart(file);
        EXPECT_EQ(Icons::waitingAhead(), 0) << c.what;
    }

    QByteArray many;
    for (int side = 1; side <= 100; ++side)
        many += "round/home\t" + QByteArray::number(side) + "\t" + QByteArray::number(side) + "\tffffffff\n";
    TestEnv::resetAll();
    write(file, many);
    Icons::prepareLastStart(file);
    EXPECT_EQ(Icons::waitingAhead(), 64);
    Icons::keepForNextStart();
    EXPECT_EQ(Icons::waitingAhead(), 0);
}
