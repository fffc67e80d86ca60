#include "support/test_clip.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace TestClip {

QString make(const QString &path, int frames, int width, int height, const QString &pattern)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (tool.isEmpty())
        return QStringLiteral("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=%1").arg(frames),
                         QStringLiteral("pattern=") + pattern, QStringLiteral("!"),
                         QStringLiteral("video/x-raw,width=%1,height=%2,framerate=30/1").arg(width).arg(height),
                         QStringLiteral("!"), QStringLiteral("avenc_mpeg4"), QStringLiteral("!"), QStringLiteral("mp4mux"),
                         QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + path});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("gst-launch-1.0 failed: ") + QString::fromLocal8Bit(process.readAll());
    if (QFile(path).size() <= 0)
        return QStringLiteral("gst-launch-1.0 wrote nothing to ") + path;
    return QString();
}

} // namespace TestClip
