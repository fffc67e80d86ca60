#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRandomGenerator>
#include <QWidget>

#include <array>
#include <functional>

class AnimationController;
class IdlePausableLoops;

struct FloatingElementData {
    QPointF position;
    qreal size = 0; // half the shape's extent
    QColor color;
    QString type;   // "plus" or "circle"
};

// The fantasy deck screen's ambient layer: thirty small plus signs and rings that fade in,
// hold, fade out and come back elsewhere, each on its own timing. While the user is idle they
// fade away and their cycles end; input starts fresh cycles. It takes no pointer input.
class FloatingFantasyElements : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShapes = 30;

    explicit FloatingFantasyElements(QString themeMode, QWidget *parent = nullptr);
    ~FloatingFantasyElements() override;

    // Shapes made from now on take the new mode's colour.
    void setThemeMode(const QString &themeMode) { m_themeMode = themeMode; }
    static QColor colorFor(const QString &themeMode);

    const QList<FloatingElementData> &elements() const { return m_elements; }
    double opacity(int slot) const { return m_opacities[slot]; }
    // How many fade-ins and fade-outs slot `slot` has begun (for the screen's tests).
    int fadeIns(int slot) const { return m_fadeIns[slot]; }
    int fadeOuts(int slot) const { return m_fadeOuts[slot]; }
    // Hidden because every shape has faded while the user is idle.
    bool isSleeping() const { return m_sleeping; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FloatingElementData makeShape();
    void startAnimations();
    // Repaints one shape's own square: a full-screen repaint would redraw the whole deck
    // screen beneath this layer for every step of every fade.
    void updateShape(int slot);
    void startSingleAnimation(int slot);
    bool stillRunning(int slot, int generation) const;
    // With every shape faded while the user is idle the layer hides: a hidden layer is not
    // painted again over whatever repaints beneath it (the countdown's second). The first
    // fade-in shows it again.
    void sleepIfSettled();
    void wake();

    QString m_themeMode;
    QRandomGenerator m_random;
    QList<FloatingElementData> m_elements;
    std::array<AnimationController *, kShapes> m_controllers{};
    std::array<double, kShapes> m_opacities{};
    std::array<int, kShapes> m_generations{};
    std::array<int, kShapes> m_fadeIns{};
    std::array<int, kShapes> m_fadeOuts{};
    // What each slot does when its running fade ends; cleared when the step is taken.
    std::array<std::function<void()>, kShapes> m_onFadeEnd{};
    IdlePausableLoops *m_loops = nullptr;
    bool m_sleeping = false;
};
