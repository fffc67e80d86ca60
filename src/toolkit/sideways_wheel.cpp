#include "toolkit/sideways_wheel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

class Filter : public QObject
{
public:
    explicit Filter(QAbstractScrollArea *area)
        : QObject(area)
        , m_area(area)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint angle = wheel->angleDelta();
        QScrollBar *across = m_area->horizontalScrollBar();
        // A row that is not meant to scroll up and down has its vertical bar switched off; a few
        // pixels of height it may still have to spare do not count.
        if (angle.x() != 0 || angle.y() == 0 || m_area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || across->maximum() <= 0)
            return false;
        // One notch (120) moves the desktop's wheel lines, at least 20 pixels a line.
        const int step = std::max(across->singleStep(), 20) * QApplication::wheelScrollLines();
        across->setValue(across->value() - angle.y() * step / 120);
        return true;
    }

private:
    QAbstractScrollArea *m_area;
};

} // namespace

namespace SidewaysWheel {

void install(QAbstractScrollArea *area)
{
    area->viewport()->installEventFilter(new Filter(area));
}

} // namespace SidewaysWheel
