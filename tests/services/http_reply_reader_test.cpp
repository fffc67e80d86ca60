#include "services/http_reply_reader.h"

#include <gtest/gtest.h>

namespace {

using State = HttpReplyReader::State;

struct Outcome {
    State state;
    int status = 0;
    QByteArray body;
};

// Feeds `bytes` in pieces of `step` (0: all at once), then ends the connection if asked.
Outcome read(const QByteArray &bytes, qsizetype step, bool close, qint64 cap)
{
    HttpReplyReader reader(cap);
    const qsizetype piece = step == 0 ? std::max<qsizetype>(bytes.size(), 1) : step;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.constData() + at, std::min(piece, bytes.size() - at));
    if (close)
        reader.closed();
    const bool whole = reader.state() == State::done;
    return {reader.state(), whole ? reader.status() : 0, whole ? reader.takeBody() : QByteArray()};
}

} // namespace

// Every framing a server may answer an upload with, whole or cut, fed at once and byte by byte.
TEST(HttpReplyReaderTest, RepliesReadTheSameHoweverTheirBytesArrive)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool close;
        State state;
        int status;
        QByteArray body;
        qint64 cap = 1024;
    };
    const QByteArray json = R"({"ok":true})";
    const Case cases[] = {
        {"by length", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n" + json, false, State::done, 200, json},
        {"by length, bytes after it ignored", "HTTP/1.1 201 Created\r\ncontent-length: 11\r\n\r\n" + json + "extra",
         false, State::done, 201, json},
        {"chunked with extensions and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\n{\"ok\r\n7\r\n\":true}\r\n0\r\nX-Sum: 1\r\n\r\n",
         false, State::done, 200, json},
        {"up to the connection's end", "HTTP/1.0 200 OK\r\n\r\n" + json, true, State::done, 200, json},
        {"interim reply skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 413 Too Large\r\nContent-Length: 2\r\n\r\n{}",
         false, State::done, 413, "{}"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::done, 204, ""},
        {"closed before any reply", "", true, State::cutShort, 0, ""},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Le", true, State::cutShort, 0, ""},
        {"closed before the length was read", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"ok\"", true,
         State::cutShort, 0, ""},
        {"closed inside a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nb\r\n{\"ok\"", true,
         State::cutShort, 0, ""},
        {"closed before the last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nb\r\n" + json + "\r\n",
         true, State::cutShort, 0, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, State::broken, 0, ""},
        {"a bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::broken, 0, ""},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}xx\r\n", false,
         State::broken, 0, ""},
        {"a bad length", "HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\n", false, State::broken, 0, ""},
        {"declared length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 1025\r\n\r\n", false, State::tooLarge, 0, ""},
        {"chunks over the cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + QByteArray(1024, 'x')
                                    + "\r\n1\r\nx\r\n0\r\n\r\n",
         false, State::tooLarge, 0, ""},
        {"an endless body over the cap", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(2000, 'x'), false, State::tooLarge, 0, ""},
        {"exactly the cap", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd", false, State::done, 200, "abcd", 4},
    };
    for (const Case &c : cases) {
        for (const qsizetype step : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(step));
            const Outcome got = read(c.bytes, step, c.close, c.cap);
            EXPECT_EQ(got.state, c.state);
            EXPECT_EQ(got.status, c.status);
            EXPECT_EQ(got.body, c.body);
        }
    }
}

// A head that never ends is refused once it passes its cap, without waiting for more.
TEST(HttpReplyReaderTest, AnEndlessHeadIsRefusedAtItsCap)
{
    HttpReplyReader reader(1024);
    reader.feed("HTTP/1.1 200 OK\r\n", 17);
    const QByteArray line = "X-Filler: " + QByteArray(1000, 'x') + "\r\n";
    qint64 fed = 17;
    while (reader.state() == State::head && fed < 4 * HttpReplyReader::kMaxHeadBytes) {
        reader.feed(line.constData(), line.size());
        fed += line.size();
    }
    EXPECT_EQ(reader.state(), State::broken);
    EXPECT_LE(fed, HttpReplyReader::kMaxHeadBytes + line.size() + 17);
}

// The head's headers are read by name, in any case.
TEST(HttpReplyReaderTest, HeadersAreFoundByNameInAnyCase)
{
    HttpReplyReader reader(1024);
    const QByteArray reply = "HTTP/1.1 429 Slow Down\r\nretry-after:  30 \r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(reader.feed(reply.constData(), reply.size()), State::done);
    EXPECT_EQ(reader.status(), 429);
    EXPECT_EQ(reader.header("Retry-After"), "30");
    EXPECT_TRUE(reader.header("Location").isEmpty());
}
