/*
 * Runs one HTTP request on a libcurl easy handle and hands its progress, head, body and end to the
 * caller's event handlers. A request is one or more legs: start() sets up a handle for a leg, the
 * static callbacks fill the reply's state while libcurl runs, and legDone() either follows a
 * redirect with a new leg or finishes. Callbacks don't call handlers themselves; they set m_owed
 * flags and tell the manager, which calls deliver() once libcurl's turn is over. Body bytes wait
 * in m_chunks until the caller reads them, and a full buffer pauses the transfer.
 */
#include "net/curl_reply.h"

#include "net/curl_manager.h"
#include "net/tls_trust.h"

#include <QIODevice>
#include <QObject>

#include <algorithm>
#include <cstring>

namespace {

using NetworkBackend::Error;

// Redirects followed before the request fails as tooManyRedirects.
constexpr int kMaxRedirects = 50;
// What libcurl asks of a streamed body at a time (an upload from disk).
constexpr long kUploadPiece = 512 * 1024;

// Maps libcurl's result to the app's error. An HTTP status such as 404 still arrives here as
// CURLE_OK; legDone() turns it into Error::status afterwards. Codes without a case of their own
// become unknownNetwork.
Error errorOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return Error::none;
    case CURLE_COULDNT_CONNECT:
        return Error::connectionRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
        return Error::hostNotFound;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Error::proxyNotFound;
    case CURLE_OPERATION_TIMEDOUT:
        return Error::timeout;
    // The connection ended before the reply did, or broke while it went out.
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return Error::remoteHostClosed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
        return Error::sslHandshakeFailed;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return Error::protocolUnknown;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP_RETURNED_ERROR:
        return Error::protocolFailure;
    case CURLE_TOO_MANY_REDIRECTS:
        return Error::tooManyRedirects;
    // More of a decoded body than libcurl holds while the reader catches up: a reply no reader
    // wants, such as a compression bomb.
    case CURLE_OUT_OF_MEMORY:
        return Error::protocolFailure;
    // Our own read of the body gave up.
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
        return Error::operationCanceled;
    default:
        break;
    }
    return Error::unknownNetwork;
}

