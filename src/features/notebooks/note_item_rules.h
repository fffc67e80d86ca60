#pragma once

#include "models/note.h"
#include "models/note_folder.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What a note's card shows and the note types the type sheet offers, decided without a window.
namespace NoteItemRules {

inline constexpr qint64 kIconMaxBytes = 2 * 1024 * 1024;
// Decoded pixels an icon may take, in megabytes (QImageReader's allocation limit).
inline constexpr int kIconAllocationMb = 16;

struct Badge {
    enum class Kind { folder, subject, type, processing, error };
    Kind kind;
    QString text;
    std::optional<QColor> color;

    bool operator==(const Badge &other) const = default;
};

struct NoteType {
    QString value;
    QColor color;
    int depth;
};

// full_review, treemap, example_learning, in the sheet's order.
const QList<NoteType> &noteTypes();
// The type's colour; indigo for a value not offered.
QColor typeColor(const QString &guideLength);

// Folder, subject, type (when `typeLabel` is not empty) and status, in that order.
QList<Badge> badgesFor(const Note &note, const std::optional<NoteFolder> &folder, const QString &typeLabel);

// Icons come from the web over TLS only; a loopback server stands in for it on this machine.
bool iconAddressAllowed(const QUrl &url);
// The icon's pixels, or none for bytes over the limit, not an image, or too large decoded.
std::optional<QImage> decodeIcon(const QByteArray &bytes);

} // namespace NoteItemRules
