/*
 * Creates the network manager on first use and wraps each reply it hands out in a NetworkReply
 * owned by this object. A redirect policy set earlier is remembered and passed on when the manager
 * is made.
 */
#include "platform/network_access.h"

NetworkAccess::NetworkAccess(QObject *parent)
    : QObject(parent)
{
}

// The manager goes first, as Qt's took its replies with it; the replies' faces then find theirs gone.
NetworkAccess::~NetworkAccess() = default;

NetworkBackend::Manager &NetworkAccess::manager()
{
    if (!m_manager) {
        m_manager = NetworkBackend::backend().createManager();
        if (m_redirects != NetworkBackend::Redirects::manager)
            m_manager->setRedirectPolicy(m_redirects);
    }
    return *m_manager;
}

NetworkReply *NetworkAccess::send(const NetworkBackend::Request &request)
{
    auto *reply = new NetworkReply(manager().send(request), request.verb, this);
    // Connected before the caller gets the reply, so this signal goes out ahead of the caller's
    // own slots.
    connect(reply, &NetworkReply::finished, this, [this, reply] { Q_EMIT finished(reply); });
    return reply;
}

NetworkReply *NetworkAccess::get(const QUrl &url)
{
    NetworkBackend::Request request;
    request.url = url;
    return send(request);
}

void NetworkAccess::setRedirectPolicy(NetworkBackend::Redirects redirects)
{
    m_redirects = redirects;
    if (m_manager)
        m_manager->setRedirectPolicy(redirects);
}

void NetworkAccess::clearConnectionCache()
{
    if (m_manager)
        m_manager->clearConnectionCache();
}
