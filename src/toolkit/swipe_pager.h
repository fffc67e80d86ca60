#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

// Pages side by side, one shown at a time: a sideways swipe anywhere over the pager (past a
// quarter of its width) turns to the next or previous page while swiping is on; otherwise
// pages change only through setCurrentIndex. In a right-to-left layout the next page lies to
// the left. A swipe eats its release, so nothing under it is clicked.
class SwipePager : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStartPx = 16;

    explicit SwipePager(QWidget *parent = nullptr);

    int addPage(QWidget *page);
    // Deletes every page.
    void clearPages();
    int count() const;
    int currentIndex() const;
    QWidget *page(int index) const;
    void setCurrentIndex(int index);
    void setSwipeEnabled(bool enabled) { m_swipeEnabled = enabled; }
    bool swipeEnabled() const { return m_swipeEnabled; }

Q_SIGNALS:
    // The current page changed (by a swipe or by setCurrentIndex).
    void currentChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedLayout *m_stack;
    bool m_swipeEnabled = true;
    bool m_tracking = false;
    bool m_swiping = false;
    QPoint m_pressAt;
};
