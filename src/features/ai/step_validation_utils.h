#pragma once

#include <QString>

#include <optional>

namespace StepValidationUtils {

// Whether the wizard's main button may go on from `currentStep`. A file counts for the source
// step only when its extension fits the chosen type, so a PDF kept from an earlier choice
// never goes out as audio.
bool canProceedToNext(int cardCount, const QString &contentType, int currentStep, const std::optional<QString> &selectedFile,
                      const QString &cardLanguage, const QString &textContent);

} // namespace StepValidationUtils

namespace TimerUtils {

// "mm:ss", each part at least two digits.
QString formatCountdownTime(int seconds);

} // namespace TimerUtils

namespace FileValidationUtils {

bool isPdfFile(const QString &path);
// The lower-cased text after the last "." of the path; the whole lower-cased path without one.
QString extensionOf(const QString &path);
// Whether a file of this path can be sent as `contentType` ("text" takes no file).
bool fitsContentType(const QString &path, const QString &contentType);

} // namespace FileValidationUtils
