#pragma once

#include "platform/network_backend.h"

#include <QAbstractSocket>
#include <QObject>

#include <memory>

// A QTcpSocket, or a QSslSocket for TLS, behind the face.
class QtConnection : public NetworkBackend::Connection
{
public:
    ~QtConnection() override;

    void setEvents(Events events) override { m_events = std::move(events); }
    void open(const QString &host, quint16 port, bool tls) override;
    qint64 write(const QByteArray &bytes) override;
    qint64 queued() const override;
    qint64 bytesAvailable() const override;
    qint64 read(char *into, qint64 maxBytes) override;
    QString errorString() const override;
    void abort() override;

private:
    void wire();

    std::unique_ptr<QAbstractSocket> m_socket;
    // The receiver of the socket's signals: they end with this object.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    Events m_events;
};
