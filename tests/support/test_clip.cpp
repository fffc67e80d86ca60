/*
 * Generates small MP4 test videos by running GStreamer's command-line tool on a synthetic source.
 * make() and makeTimed() choose the encoder, and launch() builds the pipeline, runs it and checks
 * the result. An empty string means success; otherwise the text says what went wrong.
 */
#include "support/test_clip.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace TestClip {

namespace {

QString launch(const QString &path, const QStringList &encoder, int frames, int width, int height, const QString &pattern)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (tool.isEmpty())
        return QStringLiteral("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
    // The rate is fixed at 30 frames a second, so 60 frames make a clip of 2 seconds.
    QStringList args{QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=%1").arg(frames),
                     QStringLiteral("pattern=") + pattern, QStringLiteral("!"),
                     QStringLiteral("video/x-raw,width=%1,height=%2,framerate=30/1").arg(width).arg(height)};
    for (const QString &element : encoder)
        args << QStringLiteral("!") << element;
    args << QStringLiteral("!") << QStringLiteral("mp4mux") << QStringLiteral("!") << QStringLiteral("filesink")
         << QStringLiteral("location=") + path;
    QProcess process;
    // Merges stderr into the output, so the tool's error messages end up in the returned text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, args);
    // The wait fails if the tool cannot start or runs longer than 30 seconds.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("gst-launch-1.0 failed: ") + QString::fromLocal8Bit(process.readAll());
    // size() is 0 for a missing file as well as an empty one.
    if (QFile(path).size() <= 0)
        return QStringLiteral("gst-launch-1.0 wrote nothing to ") + path;
    return QString();
}

} // namespace

QString make(const QString &path, int frames, int width, int height, const QString &pattern)
{
    return launch(path, {QStringLiteral("avenc_mpeg4")}, frames, width, height, pattern);
}

QString makeTimed(const QString &path, int frames, int width, int height)
{
    return launch(path, {QStringLiteral("openh264enc"), QStringLiteral("h264parse")}, frames, width, height,
                  QStringLiteral("ball"));
}

} // namespace TestClip
