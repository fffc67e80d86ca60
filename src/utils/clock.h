#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <functional>

// A timer made by the clock. The real clock backs it with QTimer; the test clock fires it when
// the test advances time, so a 20-second tick or a 7-day expiry runs without waiting.
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(qint64 intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

Q_SIGNALS:
    void timeout();

protected:
    bool m_singleShot = false;
};

class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }

    // A stopped timer owned by `parent` (a timer without a parent is the caller's to delete).
    virtual ClockTimer *createTimer(QObject *parent) const;

    // The process-wide clock; tests install their own and restore it with nullptr.
    static Clock &instance();
    static void setInstance(Clock *clock);
};

namespace ClockUtil {

// Runs `fn` once after `ms` unless `context` is destroyed first.
void singleShot(qint64 ms, QObject *context, std::function<void()> fn);

// Completes after `ms` on the process-wide clock.
QCoro::Task<> sleep(qint64 ms);

// Local "yyyy-MM-dd" of a moment.
QString localDate(const QDateTime &moment);

} // namespace ClockUtil
