/*
 * Downloads a calendar from an address a user typed, while keeping the request away from the
 * server's own networks. fetch() rewrites the address with normalised(), resolves the host, checks
 * each address found and then connects to one of those checked. Redirects are followed by its own
 * loop rather than by the HTTP client, so every hop passes the same checks. One deadline covers
 * all hops, and the size limit applies to each body as it arrives. Failures come back as a code in
 * Result, with an empty body.
 */
#include "server/model/calendar_fetch.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

namespace CalendarFetch {

namespace {

// Lists the host's addresses as text, without duplicates. An empty list means the name did not
// resolve.
QStringList resolve(const QString &host)
{
    QStringList out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Asking for stream sockets only keeps the resolver from listing each address once per socket
    // type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0)
        return out;
    for (addrinfo *a = found; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void *raw = a->ai_family == AF_INET ? static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(a->ai_addr)->sin_addr)
                                                  : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(a->ai_addr)->sin6_addr);
        if (inet_ntop(a->ai_family, raw, text, sizeof text))
            out << QString::fromLatin1(text);
    }
    freeaddrinfo(found);
    out.removeDuplicates();
    // IPv4 first: many small servers listen on it alone.
    std::stable_partition(out.begin(), out.end(), [](const QString &a) { return !a.contains(u':'); });
    return out;
}

