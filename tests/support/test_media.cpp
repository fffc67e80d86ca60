/*
 * Builds media in memory or on disk for the player tests. The tone is computed sample by sample
 * and wrapped in a hand-written RIFF header, while the video comes from an external process whose
 * output becomes the error text. Cloud files are plain records whose cached copy is placed under
 * the name the cache service itself computes.
 */
#include "support/test_media.h"

#include "features/cloud_files/cloud_file_cache_service.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace TestMedia {

QByteArray wav(int ms, int rate, int hertz)
{
    // The product is taken in 64 bits, since 8000 Hz times 300000 ms already exceeds a 32-bit int.
    // One second at 8000 Hz gives 8000 samples, or 16000 bytes.
    const qint32 samples = qint32(qint64(rate) * ms / 1000);
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (qint32 i = 0; i < samples; ++i) {
        // The peak of 8000 is about a quarter of the 16-bit range, so the cast cannot overflow.
        const auto value = qint16(8000 * std::sin(2 * std::numbers::pi * hertz * i / rate));
        qToLittleEndian(value, data.data() + 2 * i);
    }
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36. With 16000 bytes of samples it is 16036.
    u32(quint32(36 + data.size()));
    out.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(quint32(rate));
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // mono 16-bit and must change together.
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    out.append("data");
    u32(quint32(data.size()));
    out.append(data);
    return out;
}

QString makeVideo(const QString &path, int ms)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (tool.isEmpty())
        return QStringLiteral("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
    // A very short clip still gets one frame: 50 ms gives 50 * 15 / 1000 = 0, raised to 1.
    const int frames = std::max(1, ms * 15 / 1000);
    // Sound comes in whole buffers of 1024 samples, rounded down: 1000 ms gives 21 buffers, about
    // 975 ms.
    const int audioBuffers = std::max(1, int(qint64(ms) * 22050 / 1000 / 1024));
    const QString pipeline = QStringLiteral(
        "videotestsrc num-buffers=%1 pattern=ball ! video/x-raw,format=I420,width=96,height=64,framerate=15/1 ! theoraenc ! "
        "queue ! mux. audiotestsrc num-buffers=%2 samplesperbuffer=1024 freq=330 ! audio/x-raw,rate=22050,channels=1 ! "
        "audioconvert ! vorbisenc ! queue ! mux. matroskamux name=mux ! filesink")
                                 .arg(frames)
                                 .arg(audioBuffers);
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-e")};
    arguments += pipeline.split(u' ', Qt::SkipEmptyParts);
    // Added after the split so that a path with spaces stays one argument; it must come last, as
    // it belongs to the filesink that ends the pipeline.
    arguments += QStringLiteral("location=") + path;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("gst-launch-1.0 failed: ") + QString::fromLocal8Bit(process.readAll());
    if (QFile(path).size() <= 0)
        return QStringLiteral("gst-launch-1.0 wrote nothing to ") + path;
    return QString();
}

CloudFile file(const QString &ugid, const QString &name, const QByteArray &content, bool cached)
{
    CloudFile f;
    f.fileUgid = ugid;
    f.originalFilename = name;
    // The text after the last dot, in lower case: "Notes.v2.PDF" gives "pdf". A name without a dot
    // gives the whole name.
    f.fileType = name.section(u'.', -1).toLower();
    f.fileSizeBytes = content.size();
    f.source = QStringLiteral("cloud");
    if (cached) {
        // The key is computed from the record, so its fields are filled in before this point.
        QFile copy(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(f)));
        if (copy.open(QIODevice::WriteOnly))
            copy.write(content);
    }
    return f;
}

QList<QObject *> qtPlayersUnder(const QObject *root)
{
    QList<QObject *> players;
    for (QObject *object : root->findChildren<QObject *>())
        if (object->inherits("QMediaPlayer"))
            players << object;
    return players;
}

} // namespace TestMedia
