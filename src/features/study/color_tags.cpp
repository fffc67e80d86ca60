/*
 * Holds the palette and the rules for changing, storing and parsing colour tags; the lists passed
 * in are left unaltered.
 */
#include "features/study/color_tags.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace ColorTags {

const QStringList &palette()
{
    static const QStringList colors = {QStringLiteral("#FF5252"), QStringLiteral("#4CAF50"), QStringLiteral("#2196F3"),
                                       QStringLiteral("#FFC107"), QStringLiteral("#9C27B0")};
    return colors;
}

QStringList toggled(const QStringList &colors, const QString &tag)
{
    QStringList next = colors;
    if (next.contains(tag)) {
        // Takes out repeats too, so one tap clears the tag even if the list held it twice.
        next.removeAll(tag);
        return next;
    }
    // With A, B, C, D held, a new E gives B, C, D, E.
    if (next.size() >= kMaxTags)
        next.removeFirst();
    next.append(tag);
    return next;
}

QString jsonText(const QStringList &colors)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(colors)).toJson(QJsonDocument::Compact));
}

std::optional<QColor> hexToColor(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const uint rgb = text.mid(1).toUInt(nullptr, 16);
    // The top byte is the alpha: #FF5252 becomes 0xFFFF5252.
    return QColor::fromRgba(0xFF000000u | rgb);
}

} // namespace ColorTags
