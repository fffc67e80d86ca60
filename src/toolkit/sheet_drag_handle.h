#pragma once

#include <QColor>
#include <QWidget>

class DraggableSheetRoute;

// The grab strip at the top of a sheet: a small rounded bar across a band the pointer can
// take. Inside a draggable sheet a drag on the band sets the sheet's height; elsewhere it is
// only the bar.
class SheetDragHandle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBandHeight = 22;

    explicit SheetDragHandle(QColor color, QWidget *parent = nullptr);
    void setColor(QColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    DraggableSheetRoute *route() const;

    QColor m_color;
};