// The request's own helpers live in the app, which the module cannot reach.
QByteArray headerIn(const NetworkBackend::Headers &headers, const QByteArray &name)
{
    // The first match wins, whatever its case. A missing name gives a null array, which
    // configure() tests for with isNull().
    for (const auto &[have, value] : headers)
        if (have.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Removes every header of that name, so a duplicate in another case does not stay behind.
void dropHeader(NetworkBackend::Headers &headers, const QByteArray &name)
{
    headers.removeIf([&name](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// A line break would end the header early and begin another, and a NUL would cut the C string that
// libcurl is given.
bool unsafeHeaderText(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int portOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

// 303, and 301 and 302 after a POST, send the target a GET without the body, as browsers do.
bool becomesGet(int status, const QByteArray &verb)
{
    // A PUT answered with 303 becomes a GET, while a PUT answered with 301 stays a PUT and sends
    // its body again. HEAD stays HEAD throughout.
    return (status == 303 && verb != "HEAD") || ((status == 301 || status == 302) && verb == "POST");
}

} // namespace

CurlReply::CurlReply(CurlManager &manager, quint64 id, NetworkBackend::Request request, NetworkBackend::Redirects policy)
    : m_manager(&manager)
    , m_id(id)
    , m_request(std::move(request))
    , m_policy(policy)
{
    // The verb is compared with upper-case literals from here on, and those comparisons are
    // case-sensitive.
    m_request.verb = m_request.verb.toUpper();
}

// May run inside one of the reply's own handlers. Clearing m_alive tells a deliver() further up
// the stack to touch no member again, and forget() takes the id out of the manager's map, so a
// delivery already owed finds nothing.
CurlReply::~CurlReply()
{
    *m_alive = false;
    // The connected lambda holds a bare pointer to this reply, and the device may live longer than
    // the reply.
    QObject::disconnect(m_deviceReady);
    releaseHandle();
    if (m_manager)
        m_manager->forget(this);
}

bool CurlReply::isWrite(const NetworkBackend::Request &request)
{
    // Upper-cased here as well, so the answer does not depend on a reply's constructor having run.
    // A GET with a body counts as a write too.
    const QByteArray verb = request.verb.toUpper();
    return (verb != "GET" && verb != "HEAD") || !std::holds_alternative<std::monostate>(request.body);
}

// Runs once per leg, first from CurlManager::send() and then from follow(). A failure here goes
// through finish() like a later one, so the caller hears of it from a delivery and not while
// send() is still running.
void CurlReply::start()
{
    if (!configure()) {
        finish(Error::operationCanceled, int(CURLE_FAILED_INIT), QStringLiteral("The request could not be sent"));
        return;
    }
    m_added = m_manager->add(m_easy);
    if (!m_added)
        finish(Error::unknownNetwork, int(CURLE_FAILED_INIT), QStringLiteral("The request could not be started"));
}

// The length of the body to send, or -1 when it can't be known; configure() then gives libcurl no
// size and the body goes out chunked. For a device, a valid Content-Length header comes first.
// Without one, a device that can seek is measured from its current position: 1000 bytes with the
// position at 200 give 800.
qint64 CurlReply::bodyLength() const
{
    if (const auto *bytes = std::get_if<QByteArray>(&m_request.body))
        return bytes->size();
    QIODevice *const *device = std::get_if<QIODevice *>(&m_request.body);
    if (!device)
        return 0;
    const QByteArray declared = headerIn(m_request.headers, "Content-Length");
    bool ok = false;
    const qint64 length = declared.trimmed().toLongLong(&ok);
    if (ok && length >= 0)
        return length;
    if (!(*device)->isSequential())
        return std::max<qint64>(0, (*device)->size() - (*device)->pos());
    return -1;
}

// Builds the easy handle for the current leg from m_request, which follow() may have changed since
// the last one. On false, whatever was built stays in m_easy and m_headerList until
// releaseHandle() frees it.
bool CurlReply::configure()
{
    m_easy = curl_easy_init();
    if (!m_easy)
        return false;
    CURL *e = m_easy;
    const QByteArray url = m_request.url.toEncoded();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    // CurlManager::collect() gets from a finished handle back to its reply through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_SHARE, m_manager->share());
    // libcurl writes to this buffer for as long as the handle lives, so it has to be a member and
    // not a local.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which would disturb a process with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, by the request's policy.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlReply::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlReply::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    // The progress callback is off by default; without this line onProgress() would not be called.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlReply::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &CurlReply::onRequestLeaving);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    // The certificates the system trusts, in the one store every connection shares (TlsTrust),
    // never a bundle of libcurl's own read on this thread.
    curl_easy_setopt(e, CURLOPT_CAINFO, static_cast<char *>(nullptr));
    curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<char *>(nullptr));
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &CurlReply::onTlsContext);
    // A caller that names its encodings reads the body as it came; else it arrives decoded.
    if (headerIn(m_request.headers, "Accept-Encoding").isNull())
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");

    const QByteArray &verb = m_request.verb;
    const bool hasBody = !std::holds_alternative<std::monostate>(m_request.body);
    if (verb == "HEAD") {
        // Naming HEAD through CURLOPT_CUSTOMREQUEST would change the word sent and still leave
        // libcurl waiting for a body.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (hasBody) {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &CurlReply::onRead);
        curl_easy_setopt(e, CURLOPT_READDATA, this);
        if (std::holds_alternative<QIODevice *>(m_request.body))
            curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, kUploadPiece);
        const qint64 length = bodyLength();
        if (length >= 0)
            curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(length));
        // CURLOPT_UPLOAD already sends PUT, so another verb has to be named.
        if (verb != "PUT")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.constData());
    } else if (verb != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.constData());
    }
    if (isWrite(m_request)) {
        // Alone on a connection of its own, closed after the reply: libcurl sends a request again
        // on its own only when a kept connection dies before the reply, and HTTP/1.1 has no
        // refused streams to retry.
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    }

    for (const auto &[name, value] : std::as_const(m_request.headers)) {
        // One bad header fails the whole request instead of being left out, so nothing is sent
        // that differs from what was asked.
        if (unsafeHeaderText(name) || unsafeHeaderText(value) || name.contains(':') || name.trimmed().isEmpty())
            return false;
        // libcurl writes the length it is told of the body.
        if (hasBody && name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        // "Name;" is libcurl's way to send a header without a value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        m_headerList = curl_slist_append(m_headerList, line.constData());
    }
    // No waiting for "100 Continue" before a body.
    m_headerList = curl_slist_append(m_headerList, "Expect:");
    // libcurl keeps the pointer and does not copy the list, so the list has to live until the
    // handle is cleaned up.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headerList);
    return true;
}

