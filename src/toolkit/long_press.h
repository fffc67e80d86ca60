#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

// A press held still on a widget: `longPressed` after the hold time unless the pointer moved
// past the slop or let go first. A press that became a long press eats its release, so the
// widget sees no click.
class LongPress : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHoldMs = 500;
    static constexpr int kSlopPx = 8;

    explicit LongPress(QWidget *target);

    void setEnabled(bool enabled);

Q_SIGNALS:
    // Where the press is, in the target's coordinates.
    void longPressed(const QPoint &at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_target;
    QTimer m_timer;
    QPoint m_pressAt;
    bool m_enabled = true;
    bool m_fired = false;
};
