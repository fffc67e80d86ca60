#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Reads one HTTP/1.1 reply from the bytes of a connection as they arrive: the status line,
// the headers, then a body by Content-Length, in chunks, or up to the connection's end.
// Interim 1xx replies are skipped. The body is held up to `maxBodyBytes`.
class HttpReplyReader
{
public:
    enum class State {
        head,     // waiting for the status line and headers
        body,     // the head is in, the body is arriving
        done,     // the whole reply is in
        tooLarge, // the body (or its declared length) passed the cap
        broken,   // not an HTTP reply, a head too long, or a bad chunk
        cutShort, // the connection ended before the reply did
    };

    explicit HttpReplyReader(qint64 maxBodyBytes);

    // Takes the next bytes of the connection; answers the state after them.
    State feed(const char *data, qint64 size);
    // The connection ended: a body read up to the end is complete, anything unfinished is cut short.
    State closed();

    State state() const { return m_state; }
    bool headDone() const { return m_state != State::head && m_status != 0; }
    int status() const { return m_status; }
    QByteArray header(const QByteArray &name) const;
    QByteArray takeBody();

    // A head longer than this is no reply the client wants to read.
    static constexpr qint64 kMaxHeadBytes = 64 * 1024;

private:
    enum class Framing { length, chunked, untilClose };
    enum class ChunkStep { size, data, dataEnd, trailer };

    bool parseHead();
    void startBody();
    void takeBodyBytes(const char *data, qint64 size);
    void feedChunked();
    void fail(State state);

    qint64 m_maxBodyBytes;
    State m_state = State::head;
    QByteArray m_pending;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    Framing m_framing = Framing::untilClose;
    qint64 m_remaining = 0;
    ChunkStep m_chunkStep = ChunkStep::size;
    QByteArray m_body;
};
