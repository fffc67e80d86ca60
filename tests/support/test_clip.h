#pragma once

#include <QString>

// Short MP4 clips for the tests, made by the GStreamer test source (gst-launch-1.0): MPEG-4
// video, no sound track, which the app's clip player decodes like a pack's own.
namespace TestClip {

// Writes a clip of `frames` frames at 30 frames a second to `path`, in one of the test source's
// patterns ("ball", "smpte", ...); "" when it worked, else what went wrong.
QString make(const QString &path, int frames = 30, int width = 64, int height = 48,
             const QString &pattern = QStringLiteral("ball"));

// The same as H.264 with true frame times (the MPEG-4 encoder here writes none, which leaves the
// clip without a length and stalls a streamed demuxer now and then).
QString makeTimed(const QString &path, int frames = 30, int width = 64, int height = 48);

} // namespace TestClip
