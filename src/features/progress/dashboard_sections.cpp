/*
 * Turns counts, texts and decks into plain values for the shortcut cards and the resume list,
 * without fetching or keeping anything.
 */
#include "features/progress/dashboard_sections.h"

#include "l10n/app_localizations.h"
#include "models/json_read.h"

namespace QuickAccess {

QList<Card> cards(const AppLocalizations &texts, int deckCount, int readyCount, int noteCount, bool tablet)
{
    Card decks{Target::decks, QStringLiteral("round/style"), texts.navFlashcards(),
               QString::number(deckCount) + QLatin1Char(' ') + texts.dashTotalDecks(), {}, {}, QColor(0xFF4ADE80), readyCount};
    // With 12 decks and 3 ready, the value line starts with 12 while this line and the badge carry
    // 3; with 0 ready the line stays empty.
    if (readyCount >= 1)
        decks.readyLine = QString::number(readyCount) + QLatin1Char(' ') + texts.dashReadyReview();
    Card notebooks{Target::notebooks, QStringLiteral("round/menu_book"), texts.navNotebooks(),
                   QString::number(noteCount) + QLatin1Char(' ') + texts.dashTotalNotes(), {}, {}, QColor(0xFFFBBF24), 0};
    Card cloud{Target::cloud, QStringLiteral("round/cloud"), texts.dashCloudTitle(), {}, {}, {}, QColor(0xFF38BDF8), 0};
    if (tablet)
        cloud.features = {texts.dashCloudTagline()};
    return {decks, notebooks, cloud};
}

} // namespace QuickAccess

namespace QuickResume {

State stateOf(int readyCount, bool hasBoxes)
{
    // Tested first, so a learner without decks is welcomed whatever `readyCount` says.
    if (!hasBoxes)
        return State::welcome;
    return readyCount > 0 ? State::ready : State::allDone;
}

QList<Row> rowsOf(const QList<QJsonObject> &readyBoxes)
{
    QList<Row> rows;
    // The explicit `qsizetype` lets `std::min` compare the list's size with the int limit; 7 ready
    // decks give positions 1 to 5.
    for (qsizetype i = 0; i < std::min<qsizetype>(readyBoxes.size(), kMaxRows); ++i) {
        const QJsonObject &box = readyBoxes.at(i);
        rows.append({int(i + 1), box.value(QStringLiteral("box_title")).toString(),
                     JsonRead::integer(box.value(QStringLiteral("total_cards_count")))});
    }
    return rows;
}

} // namespace QuickResume
