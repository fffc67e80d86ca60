#pragma once

#include "features/productivity/focus/focus_style.h"

#include <QCoroTask>
#include <QPair>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class FocusTimerFace;
class QLabel;
class QPushButton;
class QScrollArea;
class ClockTimer;
class FocusKeepScreenOnButton;
class FocusWeekCard;
class QToolButton;
class QVBoxLayout;
class Route;

// One timer of the list: its emoji, name, run label, small progress ring with the live clock
// and a play/pause control; a tap opens it, a long press or the menu edits it.
class FocusTimerTile : public QWidget
{
    Q_OBJECT
public:
    FocusTimerTile(FocusTimer timer, bool selected, QWidget *parent = nullptr);
    const FocusTimer &timer() const { return m_timer; }
    QToolButton *toggleButton() const { return m_toggle; }
    QToolButton *menuButton() const { return m_menu; }
    QString title() const;
    QString clockText() const;
    // The one-word state, in the learner's language.
    QString stateText() const;
    bool isSelected() const { return m_selected; }

Q_SIGNALS:
    void opened();
    void toggled();
    void editRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retick();
    QRectF ringRect() const;
    FocusTimer m_timer;
    // The look it was made in; a new look makes the page anew.
    FocusPalette m_palette;
    bool m_selected;
    QString m_clockText;
    // The small ring with the clock, painted in a widget of its own.
    QWidget *m_ring;
    QToolButton *m_toggle;
    QToolButton *m_menu;
    qint64 m_pressedAt = -1;
};

// The focus page: the week's focus total, the list of timers and, on a wide window, the
// selected timer's face beside it. It rebuilds only when what it shows changes.
class FocusScreen : public QWidget
{
    Q_OBJECT
public:
    explicit FocusScreen(std::optional<QString> initialTimerId = std::nullopt, QWidget *parent = nullptr);

    static bool isWide(const QWidget *context);
    static Route *route(std::optional<QString> initialTimerId = std::nullopt);

    int rebuilds() const { return m_rebuilds; }
    std::optional<QString> shownFaceId() const;
    QList<FocusTimerTile *> tiles() const;
    QPushButton *newTimerButton() const { return m_fab; }
    QPushButton *weekCard() const;
    int weekLoads() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh(bool force = false);
    void rebuild();
    void open(const QString &id);
    QCoro::Task<> create();
    QCoro::Task<> startFun();

    std::optional<QString> m_selectedId;
    std::optional<FocusListKey> m_key;
    bool m_wide = false;
    int m_rebuilds = 0;
    QToolButton *m_back;
    QLabel *m_title;
    QToolButton *m_reports;
    FocusKeepScreenOnButton *m_keepOn;
    QToolButton *m_edit;
    QToolButton *m_settings;
    FocusWeekCard *m_week = nullptr;
    QWidget *m_main;
    QPushButton *m_fab;
    QPointer<FocusTimerFace> m_face;
};

// The full-page face of one timer; it closes when its timer goes.
namespace FocusFaceScreen {
Route *route(const QString &timerId);
}

// Pushes the focus screen; with a timer on a narrow window its face goes on top.
QCoro::Task<QVariant> openFocusScreen(QWidget *context, std::optional<QString> timerId = std::nullopt);
// Makes and starts a pomodoro with a fun name; nothing when not loaded or at the limit.
QCoro::Task<std::optional<FocusTimer>> startFunPomodoro(QWidget *context);
