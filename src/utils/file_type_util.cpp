#include "utils/file_type_util.h"

#include "utils/ecma_regex.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace FileTypeUtil {

namespace {

constexpr qint64 kHeadBytes = 8192;
constexpr qint64 kTailBytes = 65536;

const std::pair<const char *, const char *> kMimeTable[] = {
    {"pdf", "application/pdf"}, {"mp3", "audio/mpeg"}, {"m4a", "audio/mp4"}, {"aac", "audio/aac"},
    {"wav", "audio/wav"}, {"flac", "audio/flac"}, {"ogg", "audio/ogg"}, {"oga", "audio/ogg"},
    {"opus", "audio/opus"}, {"wma", "audio/x-ms-wma"}, {"amr", "audio/amr"}, {"aiff", "audio/aiff"},
    {"aif", "audio/aiff"}, {"mp4", "video/mp4"}, {"mov", "video/quicktime"}, {"m4v", "video/x-m4v"},
    {"mkv", "video/x-matroska"}, {"avi", "video/x-msvideo"}, {"wmv", "video/x-ms-wmv"}, {"flv", "video/x-flv"},
    {"webm", "video/webm"}, {"3gp", "video/3gpp"}, {"mpg", "video/mpeg"}, {"mpeg", "video/mpeg"},
    {"vob", "video/mpeg"}, {"ts", "video/mp2t"}, {"m2ts", "video/mp2t"}, {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"gif", "image/gif"}, {"webp", "image/webp"},
    {"heic", "image/heic"}, {"bmp", "image/bmp"}, {"txt", "text/plain"}, {"md", "text/markdown"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"odt", "application/vnd.oasis.opendocument.text"}, {"rtf", "application/rtf"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"key", "application/vnd.apple.keynote"}, {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}, {"csv", "text/csv"},
    {"numbers", "application/vnd.apple.numbers"}, {"pages", "application/vnd.apple.pages"},
    {"zip", "application/zip"}, {"rar", "application/vnd.rar"}, {"7z", "application/x-7z-compressed"},
};

const std::pair<const char *, const char *> kMimeAliases[] = {
    {"audio/mp3", "mp3"}, {"audio/x-m4a", "m4a"}, {"audio/m4a", "m4a"}, {"audio/x-aac", "aac"},
    {"audio/x-wav", "wav"}, {"audio/wave", "wav"}, {"audio/vnd.wave", "wav"}, {"audio/x-flac", "flac"},
    {"audio/x-aiff", "aiff"}, {"audio/webm", "webm"}, {"image/jpg", "jpg"}, {"image/heif", "heic"},
    {"image/x-ms-bmp", "bmp"}, {"text/x-markdown", "md"}, {"text/rtf", "rtf"},
    {"application/x-zip-compressed", "zip"}, {"application/x-rar-compressed", "rar"}, {"application/x-rar", "rar"},
};

const char *const kKnown[] = {
    "pdf", "mp3", "m4a", "aac", "wav", "flac", "ogg", "oga", "opus", "wma", "amr", "aiff", "aif",
    "mp4", "mov", "m4v", "mkv", "avi", "wmv", "flv", "webm", "3gp", "mpg", "mpeg", "ts", "m2ts", "vob",
    "jpg", "jpeg", "png", "gif", "webp", "heic", "bmp", "txt", "md", "doc", "docx", "odt", "rtf",
    "ppt", "pptx", "key", "xls", "xlsx", "csv", "numbers", "pages", "zip", "rar", "7z",
};

const QHash<QString, QString> &mimeByExt()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> out;
        for (const auto &[ext, type] : kMimeTable)
            out.insert(QString::fromLatin1(ext), QString::fromLatin1(type));
        return out;
    }();
    return map;
}

// The first extension of each MIME type, walking the table in its order.
const QHash<QString, QString> &extByMime()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> out;
        for (const auto &[ext, type] : kMimeTable)
            if (!out.contains(QString::fromLatin1(type)))
                out.insert(QString::fromLatin1(type), QString::fromLatin1(ext));
        return out;
    }();
    return map;
}

bool at(const QByteArray &head, qsizetype offset, QByteArrayView pattern)
{
    return offset + pattern.size() <= head.size() && QByteArrayView(head).sliced(offset, pattern.size()) == pattern;
}

