#pragma once

#include "platform/stream_socket.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

// The browser's way back into the app during Google sign-in: a one-shot HTTP listener on
// 127.0.0.1 (never another interface) on a port the system picks. The first request to "/" that
// carries an answer ("code", "state" or "error") is handed on and the listener closes; other
// requests get a 404 and change nothing.
class LoopbackReceiver : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackReceiver(QObject *parent = nullptr);
    ~LoopbackReceiver() override;

    bool listen();
    void close();
    bool isListening() const { return m_server.isListening(); }

    // "http://127.0.0.1:<port>", the redirect address the authorisation request names.
    QUrl redirectUri() const;

    // The page the browser shows for the answer it delivered.
    using PageFor = std::function<QByteArray(const QUrlQuery &answer)>;
    void setPage(PageFor page) { m_page = std::move(page); }

Q_SIGNALS:
    void received(const QUrlQuery &answer);

private:
    void accept(StreamSocket *socket);
    void readFrom(StreamSocket *socket);
    static void reply(StreamSocket *socket, const QByteArray &status, const QByteArray &body);

    StreamServer m_server;
    QList<StreamSocket *> m_open;
    PageFor m_page;
    bool m_answered = false;
};
