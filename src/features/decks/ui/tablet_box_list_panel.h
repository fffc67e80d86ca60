#pragma once

#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>

// Stands in for the tablet deck panel until the deck list arrives: no decks to pick; it counts
// the refreshes it is asked for.
class TabletBoxListPanel : public QWidget
{
    Q_OBJECT
public:
    using Picked = std::function<void(std::optional<QJsonObject> deck)>;

    TabletBoxListPanel(std::optional<QJsonObject> selected, Picked onPicked, std::function<void()> onChanged,
                       std::function<void(QJsonObject deck)> onEdited, QWidget *parent = nullptr);

    void setSelected(std::optional<QJsonObject> selected) { m_selected = std::move(selected); }
    // Refetches the decks and folders; returns at once.
    void refresh();
    int refreshes() const { return m_refreshes; }

    QSize sizeHint() const override { return QSize(320, 600); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QJsonObject> m_selected;
    Picked m_onPicked;
    std::function<void()> m_onChanged;
    std::function<void(QJsonObject)> m_onEdited;
    int m_refreshes = 0;
};
