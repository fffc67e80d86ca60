/*
 * Offers two ways to a see-through scroll area: a new one styled by its own sheet, or an existing
 * one changed only through its fill flags.
 */
#include "widgets/common/transparent_scroll.h"

#include <QScrollArea>

QScrollArea *transparentScroll(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The held widget follows the viewport's width, which matters because no horizontal bar is
    // ever shown.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral(
        "QScrollArea{background:transparent;} QScrollArea > QWidget > QWidget{background:transparent;}"
        "QScrollBar:vertical{background:transparent;width:6px;margin:2px;}"
        "QScrollBar::handle:vertical{background:rgba(255,255,255,40);border-radius:3px;min-height:24px;}"
        "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"));
    area->viewport()->setAutoFillBackground(false);
    return area;
}

void seeThroughScroll(QScrollArea *area)
{
    // An area that holds no widget yet gets only its viewport cleared.
    area->viewport()->setAutoFillBackground(false);
    // setWidget turns the widget's own background on.
    if (QWidget *held = area->widget())
        held->setAutoFillBackground(false);
}
