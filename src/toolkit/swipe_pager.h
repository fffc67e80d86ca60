#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class AnimationController;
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
    QWidget *currentWidget() const;
    void setCurrentIndex(int index);
    // Turns to `index` at once (currentChanged as for setCurrentIndex), then slides the page
    // that was shown out and the new one in over `durationMs` (ease-in-out); 0 only turns.
    void slideTo(int index, int durationMs);
    // The slide under way from 0 to 1, or -1 when none runs.
    double slideProgress() const;
    void setSwipeEnabled(bool enabled) { m_swipeEnabled = enabled; }
    bool swipeEnabled() const { return m_swipeEnabled; }

Q_SIGNALS:
    // The current page changed (by a swipe or by setCurrentIndex).
    void currentChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedLayout *m_stack;
    QPointer<QWidget> m_slide;
    bool m_swipeEnabled = true;
    bool m_tracking = false;
    bool m_swiping = false;
    QPoint m_pressAt;
};
