#pragma once

#include <QWidget>

class QToolButton;

// The deck screen's header beside the tablet's deck list: a card with the deck's title, a thin
// progress bar with its percentage, and a round options button. It has no way back: the pane
// changes when another deck is picked.
class DeckTabletHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTopMargin = 30;
    static constexpr int kSideMargin = 16;
    static constexpr int kCardHeight = 44;
    static constexpr qreal kMaxBarWidth = 180;

    explicit DeckTabletHeader(QWidget *parent = nullptr);

    void setDeck(const QString &title, double progress);
    QString title() const { return m_title; }
    // The badge's text: the progress rounded, then "%".
    QString percentText() const;
    QToolButton *optionsButton() const { return m_options; }
    // Where the card, the title and the bar sit, for the screen's tests.
    QRectF cardRect() const;
    QRectF titleRect() const;
    QRectF barRect() const;
    QRectF badgeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void optionsTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rereadLook();
    QFont titleFont() const;
    QFont badgeFont() const;
    QRectF contentRect() const;

    QString m_title;
    double m_progress = 0;
    QToolButton *m_options;
};
