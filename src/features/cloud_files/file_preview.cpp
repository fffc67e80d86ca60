/*
 * Sorts a cloud file into a way of showing it and fetches what that way needs. A text is tried
 * from the local cache first and from the server after that, while opening a file outside the app
 * means downloading a copy and passing it to the desktop. The functions keep no state between
 * calls.
 */
#include "features/cloud_files/file_preview.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "platform/url_opener.h"
#include "utils/byte_size_text.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

namespace FilePreview {

namespace {

const QString kTag = QStringLiteral("[FilePreview] ");

// An empty file gives an empty string, not none, so loadText accepts it as text and does not ask
// the server.
std::optional<QString> readUtf8(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFile::NoError)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts only when its result becomes a QString, so hasError means something
    // only after this assignment. A byte such as 0xFF sets it, and loadText then turns to
    // getFileContent, which can use other charsets.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace

// Categories without a branch here, such as pdf, video or doc, end as external.
Kind kindOf(const CloudFile &file)
{
    const QString c = file.fileCategory();
    if (c == QLatin1String("image"))
        return Kind::image;
    if (c == QLatin1String("text"))
        return Kind::text;
    if (c == QLatin1String("audio"))
        return Kind::audio;
    if (c == QLatin1String("archive"))
        return Kind::archive;
    return Kind::external;
}

// Categories missing from the table, image and text among them, get the plain file icon.
QString iconOf(const QString &category)
{
    static const QList<std::pair<QString, QString>> kIcons = {
        {QStringLiteral("pdf"), QStringLiteral("round/picture_as_pdf")},
        {QStringLiteral("audio"), QStringLiteral("round/audiotrack")},
        {QStringLiteral("video"), QStringLiteral("round/movie")},
        {QStringLiteral("doc"), QStringLiteral("round/description")},
        {QStringLiteral("slides"), QStringLiteral("round/slideshow")},
        {QStringLiteral("sheet"), QStringLiteral("round/table_chart")},
        {QStringLiteral("archive"), QStringLiteral("round/folder_zip")},
    };
    for (const auto &[c, icon] : kIcons)
        if (c == category)
            return icon;
    return QStringLiteral("round/insert_drive_file");
}

QString sizeText(qint64 s)
{
    // A size of 0 is one the server did not report.
    if (s == 0)
        return QString();
    return ByteSizeText::of(s);
}

// The file is taken by value so that it lives in the coroutine across the wait.
QCoro::Task<std::optional<QString>> loadText(CloudFile file)
{
    if (const std::optional<QString> cached = CloudFileCacheService::getCachedPath(file)) {
        if (std::optional<QString> text = readUtf8(*cached))
            co_return text;
        Diag::line(kTag + QStringLiteral("the cached copy could not be read; asking the server"));
    }
    std::optional<QString> fetched = co_await FileFolderService::getFileContent(file.fileUgid);
    co_return fetched;
}

// False means that either the download or the opener gave nothing; the two log lines tell which,
// without naming the file.
QCoro::Task<bool> openExternally(CloudFile file)
{
    const QString name = FileTypeUtil::exportName(file.originalFilename, file.fileType, file.mimeType);
    const std::optional<QString> local = co_await FileFolderService::downloadToTemp(file.fileUgid, name);
    if (!local) {
        Diag::line(kTag + QStringLiteral("open: nothing was downloaded"));
        co_return false;
    }
    const bool opened = UrlOpener::open(QUrl::fromLocalFile(*local));
    if (!opened)
        Diag::line(kTag + QStringLiteral("open: the desktop has no program for this file"));
    co_return opened;
}

} // namespace FilePreview
