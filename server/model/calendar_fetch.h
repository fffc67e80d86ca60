#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Fetches an outside calendar for a user, who may name any address: only http(s) and
// webcal(s), never an address of this machine or its networks unless its host is allowed
// (the reference server's own samples), each redirect checked again, bounded in time and size.
namespace CalendarFetch {

struct Limits {
    int maxRedirects = 3;
    qint64 timeoutMs = 10'000;
    qint64 maxBytes = 2 * 1024 * 1024;
};

struct Result {
    // "ok" or "invalid_url", "blocked_address", "unreachable", "timeout", "too_large",
    // "bad_status".
    QString code;
    QByteArray body;
};

// The address as http(s), or an empty URL when it is not one the server fetches.
QUrl normalised(const QString &address);
// Loopback, private, link-local, CGNAT, multicast, unique-local, unspecified and broadcast
// addresses, also written as IPv4-mapped IPv6.
bool isBlockedAddress(const QString &address);

Result fetch(const QString &address, const QStringList &allowedHosts, Limits limits = {});

} // namespace CalendarFetch
