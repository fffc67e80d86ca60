#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class AppLocalizations;

// What the dashboard's top sections show, from the counts and decks the tab passes in.
namespace QuickAccess {

enum class Target { decks, notebooks, cloud };

// One shortcut card.
struct Card {
    Target target;
    QString icon;
    QString title;
    // The value and its label, joined by a space; empty for none.
    QString valueLine;
    // The ready line under it; empty for none.
    QString readyLine;
    QStringList features;
    QColor accent;
    int badge = 0;
};

// The decks, notebooks and cloud cards, in reading order.
QList<Card> cards(const AppLocalizations &texts, int deckCount, int readyCount, int noteCount, bool tablet);

} // namespace QuickAccess

namespace QuickResume {

constexpr int kMaxRows = 5;

enum class State { welcome, allDone, ready };
State stateOf(int readyCount, bool hasBoxes);

struct Row {
    int position = 0;
    QString title;
    qint64 cards = 0;
};
// The first five ready decks in the order given.
QList<Row> rowsOf(const QList<QJsonObject> &readyBoxes);

} // namespace QuickResume
