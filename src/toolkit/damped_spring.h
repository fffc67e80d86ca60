#pragma once

// A mass on a damped spring, the physics of motions that follow a finger's release: where the
// mass is and how fast it moves at a time after it left `start` with `velocity` towards `end`.
// Closed forms for the three dampings, so any frame can be asked in any order.
struct SpringDescription {
    double mass = 1;
    double stiffness = 100;
    double damping = 20;

    static SpringDescription withDampingRatio(double mass, double stiffness, double ratio);
    double dampingRatio() const;
};

// When a motion counts as settled.
struct SpringTolerance {
    double distance = 0.001;
    double time = 0.001;
    double velocity = 0.001;
};

class DampedSpring
{
public:
    DampedSpring(SpringDescription spring, double start, double end, double velocity, SpringTolerance tolerance = {});

    // Position and velocity `seconds` after the start.
    double x(double seconds) const;
    double dx(double seconds) const;
    // Close enough to the end, and slow enough, to stop there.
    bool isDone(double seconds) const;
    // The first millisecond at which the motion is done (at most `capMs`).
    int settleMs(int capMs = 10000) const;
    double end() const { return m_end; }

private:
    enum class Kind { critical, over, under };
    Kind m_kind;
    double m_end;
    SpringTolerance m_tolerance;
    // Solution constants of the displacement from the end.
    double m_r1 = 0, m_r2 = 0, m_c1 = 0, m_c2 = 0, m_w = 0;
};
