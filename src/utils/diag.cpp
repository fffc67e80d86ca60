/*
 * Sends a line to the installed sink, or to stderr without one, and drops it while lines are off.
 * One mutex guards both settings.
 */
#include "utils/diag.h"

#include <QMutex>

#include <cstdio>

namespace {

struct DiagState {
    QMutex mutex;
    bool enabled = true;
    Diag::Sink sink;
};

DiagState &state()
{
    static DiagState s;
    return s;
}

} // namespace

namespace Diag {

void line(const QString &text)
{
    DiagState &s = state();
    Sink sink;
    {
        QMutexLocker lock(&s.mutex);
        if (!s.enabled)
            return;
        // Copied so that the sink runs outside the lock; one that calls Diag itself would
        // otherwise deadlock on this non-recursive mutex.
        sink = s.sink;
    }
    if (sink) {
        sink(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void setEnabled(bool enabled)
{
    QMutexLocker lock(&state().mutex);
    state().enabled = enabled;
}

bool isEnabled()
{
    QMutexLocker lock(&state().mutex);
    return state().enabled;
}

void setSink(Sink sink)
{
    QMutexLocker lock(&state().mutex);
    state().sink = std::move(sink);
}

} // namespace Diag
