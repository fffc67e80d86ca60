/*
 * Stateless checks that decide whether the wizard may go on, format its countdown and judge a file
 * by its name alone, without opening it. canProceedToNext leans on fitsContentType for the source
 * step.
 */
#include "features/ai/step_validation_utils.h"

#include <QStringList>

namespace StepValidationUtils {

bool canProceedToNext(int cardCount, const QString &contentType, int currentStep, const std::optional<QString> &selectedFile,
                      const QString &cardLanguage, const QString &textContent)
{
    switch (currentStep) {
    case 0:
        return !contentType.isEmpty();
    case 1:
        // Text needs no file, but blanks alone do not count; the other types need a path whose
        // extension fits.
        if (contentType == QLatin1String("text"))
            return !textContent.trimmed().isEmpty();
        return selectedFile.has_value() && FileValidationUtils::fitsContentType(*selectedFile, contentType);
    case 2:
        return !cardLanguage.isEmpty();
    case 3:
        // Both ends count: 1 and 50 pass, 0 and 51 do not.
        return cardCount >= 1 && cardCount <= 50;
    case 4:
        return true;
    default:
        return false;
    }
}

} // namespace StepValidationUtils

namespace TimerUtils {

QString formatCountdownTime(int seconds)
{
    // Minutes do not roll over into hours: 900 gives "15:00", 65 gives "01:05" and 6000 gives
    // "100:00".
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace TimerUtils

namespace FileValidationUtils {

bool isPdfFile(const QString &path)
{
    return path.toLower().endsWith(QLatin1String(".pdf"));
}

QString extensionOf(const QString &path)
{
    const QString lower = path.toLower();
    const qsizetype dot = lower.lastIndexOf(u'.');
    // The last dot decides, so "a.tar.GZ" gives "gz"; a path ending in a dot gives an empty text.
    return dot < 0 ? lower : lower.mid(dot + 1);
}

bool fitsContentType(const QString &path, const QString &contentType)
{
    // The extensions the upload gives a content type of this kind.
    static const QStringList images = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                       QStringLiteral("gif"), QStringLiteral("webp")};
    static const QStringList audio = {QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"), QStringLiteral("mp4"),
                                      QStringLiteral("aac"), QStringLiteral("webm"), QStringLiteral("flac"), QStringLiteral("ogg")};
    const QString ext = extensionOf(path);
    if (contentType == QLatin1String("pdf"))
        return isPdfFile(path);
    if (contentType == QLatin1String("image"))
        return images.contains(ext);
    if (contentType == QLatin1String("audio"))
        return audio.contains(ext);
    // "text" and unknown types fit no file.
    return false;
}

} // namespace FileValidationUtils
