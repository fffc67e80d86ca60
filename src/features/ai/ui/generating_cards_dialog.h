#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class AnimationController;
class ClockTimer;

// The full-window page shown while cards are being generated: a pulsing emblem with a turning
// ring of dots, a title, a status line that changes every 2 s, a progress track and a footer.
// It has no buttons: the generation request opens and closes it.
class GeneratingCardsDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStatusIntervalMs = 2000;
    static constexpr int kStatusFadeMs = 600;
    static constexpr int kCompactBelowHeight = 600;

    explicit GeneratingCardsDialog(QWidget *parent = nullptr);

    bool isPapercraft() const { return m_papercraft; }
    bool isCompact() const { return height() < kCompactBelowHeight; }
    int messageIndex() const { return m_messageIndex; }
    QString title() const;
    QString statusText() const;
    QString footer() const;
    // The track's width for the window's width.
    int trackWidth() const;

    // The share of the request body sent so far (0..1): the track shows it until all is
    // sent, then goes back to its activity loop.
    void setSentShare(double share);
    // The share shown, or a negative value while the track shows activity.
    double sentShare() const { return m_sentShare; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList messages() const;
    void advance();
    void paintEmblem(QPainter &p, const QRectF &box);
    void paintTrack(QPainter &p, const QRectF &track);

    bool m_papercraft;
    int m_messageIndex = 0;
    int m_previousIndex = -1;
    double m_sentShare = -1;
    AnimationController *m_rotation;
    AnimationController *m_pulse;
    AnimationController *m_float;
    AnimationController *m_sparkle;
    AnimationController *m_bar;
    AnimationController *m_statusFade;
    ClockTimer *m_statusTimer = nullptr;
};
