#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A small turning arc: three quarters of a ring, once round in 900 ms while shown, drawn
// `inset` inside its square.
class ArcSpinner : public QWidget
{
    Q_OBJECT
public:
    ArcSpinner(QColor color, int diameter, qreal stroke, qreal inset, QWidget *parent = nullptr);
    void setColor(QColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    qreal m_stroke;
    qreal m_inset;
    QVariantAnimation *m_turn;
};
