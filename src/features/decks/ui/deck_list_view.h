#pragma once

#include "features/decks/ui/deck_actions.h"

#include <QJsonObject>
#include <QWidget>

class DeckListSync;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

// The decks of a DeckListSync by title, under the New Deck and New Folder buttons; a click
// opens a deck, the right-click menu edits or archives it. Titles are plain text.
class DeckListView : public QWidget
{
    Q_OBJECT
public:
    explicit DeckListView(DeckListSync *sync, QWidget *parent = nullptr);

    // The deck shown as picked (the tablet's open deck); empty for none.
    void setPicked(const QString &boxUgid);
    QStringList titles() const;
    QListWidget *list() const { return m_list; }
    QPushButton *newDeckButton() const { return m_newDeck; }
    QPushButton *newFolderButton() const { return m_newFolder; }
    // The menu's entries for a deck, in order (for the right-click menu and tests).
    static QList<DeckActions::Action> menuActions();
    // The right-click menu of a deck; the caller owns it.
    QMenu *menuFor(const QJsonObject &deck);
    // Runs the action's handler; when it changed the decks and `sync` is still there, the
    // list shows its loading state and fetches the decks again. Completes with the handler's
    // answer.
    static QCoro::Task<bool> runAction(DeckActions::Action action, QWidget *context, QJsonObject deck,
                                       DeckListSync *sync);

Q_SIGNALS:
    void deckOpened(const QJsonObject &deck);
    // An action asked for (the deck is empty for New Deck and New Folder).
    void actionRequested(DeckActions::Action action, const QJsonObject &deck);

private:
    void rebuild();
    void restyle();
    void showMenu(const QPoint &at);
    QJsonObject deckOf(const QListWidgetItem *item) const;

    DeckListSync *m_sync;
    QPushButton *m_newDeck;
    QPushButton *m_newFolder;
    QListWidget *m_list;
    QString m_picked;
};
