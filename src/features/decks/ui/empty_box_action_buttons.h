#pragma once

#include <QAbstractButton>

#include <functional>

// The one action of a deck without cards: "Add Your First Card", 56 high and 0.6 of the
// window's width, centred, drawn by the look. It is never locked.
class EmptyBoxActionButtons : public QAbstractButton
{
    Q_OBJECT
public:
    EmptyBoxActionButtons(qreal screenWidth, std::function<void()> onAddCards, QWidget *parent = nullptr);

    void setScreenWidth(qreal width);
    QSize sizeHint() const override;
    // The button's own rectangle inside the widget, which leaves room for its shadows.
    QRectF buttonRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    qreal m_screenWidth;
};
