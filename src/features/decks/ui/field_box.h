#pragma once

#include "features/decks/deck_action_area.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <functional>

class ActionButtonsLayout;
class DeckTabletHeader;
class DeckText;
class FloatingFantasyElements;
class MainButton;
class MainContentWidget;
class PapercraftBackgroundPainter;
class QToolButton;
class QVBoxLayout;
class TimeTillTest;

// One deck's screen: its header with title and progress, its stars and chart, the countdown to
// its next test, its actions and its main button; its options edit, archive or delete it. It
// keeps its own copy of the deck, refreshes it from the server on opening and whenever a part
// reports a change, and tells its opener when the deck changed (`onChanged`) or is gone
// (`onGone`, beside the tablet's list).
class FieldBox : public QWidget
{
    Q_OBJECT
public:
    FieldBox(QJsonObject deck, std::function<void()> onChanged, std::function<void()> onGone, QWidget *parent = nullptr);
    ~FieldBox() override;

    QJsonObject deck() const { return m_deck; }
    QJsonObject boxInfo() const;
    QJsonObject boxStatus() const;
    int testTimeInterval() const;
    QString title() const;
    double progress() const;
    QString themeMode() const;
    bool isLocked() const;
    bool hasReserveCards() const;

    DeckActionArea area() const;
    // The widget of the action area in force.
    QWidget *actionArea() const;
    ActionButtonsLayout *actions() const { return m_actions; }
    MainButton *mainButton() const { return m_main; }
    MainContentWidget *body() const { return m_body; }
    // The countdown while the area shows it, else none.
    TimeTillTest *countdown() const { return m_countdown; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *optionsButton() const { return m_options; }
    // The header card beside the tablet's deck list (shown instead of the phone header there).
    DeckTabletHeader *tabletHeader() const { return m_tabletHeader; }
    QWidget *phoneHeader() const { return m_header; }
    FloatingFantasyElements *fantasyLayer() const { return m_fantasy; }

    // The options sheet's actions, as its buttons run them.
    void showBoxOptions();
    void editDeck();
    void archiveDeck();
    void deleteDeck();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initializeData();
    void rebuild();
    void rereadLook();
    void updateCountdown();
    void handleRefresh();
    void openAddCards();
    void reportGone();
    bool ownsPage() const;
    static QCoro::Task<> loadOnEntry(QPointer<FieldBox> self);
    static QCoro::Task<> refreshFromParts(QPointer<FieldBox> self);
    static QCoro::Task<> runEdit(QPointer<FieldBox> self);
    static QCoro::Task<> runDelete(QPointer<FieldBox> self);

    QJsonObject m_deck;
    std::function<void()> m_onChanged;
    std::function<void()> m_onGone;
    DeckText *m_title;
    DeckText *m_percent;
    class ProgressBar *m_bar;
    QWidget *m_header;
    DeckTabletHeader *m_tabletHeader;
    bool m_wasTablet = false;
    QToolButton *m_back;
    QToolButton *m_options;
    MainContentWidget *m_body;
    QWidget *m_countdownArea;
    TimeTillTest *m_countdown = nullptr;
    ActionButtonsLayout *m_actions;
    MainButton *m_main;
    QWidget *m_bottomGap;
    PapercraftBackgroundPainter *m_paper = nullptr;
    FloatingFantasyElements *m_fantasy = nullptr;
};
