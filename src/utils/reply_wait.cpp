#include "utils/reply_wait.h"

#include "utils/clock.h"

#include <QCoroNetworkReply>

namespace ReplyWait {

QCoro::Task<bool> finishWithin(QNetworkReply *reply, qint64 deadlineMs, bool untilHead)
{
    auto deadlineHit = std::make_shared<bool>(false);
    ClockTimer *deadline = Clock::instance().createTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &ClockTimer::timeout, reply, [deadlineHit, reply] {
        *deadlineHit = true;
        reply->abort();
    });
    if (untilHead)
        QObject::connect(reply, &QNetworkReply::metaDataChanged, deadline, &ClockTimer::stop);
    deadline->start(deadlineMs);
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    deadline->stop();
    const bool hit = *deadlineHit;
    co_return hit;
}

} // namespace ReplyWait
