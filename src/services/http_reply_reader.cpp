/*
 * Parses a reply as a state machine that feed() drives with pieces cut at arbitrary places. Bytes
 * wait in m_pending until the head is whole; its headers then pick the framing, and the body is
 * gathered in m_body by length, by chunk or until closed() is called. A reply that is done or has
 * failed ignores further bytes.
 */
#include "services/http_reply_reader.h"

#include <algorithm>
#include <utility>

HttpReplyReader::HttpReplyReader(qint64 maxBodyBytes)
    : m_maxBodyBytes(maxBodyBytes)
{
}

// Drops the partial body too, so takeBody() gives nothing after a failure.
void HttpReplyReader::fail(State state)
{
    m_state = state;
    m_pending.clear();
    m_body.clear();
}

// The first match wins, and a missing header looks the same as an empty one.
QByteArray HttpReplyReader::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

QByteArray HttpReplyReader::takeBody()
{
    return std::exchange(m_body, QByteArray());
}

HttpReplyReader::State HttpReplyReader::feed(const char *data, qint64 size)
{
    if (m_state == State::head) {
        m_pending.append(data, size);
        if (!parseHead())
            return m_state;
        // Chunked bytes stay in m_pending, since a size line may be split between two feeds.
        if (m_state == State::body && m_framing == Framing::chunked) {
            feedChunked();
            return m_state;
        }
        // The piece that ended the head may carry the start of the body. When the reply is already
        // done, these bytes are dropped.
        const QByteArray rest = std::exchange(m_pending, QByteArray());
        if (m_state == State::body)
            takeBodyBytes(rest.constData(), rest.size());
        return m_state;
    }
    if (m_state != State::body)
        return m_state;
    if (m_framing == Framing::chunked) {
        m_pending.append(data, size);
        feedChunked();
    } else {
        takeBodyBytes(data, size);
    }
    return m_state;
}

// Without a declared length the connection's end is what completes the body; with one, or in
// chunks, it means that bytes are lacking.
HttpReplyReader::State HttpReplyReader::closed()
{
    if (m_state == State::body && m_framing == Framing::untilClose)
        m_state = State::done;
    else if (m_state == State::head || m_state == State::body)
        fail(State::cutShort);
    return m_state;
}

// True once a final (non-1xx) head is read; the bytes after it stay in m_pending.
bool HttpReplyReader::parseHead()
{
    for (;;) {
        const qsizetype end = m_pending.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_pending.size() > kMaxHeadBytes)
                fail(State::broken);
            // A reply that is not HTTP shows at its first bytes.
            else if (m_pending.size() >= 7 && !m_pending.startsWith("HTTP/1."))
                fail(State::broken);
            return false;
        }
        // Needed besides the check above: a single large piece can bring an overlong head together
        // with its end.
        if (end > kMaxHeadBytes) {
            fail(State::broken);
            return false;
        }
        const QList<QByteArray> lines = m_pending.left(end).split('\n');
        const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
        bool ok = false;
        // "HTTP/1.1 200 OK" gives 200. With no second word, value(1) is empty and ok turns false.
        const int status = statusLine.value(1).toInt(&ok);
        if (!lines.first().startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
            fail(State::broken);
            return false;
        }
        // Headers of an interim 1xx reply must not leak into the final one.
        m_headers.clear();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Refuses a line without a colon as well as one with an empty name.
            if (colon <= 0) {
                fail(State::broken);
                return false;
            }
            m_headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        m_pending.remove(0, end + 4);
        // After a 1xx the loop goes round again, as the next head may already be waiting in
        // m_pending.
        if (status >= 200) {
            m_status = status;
            startBody();
            return true;
        }
    }
}

void HttpReplyReader::startBody()
{
    m_state = State::body;
    // These statuses carry no body, whatever the headers announce.
    if (m_status == 204 || m_status == 304) {
        m_state = State::done;
        return;
    }
    // Checked before Content-Length, which chunked framing overrides.
    if (header("Transfer-Encoding").toLower().contains("chunked")) {
        m_framing = Framing::chunked;
        return;
    }
    const QByteArray length = header("Content-Length");
    if (length.isEmpty()) {
        m_framing = Framing::untilClose;
        return;
    }
    bool ok = false;
    m_remaining = length.toLongLong(&ok);
    if (!ok || m_remaining < 0) {
        fail(State::broken);
        return;
    }
    if (m_remaining > m_maxBodyBytes) {
        fail(State::tooLarge);
        return;
    }
    m_framing = Framing::length;
    // No byte will follow to finish the reply in takeBodyBytes, so it is finished here.
    if (m_remaining == 0)
        m_state = State::done;
}

void HttpReplyReader::takeBodyBytes(const char *data, qint64 size)
{
    // Bytes past the declared length are cut off: with 10 remaining, a piece of 15 adds 10.
    if (m_framing == Framing::length)
        size = std::min(size, m_remaining);
    if (m_body.size() + size > m_maxBodyBytes) {
        fail(State::tooLarge);
        return;
    }
    m_body.append(data, size);
    if (m_framing == Framing::length) {
        m_remaining -= size;
        if (m_remaining == 0)
            m_state = State::done;
    }
}

// Works through m_pending as far as it goes. "5\r\nhello\r\n0\r\n\r\n" runs size 5, data, an empty
// dataEnd line, size 0, then an empty trailer line, which sets done.
void HttpReplyReader::feedChunked()
{
    constexpr qsizetype kMaxLine = 1024;
    qsizetype at = 0;
    while (m_state == State::body) {
        if (m_chunkStep == ChunkStep::data) {
            const qint64 n = std::min<qint64>(m_pending.size() - at, m_remaining);
            if (n == 0)
                break;
            m_body.append(m_pending.constData() + at, n);
            at += n;
            m_remaining -= n;
            if (m_remaining == 0)
                m_chunkStep = ChunkStep::dataEnd;
            continue;
        }
        const qsizetype eol = m_pending.indexOf("\r\n", at);
        if (eol < 0) {
            // An unfinished line waits for the next feed, unless it is already longer than a size
            // or trailer line may be.
            if (m_pending.size() - at > kMaxLine)
                fail(State::broken);
            break;
        }
        const QByteArray line = m_pending.mid(at, eol - at);
        at = eol + 2;
        switch (m_chunkStep) {
        case ChunkStep::size: {
            const qsizetype semicolon = line.indexOf(';');
            bool ok = false;
            // Hexadecimal, with any extension after the semicolon left out: "1a;x=y" is 26.
            const qint64 size = (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                fail(State::broken);
                break;
            }
            if (m_body.size() + size > m_maxBodyBytes) {
                fail(State::tooLarge);
                break;
            }
            m_remaining = size;
            m_chunkStep = size == 0 ? ChunkStep::trailer : ChunkStep::data;
            break;
        }
        case ChunkStep::dataEnd:
            if (!line.isEmpty())
                fail(State::broken);
            m_chunkStep = ChunkStep::size;
            break;
        case ChunkStep::trailer:
            // Trailer lines that hold something are skipped; the empty one ends the reply.
            if (line.isEmpty())
                m_state = State::done;
            break;
        case ChunkStep::data:
            break;
        }
    }
    // After a failure m_pending is already empty, so there is nothing to cut.
    if (m_state == State::body || m_state == State::done)
        m_pending.remove(0, std::min(at, m_pending.size()));
}