// The order matters: the handle leaves the multi handle before it is cleaned up, and the header
// list it points to is freed last. m_added keeps a handle that was not accepted from being
// removed. Calling this twice does no harm, since both pointers are null after the first time.
void CurlReply::releaseHandle()
{
    if (m_easy) {
        if (m_manager && m_added)
            m_manager->remove(m_easy);
        m_added = false;
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    curl_slist_free_all(m_headerList);
    m_headerList = nullptr;
}

// libcurl calls this once for each header line, including the empty one that ends a head. The full
// size is returned because a different number would make libcurl fail the transfer.
size_t CurlReply::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *r = static_cast<CurlReply *>(self);
    const size_t n = size * count;
    QByteArray line(data, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // A new head: an interim one, a redirect's or the reply's.
        const QList<QByteArray> parts = line.split(' ');
        // "HTTP/1.1 200 OK" splits into three parts and gives 200. A line without a readable
        // number gives 0, which the check for 200 below does not accept as a final head.
        r->m_status = parts.value(1).toInt();
        r->m_headers.clear();
        r->m_headDone = false;
    } else if (line.isEmpty()) {
        // The empty line after a 103 head is passed over and the next status line starts afresh.
        // Once a final head is done, m_headDone also keeps trailers after the body out of
        // m_headers.
        if (!r->m_headDone && r->m_status >= 200) {
            r->m_headDone = true;
            r->headEnded();
        }
    } else if (!r->m_headDone) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            r->m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return n;
}

bool CurlReply::followable() const
{
    if (m_policy == NetworkBackend::Redirects::manual || !isRedirect(m_status))
        return false;
    bool location = false;
    for (const auto &[name, value] : m_headers)
        location = location || (name.compare("Location", Qt::CaseInsensitive) == 0 && !value.isEmpty());
    if (!location)
        return false;
    // A streamed body that cannot be read again stays with this reply.
    QIODevice *const *device = std::get_if<QIODevice *>(&m_request.body);
    // Bytes in memory can be sent again, and a redirect that turns into a GET needs no body. A
    // redirect that can't be followed becomes the reply itself, with its own status and headers.
    return !device || becomesGet(m_status, m_request.verb) || !(*device)->isSequential();
}

// Decides, once a final head is complete, whether this leg is a redirect to follow or the reply
// the caller sees. For a redirect nothing is owed to the caller; legDone() acts on m_redirecting
// when the leg ends.
void CurlReply::headEnded()
{
    if (followable()) {
        m_redirecting = true;
        return;
    }
    // From here on status() and rawHeader() answer; before this they give nothing.
    m_replyHead = true;
    m_owedHead = true;
    // A request without a body does not pass through onRead(), and a server may reply before it
    // has taken the whole body. Either way the caller hears requestSent before metaData.
    if (!m_bodySent) {
        m_bodySent = true;
        m_owedSent = true;
    }
    markPending();
}

size_t CurlReply::onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *r = static_cast<CurlReply *>(self);
    const size_t n = size * count;
    if (r->m_redirecting)
        return n; // a followed redirect's own body
    // The limit is checked before a piece is taken, not after, so the buffer may pass it by one
    // piece: with a limit of 65536 and 65000 held, a piece of 16384 is still taken, and the next
    // one pauses.
    if (r->m_readBufferSize > 0 && r->m_available >= r->m_readBufferSize) {
        // libcurl stops reading the socket and hands these bytes again once resumed.
        r->m_receivePaused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    r->m_chunks.emplace_back(data, qsizetype(n));
    // m_available falls again as the caller reads, while m_received keeps growing and serves the
    // download progress.
    r->m_available += qint64(n);
    r->m_received += qint64(n);
    r->m_owedRead = true;
    r->m_owedDownload = true;
    r->markPending();
    return n;
}

