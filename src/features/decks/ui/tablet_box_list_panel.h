#pragma once

#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>

class DeckListSync;
class DeckListView;

// The deck panel beside the open deck on a tablet, for now a plain list: the decks in step
// with the server (without the overlay and the toasts), a click opens a deck beside it.
class TabletBoxListPanel : public QWidget
{
    Q_OBJECT
public:
    using Picked = std::function<void(std::optional<QJsonObject> deck)>;

    TabletBoxListPanel(std::optional<QJsonObject> selected, Picked onPicked, std::function<void()> onChanged,
                       std::function<void(QJsonObject deck)> onEdited, QWidget *parent = nullptr);

    void setSelected(std::optional<QJsonObject> selected);
    // Refetches the decks; returns at once.
    void refresh();
    int refreshes() const { return m_refreshes; }
    DeckListSync *sync() const { return m_sync; }
    DeckListView *view() const { return m_view; }

    QSize sizeHint() const override { return QSize(320, 600); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QJsonObject> m_selected;
    Picked m_onPicked;
    std::function<void()> m_onChanged;
    std::function<void(QJsonObject)> m_onEdited;
    DeckListSync *m_sync;
    DeckListView *m_view;
    int m_refreshes = 0;
};
