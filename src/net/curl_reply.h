#pragma once

#include "platform/network_backend.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QUrl>

#include <curl/curl.h>

#include <deque>
#include <memory>

class CurlManager;

// One request on a libcurl easy handle, one handle per leg of a redirect. libcurl's callbacks
// only note what came; the manager hands the events on once libcurl has returned, so a handler
// may send, abort or delete whatever it likes.
class CurlReply final : public NetworkBackend::Reply
{
public:
    CurlReply(CurlManager &manager, quint64 id, NetworkBackend::Request request, NetworkBackend::Redirects policy);
    ~CurlReply() override;
    CurlReply(const CurlReply &) = delete;
    CurlReply &operator=(const CurlReply &) = delete;

    void setEvents(Events events) override { m_events = std::move(events); }
    std::optional<int> status() const override;
    QByteArray rawHeader(const QByteArray &name) const override;
    std::optional<qint64> contentLength() const override;
    NetworkBackend::Error error() const override { return m_error; }
    int errorCode() const override { return m_errorCode; }
    QString errorString() const override { return m_errorString; }
    QUrl url() const override { return m_request.url; }
    qint64 bytesAvailable() const override { return m_available; }
    QByteArray read(qint64 maxBytes) override;
    QByteArray readAll() override;
    qint64 skip(qint64 bytes) override;
    void setReadBufferSize(qint64 bytes) override;
    void abort() override;
    bool isFinished() const override { return m_finished; }
    bool isRunning() const override { return !m_finished; }

    // For the manager.
    quint64 id() const { return m_id; }
    // Sends the first leg; false (and finished, events pending) when it could not start.
    void start();
    // libcurl is done with the current leg.
    void legDone(CURLcode code);
    // Hands on what arrived since the last call.
    void deliver();
    // The manager goes first: the request ends as cancelled, without events.
    void orphan();

    // Whether the request may change something on the server.
    static bool isWrite(const NetworkBackend::Request &request);

private:
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static size_t onWrite(char *data, size_t size, size_t count, void *self);
    static size_t onRead(char *into, size_t size, size_t count, void *self);
    static int onRequestLeaving(void *self, char *, char *, int, int);
    static int onProgress(void *self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow);
    static CURLcode onTlsContext(CURL *easy, void *context, void *self);

    bool configure();
    void headEnded();
    bool followable() const;
    void follow();
    void releaseHandle();
    void finish(NetworkBackend::Error error, int code, QString text);
    void markPending();
    void resumeReceiving();
    void resumeSending();
    qint64 bodyLength() const;

    CurlManager *m_manager;
    quint64 m_id;
    NetworkBackend::Request m_request;
    NetworkBackend::Redirects m_policy;
    Events m_events;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    CURL *m_easy = nullptr;
    bool m_added = false; // the handle is in the manager's multi handle
    curl_slist *m_headerList = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    int m_legs = 0;
    int m_sends = 0; // requests libcurl sent for this leg
    bool m_repeatStopped = false;

    // The body going out.
    qint64 m_bodyOffset = 0;
    bool m_bodySent = false;
    bool m_readFailed = false;
    bool m_sendPaused = false;
    QMetaObject::Connection m_deviceReady;

    // The current leg's head.
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_headDone = false;
    bool m_redirecting = false;
    bool m_replyHead = false; // a head that is the reply's arrived

    // The body coming in, unread.
    std::deque<QByteArray> m_chunks;
    qint64 m_frontOffset = 0;
    qint64 m_available = 0;
    qint64 m_received = 0;
    qint64 m_readBufferSize = 0;
    bool m_receivePaused = false;

    qint64 m_uploaded = 0;
    qint64 m_uploadTotal = 0;

    bool m_finished = false;
    NetworkBackend::Error m_error = NetworkBackend::Error::none;
    int m_errorCode = 0;
    QString m_errorString;

    // Events owed to the handlers.
    bool m_owedSent = false;
    bool m_owedUpload = false;
    bool m_owedHead = false;
    bool m_owedRead = false;
    bool m_owedDownload = false;
    bool m_owedFinish = false;
    bool m_finishGiven = false;
};