// Fills libcurl's buffer with the next part of the body. Returning 0 means the body is over, so a
// device that has nothing yet must pause the transfer instead.
size_t CurlReply::onRead(char *into, size_t size, size_t count, void *self)
{
    auto *r = static_cast<CurlReply *>(self);
    const qint64 room = qint64(size * count);
    if (const auto *bytes = std::get_if<QByteArray>(&r->m_request.body)) {
        // With 700 bytes and room for 512, the first call gives 512 and the second the remaining
        // 188, which also marks the body as sent.
        const qint64 n = std::min<qint64>(room, bytes->size() - r->m_bodyOffset);
        std::memcpy(into, bytes->constData() + r->m_bodyOffset, size_t(n));
        r->m_bodyOffset += n;
        if (r->m_bodyOffset == bytes->size() && !r->m_bodySent) {
            r->m_bodySent = true;
            r->m_owedSent = true;
            r->markPending();
        }
        return size_t(n);
    }
    QIODevice *device = *std::get_if<QIODevice *>(&r->m_request.body);
    const qint64 length = r->bodyLength();
    const qint64 want = length >= 0 ? std::min(room, length - r->m_bodyOffset) : room;
    const qint64 n = want > 0 ? device->read(into, want) : 0;
    if (n < 0) {
        r->m_readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    r->m_bodyOffset += n;
    // The device gave nothing though more was wanted. One that can seek has ended too early, which
    // is a failure; a sequential one with a known length waits for readyRead. With no known
    // length, the empty read counts as the end of the body.
    if (n == 0 && want > 0) {
        if (length >= 0 && !device->isSequential()) {
            // Shorter than it said it was.
            r->m_readFailed = true;
            return CURL_READFUNC_ABORT;
        }
        if (length >= 0) {
            // More is to come: on again once the device has it.
            r->m_sendPaused = true;
            if (!r->m_deviceReady)
                r->m_deviceReady = QObject::connect(device, &QIODevice::readyRead, device, [r] { r->resumeSending(); });
            return CURL_READFUNC_PAUSE;
        }
    }
    if (n == 0 && !r->m_bodySent) {
        r->m_bodySent = true;
        r->m_owedSent = true;
        r->markPending();
    }
    return size_t(n);
}

int CurlReply::onRequestLeaving(void *self, char *, char *, int, int)
{
    auto *r = static_cast<CurlReply *>(self);
    // libcurl sends a request again on its own when a kept connection died before the reply:
    // only the app decides on another try.
    if (++r->m_sends > 1) {
        // libcurl reports the abort as CURLE_ABORTED_BY_CALLBACK; this flag lets legDone() report
        // a closed connection instead of a cancelled request.
        r->m_repeatStopped = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

int CurlReply::onProgress(void *self, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow)
{
    auto *r = static_cast<CurlReply *>(self);
    // libcurl calls this again and again, also when nothing has moved, so an event is owed just
    // when the count has grown. Returning 0 lets the transfer go on; most other values would abort
    // it.
    if (upNow > r->m_uploaded) {
        r->m_uploaded = upNow;
        r->m_uploadTotal = upTotal > 0 ? upTotal : r->bodyLength();
        r->m_owedUpload = true;
        r->markPending();
    }
    return 0;
}

CURLcode CurlReply::onTlsContext(CURL *, void *context, void *)
{
    // A failure ends the connection attempt with a code that errorOf() maps to sslHandshakeFailed.
    return TlsTrust::applyTo(context) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// The callbacks run inside libcurl, where a handler that deleted the reply would pull the handle
// from under it. So this just puts the reply on the manager's list. After orphan() there is no
// manager and the call does nothing.
void CurlReply::markPending()
{
    if (m_manager)
        m_manager->owe(this);
}

// CurlManager::collect() calls this when a leg has ended, well or badly. A redirect whose transfer
// failed is not followed; it ends the request with that failure.
void CurlReply::legDone(CURLcode code)
{
    if (code == CURLE_OK && m_redirecting) {
        follow();
        return;
    }
    // The buffer holds the details of this very failure, such as the host's name; the general text
    // for the code is used when libcurl wrote nothing.
    QString text = QString::fromUtf8(m_errorBuffer);
    if (text.isEmpty())
        text = QString::fromUtf8(curl_easy_strerror(code));
    // The last of the body may have gone after the last progress report.
    curl_off_t uploaded = 0;
    if (curl_easy_getinfo(m_easy, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK && uploaded > m_uploaded) {
        m_uploaded = uploaded;
        m_uploadTotal = std::max<qint64>(m_uploadTotal, bodyLength());
        m_owedUpload = true;
    }
    // Comes after the size was asked for above, since that needs the handle, and before finish(),
    // which leaves the handle alone.
    releaseHandle();
    if (code == CURLE_ABORTED_BY_CALLBACK && m_readFailed)
        text = QStringLiteral("The request's body could not be read");
    Error error = errorOf(code);
    if (code == CURLE_ABORTED_BY_CALLBACK && m_repeatStopped) {
        error = Error::remoteHostClosed;
        text = QStringLiteral("The connection closed before the reply");
    }
    // libcurl is not told to fail on a status, so a 404 ends with CURLE_OK and its body stays
    // readable. The error is set here, with 0 as libcurl's code.
    if (error == Error::none && m_replyHead && m_status >= 400) {
        error = Error::status;
        text = QStringLiteral("The server replied with status %1").arg(m_status);
    }
    finish(error, int(code), text);
}

// Prepares m_request for the redirect's target and starts the next leg, or finishes with the
// reason why not. The old handle goes first, because configure() puts a new one in m_easy.
void CurlReply::follow()
{
    QByteArray location;
    for (const auto &[name, value] : std::as_const(m_headers))
        if (name.compare("Location", Qt::CaseInsensitive) == 0)
            location = value;
    const QUrl from = m_request.url;
    const QUrl target = from.resolved(QUrl::fromEncoded(location));
    releaseHandle();
    if (++m_legs > kMaxRedirects) {
        finish(Error::tooManyRedirects, int(CURLE_TOO_MANY_REDIRECTS), QStringLiteral("Too many redirects"));
        return;
    }
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https"))) {
        finish(Error::protocolUnknown, int(CURLE_UNSUPPORTED_PROTOCOL), QStringLiteral("A redirect to an unsupported address"));
        return;
    }
    const bool same = sameOrigin(from, target);
    const bool lessSafe = from.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http");
    // Going from https to http is refused under every policy that follows redirects. Under
    // sameOrigin, http to https is refused too, because the scheme is part of the origin.
    if ((m_policy == NetworkBackend::Redirects::sameOrigin && !same) || lessSafe) {
        finish(Error::insecureRedirect, int(CURLE_OK), QStringLiteral("A redirect the request's policy refuses"));
        return;
    }
    if (!same) {
        // The session's token and cookies belong to the origin that was asked.
        dropHeader(m_request.headers, "Authorization");
        dropHeader(m_request.headers, "Cookie");
    }
    // Reads m_status and m_bodyOffset of the leg that just ended, so it has to come before the
    // resets below.
    if (becomesGet(m_status, m_request.verb)) {
        m_request.verb = "GET";
        m_request.body = std::monostate();
        dropHeader(m_request.headers, "Content-Type");
        dropHeader(m_request.headers, "Content-Length");
    } else if (QIODevice *const *device = std::get_if<QIODevice *>(&m_request.body)) {
        // Goes back to where the body began, which need not be the device's start: begun at 200
        // with 600 bytes read, the position is 800, and 800 - 600 is 200 again.
        if (!(*device)->seek((*device)->pos() - m_bodyOffset)) {
            finish(Error::operationCanceled, int(CURLE_SEND_FAIL_REWIND), QStringLiteral("The body could not be sent again"));
            return;
        }
    }
    m_request.url = target;
    m_status = 0;
    m_headers.clear();
    m_headDone = false;
    m_redirecting = false;
    m_bodyOffset = 0;
    m_bodySent = false;
    m_uploaded = 0;
    m_sends = 0;
    m_errorBuffer[0] = '\0';
    start();
}

// Records the outcome and leaves the telling to deliver(). The first outcome stands; a later call
// changes nothing. Body bytes not yet read stay available.
void CurlReply::finish(Error error, int code, QString text)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = error;
    m_errorCode = error == Error::none ? 0 : code;
    m_errorString = error == Error::none ? QString() : std::move(text);
    QObject::disconnect(m_deviceReady);
    m_owedFinish = true;
    markPending();
}

// Called while the manager is being destroyed. The handle has to leave the multi handle while
// m_manager still points to it; afterwards the pointer is cleared, so the destructor skips
// forget(). A reply that had already finished keeps its own result, and bytes already received can
// still be read.
void CurlReply::orphan()
{
    releaseHandle();
    m_manager = nullptr;
    if (!m_finished) {
        m_finished = true;
        m_error = Error::operationCanceled;
        m_errorCode = int(CURLE_ABORTED_BY_CALLBACK);
        m_errorString = QStringLiteral("Operation canceled");
    }
    // No event goes out after this, not even finished: deliver() stops at this flag.
    m_finishGiven = true;
}

// Ends the request at once and drops the unread body. Does nothing after the reply has finished,
// even if its finished event is still owed.
void CurlReply::abort()
{
    if (m_finished)
        return;
    releaseHandle();
    m_chunks.clear();
    m_frontOffset = 0;
    m_available = 0;
    m_finished = true;
    m_error = Error::operationCanceled;
    m_errorCode = int(CURLE_ABORTED_BY_CALLBACK);
    m_errorString = QStringLiteral("Operation canceled");
    QObject::disconnect(m_deviceReady);
    // Whatever was still owed is dropped. m_finishGiven is set before the handler runs, so a
    // deliver() further up the stack stops as well.
    m_owedSent = m_owedUpload = m_owedHead = m_owedRead = m_owedDownload = m_owedFinish = false;
    m_finishGiven = true;
    // The caller hears of the end before abort() returns: a deadline's abort ends its wait at once.
    if (const auto finished = m_events.finished)
        finished();
}

// Hands out the owed events in a fixed order: sent, upload progress, head, data, download
// progress, end. A handler may read, abort or delete the reply, so on() is asked again before each
// step.
void CurlReply::deliver()
{
    // A copy of the shared pointer, so the flag can still be read after the reply itself is gone.
    const std::shared_ptr<bool> alive = m_alive;
    // False once a handler deleted the reply or ended it.
    auto on = [&] { return *alive && !m_finishGiven; };
    auto give = [&](bool &owed, const auto &event, auto... args) {
        if (!on() || !owed)
            return;
        // Cleared before the call, so that an event owed anew while the handler runs is not lost.
        // The handler is copied as well, since it may delete the reply that holds it.
        owed = false;
        if (const auto handler = event)
            handler(args...);
    };
    give(m_owedSent, m_events.requestSent);
    // on() is asked here and not just inside give(), because the arguments are read from the reply
    // before give() is entered.
    if (on() && m_owedUpload)
        give(m_owedUpload, m_events.uploadProgress, m_uploaded, m_uploadTotal);
    give(m_owedHead, m_events.metaData);
    // The metaData handler may have read everything already; then there is no readyRead with
    // nothing to read.
    if (on() && m_owedRead && m_available == 0)
        m_owedRead = false;
    give(m_owedRead, m_events.readyRead);
    if (on() && m_owedDownload)
        give(m_owedDownload, m_events.downloadProgress, m_received, contentLength().value_or(-1));
    if (!on() || !m_owedFinish)
        return;
    m_owedFinish = false;
    m_finishGiven = true;
    if (const auto finished = m_events.finished)
        finished();
}

std::optional<int> CurlReply::status() const
{
    return m_replyHead ? std::optional<int>(m_status) : std::nullopt;
}

// Joins repeated headers in the order they came: "a" and "b" give "a, b". The found flag, not the
// text so far, decides on the separator, so an empty first value still counts.
QByteArray CurlReply::rawHeader(const QByteArray &name) const
{
    if (!m_replyHead)
        return {};
    QByteArray joined;
    bool found = false;
    for (const auto &[have, value] : m_headers) {
        if (have.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            joined += ", ";
        joined += value;
        found = true;
    }
    return joined;
}

std::optional<qint64> CurlReply::contentLength() const
{
    bool ok = false;
    // A repeated header is joined to something like "5, 5", which is not a number, so the length
    // then counts as unknown.
    const qint64 length = rawHeader("Content-Length").toLongLong(&ok);
    return ok && length >= 0 ? std::optional<qint64>(length) : std::nullopt;
}

// Gives up to maxBytes of what is held, without waiting for more. m_frontOffset counts the bytes
// already taken from the first chunk. With chunks of 10 and 20, read(15) takes the whole first and
// 5 of the second, leaving an offset of 5 and 15 bytes available.
QByteArray CurlReply::read(qint64 maxBytes)
{
    QByteArray out;
    if (maxBytes <= 0 || m_available == 0)
        return out;
    // Whole chunks move without a copy.
    if (m_frontOffset == 0 && m_chunks.front().size() <= maxBytes && m_chunks.size() == 1) {
        out = std::move(m_chunks.front());
        m_chunks.pop_front();
    } else {
        out.reserve(std::min(maxBytes, m_available));
        while (!m_chunks.empty() && out.size() < maxBytes) {
            QByteArray &front = m_chunks.front();
            const qint64 n = std::min<qint64>(front.size() - m_frontOffset, maxBytes - out.size());
            out.append(front.constData() + m_frontOffset, n);
            m_frontOffset += n;
            if (m_frontOffset == front.size()) {
                m_chunks.pop_front();
                m_frontOffset = 0;
            }
        }
    }
    // Has to come before resumeReceiving(), which compares m_available with the limit and may
    // bring in new bytes at once.
    m_available -= out.size();
    resumeReceiving();
    return out;
}

QByteArray CurlReply::readAll()
{
    return read(m_available);
}

// The same walk as read() without copying. Returns fewer bytes than asked when fewer are held, and
// 0 for a negative count.
qint64 CurlReply::skip(qint64 bytes)
{
    qint64 skipped = 0;
    while (!m_chunks.empty() && skipped < bytes) {
        const qint64 n = std::min<qint64>(m_chunks.front().size() - m_frontOffset, bytes - skipped);
        m_frontOffset += n;
        skipped += n;
        if (m_frontOffset == m_chunks.front().size()) {
            m_chunks.pop_front();
            m_frontOffset = 0;
        }
    }
    m_available -= skipped;
    resumeReceiving();
    return skipped;
}

void CurlReply::setReadBufferSize(qint64 bytes)
{
    // 0 means no limit, and a negative size is taken as 0. A raised limit may free a paused
    // transfer right away.
    m_readBufferSize = std::max<qint64>(0, bytes);
    resumeReceiving();
}

// Lets libcurl go on once there is room below the limit. curl_easy_pause() sets both directions at
// once, so a send that waits for its device has to be named again or it would resume too.
void CurlReply::resumeReceiving()
{
    if (!m_receivePaused || !m_easy || (m_readBufferSize > 0 && m_available >= m_readBufferSize))
        return;
    // Cleared before the call, because onWrite() may run inside it and pause again.
    m_receivePaused = false;
    // libcurl may hand the held bytes over from inside this call.
    curl_easy_pause(m_easy, m_sendPaused ? CURLPAUSE_SEND : CURLPAUSE_CONT);
}

// Called when the device has new data. A receive paused by a full buffer stays paused, for the
// same reason as in resumeReceiving().
void CurlReply::resumeSending()
{
    if (!m_sendPaused || !m_easy)
        return;
    m_sendPaused = false;
    curl_easy_pause(m_easy, m_receivePaused ? CURLPAUSE_RECV : CURLPAUSE_CONT);
}
