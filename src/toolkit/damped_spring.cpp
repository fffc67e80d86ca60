/*
 * Solves the motion of a damped spring once, in the constructor, and then evaluates it for any
 * time. The sign of the discriminant picks one of three solution forms, and m_kind tells x() and
 * dx() how to read the shared constants. Time is in seconds, except in settleMs(), which counts
 * milliseconds.
 */
#include "toolkit/damped_spring.h"

#include <cmath>

SpringDescription SpringDescription::withDampingRatio(double mass, double stiffness, double ratio)
{
    // A ratio of 1 is critical damping: mass 1 and stiffness 100 give 1 * 2 * sqrt(100) = 20.
    return {mass, stiffness, ratio * 2.0 * std::sqrt(mass * stiffness)};
}

double SpringDescription::dampingRatio() const
{
    return damping / (2.0 * std::sqrt(mass * stiffness));
}

DampedSpring::DampedSpring(SpringDescription spring, double start, double end, double velocity, SpringTolerance tolerance)
    : m_end(end)
    , m_tolerance(tolerance)
{
    const double x0 = start - end;
    const double c = spring.damping;
    const double m = spring.mass;
    const double k = spring.stiffness;
    const double cmk = c * c - 4 * m * k;
    // A band around zero counts as critical, because the overdamped form divides by the difference
    // of two roots that would nearly coincide here.
    if (std::abs(cmk) < 1e-9) {
        m_kind = Kind::critical;
        m_r1 = -c / (2 * m);
        m_c1 = x0;
        m_c2 = velocity - m_r1 * x0;
    } else if (cmk > 0) {
        m_kind = Kind::over;
        m_r1 = (-c - std::sqrt(cmk)) / (2 * m);
        m_r2 = (-c + std::sqrt(cmk)) / (2 * m);
        // Both constants follow from the start: m_c1 + m_c2 must equal x0, and m_r1 * m_c1 + m_r2
        // * m_c2 must equal the velocity.
        m_c2 = (velocity - m_r1 * x0) / (m_r2 - m_r1);
        m_c1 = x0 - m_c2;
    } else {
        m_kind = Kind::under;
        m_w = std::sqrt(4 * m * k - c * c) / (2 * m);
        // Here m_r1 is the decay rate of the envelope, not a root, and m_w is the angular
        // frequency inside it.
        m_r1 = -(c / (2 * m));
        m_c1 = x0;
        m_c2 = (velocity - m_r1 * x0) / m_w;
    }
}

double DampedSpring::x(double t) const
{
    switch (m_kind) {
    case Kind::critical:
        return m_end + (m_c1 + m_c2 * t) * std::exp(m_r1 * t);
    case Kind::over:
        return m_end + m_c1 * std::exp(m_r1 * t) + m_c2 * std::exp(m_r2 * t);
    case Kind::under:
        return m_end + std::exp(m_r1 * t) * (m_c1 * std::cos(m_w * t) + m_c2 * std::sin(m_w * t));
    }
    return m_end;
}

double DampedSpring::dx(double t) const
{
    switch (m_kind) {
    case Kind::critical: {
        const double power = std::exp(m_r1 * t);
        return m_r1 * (m_c1 + m_c2 * t) * power + m_c2 * power;
    }
    case Kind::over:
        return m_c1 * m_r1 * std::exp(m_r1 * t) + m_c2 * m_r2 * std::exp(m_r2 * t);
    case Kind::under: {
        const double power = std::exp(m_r1 * t);
        const double cosine = std::cos(m_w * t);
        const double sine = std::sin(m_w * t);
        return power * (m_c2 * m_w * cosine - m_c1 * m_w * sine) + m_r1 * power * (m_c2 * sine + m_c1 * cosine);
    }
    }
    return 0;
}

bool DampedSpring::isDone(double t) const
{
    // Both tests are needed: an underdamped spring crosses its end at speed, and stands still for
    // an instant at each far point.
    return std::abs(x(t) - m_end) < m_tolerance.distance && std::abs(dx(t)) < m_tolerance.velocity;
}

int DampedSpring::settleMs(int capMs) const
{
    for (int ms = 0; ms < capMs; ++ms)
        if (isDone(ms / 1000.0))
            return ms;
    return capMs;
}
