/*
 * Maps plain values to what tiles and meters show: a category to icon and colours, storage figures
 * to a percentage and bar colour, a typed name to a file name. The functions keep no state.
 * usedPercent gives a number on the scale that meterColor expects, 0 to 100 and beyond when the
 * limit is exceeded.
 */
#include "features/cloud_files/cloud_tile_rules.h"

#include <cmath>

namespace CloudTileRules {

CategoryLook lookOf(const QString &category)
{
    // Categories match exactly, case included; others fall to the last return.
    const QColor generic(0xFF6366F1);
    if (category == QLatin1String("pdf"))
        return {QStringLiteral("round/picture_as_pdf"), QColor(0xFFEF4444), QColor(0xFFEF4444)};
    if (category == QLatin1String("audio"))
        return {QStringLiteral("round/audiotrack"), QColor(0xFF8B5CF6), QColor(0xFF8B5CF6)};
    if (category == QLatin1String("video"))
        return {QStringLiteral("round/videocam"), QColor(0xFF0EA5E9), QColor(0xFF0EA5E9)};
    if (category == QLatin1String("image"))
        return {QStringLiteral("round/image"), QColor(0xFF22C55E), QColor(0xFF22C55E)};
    if (category == QLatin1String("text"))
        return {QStringLiteral("round/description"), QColor(0xFFFBBF24), QColor(0xFFFBBF24)};
    if (category == QLatin1String("doc"))
        return {QStringLiteral("round/article"), QColor(0xFF2B7CD3), generic};
    if (category == QLatin1String("slides"))
        return {QStringLiteral("round/slideshow"), QColor(0xFFD24726), generic};
    if (category == QLatin1String("sheet"))
        return {QStringLiteral("round/table_chart"), QColor(0xFF217346), generic};
    if (category == QLatin1String("archive"))
        return {QStringLiteral("round/folder_zip"), QColor(0xFFB45309), generic};
    return {QStringLiteral("round/insert_drive_file"), generic, generic};
}

double usedPercent(const StorageInfo &info)
{
    if (info.limitBytes == 0)
        return 0;
    return double(info.usedBytes) / double(info.limitBytes) * 100.0;
}

QColor meterColor(double percent)
{
    // Both bounds are exclusive: exactly 80 takes the middle colour and exactly 60 the last one.
    if (percent > 80)
        return QColor(0xFFEF4444);
    if (percent > 60)
        return QColor(0xFFFBBF24);
    return QColor(0xFF34D399);
}

int progressPercent(double fraction)
{
    // Halves round away from zero: 0.125 becomes 12.5 and then 13.
    return int(std::lround(fraction * 100.0));
}

QString sanitizedTextFileName(const QString &typed)
{
    QString out;
    for (const QChar c : typed.trimmed()) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            continue;
        out.append(c);
    }
    // Only the comparison is lowercased: "Notes.TXT" stays as it is, "a/b" becomes "ab.txt".
    if (!out.toLower().endsWith(QLatin1String(".txt")))
        out.append(QLatin1String(".txt"));
    return out;
}

} // namespace CloudTileRules
