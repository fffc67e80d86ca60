#pragma once

#include <QWidget>

#include <functional>

class DeckListSync;
class DeckListView;

// The deck tab of the phone layout, for now a plain list: it shows the local decks at once,
// brings them in step with the server (behind the sync overlay on an account's first sync)
// and fetches them again on every raise of the deck list's refresh tick. A deck opens on its
// screen; New Deck, New Folder, Edit and Archive go to DeckActions.
class HomeMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HomeMainWidget(std::function<void()> openLibrary, QWidget *parent = nullptr);
    ~HomeMainWidget() override;

    DeckListSync *sync() const { return m_sync; }
    DeckListView *view() const { return m_view; }

private:
    void openDeck(const QJsonObject &deck);

    std::function<void()> m_openLibrary;
    DeckListSync *m_sync;
    DeckListView *m_view;
};
