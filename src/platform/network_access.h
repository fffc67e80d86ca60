#pragma once

#include "platform/network_backend.h"
#include "platform/network_reply.h"

#include <QObject>

#include <memory>

// One thread's HTTP client (the network module's manager), made on the first request so that
// a client nobody sends through loads nothing. Its replies are its children, as Qt's are.
class NetworkAccess : public QObject
{
    Q_OBJECT
public:
    explicit NetworkAccess(QObject *parent = nullptr);
    ~NetworkAccess() override;

    NetworkReply *send(const NetworkBackend::Request &request);
    NetworkReply *get(const QUrl &url);
    // Followed by every request that does not say otherwise.
    void setRedirectPolicy(NetworkBackend::Redirects redirects);
    void clearConnectionCache();

Q_SIGNALS:
    // Each reply it made, as it finishes: before the reply's own listeners hear it.
    void finished(NetworkReply *reply);

private:
    NetworkBackend::Manager &manager();

    std::unique_ptr<NetworkBackend::Manager> m_manager;
    NetworkBackend::Redirects m_redirects = NetworkBackend::Redirects::manager;
};
