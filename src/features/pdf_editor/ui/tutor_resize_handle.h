#pragma once

#include "features/pdf_editor/pdf_tutor_width.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

// The grip on the inner edge of the docked tutor pane: a horizontal drag resizes the pane, a
// double click gives it its default width. The bar shows while hovered or dragged, faintly
// after a touch drag.
class TutorResizeHandle : public QWidget
{
    Q_OBJECT
public:
    explicit TutorResizeHandle(QWidget *parent = nullptr);

    std::function<void()> onDragStart;
    std::function<void(double dx)> onDragUpdate;
    std::function<void()> onDragEnd;
    std::function<void()> onDoubleTap;

    double barOpacity() const { return m_opacity; }
    bool isDragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void refresh();

    bool m_hovered = false;
    bool m_dragging = false;
    bool m_touch = false;
    double m_lastX = 0;
    double m_opacity = 0;
    QVariantAnimation *m_fade;
};
