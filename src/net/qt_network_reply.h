#pragma once

#include "platform/network_backend.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

// Qt's reply behind the face. Its manager may delete it first (its parent), so it is held weakly.
class QtNetworkReply : public NetworkBackend::Reply
{
public:
    explicit QtNetworkReply(QNetworkReply *reply);
    ~QtNetworkReply() override;

    void setEvents(Events events) override { m_events = std::move(events); }
    std::optional<int> status() const override;
    QByteArray rawHeader(const QByteArray &name) const override;
    std::optional<qint64> contentLength() const override;
    NetworkBackend::Error error() const override;
    int errorCode() const override;
    QString errorString() const override;
    QUrl url() const override;
    qint64 bytesAvailable() const override;
    QByteArray read(qint64 maxBytes) override;
    QByteArray readAll() override;
    qint64 skip(qint64 bytes) override;
    void setReadBufferSize(qint64 bytes) override;
    void abort() override;
    bool isFinished() const override;
    bool isRunning() const override;

private:
    // Hands one of the reply's signals to the matching event.
    template<typename Signal, typename... Args>
    void forward(Signal signal, std::function<void(Args...)> Events::*event);

    QPointer<QNetworkReply> m_reply;
    // The receiver of the reply's signals: they end with this object, not with the reply.
    QObject m_context;
    Events m_events;
};

class QtNetworkManager : public NetworkBackend::Manager
{
public:
    std::unique_ptr<NetworkBackend::Reply> send(const NetworkBackend::Request &request) override;
    void setRedirectPolicy(NetworkBackend::Redirects redirects) override;
    void clearConnectionCache() override { m_manager.clearConnectionCache(); }

private:
    QNetworkAccessManager m_manager;
};
