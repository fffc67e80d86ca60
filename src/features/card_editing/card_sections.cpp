/*
 * Ties a card's position to one of six section keys, and a key to its name, colour and rank.
 * name(), color() and order() all work from a key's index in keys(), so that list, the switch and
 * both colour tables must change together. A key outside the list gets a fallback from each of
 * them.
 */
#include "features/card_editing/card_sections.h"

#include "l10n/app_localizations.h"

#include <cmath>

namespace CardSections {

const QStringList &keys()
{
    static const QStringList k{QStringLiteral("section_one"), QStringLiteral("section_2"), QStringLiteral("section_3"),
                               QStringLiteral("section_4"),   QStringLiteral("section_5"), QStringLiteral("section_6")};
    return k;
}

QString keyOf(const QJsonObject &card)
{
    // The position may be a number or numeric text: 4 and "4" both give section_4. Text that is no
    // number turns into 0 and ends up in the first section.
    const QJsonValue v = card.value(QStringLiteral("card_position"));
    double position = 1;
    if (v.isDouble())
        position = v.toDouble();
    else if (v.isString())
        position = v.toString().toDouble();
    // 2.5 fails the whole-number test, so the cast below drops nothing and the index stays within
    // 1 to 5.
    if (position != std::floor(position) || position < 2 || position > 6)
        return keys().first();
    return keys().at(int(position) - 1);
}

QString name(const AppLocalizations &t, const QString &key)
{
    switch (keys().indexOf(key)) {
    case 0: return t.manageSectionStartingOut();
    case 1: return t.manageSectionAfterFirstTest();
    case 2: return t.manageSectionGettingBetter();
    case 3: return t.manageSectionAlmostThere();
    case 4: return t.manageSectionMastered();
    case 5: return t.manageSectionArchived();
    default: return t.manageSectionUnknown();
    }
}

QColor color(const QString &key, bool papercraft)
{
    static const quint32 standard[] = {0xFF42EAD8, 0xFF3B82F6, 0xFF8B5CF6, 0xFFEC4899, 0xFFF59E0B, 0xFF10B981};
    static const quint32 paper[] = {0xFF8B4513, 0xFFCD853F, 0xFFDEB887, 0xFFF4A460, 0xFFD2691E, 0xFFA0522D};
    const int i = int(keys().indexOf(key));
    if (i < 0)
        return QColor(papercraft ? 0xFF8B4513 : 0xFF6B7280);
    return QColor(papercraft ? paper[i] : standard[i]);
}

int order(const QString &key)
{
    const int i = int(keys().indexOf(key));
    // 999 sorts an unknown key after the six known ones.
    return i < 0 ? 999 : i + 1;
}

} // namespace CardSections
