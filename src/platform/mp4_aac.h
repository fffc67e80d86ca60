#pragma once

#include <QString>

#include <optional>
#include <vector>

// The AAC track of an MPEG-4 file, and the same frames rewritten as an ADTS stream. The
// recorder's GStreamer backend writes AAC only inside MPEG-4, so ".aac" files are made from it.
namespace Mp4Aac {

struct Frame
{
    qint64 offset = 0;
    qint64 size = 0;
};

struct Track
{
    int objectType = 0;      // 2 = AAC LC
    int sampleRateIndex = 0; // into the MPEG-4 table (4 = 44100 Hz)
    int sampleRate = 0;
    int channels = 0;
    qint64 durationMs = 0;
    std::vector<Frame> frames;
};

// The first AAC track of the file; nullopt with `error` set when there is none or the file is
// not a complete, unfragmented MPEG-4 file.
std::optional<Track> read(const QString &path, QString *error);

// Writes the track of `mp4Path` as ADTS into `adtsPath`, which must not exist yet; on failure
// nothing is left at `adtsPath`.
bool writeAdts(const QString &mp4Path, const QString &adtsPath, QString *error);

} // namespace Mp4Aac
