// The media module's player through the app's face, on real files. Qt's GStreamer player must
// not be driven while it prerolls a file (a seek then can deadlock it), so what is asked meanwhile
// is done, in order, once the file has loaded; a source replaced while it loads tells nothing
// more of itself; and the players let go while they load are deleted once they have settled.
#include "platform/media_backend.h"
#include "support/test_env.h"
#include "support/test_media.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using MediaBackend::Status;

// What a player told through its events.
struct Told
{
    QList<Status> statuses;
    QList<qint64> durations;
    QList<qint64> positions;
    QStringList errors;
};

class MediaPlayerTest : public ::testing::Test
{
protected:
    QUrl wav(const QString &name, int ms)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TestMedia::wav(ms));
        return QUrl::fromLocalFile(path);
    }
    MediaBackend::Player *player(Told &told)
    {
        MediaBackend::Player *made = MediaBackend::backend().createPlayer(&parent, {});
        MediaBackend::Player::Events events;
        events.status = [&told](Status status) { told.statuses << status; };
        events.error = [&told](const QString &text) { told.errors << text; };
        events.duration = [&told](qint64 ms) { told.durations << ms; };
        events.position = [&told](qint64 ms) { told.positions << ms; };
        made->setEvents(events);
        return made;
    }
    // Players let go of, held until they settle.
    static qsizetype letGo() { return TestMedia::qtPlayersUnder(QCoreApplication::instance()).size(); }

    QTemporaryDir dir;
    QObject parent;
};

TEST_F(MediaPlayerTest, WhatIsAskedWhileAFileLoadsIsDoneInOrderOnceItHasLoaded)
{
    const QUrl file = wav("long.wav", 10000);
    {
        SCOPED_TRACE("a play and a seek");
        Told told;
        MediaBackend::Player *p = player(told);
        p->setSource(file);
        p->play();
        p->setPosition(6000);
        EXPECT_TRUE(p->isPlaying());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return p->position() >= 6300; }, 20000)) << p->position();
        EXPECT_TRUE(told.statuses.contains(Status::loaded));
        EXPECT_TRUE(p->isPlaying());
        EXPECT_TRUE(std::none_of(told.positions.cbegin(), told.positions.cend(), [](qint64 ms) { return ms > 0 && ms < 6000; }))
            << "played from the start before the seek";
        EXPECT_TRUE(told.errors.isEmpty()) << qPrintable(told.errors.join(u'|'));
        delete p->object();
    }
    {
        SCOPED_TRACE("a play, a seek and a stop");
        Told told;
        MediaBackend::Player *p = player(told);
        p->setSource(file);
        p->play();
        p->setPosition(6000);
        p->stop();
        EXPECT_FALSE(p->isPlaying());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return told.statuses.contains(Status::loaded); }, 20000));
        TestEnv::pump(500);
        EXPECT_FALSE(p->isPlaying());
        EXPECT_EQ(p->position(), 0);
        delete p->object();
    }
}

TEST_F(MediaPlayerTest, ASourceReplacedWhileItLoadsTellsNothingMoreOfItself)
{
    const QUrl shorter = wav("short.wav", 2000);
    const QUrl longer = wav("long.wav", 5000);
    Told told;
    MediaBackend::Player *p = player(told);
    // No event is taken between them: each source still loads when the next replaces it.
    for (int i = 0; i < 12; ++i) {
        p->setSource(i % 2 ? longer : shorter);
        p->play();
    }
    ASSERT_TRUE(TestEnv::waitUntil([&] { return p->duration() > 0 && p->isPlaying(); }, 20000));
    EXPECT_EQ(p->source(), longer);
    EXPECT_EQ(p->duration(), 5000);
    TestEnv::pump(300);
    EXPECT_EQ(told.statuses.count(Status::loaded), 1) << "only the last source loads";
    for (qint64 ms : told.durations)
        EXPECT_TRUE(ms == 0 || ms == 5000) << ms;
    EXPECT_TRUE(told.errors.isEmpty()) << qPrintable(told.errors.join(u'|'));

    // One deleted while it loads goes the same way.
    Told gone;
    MediaBackend::Player *deleted = player(gone);
    deleted->setSource(shorter);
    delete deleted->object();
    EXPECT_GT(letGo(), 0);
    EXPECT_TRUE(TestEnv::waitUntil([] { return letGo() == 0; }, 20000)) << letGo() << " players are still held";
    EXPECT_FALSE(gone.statuses.contains(Status::loaded)) << "a deleted player tells nothing";
    EXPECT_TRUE(p->isPlaying());
}

} // namespace
