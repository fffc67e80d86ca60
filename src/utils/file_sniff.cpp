/*
 * Detects a file's type from its bytes and answers with an extension, or nothing when no rule
 * matches. sniffFile reads the first 8192 bytes and hands them to _sniffHead, which tests
 * signatures in order and takes the first that matches. A zip gets a second look, because office
 * documents are zips too: _officeKind searches for the part names that tell them apart. Text has
 * no signature, so _looksLikeText is asked last, and only where the caller allows it.
 */
#include "utils/file_type_util.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

// What a file's bytes say it is. Kept apart from the rest so that it stays plain code (no
// coroutines), which the fuzz target builds on its own.
namespace FileTypeUtil {

namespace {

constexpr qint64 kHeadBytes = 8192;
// A zip lists its entry names in the directory at its end, so the tail is where an office part
// name is found even in a large file.
constexpr qint64 kTailBytes = 65536;

bool at(const QByteArray &head, qsizetype offset, QByteArrayView pattern)
{
    // The length test has to come first: sliced requires its range to lie inside the array, and a
    // short file may end before the pattern does.
    return offset + pattern.size() <= head.size() && QByteArrayView(head).sliced(offset, pattern.size()) == pattern;
}

// Little-endian, so 36 00 01 00 gives 0x00010036, which is 65590. The caller has to make sure that
// four bytes are there from the offset on.
quint32 le32(const QByteArray &head, qsizetype offset)
{
    const auto b = [&](qsizetype i) { return static_cast<quint32>(static_cast<quint8>(head.at(offset + i))); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

std::optional<QString> ftypKind(const QByteArray &head)
{
    // The major brand, in bytes 8 to 11; one that matches no case below counts as plain mp4.
    const QByteArray brand = head.mid(8, 4);
    if (brand.startsWith("M4A") || brand.startsWith("M4B"))
        return QStringLiteral("m4a");
    if (brand == "qt  ")
        return QStringLiteral("mov");
    static const QByteArray heif[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
    if (std::find(std::begin(heif), std::end(heif), brand) != std::end(heif))
        return QStringLiteral("heic");
    if (brand.startsWith("3gp") || brand.startsWith("3g2"))
        return QStringLiteral("3gp");
    if (brand.startsWith("M4V"))
        return QStringLiteral("m4v");
    return QStringLiteral("mp4");
}

} // namespace

std::optional<QString> sniffFile(const QString &filePath, bool allowText)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 length = file.size();
    if (length <= 0)
        return std::nullopt;
    const QByteArray head = file.read(std::min(length, kHeadBytes));
    if (head.isEmpty())
        return std::nullopt;
    const std::optional<QString> kind = _sniffHead(head, length);
    if (kind == QLatin1String("zip")) {
        // With 100000 bytes the tail starts at 34464; a file of up to 65536 bytes is read whole.
        const qint64 from = std::max<qint64>(length - kTailBytes, 0);
        QByteArray tail;
        if (file.seek(from))
            tail = file.read(length - from);
        if (std::optional<QString> office = _officeKind(tail))
            return office;
        if (std::optional<QString> office = _officeKind(head))
            return office;
        return kind;
    }
    if (kind)
        return kind;
    if (allowText && _looksLikeText(head, head.size() < length))
        return QStringLiteral("txt");
    return std::nullopt;
}

std::optional<QString> _sniffHead(const QByteArray &h, qint64 length)
{
    auto type = [](const char *ext) { return std::optional<QString>(QString::fromLatin1(ext)); };
    if (at(h, 0, "%PDF"))
        return type("pdf");
    if (at(h, 0, "\x89PNG"))
        return type("png");
    if (at(h, 0, "\xFF\xD8\xFF"))
        return type("jpg");
    if (at(h, 0, "GIF8"))
        return type("gif");
    // Two letters could open an ordinary text, so the size field at offset 2 must also equal the
    // file's length.
    if (at(h, 0, "BM") && h.size() >= 6 && static_cast<qint64>(le32(h, 2)) == length)
        return type("bmp");
    if (at(h, 0, "RIFF") && at(h, 8, "WAVE"))
        return type("wav");
    if (at(h, 0, "RIFF") && at(h, 8, "AVI "))
        return type("avi");
    if (at(h, 0, "RIFF") && at(h, 8, "WEBP"))
        return type("webp");
    if (at(h, 0, "{\\rtf"))
        return type("rtf");
    if (at(h, 0, "ID3"))
        return type("mp3");
    if (at(h, 0, "OggS"))
        return type("ogg");
    if (at(h, 0, "fLaC"))
        return type("flac");
    if (at(h, 0, "FORM") && (at(h, 8, "AIFF") || at(h, 8, "AIFC")))
        return type("aiff");
    if (at(h, 0, "#!AMR"))
        return type("amr");
    if (at(h, 4, "ftyp") && h.size() >= 12)
        return ftypKind(h);
    if (at(h, 0, "\x1A\x45\xDF\xA3"))
        return type(h.left(64).contains("webm") ? "webm" : "mkv");
    if (at(h, 0, "FLV"))
        return type("flv");
    if (at(h, 0, QByteArrayView("Rar!\x1A\x07", 6)))
        return type("rar");
    if (at(h, 0, QByteArrayView("7z\xBC\xAF\x27\x1C", 6)))
        return type("7z");
    if (at(h, 0, "PK\x03\x04"))
        return type("zip");
    if (h.size() >= 2 && static_cast<quint8>(h.at(0)) == 0xFF && (static_cast<quint8>(h.at(1)) & 0xE0) == 0xE0) {
        const quint8 b1 = static_cast<quint8>(h.at(1));
        // The layer bits: 0xFB shifted right once and masked gives 1, Layer III.
        if (((b1 >> 1) & 0x03) == 0x01)
            return type("mp3");
        // The mask skips the version and checksum bits, so 0xF1 and 0xF9 both give 0xF0, an ADTS
        // header with layer bits 00.
        if ((b1 & 0xF6) == 0xF0)
            return type("aac");
    }
    return std::nullopt;
}

std::optional<QString> _officeKind(const QByteArray &bytes)
{
    if (bytes.indexOf("word/document.xml") >= 0)
        return QStringLiteral("docx");
    if (bytes.indexOf("ppt/presentation.xml") >= 0)
        return QStringLiteral("pptx");
    if (bytes.indexOf("xl/workbook.xml") >= 0)
        return QStringLiteral("xlsx");
    return std::nullopt;
}

bool _looksLikeText(const QByteArray &head, bool truncated)
{
    if (head.contains('\0'))
        return false;
    auto strictUtf8 = [](QByteArrayView bytes) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Decoding happens as the result becomes a string, so this has to precede hasError; a
        // stateless decoder also counts a character cut off at the end as an error.
        const QString text = decoder(bytes);
        return !decoder.hasError();
    };
    if (strictUtf8(head))
        return true;
    if (!truncated)
        return false;
    // The 8192-byte limit may have cut the last character.
    for (qsizetype cut = 1; cut <= 3 && cut < head.size(); ++cut)
        if (strictUtf8(QByteArrayView(head).chopped(cut)))
            return true;
    return false;
}

} // namespace FileTypeUtil
