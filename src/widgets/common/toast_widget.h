#pragma once

#include "services/toast.h"

#include <QWidget>

class QLabel;
class ToastIconWidget;

// One toast: a rounded pill with a horizontal gradient, an optional icon and the text, shown
// as plain text in the direction the text itself reads. It ignores the pointer, so a press
// where it stands reaches the screen below.
class ToastWidget : public QWidget
{
    Q_OBJECT
public:
    ToastWidget(const QString &text, ToastIcon icon, QWidget *parent = nullptr);

    // Lays the toast out for an overlay of `hostSize` and answers its rectangle there.
    QRect placeIn(const QSize &hostSize);

    QWidget *pill() const { return m_pill; }
    QLabel *label() const { return m_label; }
    ToastIconWidget *iconWidget() const { return m_icon; }

private:
    QWidget *m_pill;
    QLabel *m_label;
    ToastIconWidget *m_icon = nullptr;
    ToastGeometry m_geometry;
};
