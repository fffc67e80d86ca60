/*
 * Holds the decisions behind a note's card: the table of note types, the badges a note earns,
 * which icon addresses may be fetched and how icon bytes become an image. The functions keep no
 * state beyond the constant table, so each answer follows from its arguments, apart from the
 * loopback test, which asks the network backend. The icon checks come in two steps: the address
 * before a download, the bytes after it.
 */
#include "features/notebooks/note_item_rules.h"

#include "platform/network_backend.h"

#include <QBuffer>
#include <QImageReader>

namespace NoteItemRules {

const QList<NoteType> &noteTypes()
{
    static const QList<NoteType> types = {
        {QStringLiteral("full_review"), QColor(0xFF818CF8), 4},
        {QStringLiteral("treemap"), QColor(0xFF34D399), 2},
        {QStringLiteral("example_learning"), QColor(0xFFFBBF24), 3},
    };
    return types;
}

QColor typeColor(const QString &guideLength)
{
    for (const NoteType &type : noteTypes())
        if (type.value == guideLength)
            return type.color;
    return QColor(0xFF818CF8);
}

QList<Badge> badgesFor(const Note &note, const std::optional<NoteFolder> &folder, const QString &typeLabel)
{
    QList<Badge> badges;
    if (folder)
        badges.append({Badge::Kind::folder, folder->folderName, folder->color()});
    if (note.noteTheme && !note.noteTheme->isEmpty())
        badges.append({Badge::Kind::subject, *note.noteTheme, std::nullopt});
    if (!typeLabel.isEmpty())
        badges.append({Badge::Kind::type, typeLabel, typeColor(note.guideLength)});
    // Processing is tested first and excludes the error badge, so a note carries one status badge
    // at most.
    if (note.isProcessing())
        badges.append({Badge::Kind::processing, QString(), QColor(0xFF818CF8)});
    else if (note.isError())
        badges.append({Badge::Kind::error, QStringLiteral("Error"), QColor(Qt::red)});
    return badges;
}

bool iconAddressAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && NetworkBackend::backend().isLoopbackAddress(url.host());
}

std::optional<QImage> decodeIcon(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kIconMaxBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kIconAllocationMb);
    // The size is invalid when the header does not tell it; the reader's own allocation limit is
    // then the bound that remains. At 4 bytes a pixel, 2048 by 2048 takes exactly 16 MB and
    // passes, while 2049 by 2048 is refused.
    const QSize size = reader.size();
    // The header's size is checked before any pixel is decoded: a small file may claim a huge
    // picture.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(kIconAllocationMb) * 1024 * 1024)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace NoteItemRules
