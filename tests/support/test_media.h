#pragma once

#include "models/cloud_file.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// Small media for the player tests: a WAV made here, a video with sound made by the GStreamer
// test sources (gst-launch-1.0), and cloud files whose copy lies in the cache.
namespace TestMedia {

// A mono 16-bit sine tone of `ms` milliseconds.
QByteArray wav(int ms, int rate = 8000, int hertz = 440);
// A Matroska video of `ms` milliseconds (Theora at 15 frames a second, Vorbis sound) at
// `path`; "" when it worked, else what went wrong. (The test source's MPEG-4 encoder writes
// frames without times here, so an MP4 of it has no true length: TestClip makes those.)
QString makeVideo(const QString &path, int ms = 1000);
// A cloud file named `name` whose content is `content`, both on the server's side (the
// caller serves it) and, with `cached`, as the cache's copy.
CloudFile file(const QString &ugid, const QString &name, const QByteArray &content = {}, bool cached = false);
// The Qt Multimedia players among `root`'s descendants. They live in the media module, which the
// tests do not link: they are known by their class's name.
QList<QObject *> qtPlayersUnder(const QObject *root);

} // namespace TestMedia
