#pragma once

#include "features/decks/deck_action_area.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>

class DeckText;
class QStackedLayout;
class QToolButton;

// Stands in for one deck's screen until the deck screen arrives: the deck's title and, by its
// cards and the connection, the add-first-card layout, the offline review, or Add Cards and
// Study; Archive in its header.
class FieldBox : public QWidget
{
    Q_OBJECT
public:
    FieldBox(QJsonObject deck, std::function<void()> onChanged, std::function<void()> onGone, QWidget *parent = nullptr);
    QJsonObject deck() const { return m_deck; }
    QString title() const;

    DeckActionArea area() const { return m_area; }
    // The widget of the action area in force.
    QWidget *actionArea() const { return m_actions; }
    QToolButton *archiveButton() const { return m_archive; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QJsonObject boxInfo() const;
    void rebuild();
    void reread();
    void openAddCards();
    void openStudy();
    void archive();
    void refresh();
    bool ownsPage() const;

    QJsonObject m_deck;
    std::function<void()> m_onChanged;
    std::function<void()> m_onGone;
    DeckActionArea m_area = DeckActionArea::actions;
    bool m_built = false;
    DeckText *m_title;
    QToolButton *m_back;
    QToolButton *m_archive;
    QWidget *m_art;
    QWidget *m_empty;
    QWidget *m_actions = nullptr;
    class QVBoxLayout *m_column;
};
