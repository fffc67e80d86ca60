#pragma once

#include <QAbstractButton>

// The accent "+" button of the tablet panel's folder row; labelled while there is no folder.
class TabletNewFolderButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
