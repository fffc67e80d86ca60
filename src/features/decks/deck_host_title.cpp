/*
 * Builds the title by module type first and, for "main" alone, by level. A type without words of
 * its own, or "main" without a level, gives the bare deck title.
 */
#include "features/decks/deck_host_title.h"

#include "l10n/app_localizations.h"

#include <QTextBoundaryFinder>

namespace DeckHostTitle {

QString shortened(const QString &title)
{
    if (title.size() <= kMaxUnits)
        return title;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
    // With 19 letters and then a two-unit emoji, the 21 units are over the limit and position 20
    // falls inside the emoji; stepping back to 19 keeps the letters and drops it whole.
    graphemes.setPosition(kMaxUnits);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    const qsizetype cut = qMax<qsizetype>(0, graphemes.position());
    return title.left(cut) + QStringLiteral("...");
}

QString formatted(const AppLocalizations &texts, const QString &type, const std::optional<QString> &level,
                  bool editsCard, const QString &boxTitle)
{
    // Whole: the title bar cuts it only where its room ends.
    const QString &t = boxTitle;
    if (type == QLatin1String("addedit"))
        return editsCard ? texts.dialogEditCard(t) : texts.dialogAddTo(t);
    if (type == QLatin1String("main")) {
        if (!level)
            return boxTitle;
        if (*level == QLatin1String("Study"))
            return texts.dialogStudy(t);
        if (*level == QLatin1String("Start"))
            return texts.dialogTestFor(t);
        if (*level == QLatin1String("Continue") || *level == QLatin1String("Update"))
            return texts.dialogTest(t);
        // Any other level stands as given before the title: "Review" and "Spanish" give "Review
        // Spanish".
        return *level + QLatin1Char(' ') + t;
    }
    if (type == QLatin1String("manage"))
        return texts.dialogManage(t);
    if (type == QLatin1String("ai"))
        return texts.dialogAI(t);
    return boxTitle;
}

} // namespace DeckHostTitle
