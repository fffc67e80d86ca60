#include "services/connection.h"

#include "platform/app_config.h"
#include "services/api.h"
#include "utils/clock.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace {

struct DeleteLater {
    void operator()(QObject *o) const { o->deleteLater(); }
};

} // namespace

namespace ConnectionService {

QCoro::Task<bool> isOnline()
{
    QNetworkRequest request{QUrl(AppConfig::instance().baseUrl())};
    // Only the base URL itself counts, not a page it points to.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(ApiService::network().get(request));
    ClockTimer *deadline = Clock::instance().createTimer(reply.get());
    deadline->setSingleShot(true);
    QObject::connect(deadline, &ClockTimer::timeout, reply.get(), &QNetworkReply::abort);
    deadline->start(kProbeTimeoutMs);
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished();
    deadline->stop();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    co_return reply->error() == QNetworkReply::NoError && status.toInt() == 200;
}

} // namespace ConnectionService
