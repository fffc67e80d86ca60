#include "services/connection.h"

#include "platform/app_config.h"
#include "services/api.h"
#include "utils/reply_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace ConnectionService {

QCoro::Task<bool> isOnline()
{
    QNetworkRequest request{QUrl(AppConfig::instance().baseUrl())};
    // Only the base URL itself counts, not a page it points to.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    OwnedReply reply(ApiService::network().get(request));
    co_await ReplyWait::finishWithin(reply.get(), kProbeTimeoutMs);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    co_return reply->error() == QNetworkReply::NoError && status.toInt() == 200;
}

} // namespace ConnectionService
