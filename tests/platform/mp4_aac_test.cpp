// The AAC track read out of an MPEG-4 file and rewritten as ADTS: each frame is found through
// the chunk tables (chunks apart from each other, runs of chunks, 32- and 64-bit offsets) and
// framed with a header that names its length; a damaged or non-AAC file gives no file at all.
#include "platform/mp4_aac.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes the lowest bytes of a value, the most significant first, as MPEG-4 stores its numbers:
// be(0x1234, 3) gives 00 12 34. A value too large for the width loses its upper bytes without a
// word.
QByteArray be(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// The size field counts its own four bytes and the four of the type, so a body of 4 bytes gives a
// box of size 12. The type must be four characters long, as exactly four are read from it.
QByteArray box(const char *type, const QByteArray &body)
{
    return be(quint64(body.size() + 8), 4) + QByteArray(type, 4) + body;
}

// A box whose body starts with a version and flags, all zero here. Version 0 is what makes the
// time fields of mdhd four bytes wide.
QByteArray fullBox(const char *type, const QByteArray &body)
{
    return box(type, be(0, 4) + body);
}

struct Fixture
{
    bool wideOffsets = false;
    int objectTypeIndication = 0x40; // MPEG-4 audio
    // With bytes between the chunks, a reader that took the frames as one unbroken run would copy
    // junk into the output; only the chunk offsets lead to the right places.
    QByteArray garbageBetweenChunks = QByteArrayLiteral("junk");
};

// Five frames of distinct sizes in three chunks (2 + 2 + 1, as two stsc runs) with bytes
// between the chunks, then the index.
const std::vector<QByteArray> kFrames = {QByteArray(3, 'a'), QByteArray(5, 'b'), QByteArray(7, 'c'),
                                         QByteArray(9, 'd'), QByteArray(11, 'e')};

// The media comes before the index, so each chunk's offset in the file is known by the time the
// index is built. Anything added before mdat has to be counted in mdatBody, or every offset is
// wrong.
QByteArray makeMp4(const Fixture &f)
{
    const QByteArray ftyp = box("ftyp", QByteArrayLiteral("M4A ") + be(0, 4) + QByteArrayLiteral("isom"));
    QByteArray media;
    std::vector<qint64> chunkOffsets;
    // Offsets count from the start of the file. ftyp takes 20 bytes and the mdat header 8, so the
    // body starts at 28; with 4 bytes of junk before each chunk, the chunks start at 32, 44 and
    // 64.
    const qint64 mdatBody = ftyp.size() + 8;
    const std::vector<std::vector<int>> chunks = {{0, 1}, {2, 3}, {4}};
    for (const auto &chunk : chunks) {
        media += f.garbageBetweenChunks;
        chunkOffsets.push_back(mdatBody + media.size());
        for (int frame : chunk)
            media += kFrames[size_t(frame)];
    }
    const QByteArray mdat = box("mdat", media);

    // The descriptor lengths are written by hand: 0x11 counts the 17 bytes up to the end of the 05
    // group, and 0x19 the 25 bytes up to the end of the whole. A field added inside must be
    // counted in both.
    const QByteArray esds = fullBox(
        "esds", QByteArray("\x03\x19", 2) + be(1, 2) + be(0, 1) + QByteArray("\x04\x11", 2)
                    + be(quint64(f.objectTypeIndication), 1) + be(0x15, 1) + be(0, 3) + be(128000, 4) + be(128000, 4)
                    + QByteArray("\x05\x02\x12\x10", 4) + QByteArray("\x06\x01\x02", 3));
    // The sample rate is a 16.16 fixed-point number. The shift needs the unsigned literal, as
    // 44100 << 16 does not fit a signed 32-bit int.
    const QByteArray mp4a = box("mp4a", be(0, 6) + be(1, 2) + be(0, 8) + be(2, 2) + be(16, 2) + be(0, 4)
                                            + be(44100u << 16, 4) + esds);
    const QByteArray stsd = fullBox("stsd", be(1, 4) + mp4a);
    // The leading zero says that the frames have no common size, so a size for each one follows
    // the count.
    QByteArray sizes = be(0, 4) + be(kFrames.size(), 4);
    for (const QByteArray &frame : kFrames)
        sizes += be(quint64(frame.size()), 4);
    const QByteArray stsz = fullBox("stsz", sizes);
    // Two runs, each a first chunk, its frames per chunk and a description index: from chunk 1 two
    // frames, from chunk 3 one. Chunk 2 has no entry of its own and belongs to the first run.
    const QByteArray stsc = fullBox("stsc", be(2, 4) + be(1, 4) + be(2, 4) + be(1, 4) + be(3, 4) + be(1, 4) + be(1, 4));
    QByteArray offsets = be(chunkOffsets.size(), 4);
    for (qint64 o : chunkOffsets)
        offsets += be(quint64(o), f.wideOffsets ? 8 : 4);
    const QByteArray stco = fullBox(f.wideOffsets ? "co64" : "stco", offsets);
    const QByteArray stbl = box("stbl", stsd + stsz + stsc + stco);
    // 5 frames of 1024 samples at 44100 Hz.
    const QByteArray mdhd = fullBox("mdhd", be(0, 4) + be(0, 4) + be(44100, 4) + be(5 * 1024, 4) + be(0, 4));
    const QByteArray trak = box("trak", box("mdia", mdhd + box("minf", stbl)));
    return ftyp + mdat + box("moov", trak);
}

class Mp4AacTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath("in.m4a");
        QFile file(path);
        // The cases of a test reuse this one path, so what the last case wrote has to go. The file
        // is closed on return, which puts the bytes on disk before the reader opens it.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(Mp4AacTest, EveryFrameBecomesOneAdtsFrameInOrder)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "co64" : "stco");
        Fixture f;
        f.wideOffsets = wide;
        const QString in = write(makeMp4(f));
        const QString out = m_dir.filePath(wide ? "wide.aac" : "narrow.aac");
        QString error;

        const auto track = Mp4Aac::read(in, &error);
        ASSERT_TRUE(track) << error.toStdString();
        EXPECT_EQ(track->sampleRate, 44100);
        EXPECT_EQ(track->channels, 2);
        // 5120 samples at 44100 Hz last 116.1 ms, given in whole milliseconds.
        EXPECT_EQ(track->durationMs, 116);
        ASSERT_TRUE(Mp4Aac::writeAdts(in, out, &error)) << error.toStdString();

        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray adts = file.readAll();
        qint64 pos = 0;
        for (const QByteArray &frame : kFrames) {
            // Stops the test before a header would be read past the end of the output.
            ASSERT_LE(pos + 7, adts.size());
            const auto h = reinterpret_cast<const quint8 *>(adts.constData() + pos);
            EXPECT_EQ(h[0], 0xff);
            EXPECT_EQ(h[1], 0xf1) << "MPEG-4, no CRC";
            EXPECT_EQ(h[2] >> 6, 1) << "AAC LC";
            EXPECT_EQ((h[2] >> 2) & 0x0f, 4) << "44100 Hz";
            EXPECT_EQ(((h[2] & 1) << 2) | (h[3] >> 6), 2) << "stereo";
            // The 13-bit length is spread over three bytes and counts the 7 of the header. The
            // first frame of 3 bytes gives 10: nothing from h[3], 1 << 3 from h[4] and 2 from
            // h[5].
            const int length = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5);
            EXPECT_EQ(length, frame.size() + 7);
            EXPECT_EQ(adts.mid(pos + 7, frame.size()), frame);
            pos += length;
        }
        // Nothing may follow the last frame: 35 bytes of audio and five headers make 70.
        EXPECT_EQ(pos, adts.size());
    }
}

