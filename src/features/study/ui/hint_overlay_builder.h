#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

class ProgressValue;

// The swipe hint over the first cards: "I don't know" with a left arrow, "Tap!" while the card
// shows its front, "I know" with a right arrow, always left to right, fading as the card is
// dragged. It takes no pointer.
class SwipeHintOverlay : public QWidget
{
    Q_OBJECT
public:
    SwipeHintOverlay(bool flipped, ProgressValue *progress, QWidget *parent = nullptr);

    double opacity() const;
    bool showsTap() const { return m_flipped == false; }
    void setFlipped(bool flipped);
    // Where the band lies in the card area.
    QRectF band() const;
    // The boxes its parts' pictures and texts are drawn in.
    QList<QRectF> drawnAreas() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Part {
        QRectF column;
        QString svg;
        QSizeF size;
        QString text;
        QRectF picture;
        QRectF textBox;
    };
    QList<Part> parts() const;

    bool m_flipped;
    ProgressValue *m_progress;
};

namespace HintOverlayBuilder {

// An empty box when dismissed.
QWidget *buildSwipeHintOverlay(QWidget *context, bool dismissed, bool flipped, ProgressValue *progress);

} // namespace HintOverlayBuilder
