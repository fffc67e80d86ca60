/*
 * Checks the helpers that read or replace a handle id directly in encoded bytes, without decoding
 * the message. They walk over the fields until they meet a handleId with the narrow integer tag,
 * and give up on a field they cannot step over or on bytes that run out. Giving up is no error:
 * the peek returns nothing and the rewrite returns its input unchanged. The codec supplies the
 * well-formed messages and hand-written hex the damaged ones.
 */
#include "features/pdf_editor/engine/wire_codec.h"
#include "features/pdf_editor/engine/wire_peek.h"

#include <gtest/gtest.h>

namespace {

// Takes hex with spaces between the groups, which are dropped first.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

TEST(PdfWirePeek, RequestHandleIdsAreFoundAndRewrittenInPlace)
{
    struct Case {
        const char *name;
        QByteArray request;
        std::optional<qint64> handle;
    };
    // The scan trusts neither lengths nor counts. A string length of FFFFFFFF must end it and not
    // wrap round to a position inside the message. A count of 5 with one field present does no
    // harm, because the handle is found before the bytes run out. A handle with two of its four
    // bytes is not read at all.
    const Case cases[] = {
        {"first field", WireCodec::encodeRequest("editorSave", WireMap{{"handleId", 7}, {"compress", true}}), 7},
        {"after fields of every skippable tag",
         WireCodec::encodeRequest("x", WireMap{{"b", true},
                                               {"f", 2.0},
                                               {"big", qint64(1) << 40},
                                               {"s", QStringLiteral("abc")},
                                               {"bytes", QByteArray("zz")},
                                               {"ints", WireValue::IntList{1, 2}},
                                               {"floats", WireValue::FloatList{1.0}},
                                               {"handleId", 9}}),
         9},
        {"an int64 handleId is left alone", WireCodec::encodeRequest("x", WireMap{{"handleId", qint64(1) << 33}}),
         std::nullopt},
        {"a string list before it stops the scan",
         WireCodec::encodeRequest("x", WireMap{{"names", QStringList{"a"}}, {"handleId", 3}}), std::nullopt},
        {"no handleId", WireCodec::encodeRequest("builderCreate", {}), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"name longer than the bytes", hex("09 61"), std::nullopt},
        {"value past the end", hex("01 61 0100 08") + "handleId" + hex("01 0100"), std::nullopt},
        {"string length past the end", hex("01 61 0200 01 73 05 FFFFFFFF 08") + "handleId" + hex("01 01000000"),
         std::nullopt},
        {"count larger than the fields", hex("01 61 0500 08") + "handleId" + hex("01 04000000"), 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WirePeek::peekRequestHandleId(c.request), c.handle) << c.name;
        // 1234 fits the same four bytes as the old id, so only the payload changes and the length
        // of the message stays the same.
        const QByteArray rewritten = WirePeek::rewriteRequestHandleId(c.request, 1234);
        if (c.handle) {
            EXPECT_EQ(WirePeek::peekRequestHandleId(rewritten), 1234) << c.name;
            EXPECT_EQ(rewritten.size(), c.request.size()) << c.name;
        } else {
            // Without a patchable handle the bytes must come back untouched, as they are still
            // sent on.
            EXPECT_EQ(rewritten, c.request) << c.name;
        }
    }
}

TEST(PdfWirePeek, ReplyHandleIdsCountOnlyInSuccessfulRepliesAheadOfListFields)
{
    struct Case {
        const char *name;
        QByteArray reply;
        std::optional<qint64> handle;
    };
    // A list of maps is a field the scan cannot step over, so its place before or after the handle
    // decides whether the handle is seen.
    const WireValue::MapList pages{WireMap{{"index", 0}}};
    // Only status 1 is searched. With status 5 the peek finds nothing, although a valid handleId
    // follows and the decoder would read its fields.
    const Case cases[] = {
        {"open reply, handleId first", WireCodec::encodeReply(WireMap{{"handleId", 7}, {"pages", pages}}), 7},
        {"a page list first hides it", WireCodec::encodeReply(WireMap{{"pages", pages}, {"handleId", 7}}), std::nullopt},
        {"an error reply", hex("00 03000000 616263"), std::nullopt},
        {"status other than 1", hex("05 0100 08") + "handleId" + hex("01 07000000"), std::nullopt},
        {"too short", hex("01 01"), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WirePeek::peekResponseHandleId(c.reply), c.handle) << c.name;
        if (c.handle)
            EXPECT_EQ(WirePeek::peekResponseHandleId(WirePeek::rewriteResponseHandleId(c.reply, 1)), 1) << c.name;
        else
            EXPECT_EQ(WirePeek::rewriteResponseHandleId(c.reply, 1), c.reply) << c.name;
    }
}

TEST(PdfWirePeek, OperationNamesNeedAllTheirBytes)
{
    EXPECT_EQ(WirePeek::peekRequestOp(WireCodec::encodeRequest("docDispose", {})), QStringLiteral("docDispose"));
    // The length byte promises three letters and two follow, so there is no name at all and not a
    // shortened one.
    EXPECT_EQ(WirePeek::peekRequestOp(hex("03 6162")), std::nullopt);
    EXPECT_EQ(WirePeek::peekRequestOp(QByteArray()), std::nullopt);
    // A cancelled reply is the status byte 2 alone, without a field count.
    EXPECT_EQ(WirePeek::buildCancelledResponse(), hex("02"));
}

} // namespace
