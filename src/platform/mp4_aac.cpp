/*
 * Reads the AAC track of an MPEG-4 file and rewrites its frames as an ADTS stream. read walks the
 * file's top-level boxes, loads the moov box into memory and goes down from there to the sample
 * tables, from which it works out the offset and size of each frame. writeAdts uses that list to
 * copy frame after frame out of the file, each behind a seven-byte header. The parsing helpers
 * answer false or nothing for data they cannot use, and the two public functions turn that into an
 * error text.
 */
#include "platform/mp4_aac.h"

#include <QFile>

#include <array>

namespace Mp4Aac {

namespace {

constexpr std::array<int, 13> kSampleRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                              22050, 16000, 12000, 11025, 8000, 7350};
// The moov box of a 15-minute recording is a few hundred kilobytes.
constexpr qint64 kMaxMoovBytes = 64LL * 1024 * 1024;
// ADTS frame_length has 13 bits and counts the 7-byte header.
constexpr qint64 kMaxAdtsPayload = (1 << 13) - 1 - 7;

// Bounds-checked big-endian reads over one box's bytes; a read past the end sets `bad`.
struct Reader
{
    const QByteArray &data;
    qint64 pos = 0;
    qint64 end = 0;
    bool bad = false;

    quint64 take(int bytes)
    {
        // Once set, bad stays set and later reads give 0, so a caller may read several fields and
        // check once at the end.
        if (bad || pos + bytes > end) {
            bad = true;
            return 0;
        }
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint8(data[pos + i]);
        pos += bytes;
        return v;
    }
    void skip(qint64 bytes)
    {
        if (bad || bytes < 0 || pos + bytes > end)
            bad = true;
        else
            pos += bytes;
    }
};

struct Box
{
    QByteArray type;
    qint64 body = 0; // offset of the contents
    qint64 end = 0;
};

// The boxes directly inside [from, to) of `data`.
std::vector<Box> children(const QByteArray &data, qint64 from, qint64 to)
{
    std::vector<Box> boxes;
    qint64 pos = from;
    while (pos + 8 <= to) {
        Reader r{data, pos, to};
        qint64 size = qint64(r.take(4));
        const QByteArray type = data.mid(pos + 4, 4);
        r.skip(4);
        if (size == 1)
            size = qint64(r.take(8));
        else if (size == 0)
            size = to - pos;
        // A box must at least cover its own header, which also makes the loop move forward, and
        // must not reach past its parent. Boxes found before a broken one are kept.
        if (r.bad || size < r.pos - pos || pos + size > to)
            break;
        boxes.push_back({type, r.pos, pos + size});
        pos += size;
    }
    return boxes;
}

// A copy, so a list made on the spot may go.
std::optional<Box> find(const std::vector<Box> &boxes, const char *type)
{
    for (const Box &b : boxes)
        if (b.type == type)
            return b;
    return std::nullopt;
}

// An MPEG-4 descriptor's length: up to four bytes of seven bits each.
qint64 descriptorLength(Reader &r)
{
    qint64 length = 0;
    // The high bit says that another byte follows: 0x81 0x00 gives 1, then 1 * 128 + 0 = 128. When
    // the data runs out, the zero byte ends the loop and r.bad tells the caller.
    for (int i = 0; i < 4; ++i) {
        const auto b = r.take(1);
        length = (length << 7) | (b & 0x7f);
        if (!(b & 0x80))
            break;
    }
    return length;
}

// The AudioSpecificConfig inside an esds box; false when it is not MPEG-4 audio.
bool readEsds(const QByteArray &data, const Box &esds, Track &track)
{
    Reader r{data, esds.body + 4, esds.end}; // version and flags
    if (r.take(1) != 0x03)
        return false;
    descriptorLength(r);
    r.skip(2); // ES_ID
    const auto flags = r.take(1);
    // Each flag announces an optional field, which has to be skipped for the next tag to be found;
    // the 0x40 one begins with its own length.
    if (flags & 0x80)
        r.skip(2);
    if (flags & 0x40)
        r.skip(qint64(r.take(1)));
    if (flags & 0x20)
        r.skip(2);
    if (r.take(1) != 0x04)
        return false;
    descriptorLength(r);
    const auto objectTypeIndication = r.take(1);
    r.skip(12); // stream type, buffer size, bit rates
    if (r.take(1) != 0x05)
        return false;
    descriptorLength(r);
    // Five bits of object type, four of rate index, four of channels: 0x1210 gives 2 (AAC LC), 4
    // (44100 Hz) and 2 channels.
    const auto config = r.take(2);
    if (r.bad || objectTypeIndication != 0x40)
        return false;
    track.objectType = int(config >> 11);
    track.sampleRateIndex = int((config >> 7) & 0x0f);
    track.channels = int((config >> 3) & 0x0f);
    // Four bits reach 15 but the table ends at 12, so indexes 13 to 15 are refused before the
    // lookup.
    if (track.sampleRateIndex >= int(kSampleRates.size()))
        return false;
    track.sampleRate = kSampleRates[size_t(track.sampleRateIndex)];
    return true;
}

// The mp4a entry of an stsd box, with its esds.
bool readSampleEntry(const QByteArray &data, const Box &stsd, Track &track)
{
    Reader r{data, stsd.body, stsd.end};
    r.skip(8); // version, flags, entry count
    if (r.bad)
        return false;
    const auto entries = children(data, r.pos, stsd.end);
    const std::optional<Box> mp4a = find(entries, "mp4a");
    if (!mp4a)
        return false;
    Reader e{data, mp4a->body, mp4a->end};
    e.skip(8); // reserved, data reference index
    // The version tells how many more bytes stand before the child boxes, where esds is looked
    // for.
    const auto version = e.take(2);
    e.skip(18);
    if (version == 1)
        e.skip(16);
    else if (version == 2)
        e.skip(36);
    if (e.bad)
        return false;
    const std::optional<Box> esds = find(children(data, e.pos, mp4a->end), "esds");
    return esds && readEsds(data, *esds, track);
}

// Each frame's place in the file from the sample tables.
bool readFrames(const QByteArray &data, const std::vector<Box> &stbl, Track &track)
{
    const std::optional<Box> stsz = find(stbl, "stsz");
    const std::optional<Box> stsc = find(stbl, "stsc");
    const std::optional<Box> stco = find(stbl, "stco");
    const std::optional<Box> co64 = find(stbl, "co64");
    if (!stsz || !stsc || (!stco && !co64))
        return false;

    Reader sizes{data, stsz->body + 4, stsz->end};
    const qint64 fixedSize = qint64(sizes.take(4));
    const qint64 count = qint64(sizes.take(4));
    // Far above 15 minutes of AAC (43 frames a second); a larger count is a damaged table.
    constexpr qint64 kMaxFrames = 10'000'000;
    // Checked before memory is reserved: with no fixed size, the table must hold four bytes for
    // each frame it claims.
    if (sizes.bad || count > kMaxFrames || (fixedSize == 0 && count * 4 > sizes.end - sizes.pos))
        return false;

    // Both kinds list where chunks begin; the 64-bit one wins when both are there.
    const std::optional<Box> chunkBox = co64 ? co64 : stco;
    const int offsetBytes = co64 ? 8 : 4;
    Reader chunks{data, chunkBox->body + 4, chunkBox->end};
    const qint64 chunkCount = qint64(chunks.take(4));
    if (chunks.bad || chunkCount * offsetBytes > chunks.end - chunks.pos)
        return false;
    std::vector<qint64> chunkOffsets;
    chunkOffsets.reserve(size_t(chunkCount));
    for (qint64 i = 0; i < chunkCount; ++i)
        chunkOffsets.push_back(qint64(chunks.take(offsetBytes)));

    Reader runs{data, stsc->body + 4, stsc->end};
    const qint64 runCount = qint64(runs.take(4));
    if (runs.bad || runCount * 12 > runs.end - runs.pos)
        return false;
    struct Run
    {
        qint64 firstChunk;
        qint64 samplesPerChunk;
    };
    std::vector<Run> runList;
    for (qint64 i = 0; i < runCount; ++i) {
        const qint64 first = qint64(runs.take(4));
        const qint64 perChunk = qint64(runs.take(4));
        runs.skip(4);
        runList.push_back({first, perChunk});
    }

    track.frames.clear();
    track.frames.reserve(size_t(count));
    qint64 sample = 0;
    // A run goes from its first chunk up to the one before the next run's, the last run up to the
    // final chunk. With four chunks, ten frames and the runs (1, 3) and (3, 2), chunks 1 and 2
    // hold three frames each and chunks 3 and 4 two each.
    for (size_t run = 0; run < runList.size() && sample < count; ++run) {
        const qint64 first = runList[run].firstChunk;
        const qint64 last = run + 1 < runList.size() ? runList[run + 1].firstChunk - 1 : chunkCount;
        // Chunks count from 1; these bounds keep chunk - 1 inside chunkOffsets.
        if (first < 1 || last > chunkCount)
            return false;
        for (qint64 chunk = first; chunk <= last && sample < count; ++chunk) {
            qint64 offset = chunkOffsets[size_t(chunk - 1)];
            for (qint64 i = 0; i < runList[run].samplesPerChunk && sample < count; ++i, ++sample) {
                // Sizes run on through the chunks in one sequence, while the offset starts anew
                // with each chunk, whose frames lie back to back.
                const qint64 size = fixedSize ? fixedSize : qint64(sizes.take(4));
                track.frames.push_back({offset, size});
                offset += size;
            }
        }
    }
    // Runs that place fewer frames than the size table counts make the track unusable; runs that
    // could hold more are cut off at count.
    return !sizes.bad && sample == count;
}

bool readTrack(const QByteArray &data, const Box &trak, Track &track)
{
    const std::optional<Box> mdia = find(children(data, trak.body, trak.end), "mdia");
    if (!mdia)
        return false;
    const auto mdiaBoxes = children(data, mdia->body, mdia->end);
    const std::optional<Box> mdhd = find(mdiaBoxes, "mdhd");
    const std::optional<Box> minf = find(mdiaBoxes, "minf");
    if (!mdhd || !minf)
        return false;
    Reader header{data, mdhd->body, mdhd->end};
    const auto version = header.take(1);
    // Past the flags and the creation and change times, which take eight bytes each in version 1
    // and four otherwise.
    header.skip(3 + (version == 1 ? 16 : 8));
    const qint64 timescale = qint64(header.take(4));
    const qint64 duration = qint64(header.take(version == 1 ? 8 : 4));
    if (header.bad || timescale <= 0)
        return false;
    // 441000 units at 44100 a second give 10000 ms.
    track.durationMs = duration * 1000 / timescale;

    const std::optional<Box> stbl = find(children(data, minf->body, minf->end), "stbl");
    if (!stbl)
        return false;
    const auto stblBoxes = children(data, stbl->body, stbl->end);
    const std::optional<Box> stsd = find(stblBoxes, "stsd");
    return stsd && readSampleEntry(data, *stsd, track) && readFrames(data, stblBoxes, track);
}

} // namespace

