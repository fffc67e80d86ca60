#pragma once

#include <QObject>

// A process-wide integer whose every increment asks a screen to reload. Services raise it
// without knowing whether the screen exists.
class IntNotifier : public QObject
{
    Q_OBJECT
public:
    int value() const { return m_value; }
    void add(int n = 1)
    {
        m_value += n;
        Q_EMIT valueChanged(m_value);
    }

Q_SIGNALS:
    void valueChanged(int value);

private:
    int m_value = 0;
};

namespace RefreshTicks {

// The dashboard tab's reload tick.
IntNotifier &dashboard();
// The deck list's reload tick.
IntNotifier &homeMain();

} // namespace RefreshTicks
