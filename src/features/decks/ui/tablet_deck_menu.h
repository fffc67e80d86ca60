#pragma once

#include <QPoint>
#include <QString>

class QMenu;
class QWidget;

// The deck menu of a tablet tile: Edit Deck, Move to Folder, Archive Deck and a red Delete
// Deck, each with its coloured icon, on the look's card. The chosen entry's value is its
// QAction's data ("edit", "move", "archive", "delete").
namespace TabletDeckMenu {

QMenu *make(QWidget *parent, bool papercraft);
// Pops the menu up anchored at the pointer; it deletes itself once closed.
void popup(QMenu *menu, QPoint globalPosition);

} // namespace TabletDeckMenu
