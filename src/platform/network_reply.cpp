/*
 * Hands the events of a module reply on as Qt signals: the constructor gives the reply one lambda
 * per event, each emitting its signal on this object.
 */
#include "platform/network_reply.h"

NetworkReply::NetworkReply(std::unique_ptr<NetworkBackend::Reply> reply, QByteArray verb, QObject *parent)
    : QObject(parent)
    , m_reply(std::move(reply))
    , m_verb(std::move(verb))
{
    m_reply->setEvents({
        .metaData = [this] { Q_EMIT metaDataChanged(); },
        .readyRead = [this] { Q_EMIT readyRead(); },
        .downloadProgress = [this](qint64 received, qint64 total) { Q_EMIT downloadProgress(received, total); },
        .uploadProgress = [this](qint64 sent, qint64 total) { Q_EMIT uploadProgress(sent, total); },
        .requestSent = [this] { Q_EMIT requestSent(); },
        .finished = [this] { Q_EMIT finished(); },
    });
}

NetworkReply::~NetworkReply()
{
    // The lambdas hold this, so they go before m_reply is destroyed.
    m_reply->setEvents({});
}
