/*
 * Holds callbacks back until a widget has painted, or just until the next event loop turn. The
 * first request for a widget plants a watcher as its child and event filter; later requests find
 * that watcher by object name and add to its list. The first paint event hands the whole list to a
 * zero timer and retires the watcher, so a request made afterwards starts a new one.
 */
#include "toolkit/post_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

// One per widget, so the steps run in the order they were asked for.
class PaintWatcher : public QObject
{
public:
    static constexpr const char *kName = "tavoraPaintWatcher";

    explicit PaintWatcher(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        setObjectName(QString::fromLatin1(kName));
        widget->installEventFilter(this);
    }

    void add(std::function<void()> fn) { m_steps.push_back(std::move(fn)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint && !m_steps.empty()) {
            m_widget->removeEventFilter(this);
            // Deletion waits for the event loop, so the cleared name keeps a request made in
            // between from joining a watcher that will not fire again.
            setObjectName(QString());
            // Queued, so they run once this paint has finished.
            QTimer::singleShot(0, m_widget, [steps = std::exchange(m_steps, {})] {
                for (const auto &step : steps)
                    step();
            });
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::vector<std::function<void()>> m_steps;
};

} // namespace

namespace PostFrame {

void afterNextPaint(QWidget *widget, std::function<void()> fn)
{
    if (!widget || !fn)
        return;
    auto *watcher = static_cast<PaintWatcher *>(
        widget->findChild<QObject *>(QString::fromLatin1(PaintWatcher::kName), Qt::FindDirectChildrenOnly));
    if (!watcher)
        watcher = new PaintWatcher(widget);
    watcher->add(std::move(fn));
}

void nextTurn(QObject *context, std::function<void()> fn)
{
    if (context && fn)
        QTimer::singleShot(0, context, std::move(fn));
}

} // namespace PostFrame
