#pragma once

#include <QElapsedTimer>
#include <QScrollArea>

#include <functional>
#include <optional>

class VelocityTracker;

// The answer's scrolling area. A drag scrolls the answer while it is longer than its space;
// pulling on past its top becomes the panel's movement (`onPull` with the distance), and the
// end of such a drag settles the panel (`onRelease` with the downward velocity). An answer
// that fits takes no drags, so they move the panel. It clamps at its edges: no bounce, no glow.
class AnswerPullHandoff : public QScrollArea
{
    Q_OBJECT
public:
    AnswerPullHandoff(std::function<void(double)> onPull, std::function<void(double)> onRelease, QWidget *child,
                      QWidget *parent = nullptr);
    ~AnswerPullHandoff() override;

    bool isPulling() const { return m_pulling; }
    bool takesDrags() const;

    // A drag's report, as the pointer gives it (tests drive it too): the vertical movement
    // since the last report (positive down) and, at the end, the release velocity.
    void dragMoved(double dy, qint64 timeMs);
    void dragEnded(std::optional<double> velocity);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    std::function<void(double)> m_onPull;
    std::function<void(double)> m_onRelease;
    bool m_pulling = false;
    bool m_dragging = false;
    double m_lastY = 0;
    double m_position = 0;
    QElapsedTimer m_clock;
    std::unique_ptr<VelocityTracker> m_tracker;
};
