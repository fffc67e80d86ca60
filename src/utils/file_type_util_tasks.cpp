// The file-type operations that read a file's head off the caller's turn; kept apart from the
// pure table and name rules so those build without coroutines.
#include "utils/file_type_util.h"

#include "utils/ecma_regex.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent>
#include <QRegularExpression>

namespace FileTypeUtil {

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
    // A slow disk, a network mount or a pipe would hold the caller's turn for as long as the read takes.
    co_return co_await QtConcurrent::run(sniffFile, filePath, allowText);
}

} // namespace FileTypeUtil
