#pragma once

#include "features/progress/dashboard_sections.h"
#include "toolkit/press_tap.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;

// One shortcut card: its icon tile (and a chevron toward the reading end on a tablet), the
// title, feature lines, the value line and the ready line, and a red badge over its top right
// corner. A press shrinks it to 92 %; the release lets it grow back and runs its action at once.
class QuickAccessCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPressMs = 150;

    QuickAccessCard(QuickAccess::Card card, bool tablet, std::function<void()> onTap, QWidget *parent = nullptr);

    const QuickAccess::Card &card() const { return m_card; }
    // The corners the row rounds more, at its outer top: the reading start's on the first card.
    void setOuterCorners(bool topStart, bool topEnd);
    double pressScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QuickAccess::Card m_card;
    bool m_tablet;
    std::function<void()> m_onTap;
    PressTap m_press;
    bool m_topStart = false;
    bool m_topEnd = false;
};

// The row of the three shortcut cards at the top of the dashboard: decks (with the ready
// count), notebooks and the cloud, equal in width and height.
class QuickAccessSection : public QWidget
{
    Q_OBJECT
public:
    using Open = std::function<void()>;
    struct Inputs {
        int deckCount = 0;
        int readyCount = 0;
        int noteCount = 0;
        bool tablet = false;
        bool operator==(const Inputs &) const = default;
    };

    QuickAccessSection(Open onOpenDecks, Open onOpenNotebooks, Open onOpenCloud, QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    QuickAccessCard *card(QuickAccess::Target target) const;

private:
    void rebuild();

    Open m_onOpenDecks, m_onOpenNotebooks, m_onOpenCloud;
    Inputs m_inputs;
    QHBoxLayout *m_row;
    QList<QuickAccessCard *> m_cards;
};
