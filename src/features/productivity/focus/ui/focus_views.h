#pragma once

#include "features/productivity/focus/focus_style.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStaticText>
#include <QWidget>

#include <optional>

class AnimationController;
class CachedBackdrop;
class AppLocalizations;
class FocusProvider;
class IdlePausableLoops;

// The palette of the current theme and language, with the app's font choice applied.
FocusPalette focusPaletteOf();
// Puts `widget` under the palette's text direction and font, as every focus view is.
void focusWrap(QWidget *widget, const FocusPalette &palette);
// The one-word state a face's chip and a tile's reader name: paused, else the kind or phase.
QString focusStateText(const AppLocalizations &t, const FocusTimer &timer);
// Calls `rebuild` whenever the theme or the language changes while `widget` lives.
void followFocusLook(QWidget *widget, std::function<void()> rebuild);

// While `view` is shown the focus state's clock ticks for it, and when `countsAsScreen` it
// counts as a visible focus screen (for keeping the screen on). A page that covers the view
// hides it and so detaches it; a sheet over it does not. Changes apply on the next turn of the
// event loop, so nothing notifies while a screen is being built, and a view hidden and shown
// again within one turn stays attached throughout.
class FocusTickerAttachment : public QObject
{
public:
    FocusTickerAttachment(QWidget *view, bool countsAsScreen);
    ~FocusTickerAttachment() override;
    bool attached() const { return m_attached; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void want(bool enabled);
    void sync();
    QWidget *m_view;
    bool m_countsAsScreen;
    bool m_enabled = true;
    bool m_attached = false;
    bool m_syncQueued = false;
};

// The small ring of a timer tile: a track and a clockwise arc from the top in the ring colours.
void paintFocusProgressRing(QPainter &painter, const QRectF &square, double progress, const QList<QColor> &colors,
                            const QColor &track);
// Its two layers, for a view that keeps the track in a picture of its own.
void paintFocusProgressTrack(QPainter &painter, const QRectF &square, const QColor &track);
void paintFocusProgressArc(QPainter &painter, const QRectF &square, double progress, const QList<QColor> &colors);

// A clock whose characters sit in cells of their own (a colon 0.30 of the font size wide, any
// other character 0.68), always left to right, so it does not shift sideways as digits change,
// with an optional line under it. It paints opaquely over a picture of what lies behind it, and
// a new text of the same cells repaints only the row of digits.
class FocusClockText : public QWidget
{
    Q_OBJECT
public:
    explicit FocusClockText(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setLook(const QColor &color, double pixelSize);
    double pixelSize() const { return m_pixelSize; }
    QColor color() const { return m_color; }
    // The line 4 pixels under the clock, 13 pixels high; none when empty.
    void setCaption(const QString &text, const QColor &color);
    QString caption() const { return m_caption; }
    // Drawn larger about its centre (the face's pop), the line with it.
    void setScale(double scale);
    double scale() const { return m_scale; }
    CachedBackdrop *backdrop() const { return m_backdrop; }
    // The cell of the character at `index`, in the widget's coordinates at a scale of 1.
    QRectF cellRect(int index) const;
    static double cellWidth(QChar c, double pixelSize);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    double rowWidth() const;
    double rowHeight() const;
    QSizeF contentSize() const;
    QFont captionFont() const;
    // The digits' row as it is drawn, at the current scale.
    QRect rowRect() const;
    QString m_text;
    QColor m_color;
    double m_pixelSize = 14;
    QString m_caption;
    QColor m_captionColor;
    mutable QSizeF m_captionSize;
    double m_scale = 1.0;
    CachedBackdrop *m_backdrop;
    QFont m_glyphFont;
    QHash<QChar, QStaticText> m_glyphs;
};

// A pomodoro's rounds as dots of 9 pixels, 7 apart, centred and wrapping: the rounds done in
// the accent, the others in the track colour, the running focus round ringed in the accent.
// Readers hear one label for the whole row.
class FocusRoundDots : public QWidget
{
    Q_OBJECT
public:
    explicit FocusRoundDots(QWidget *parent = nullptr);
    // `ringed`: the dot ringed as the round now running, if any.
    void setRounds(int count, int done, std::optional<int> ringed, const QColor &accent, const QColor &track);
    int count() const { return m_count; }
    int done() const { return m_done; }
    std::optional<int> ringed() const { return m_ringed; }
    // The centre of dot `index` in the widget's coordinates.
    QPointF dotCentre(int index) const;

    static constexpr int kDot = 9;
    static constexpr int kGap = 7;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int perLine(int width) const;
    int m_count = 0;
    int m_done = 0;
    std::optional<int> m_ringed;
    QColor m_accent, m_track;
};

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
    // How much larger than its size the ring is drawn (the face's pop).
    void setScale(double scale);
    double scale() const { return m_scale; }

    QSize sizeHint() const override { return QSize(int(m_size), int(m_size)); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redecide();
    void placeChild();
    double m_size;
    double m_scale = 1.0;
    QWidget *m_child;
    FocusState m_state = FocusState::idle;
    QColor m_accent, m_track;
    AnimationController *m_breath;
    IdlePausableLoops *m_loops;
};
