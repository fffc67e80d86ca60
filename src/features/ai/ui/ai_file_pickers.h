#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The system's file picker behind a seam tests fill. The answer: none when cancelled, an empty
// text for an entry without a path, else the path. A picker that fails throws.
namespace AiFilePickers {

enum class Filter { any, images };
using Picker = std::function<std::optional<QString>(QWidget *parent, Filter filter)>;
void setPicker(Picker picker);
std::optional<QString> pick(QWidget *parent, Filter filter);

} // namespace AiFilePickers

namespace FileHandlingUtils {

// An MP3 or WAV file, else nothing (another kind is refused with a toast).
std::optional<QString> selectAudioFile(QWidget *context);

} // namespace FileHandlingUtils

namespace FileSelectionUtils {

// Picks a source of the type; an image or audio file goes to `onFilePicked`, a PDF (or other)
// is the answer.
std::optional<QString> selectFile(const QString &contentType, QWidget *context, const std::function<void(const QString &)> &onFilePicked);

} // namespace FileSelectionUtils
