#include "services/connection.h"

#include "platform/app_config.h"
#include "services/api.h"
#include "utils/reply_wait.h"

#include <QUrl>

namespace ConnectionService {

QCoro::Task<bool> isOnline()
{
    NetworkBackend::Request request;
    request.url = QUrl(AppConfig::instance().baseUrl());
    // Only the base URL itself counts, not a page it points to.
    request.redirects = NetworkBackend::Redirects::manual;
    OwnedReply reply(ApiService::network().send(request));
    co_await ReplyWait::finishWithin(reply.get(), kProbeTimeoutMs);
    co_return reply->error() == NetworkBackend::Error::none && reply->status() == 200;
}

} // namespace ConnectionService