std::optional<Track> read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Only the moov box is read whole; the frames stay on disk.
    QByteArray moov;
    qint64 pos = 0;
    const qint64 fileSize = file.size();
    while (pos + 8 <= fileSize && moov.isEmpty()) {
        file.seek(pos);
        QByteArray head = file.read(16);
        Reader r{head, 0, head.size()};
        qint64 size = qint64(r.take(4));
        const QByteArray type = head.mid(4, 4);
        r.skip(4);
        if (size == 1)
            size = qint64(r.take(8));
        else if (size == 0)
            size = fileSize - pos;
        // The reader began at 0, so r.pos is the header's length. A box that claims more than the
        // file holds, as in a recording cut short, ends the search.
        if (r.bad || size < r.pos || pos + size > fileSize)
            break;
        if (type == "moov") {
            if (size > kMaxMoovBytes)
                break;
            file.seek(pos);
            moov = file.read(size);
        } else if (type == "moof") {
            *error = QStringLiteral("fragmented MPEG-4 is not read");
            return std::nullopt;
        }
        pos += size;
    }
    if (moov.isEmpty()) {
        *error = QStringLiteral("no complete MPEG-4 index in %1").arg(path);
        return std::nullopt;
    }
    for (const Box &trak : children(moov, 8, moov.size())) {
        if (trak.type != "trak")
            continue;
        // Made anew for each trak, so nothing a refused track left behind reaches the next.
        Track track;
        if (readTrack(moov, trak, track)) {
            // The tables are only the file's word, so each place is checked against its size; one
            // bad frame fails the whole read, and later tracks are not tried.
            for (const Frame &f : track.frames) {
                if (f.offset < 0 || f.size <= 0 || f.offset + f.size > fileSize) {
                    *error = QStringLiteral("a frame lies outside %1").arg(path);
                    return std::nullopt;
                }
            }
            return track;
        }
    }
    *error = QStringLiteral("no AAC track in %1").arg(path);
    return std::nullopt;
}

