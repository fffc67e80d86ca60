#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

// A square tile for a menu entry: tinted rounded box, a soft glow in the tint, and in its middle
// a white icon shaded from the tint at the top left to a lighter tint at the bottom right.
class GradientIconBox : public QWidget
{
    Q_OBJECT
public:
    // `icon` as Icons names it ("round/cloud"); `size` is the tile's side.
    GradientIconBox(QString icon, QColor color, qreal size, QWidget *parent = nullptr);

    void setIcon(const QString &icon);
    void setColor(const QColor &color);
    const QString &icon() const { return m_icon; }
    const QColor &color() const { return m_color; }
    qreal side() const { return m_size; }

    // The tile drawn into `box` (a square), for painters that draw it themselves.
    static void paint(QPainter &painter, const QRectF &box, const QString &icon, const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color;
    qreal m_size;
};
