#pragma once

#include "screens/home_registry.h"

#include <QJsonObject>

#include <functional>
#include <optional>

class DeckHomeState;
class FieldBox;
class TabletBoxListPanel;

// The deck tab on a tablet: the deck panel on the left and, filling the rest, the open deck's
// screen or the empty view. The deck's screen has the identity of its deck id and the detail
// generation; raising the generation builds it afresh.
class TabletDeckView : public HomeDeckView
{
public:
    // `state` is the deck home's, shared with the phone tab; none makes the view its own.
    // `openLibrary` shows the shared library.
    TabletDeckView(DeckHomeState *state, std::optional<QJsonObject> selected, std::function<void()> openLibrary,
                   QWidget *parent = nullptr);
    explicit TabletDeckView(std::optional<QJsonObject> selected, QWidget *parent = nullptr);

    QWidget *panel() const override;
    QWidget *detail() const override;
    int detailGeneration() const override { return m_detailGeneration; }
    void selectDeck(std::optional<QJsonObject> deck) override;
    void renew() override;

private:
    void showDeckDetail();
    void refreshDeckPanel();

    TabletBoxListPanel *m_deckPanel;
    QWidget *m_detailPane;
    FieldBox *m_detail = nullptr;
    std::optional<QJsonObject> m_selectedDeck;
    int m_detailGeneration = 0;
};
