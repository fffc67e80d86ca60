#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

class QPainter;
class QWidget;

// Lets a small widget that changes often (a clock) paint opaquely over see-through parents: it
// keeps a picture of what lies under the widget (each ancestor's own painting and the siblings
// stacked below it) and paints that first, so an update repaints only the widget's own pixels
// instead of every parent's. The picture is taken again when the widget or an ancestor moves,
// resizes or changes its look, or when an ancestor repaints next to the widget.
class CachedBackdrop : public QObject
{
public:
    explicit CachedBackdrop(QWidget *owner);

    // Paints what lies under `rect` (the owner's coordinates; all of it by default), taking the
    // picture first when it is stale. Called at the start of the owner's paint event.
    void paint(QPainter &painter, const QRect &rect = QRect());
    // For an owner that knows something under it changed without a repaint around it.
    void invalidate() { m_stale = true; }
    bool stale() const { return m_stale; }
    // How many pictures were taken.
    int takes() const { return m_takes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rewatch();
    void take();

    QWidget *m_owner;
    QList<QPointer<QWidget>> m_chain;
    QImage m_picture;
    bool m_stale = true;
    bool m_taking = false;
    int m_takes = 0;
};