// Matches the whole host name, ignoring case; a subdomain of an allowed host is not allowed with
// it.
bool hostAllowed(const QString &host, const QStringList &allowed)
{
    for (const QString &a : allowed)
        if (host.compare(a, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QUrl normalised(const QString &address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("webcal"))
        url.setScheme(QStringLiteral("http"));
    else if (scheme == QLatin1String("webcals"))
        url.setScheme(QStringLiteral("https"));
    else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}

bool isBlockedAddress(const QString &address)
{
    const auto blockedV4 = [](quint32 v4) {
        const quint8 o1 = quint8(v4 >> 24), o2 = quint8(v4 >> 16);
        return o1 == 0 || o1 == 10 || o1 == 127 || (o1 == 100 && (o2 & 0xC0) == 64) // CGNAT 100.64/10
               || (o1 == 169 && o2 == 254) || (o1 == 172 && (o2 & 0xF0) == 16) || (o1 == 192 && o2 == 168)
               || (o1 == 192 && o2 == 0 && quint8(v4 >> 8) == 0) || (o1 == 198 && (o2 & 0xFE) == 18) || o1 >= 224;
    };
    const QByteArray text = address.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return blockedV4(ntohl(v4.s_addr));
    in6_addr v6{};
    // Text that is neither kind of address counts as blocked, so a parsing failure can't open a
    // way through.
    if (inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return true;
    const unsigned char *b = v6.s6_addr;
    bool zeroHead = true;
    for (int i = 0; i < 10; ++i)
        zeroHead = zeroHead && b[i] == 0;
    const quint32 tail = (quint32(b[12]) << 24) | (quint32(b[13]) << 16) | (quint32(b[14]) << 8) | b[15];
    if (zeroHead && b[10] == 0xFF && b[11] == 0xFF) // IPv4-mapped
        return blockedV4(tail);
    // Must come before the IPv4-compatible case. The shift lets through any last byte, so this
    // covers :: to ::ff.
    if (zeroHead && b[10] == 0 && b[11] == 0 && (tail >> 8) == 0) // :: and ::1
        return true;
    if (zeroHead && b[10] == 0 && b[11] == 0) // IPv4-compatible, long retired
        return blockedV4(tail);
    if (b[0] == 0xFF)                          // multicast
        return true;
    if ((b[0] & 0xFE) == 0xFC)                 // unique local fc00::/7
        return true;
    if (b[0] == 0xFE && (b[1] & 0x80) == 0x80) // link-local fe80::/10 and the retired site-local
        return true;
    if (b[0] == 0x20 && b[1] == 0x02)          // 6to4 wraps an IPv4 address the check would not see
        return true;
    if (b[0] == 0 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B) // NAT64 likewise
        return true;
    return false;
}

Result fetch(const QString &address, const QStringList &allowedHosts, Limits limits)
{
    QUrl url = normalised(address);
    if (url.isEmpty())
        return {QStringLiteral("invalid_url"), {}};
    // Set once, before the loop, so redirects and name lookups use up the same time instead of
    // each hop starting afresh.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.timeoutMs);
    // Hop 0 is the first request, so maxRedirects = 3 permits four requests in all.
    for (int hop = 0; hop <= limits.maxRedirects; ++hop) {
        const QString host = url.host();
        const QStringList addresses = resolve(host);
        if (addresses.isEmpty())
            return {QStringLiteral("unreachable"), {}};
        const bool allowed = hostAllowed(host, allowedHosts);
        // One blocked address among several refuses the host, even when the one that would be used
        // is public.
        if (!allowed)
            for (const QString &a : addresses)
                if (isBlockedAddress(a))
                    return {QStringLiteral("blocked_address"), {}};
        const bool https = url.scheme() == QLatin1String("https");
        const int port = url.port(https ? 443 : 80);
        const std::string origin = (https ? "https://" : "http://") + host.toStdString() + ':' + std::to_string(port);
        httplib::Client client(origin);
        // The connection goes to the address just checked, not to whatever a second lookup says.
        client.set_hostname_addr_map({{host.toStdString(), addresses.first().toStdString()}});
        // The client must not follow redirects itself, or the next host would be contacted
        // unchecked.
        client.set_follow_location(false);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {QStringLiteral("timeout"), {}};
        // Each timeout gets what is left of the total, but they bound single waits. A server that
        // keeps sending a little at a time is caught by the deadline test in the content callback.
        client.set_connection_timeout(std::chrono::milliseconds(left));
        client.set_read_timeout(std::chrono::milliseconds(left));
        client.set_write_timeout(std::chrono::milliseconds(left));
        if (https)
            client.enable_server_certificate_verification(true);

        // Declared inside the loop, so the body and Location of one hop never carry over to the
        // next.
        QByteArray body;
        bool tooLarge = false;
        bool late = false;
        int status = 0;
        std::string location;
        const std::string target = url.path(QUrl::FullyEncoded).isEmpty()
                                       ? std::string("/")
                                       : (url.path(QUrl::FullyEncoded) + (url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString())).toStdString();
        httplib::Result result = client.Get(
            target, httplib::Headers{{"Accept", "text/calendar, */*;q=0.5"}},
            [&](const httplib::Response &response) {
                // Kept apart from the result, which holds no response when the transfer fails. A
                // status other than 0 then tells that the server had begun to answer.
                status = response.status;
                if (response.has_header("Location"))
                    location = response.get_header_value("Location");
                return true;
            },
            [&](const char *data, size_t length) {
                if (std::chrono::steady_clock::now() > deadline) {
                    late = true;
                    return false;
                }
                // Tested before the append, so the body never grows past maxBytes; a body of
                // exactly that size is accepted.
                if (body.size() + qint64(length) > limits.maxBytes) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, qsizetype(length));
                return true;
            });
        // Both flags are read before the result: returning false from the callback makes the
        // client report an error, which would otherwise be taken for an unreachable server.
        if (tooLarge)
            return {QStringLiteral("too_large"), {}};
        if (late || std::chrono::steady_clock::now() > deadline)
            return {QStringLiteral("timeout"), {}};
        if (!result) {
            // A server that took the connection and then kept silent ran out of time; one that
            // never took it is not there.
            const httplib::Error error = result.error();
            if (status != 0 || error == httplib::Error::Read || error == httplib::Error::ConnectionTimeout)
                return {QStringLiteral("timeout"), {}};
            return {QStringLiteral("unreachable"), {}};
        }
        status = result->status;
        if (status >= 300 && status < 400 && !location.empty()) {
            const QUrl next = normalised(url.resolved(QUrl(QString::fromStdString(location))).toString());
            if (next.isEmpty())
                return {QStringLiteral("invalid_url"), {}};
            url = next;
            continue;
        }
        if (status < 200 || status > 299)
            return {QStringLiteral("bad_status"), {}};
        return {QStringLiteral("ok"), body};
    }
    // Reached when the last permitted hop still answered with a redirect.
    return {QStringLiteral("bad_status"), {}};
}

} // namespace CalendarFetch
