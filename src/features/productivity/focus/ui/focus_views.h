#pragma once

#include "features/productivity/focus/focus_style.h"

#include <QPointer>
#include <QWidget>

class AnimationController;
class FocusProvider;
class IdlePausableLoops;

// The palette of the current theme and language, with the app's font choice applied.
FocusPalette focusPaletteOf();
// Puts `widget` under the palette's text direction and font, as every focus view is.
void focusWrap(QWidget *widget, const FocusPalette &palette);
// Calls `rebuild` whenever the theme or the language changes while `widget` lives.
void followFocusLook(QWidget *widget, std::function<void()> rebuild);

// While `view` is shown the focus state's clock ticks for it, and when `countsAsScreen` it
// counts as a visible focus screen (for keeping the screen on).
class FocusTickerAttachment : public QObject
{
public:
    FocusTickerAttachment(QWidget *view, bool countsAsScreen);
    ~FocusTickerAttachment() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setShown(bool shown);
    QWidget *m_view;
    bool m_countsAsScreen;
    bool m_shown = false;
};

// The small ring of a timer tile: a track and a clockwise arc from the top in the ring colours.
void paintFocusProgressRing(QPainter &painter, const QRectF &square, double progress, const QList<QColor> &colors,
                            const QColor &track);

// The calm ring around a face's clock: it breathes every 6 s while its timer runs (unless the
// desktop asks for less motion), shows a paused tint, or a bare track when idle.
class FocusCalmRing : public QWidget
{
    Q_OBJECT
public:
    FocusCalmRing(double size, QWidget *child, QWidget *parent = nullptr);
    void setLook(FocusState state, const QColor &accent, const QColor &track);
    double stroke() const { return FocusFaceLayout::calmStroke(m_size); }
    bool breathing() const;
    void setRingSize(double size);

    QSize sizeHint() const override { return QSize(int(m_size), int(m_size)); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redecide();
    double m_size;
    QWidget *m_child;
    FocusState m_state = FocusState::idle;
    QColor m_accent, m_track;
    AnimationController *m_breath;
    IdlePausableLoops *m_loops;
};
