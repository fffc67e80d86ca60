#pragma once

#include "services/toast.h"

#include <QWidget>

// The toast's icons, drawn in white: an exclamation mark or a check mark in an outlined circle,
// or a crossed-out wireless symbol.
class ToastIconWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 20;

    explicit ToastIconWidget(ToastIcon icon, QWidget *parent = nullptr);
    ToastIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ToastIcon m_icon;
};