quint32 le32(const QByteArray &head, qsizetype offset)
{
    const auto b = [&](qsizetype i) { return static_cast<quint32>(static_cast<quint8>(head.at(offset + i))); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

QString lastSegment(const QString &path)
{
    return path.section(u'/', -1);
}

std::optional<QString> ftypKind(const QByteArray &head)
{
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

const QList<QString> &knownExtensions()
{
    static const QList<QString> list = [] {
        QList<QString> out;
        for (const char *ext : kKnown)
            out.append(QString::fromLatin1(ext));
        return out;
    }();
    return list;
}

bool isKnownExtension(const QString &ext)
{
    return knownExtensions().contains(ext);
}

const QList<std::pair<QString, QString>> &mimeTable()
{
    static const QList<std::pair<QString, QString>> list = [] {
        QList<std::pair<QString, QString>> out;
        for (const auto &[ext, type] : kMimeTable)
            out.append({QString::fromLatin1(ext), QString::fromLatin1(type)});
        return out;
    }();
    return list;
}

std::optional<QString> extOf(const QString &nameOrPath)
{
    const QString name = lastSegment(nameOrPath);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot + 1 >= name.size())
        return std::nullopt;
    return name.mid(dot + 1).toLower();
}

QString mimeForExt(const QString &ext)
{
    return mimeByExt().value(ext.toLower(), QStringLiteral("application/octet-stream"));
}

std::optional<QString> extForMime(const QString &mimeType)
{
    const QString type = mimeType.section(u';', 0, 0).trimmed().toLower();
    for (const auto &[alias, ext] : kMimeAliases)
        if (type == QLatin1String(alias))
            return QString::fromLatin1(ext);
    if (const auto it = extByMime().constFind(type); it != extByMime().constEnd())
        return *it;
    return std::nullopt;
}

bool sameFormat(const std::optional<QString> &a, const QString &b)
{
    if (!a)
        return false;
    if (*a == b)
        return true;
    static const QList<QStringList> groups = {
        {QStringLiteral("jpg"), QStringLiteral("jpeg")}, {QStringLiteral("mpg"), QStringLiteral("mpeg")},
        {QStringLiteral("aif"), QStringLiteral("aiff")}, {QStringLiteral("ogg"), QStringLiteral("oga")},
        {QStringLiteral("txt"), QStringLiteral("md")},
    };
    return std::any_of(groups.begin(), groups.end(), [&](const QStringList &g) { return g.contains(*a) && g.contains(b); });
}

QCoro::Task<QString> resolveUploadName(QString filePath, std::optional<QString> name)
{
    const QString uploadName = name ? *name : QFileInfo(filePath).fileName();
    const std::optional<QString> ext = extOf(uploadName);
    if (ext && isKnownExtension(*ext))
        co_return uploadName;
    // A numbered copy ("report.2") may still be plain text.
    static const QRegularExpression allDigits = EcmaRegex::compile(u"^\\d+$");
    const bool allowText = !ext || allDigits.match(*ext).hasMatch();
    const std::optional<QString> detected = co_await sniffExt(filePath, allowText);
    co_return detected ? uploadName + u'.' + *detected : uploadName;
}

QCoro::Task<std::optional<QString>> sniffExt(QString filePath, bool allowText)
{
    co_return sniffFile(filePath, allowText);
}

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
        if (((b1 >> 1) & 0x03) == 0x01)
            return type("mp3");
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

QString exportName(const QString &originalFilename, const QString &fileType, const QString &mimeType)
{
    const QString trimmed = lastSegment(originalFilename.trimmed());
    const QString base = trimmed.isEmpty() ? QStringLiteral("file") : sanitizeSegment(trimmed);
    const QString type = fileType.toLower();
    const std::optional<QString> ext = isKnownExtension(type) ? std::optional<QString>(type) : extForMime(mimeType);
    if (ext && !sameFormat(extOf(base), *ext))
        return base + u'.' + *ext;
    return base;
}

QString sanitizeSegment(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            c = u'_';
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("_");
    return out;
}

QString keepExtension(const QString &currentName, const QString &newName)
{
    const std::optional<QString> current = extOf(currentName);
    if (!current || !isKnownExtension(*current))
        return newName;
    QString base = newName;
    if (const std::optional<QString> typed = extOf(newName); typed && isKnownExtension(*typed))
        base.chop(typed->size() + 1);
    // The extension exactly as the current name writes it.
    return base + currentName.right(current->size() + 1);
}

} // namespace FileTypeUtil
