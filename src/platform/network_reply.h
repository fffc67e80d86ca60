#pragma once

#include "platform/network_backend.h"

#include <QObject>

#include <memory>

// A reply of the network module as a Qt object of the app's, so that callers connect, point
// and wait at it as at any other: its signals come inside the module's events.
class NetworkReply : public QObject
{
    Q_OBJECT
public:
    NetworkReply(std::unique_ptr<NetworkBackend::Reply> reply, QByteArray verb, QObject *parent);
    ~NetworkReply() override;

    std::optional<int> status() const { return m_reply->status(); }
    QByteArray rawHeader(const QByteArray &name) const { return m_reply->rawHeader(name); }
    std::optional<qint64> contentLength() const { return m_reply->contentLength(); }
    NetworkBackend::Error error() const { return m_reply->error(); }
    int errorCode() const { return m_reply->errorCode(); }
    QString errorString() const { return m_reply->errorString(); }
    QUrl url() const { return m_reply->url(); }
    // The request's method as it went out.
    QByteArray verb() const { return m_verb; }
    qint64 bytesAvailable() const { return m_reply->bytesAvailable(); }
    QByteArray read(qint64 maxBytes) { return m_reply->read(maxBytes); }
    QByteArray readAll() { return m_reply->readAll(); }
    qint64 skip(qint64 bytes) { return m_reply->skip(bytes); }
    void setReadBufferSize(qint64 bytes) { m_reply->setReadBufferSize(bytes); }
    void abort() { m_reply->abort(); }
    bool isFinished() const { return m_reply->isFinished(); }
    bool isRunning() const { return m_reply->isRunning(); }

Q_SIGNALS:
    void metaDataChanged();
    void readyRead();
    void downloadProgress(qint64 received, qint64 total);
    void uploadProgress(qint64 sent, qint64 total);
    void requestSent();
    void finished();

private:
    std::unique_ptr<NetworkBackend::Reply> m_reply;
    QByteArray m_verb;
};