TEST_F(Mp4AacTest, UnreadableFilesLeaveNoAdtsFile)
{
    Fixture mp3;
    mp3.objectTypeIndication = 0x6b;
    // The index is the last box, so cutting 10 bytes damages only the index. The cut for the
    // second case goes 4 bytes before the type, where the box's size field starts, so that file
    // ends cleanly after the media.
    const QByteArray whole = makeMp4(Fixture{});
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"index cut off", whole.left(whole.size() - 10)},
        {"no index", whole.left(whole.indexOf("moov") - 4)},
        {"MP3 track", makeMp4(mp3)},
        {"not MPEG-4", QByteArray(64, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = write(c.bytes);
        const QString out = m_dir.filePath("out.aac");
        QString error;
        EXPECT_FALSE(Mp4Aac::read(in, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(Mp4Aac::writeAdts(in, out, &error));
        // The same output path serves all cases, so a file left by one would also fail those after
        // it.
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(Mp4AacTest, AnExistingTargetIsNotOverwritten)
{
    const QString in = write(makeMp4(Fixture{}));
    const QString out = m_dir.filePath("taken.aac");
    QFile taken(out);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    QString error;

    EXPECT_FALSE(Mp4Aac::writeAdts(in, out, &error));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "mine");
}

} // namespace
