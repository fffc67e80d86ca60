#pragma once

#include "platform/network_backend.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <memory>
#include <unordered_map>
#include <vector>

class CurlReply;

// One thread's libcurl multi handle, run by that thread's event loop: socket notifiers and a
// timer tell libcurl when to go on, and after each turn of libcurl the replies' events go out.
// Reads share its kept connections; its TLS sessions and name lookups are shared by every
// request it sends.
class CurlManager final : public NetworkBackend::Manager
{
public:
    CurlManager();
    ~CurlManager() override;
    CurlManager(const CurlManager &) = delete;
    CurlManager &operator=(const CurlManager &) = delete;

    std::unique_ptr<NetworkBackend::Reply> send(const NetworkBackend::Request &request) override;
    void setRedirectPolicy(NetworkBackend::Redirects redirects) override { m_redirects = redirects; }
    void clearConnectionCache() override;

    // For the replies.
    CURLSH *share() const { return m_share; }
    bool add(CURL *easy);
    void remove(CURL *easy);
    void forget(const CurlReply *reply);
    // The reply has events to hand on: after libcurl's turn, or on the next loop turn.
    void owe(const CurlReply *reply);

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *self, void *socketData);
    static int onTimer(CURLM *multi, long timeoutMs, void *self);

    void makeMulti();
    void dropMulti();
    void watch(curl_socket_t socket, int what);
    void unwatch(curl_socket_t socket);
    void drive(curl_socket_t socket, int events);
    void collect();
    void deliver();

    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    QObject m_context;
    QTimer m_timer;
    std::unordered_map<curl_socket_t, Watch> m_watches;
    std::unordered_map<quint64, CurlReply *> m_replies;
    std::vector<quint64> m_owed;
    quint64 m_nextId = 1;
    int m_running = 0; // easy handles in the multi handle
    int m_driving = 0;
    bool m_deliveryQueued = false;
    bool m_clearWhenIdle = false;
    NetworkBackend::Redirects m_redirects = NetworkBackend::Redirects::noLessSafe;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
