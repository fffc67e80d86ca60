#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Tells which fraction of a widget can be seen: the part of it that lies inside each of its
// ancestors and its window, none while it or its window is hidden. It measures again after the
// widget or an ancestor moves, resizes, shows, hides or changes parent (a scrolled page moves),
// and reports only changes.
class VisibilityWatcher : public QObject
{
    Q_OBJECT
public:
    explicit VisibilityWatcher(QWidget *target);

    double visibleFraction() const { return m_fraction; }
    // The fraction measured now.
    static double fractionOf(const QWidget *widget);

Q_SIGNALS:
    void visibilityChanged(double fraction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAncestors();
    void scheduleMeasure();
    void measure();

    QWidget *m_target;
    QList<QPointer<QWidget>> m_watched;
    double m_fraction = -1;
    bool m_pending = false;
};
