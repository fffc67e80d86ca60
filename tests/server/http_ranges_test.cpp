// Byte ranges as the server model's file routes answer them.
#include "server/model/http_ranges.h"

#include <gtest/gtest.h>

namespace {

// Parses each header against a body of 100 bytes, where the last valid position is 99. Both ends
// of a span are inclusive. An end past the body is cut back, so 90-500 becomes 90 to 99. A suffix
// counts from the end: -5 gives 100 - 5 = 95 to 99, and -500, longer than the body, gives all of
// it. A reversed range, several ranges, another unit or no numbers at all give no span.
TEST(HttpRanges, OneRangeIsReadAndTheRestServeTheWholeBody)
{
    struct Case {
        const char *header;
        std::optional<std::pair<qint64, qint64>> span; // none: the whole body
    };
    const Case cases[] = {
        {"bytes=0-", std::pair{0, 99}},
        {"bytes=10-19", std::pair{10, 19}},
        {"bytes=90-500", std::pair{90, 99}},
        {"bytes=-5", std::pair{95, 99}},
        {"bytes=-500", std::pair{0, 99}},
        {" bytes = 3 - 4 ", std::pair{3, 4}},
        {"", std::nullopt},
        {"bytes=5-2", std::nullopt},
        {"bytes=0-1,4-5", std::nullopt},
        {"items=0-5", std::nullopt},
        {"bytes=-", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        const auto span = HttpRanges::parse(QString::fromLatin1(c.header), 100);
        // Must stop the test on a mismatch: the lines below read the expected span, which is empty
        // in the cases that serve the whole body.
        ASSERT_EQ(span.has_value(), c.span.has_value());
        if (span) {
            EXPECT_EQ(span->first, c.span->first);
            EXPECT_EQ(span->last, c.span->second);
        }
    }
}

// Checks the whole reply for a body of ten bytes. "bytes=2-4" gives the three bytes 234, as both
// ends count. "bytes=10-" starts just past the last position, 9, so nothing can be served: status
// 416, an empty body and a star in place of the span.
TEST(HttpRanges, RepliesCarryTheSliceAndWhereItLies)
{
    const QByteArray body = "0123456789";
    struct Case {
        const char *range;
        int status;
        QByteArray body;
        QString contentRange;
    };
    const Case cases[] = {
        {"bytes=2-4", 206, "234", "bytes 2-4/10"},
        {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=10-", 416, "", "bytes */10"},
        {"", 200, body, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range);
        HttpRequest request;
        // An empty text here means that no Range header is sent at all, which must give a plain
        // 200 with the full body.
        if (*c.range)
            request.headers.append({QStringLiteral("Range"), QString::fromLatin1(c.range)});
        const HttpResponse reply = HttpRanges::reply(request, body, QStringLiteral("audio/wav"));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
        // Stays empty when the reply has no such header, so the last case also proves that a full
        // reply carries none.
        QString contentRange;
        for (const auto &[name, value] : reply.headers)
            if (name == QLatin1String("Content-Range"))
                contentRange = value;
        EXPECT_EQ(contentRange, c.contentRange);
        EXPECT_EQ(reply.contentType, QStringLiteral("audio/wav"));
    }
}

} // namespace
