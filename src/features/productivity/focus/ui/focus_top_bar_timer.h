#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The home top bar's chip: the first running (else paused) timer with its live clock and
// pause or resume and stop, or an idle button that opens the focus screen.
class FocusTopBarTimer : public QWidget
{
    Q_OBJECT
public:
    explicit FocusTopBarTimer(QWidget *parent = nullptr);

    std::optional<FocusTimer> shown() const { return m_shown; }
    int rebuilds() const { return m_rebuilds; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh(bool force = false);
    void rebuild();
    void retick();
    void stop();

    std::optional<FocusTimer> m_shown;
    bool m_built = false;
    int m_rebuilds = 0;
    QToolButton *m_idle;
    QToolButton *m_clock;
    QToolButton *m_toggle;
    QToolButton *m_stop;
};
