/*
 * Turns file names, extensions and MIME types into one another and builds names from them. The
 * constant tables at the top are the source: small accessors build Qt containers from them on
 * first use and keep them for the life of the process. exportName and keepExtension rest on these
 * lookups and compare extensions in the lower case that extOf returns. exportName also makes its
 * base fit for a local path through sanitizeSegment.
 */
#include "utils/file_type_util.h"


#include <QFile>
#include <QHash>

#include <algorithm>

namespace FileTypeUtil {

namespace {

// Row order counts: when several extensions share a type, extByMime keeps the first, so video/mpeg
// leads back to mpg and image/jpeg to jpg. Moving rows can change what extForMime answers.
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

// Written in lower case, since extForMime lowers its input before comparing.
const std::pair<const char *, const char *> kMimeAliases[] = {
    {"audio/mp3", "mp3"}, {"audio/x-m4a", "m4a"}, {"audio/m4a", "m4a"}, {"audio/x-aac", "aac"},
    {"audio/x-wav", "wav"}, {"audio/wave", "wav"}, {"audio/vnd.wave", "wav"}, {"audio/x-flac", "flac"},
    {"audio/x-aiff", "aiff"}, {"audio/webm", "webm"}, {"image/jpg", "jpg"}, {"image/heif", "heic"},
    {"image/x-ms-bmp", "bmp"}, {"text/x-markdown", "md"}, {"text/rtf", "rtf"},
    {"application/x-zip-compressed", "zip"}, {"application/x-rar-compressed", "rar"}, {"application/x-rar", "rar"},
};

// Separate from the MIME table, so a new extension has to be entered in both: isKnownExtension
// looks here, mimeForExt there.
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

QString lastSegment(const QString &path)
{
    // Only "/" separates; a path that ends in one gives an empty name.
    return path.section(u'/', -1);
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

// Compares case-sensitively with a lower-case list, so the caller lowers the text first.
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
    // Covers no dot (-1), a leading dot and a trailing one: ".profile" and "notes." have no
    // extension, while "a.tar.gz" gives "gz".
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
    // "Audio/MPEG; rate=44100" becomes "audio/mpeg", which the table maps to mp3.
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
    // Both have to be in the same group: jpeg matches jpg, but not mpeg.
    return std::any_of(groups.begin(), groups.end(), [&](const QStringList &g) { return g.contains(*a) && g.contains(b); });
}

QString exportName(const QString &originalFilename, const QString &fileType, const QString &mimeType)
{
    // Directories are dropped before sanitizing, which would otherwise turn their slashes into
    // underscores and keep them in the name.
    const QString trimmed = lastSegment(originalFilename.trimmed());
    const QString base = trimmed.isEmpty() ? QStringLiteral("file") : sanitizeSegment(trimmed);
    const QString type = fileType.toLower();
    // A known file type wins over the MIME type; with neither recognized, no extension is added.
    const std::optional<QString> ext = isKnownExtension(type) ? std::optional<QString>(type) : extForMime(mimeType);
    // The extension is added, not swapped: "talk.wav" of type mp3 becomes "talk.wav.mp3", while
    // "photo.jpeg" of type jpg stays unchanged.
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
    // Tested after the replacement, on the whole text: ".." alone would mean the parent directory,
    // while "../x" has already become ".._x", a plain name.
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("_");
    return out;
}

QString keepExtension(const QString &currentName, const QString &newName)
{
    const std::optional<QString> current = extOf(currentName);
    // Without a known extension to keep, the new name is taken as typed.
    if (!current || !isKnownExtension(*current))
        return newName;
    QString base = newName;
    // Only a known typed extension is cut, with its dot: "Talk.MP3" renamed to "intro.wav" gives
    // "intro.MP3", and to "v1.2" gives "v1.2.MP3".
    if (const std::optional<QString> typed = extOf(newName); typed && isKnownExtension(*typed))
        base.chop(typed->size() + 1);
    // The extension exactly as the current name writes it.
    return base + currentName.right(current->size() + 1);
}

} // namespace FileTypeUtil
