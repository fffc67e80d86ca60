#include "net/curl_manager.h"

#include "net/curl_reply.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// A notifier may be the one whose signal is being handled: it goes on the next loop turn.
void retire(std::unique_ptr<QSocketNotifier> &notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier.release()->deleteLater();
}

// As many connections to one host as a browser opens; more requests wait for one.
constexpr long kConnectionsPerHost = 6;

} // namespace

CurlManager::CurlManager()
{
    m_share = curl_share_init();
    // One thread uses it, so it needs no locks.
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    makeMulti();
}

CurlManager::~CurlManager()
{
    *m_alive = false;
    // The replies' faces outlive the manager: theirs end as cancelled.
    const auto replies = m_replies;
    for (const auto &[id, reply] : replies)
        reply->orphan();
    m_replies.clear();
    dropMulti();
    curl_share_cleanup(m_share);
}

void CurlManager::makeMulti()
{
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlManager::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlManager::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
}

void CurlManager::dropMulti()
{
    m_timer.stop();
    // What libcurl says of its sockets while it closes them no longer matters.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_multi_cleanup(m_multi);
    m_multi = nullptr;
    for (auto &[socket, w] : m_watches) {
        retire(w.read);
        retire(w.write);
    }
    m_watches.clear();
}

std::unique_ptr<NetworkBackend::Reply> CurlManager::send(const NetworkBackend::Request &request)
{
    const quint64 id = m_nextId++;
    const NetworkBackend::Redirects policy =
        request.redirects == NetworkBackend::Redirects::manager ? m_redirects : request.redirects;
    auto reply = std::make_unique<CurlReply>(*this, id, request, policy);
    m_replies.emplace(id, reply.get());
    reply->start();
    return reply;
}

void CurlManager::clearConnectionCache()
{
    // libcurl closes its kept connections with the handle that keeps them.
    if (m_running > 0) {
        m_clearWhenIdle = true;
        return;
    }
    m_clearWhenIdle = false;
    dropMulti();
    makeMulti();
}

bool CurlManager::add(CURL *easy)
{
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return false;
    ++m_running;
    return true;
}

void CurlManager::remove(CURL *easy)
{
    if (curl_multi_remove_handle(m_multi, easy) == CURLM_OK)
        --m_running;
    // Inside a turn the handle is still read from; drive() clears once it is over.
    if (m_running == 0 && m_clearWhenIdle && m_driving == 0)
        clearConnectionCache();
}

void CurlManager::forget(const CurlReply *reply)
{
    m_replies.erase(reply->id());
}

void CurlManager::owe(const CurlReply *reply)
{
    if (std::find(m_owed.begin(), m_owed.end(), reply->id()) == m_owed.end())
        m_owed.push_back(reply->id());
    if (m_driving > 0 || m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_deliveryQueued = false;
            deliver();
        },
        Qt::QueuedConnection);
}

int CurlManager::onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
{
    auto *manager = static_cast<CurlManager *>(self);
    if (what == CURL_POLL_REMOVE)
        manager->unwatch(socket);
    else
        manager->watch(socket, what);
    return 0;
}

int CurlManager::onTimer(CURLM *, long timeoutMs, void *self)
{
    auto *manager = static_cast<CurlManager *>(self);
    // Never from inside libcurl: the timer runs it on the next loop turn at the soonest.
    if (timeoutMs < 0)
        manager->m_timer.stop();
    else
        manager->m_timer.start(int(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void CurlManager::watch(curl_socket_t socket, int what)
{
    Watch &w = m_watches[socket];
    auto ensure = [this, socket](std::unique_ptr<QSocketNotifier> &notifier, QSocketNotifier::Type type, int events) {
        if (!notifier) {
            notifier = std::make_unique<QSocketNotifier>(socket, type);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, &m_context,
                             [this, socket, events] { drive(socket, events); });
        }
    };
    const bool reading = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool writing = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (reading)
        ensure(w.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (writing)
        ensure(w.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (w.read)
        w.read->setEnabled(reading);
    if (w.write)
        w.write->setEnabled(writing);
}

void CurlManager::unwatch(curl_socket_t socket)
{
    const auto found = m_watches.find(socket);
    if (found == m_watches.end())
        return;
    retire(found->second.read);
    retire(found->second.write);
    m_watches.erase(found);
}

void CurlManager::drive(curl_socket_t socket, int events)
{
    const std::shared_ptr<bool> alive = m_alive;
    ++m_driving;
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    collect();
    --m_driving;
    if (m_running == 0 && m_clearWhenIdle && m_driving == 0)
        clearConnectionCache();
    if (*alive)
        deliver();
}

void CurlManager::collect()
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CurlReply *reply = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &reply);
        const CURLcode code = message->data.result;
        // The message goes with its handle: take what it says first.
        if (reply)
            reply->legDone(code);
    }
}

void CurlManager::deliver()
{
    const std::shared_ptr<bool> alive = m_alive;
    std::vector<quint64> owed;
    owed.swap(m_owed);
    for (const quint64 id : owed) {
        const auto found = m_replies.find(id);
        if (found == m_replies.end())
            continue;
        found->second->deliver();
        // A handler may have deleted the manager with the network client it belongs to.
        if (!*alive)
            return;
    }
}