bool writeAdts(const QString &mp4Path, const QString &adtsPath, QString *error)
{
    const std::optional<Track> track = read(mp4Path, error);
    if (!track)
        return false;
    // The header has two bits for the object type less one and three for the channels, hence 1 to
    // 4 and 1 to 7.
    if (track->objectType < 1 || track->objectType > 4 || track->channels < 1 || track->channels > 7) {
        *error = QStringLiteral("AAC object type %1 with %2 channels has no ADTS form")
                     .arg(track->objectType)
                     .arg(track->channels);
        return false;
    }
    QFile in(mp4Path);
    QFile out(adtsPath);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(mp4Path, in.errorString());
        return false;
    }
    // NewOnly refuses a file that exists, and this return leaves it untouched.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = QStringLiteral("cannot create %1: %2").arg(adtsPath, out.errorString());
        return false;
    }
    // As private as the MPEG-4 file the recorder reserved.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Used only once out has been created by this call, so the file it removes is its own.
    auto fail = [&](const QString &why) {
        *error = why;
        out.close();
        out.remove();
        return false;
    };
    const quint8 profile = quint8(track->objectType - 1);
    const quint8 rate = quint8(track->sampleRateIndex);
    const quint8 channels = quint8(track->channels);
    for (const Frame &frame : track->frames) {
        // The limit is 8191 - 7 = 8184 bytes; a larger frame would overflow the header's length
        // field.
        if (frame.size > kMaxAdtsPayload)
            return fail(QStringLiteral("an AAC frame of %1 bytes does not fit ADTS").arg(frame.size));
        in.seek(frame.offset);
        const QByteArray payload = in.read(frame.size);
        if (payload.size() != frame.size)
            return fail(QStringLiteral("%1 ends inside a frame").arg(mp4Path));
        // A stereo AAC LC frame of 363 bytes at 44100 Hz has length 370, which puts 0x50, 0x80,
        // 0x2e and 0x5f in the third to sixth header bytes.
        const qint64 length = frame.size + 7;
        // Sync word, MPEG-4, no CRC; then profile, rate, channels, length, buffer fullness VBR.
        const char header[7] = {
            char(0xff),
            char(0xf1),
            char((profile << 6) | (rate << 2) | (channels >> 2)),
            char(((channels & 3) << 6) | (length >> 11)),
            char((length >> 3) & 0xff),
            char(((length & 7) << 5) | 0x1f),
            char(0xfc),
        };
        if (out.write(header, 7) != 7 || out.write(payload) != payload.size())
            return fail(QStringLiteral("cannot write %1: %2").arg(adtsPath, out.errorString()));
    }
    // Writes are buffered, so a full disk may show only here.
    if (!out.flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(adtsPath, out.errorString()));
    out.close();
    return true;
}

} // namespace Mp4Aac
