/*
 * Pins down the binary format in which requests and replies travel, byte by byte where the layout
 * matters and by round trip elsewhere. A request is a name followed by a counted list of keyed and
 * tagged fields; a reply has a status byte in place of the name. The first tests cover encoding
 * and decoding of single values and whole messages, including replies that are cut short or
 * malformed. The later ones cover the layer above, which turns save options, permissions and page
 * lists into such fields and back.
 */
#include "features/pdf_editor/engine/pdf_errors.h"
#include "features/pdf_editor/engine/pdf_types.h"
#include "features/pdf_editor/engine/wire_codec.h"

#include <gtest/gtest.h>

namespace {

// Spaces only group the bytes for the reader and are removed before decoding.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray ascii(const char *text)
{
    return QByteArray(text).toHex();
}

// Tag 1 stands for an integer with a payload of four bytes, tag 2 for one with eight.
struct IntegerCase {
    qint64 value;
    char tag;
};

TEST(PdfWireCodec, IntegersTakeTheNarrowTagOnlyInsideTheSymmetricInt32Range)
{
    // -2147483648 would fit into 32 bits but still takes the wide tag, because the narrow range is
    // the same on both sides of zero and ends at -2147483647.
    const IntegerCase cases[] = {
        {2147483647LL, 1}, {-2147483647LL, 1}, {2147483648LL, 2}, {-2147483648LL, 2}, {0, 1}, {-1, 1},
    };
    for (const IntegerCase &c : cases) {
        const QByteArray bytes = WireCodec::encodeRequest(QStringLiteral("x"), WireMap{{QStringLiteral("v"), c.value}});
        // 01 'x' 01 00 | 01 'v' tag payload
        ASSERT_GE(bytes.size(), 7) << c.value;
        // Six bytes come before the tag: name length, name, two bytes of count, key length and
        // key. The whole message is thus 11 bytes with a narrow integer and 15 with a wide one.
        EXPECT_EQ(bytes[6], c.tag) << c.value;
        EXPECT_EQ(bytes.size(), 7 + (c.tag == 1 ? 4 : 8)) << c.value;
        // Dropping the two bytes of the name and putting status 1 in front turns the request into
        // a reply, since the fields are laid out alike in both.
        const WireMap back = WireCodec::decodeResponse(QByteArray(1, '\x01') + bytes.mid(2));
        EXPECT_EQ(*back.find(QStringLiteral("v"))->as<qint64>(), c.value);
    }
}

TEST(PdfWireCodec, RequestsMatchTheirExactBytes)
{
    struct Case {
        const char *name;
        QByteArray actual;
        QByteArray expected;
    };
    // Numbers are little-endian: a count of three fields is 03 00. Name and key have a length of
    // one byte, while strings, bytes and lists have one of four. Null fields are neither written
    // nor counted. In the integer list 4294967297 is 2 to the power of 32 plus 1, so its low half
    // is 1. The inner map takes 6 bytes: two of count, key length, key, tag and value.
    const Case cases[] = {
        {"builderCreate without fields", WireCodec::encodeRequest(QStringLiteral("builderCreate"), {}),
         hex("0D") + QByteArray("builderCreate") + hex("0000")},
        {"editorMutate deletePage",
         WireCodec::encodeRequest(QStringLiteral("editorMutate"),
                                  WireMap{{QStringLiteral("handleId"), 1},
                                          {QStringLiteral("editOp"), QStringLiteral("deletePage")},
                                          {QStringLiteral("page"), 3}}),
         hex("0C") + "editorMutate" + hex("0300") + hex("08") + "handleId" + hex("01 01000000") + hex("06") + "editOp" +
             hex("05 0A000000") + "deletePage" + hex("04") + "page" + hex("01 03000000")},
        {"all-null map counts no fields",
         WireCodec::encodeRequest(QStringLiteral("a"), WireMap{{QStringLiteral("x"), nullptr}, {QStringLiteral("y"), nullptr}}),
         hex("01") + "a" + hex("0000")},
        {"an empty list of no listed kind is an empty integer list",
         WireCodec::encodeRequest(QStringLiteral("a"), WireMap{{QStringLiteral("l"), WireValue::List{}}}),
         hex("01") + "a" + hex("0100") + hex("01") + "l" + hex("07 00000000")},
        {"integer list keeps the low 32 bits",
         WireCodec::encodeRequest(QStringLiteral("a"), WireMap{{QStringLiteral("p"), WireValue::IntList{4294967297LL, -1}}}),
         hex("01") + "a" + hex("0100") + hex("01") + "p" + hex("07 02000000 01000000 FFFFFFFF")},
        {"a map value is bytes holding an inner map",
         WireCodec::encodeRequest(QStringLiteral("a"), WireMap{{QStringLiteral("m"), WireMap{{QStringLiteral("b"), true}}}}),
         hex("01") + "a" + hex("0100") + hex("01") + "m" + hex("06 06000000 0100 01") + "b" + hex("04 01")},
    };
    // Compared as spaced hex so that a failure prints readable bytes.
    for (const Case &c : cases)
        EXPECT_EQ(c.actual.toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST(PdfWireCodec, MixedListsAreRefused)
{
    // A list has a single tag for all its elements, so an integer next to a string cannot be
    // written.
    WireValue::List mixed{WireValue(1), WireValue(QStringLiteral("two"))};
    EXPECT_THROW(WireCodec::encodeRequest(QStringLiteral("a"), WireMap{{QStringLiteral("l"), mixed}}),
                 std::invalid_argument);
}

TEST(PdfWireCodec, RepliesDecodeByStatus)
{
    const WireMap empty;
    struct Case {
        const char *name;
        QByteArray reply;
        WireMap expected;
    };
    // Status 0 is followed by a message, which comes back under the key "error", and an empty
    // reply is reported in the same way. In the tag 11 case the next key follows the tag directly;
    // a decoder that skipped a payload there would lose the second field. In the last case a
    // boolean byte of 2 reads as true, so it is not compared with 1.
    const Case cases[] = {
        {"zero bytes", QByteArray(), WireMap{{QStringLiteral("error"), QStringLiteral("empty response")}}},
        {"status 0", hex("00 03000000 616263"), WireMap{{QStringLiteral("error"), QStringLiteral("abc")}}},
        {"status 1 without fields", hex("01 0000"), empty},
        {"any other status reads fields", hex("05 0000"), empty},
        {"tag 11 is null without payload, the next field follows at once",
         hex("01 0200 01") + "a" + hex("0B") + hex("01") + "b" + hex("01 07000000"),
         WireMap{{QStringLiteral("a"), WireValue()}, {QStringLiteral("b"), 7}}},
        {"a later key replaces an earlier one", hex("01 0200 01") + "k" + hex("01 01000000 01") + "k" + hex("04 02"),
         WireMap{{QStringLiteral("k"), true}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WireCodec::decodeResponse(c.reply), c.expected) << c.name;
}

TEST(PdfWireCodec, CancelledReplyFailsWithPdfCancelled)
{
    // Caught by hand, as the text of the failure is checked too and not only its type.
    try {
        WireCodec::decodeResponse(hex("02"));
        FAIL() << "no failure";
    } catch (const PdfCancelled &e) {
        EXPECT_STREQ(e.what(), "PdfCancelled: Operation cancelled");
    }
}

TEST(PdfWireCodec, TruncatedOrMalformedRepliesFailWithAWireError)
{
    // A length or count is an unchecked claim until it is compared with the bytes left: FFFFFFFF
    // announces over four billion elements with none behind it. In the text cases C3 needs a
    // continuation byte and 28 is none, while ED needs two more bytes and gets one.
    const QByteArray cases[] = {
        hex("01"),                                      // status 1 shorter than 3 bytes
        hex("01 00"),                                   //
        hex("00 05000000 6162"),                        // message past the end
        hex("01 0100 01") + "s" + hex("05 09000000 61"), // string past the end
        hex("01 0100 01") + "l" + hex("07 FFFFFFFF"),   // count past the end
        hex("01 0200 01") + "a" + hex("04 01"),         // second field missing
        hex("01 0100 02 C328 04 01"),                   // malformed UTF-8 key
        hex("00 01000000 FF"),                          // malformed UTF-8 message
        hex("01 0100 01") + "s" + hex("05 02000000 ED A0"), // truncated sequence in a string
    };
    for (const QByteArray &reply : cases)
        EXPECT_THROW(WireCodec::decodeResponse(reply), PdfWireError) << reply.toHex(' ').constData();
}

TEST(PdfWireCodec, EveryKindSurvivesEncodeAndDecode)
{
    // Used as an element of the list of maps below, so that nested maps make the round trip too,
    // with an empty one beside it.
    const WireMap inner{{QStringLiteral("index"), 2}, {QStringLiteral("width"), 595.5}};
    // The values are picked to reach each form: 2 to the power of 40 needs the wide integer, the
    // text has characters of two and three UTF-8 bytes, and the byte array states its length
    // because it begins with a zero byte that would otherwise end it.
    const WireMap map{{QStringLiteral("i"), 42},
                      {QStringLiteral("big"), qint64(1) << 40},
                      {QStringLiteral("f"), 1.25},
                      {QStringLiteral("b"), false},
                      {QStringLiteral("s"), QStringLiteral("héllo ✓")},
                      {QStringLiteral("bytes"), QByteArray("\x00\x01\x02", 3)},
                      {QStringLiteral("ints"), WireValue::IntList{1, -2, 3}},
                      {QStringLiteral("floats"), WireValue::FloatList{0.5, -1e300}},
                      {QStringLiteral("strings"), QStringList{QStringLiteral("a"), QString()}},
                      {QStringLiteral("maps"), WireValue::MapList{inner, WireMap{}}}};
    EXPECT_EQ(WireCodec::decodeResponse(WireCodec::encodeReply(map)), map);
}

TEST(PdfWireCodec, SaveFieldsKeepOrLeaveTheEncryption)
{
    // Without an encryption config the mode is 0, which keeps what the document has. All the
    // encryption keys are still present, and the list below fixes their order as well.
    const WireMap keep = PdfWireFields::encodeSaveArgs(PdfSaveFullRewrite{});
    QStringList keys;
    for (const auto &entry : keep.entries())
        keys << entry.first;
    EXPECT_EQ(keys, (QStringList{"saveMode", "compress", "garbageCollect", "encryptMode", "encryptAlgo", "encryptUserPw",
                                 "encryptOwnerPw", "encryptPermissions"}));
    EXPECT_EQ(*keep.find(QStringLiteral("encryptMode"))->as<qint64>(), 0);
    // -1 is sent when no permissions are chosen; it differs from -4, which grants them all.
    EXPECT_EQ(*keep.find(QStringLiteral("encryptPermissions"))->as<qint64>(), -1);

    // With a config the mode becomes 2, and algorithm and permissions are taken from it: 4 for
    // aes256 and -4 for all permissions.
    const WireMap config = PdfWireFields::encodeSaveArgs(
        PdfSaveFullRewrite{true, true, PdfEncryptionConfig{{}, {}, PdfEncryptionAlgorithm::aes256, PdfPermissions::all()}});
    EXPECT_EQ(*config.find(QStringLiteral("encryptMode"))->as<qint64>(), 2);
    EXPECT_EQ(*config.find(QStringLiteral("encryptAlgo"))->as<qint64>(), 4);
    EXPECT_EQ(*config.find(QStringLiteral("encryptPermissions"))->as<qint64>(), -4);
}

TEST(PdfWireCodec, PermissionValuesFollowTheStandardSecurityHandler)
{
    struct Case {
        qint64 compact;
        int p;
    };
    // The compact form has one bit per permission, and the standard value spreads them out. With
    // none granted it is -3904, which is the reserved bits alone. Compact bit 0 adds 4, bit 1 adds
    // 2048, bit 5 adds 256 and bit 7 adds 1024. All eight together add 3900, which gives -4.
    const Case cases[] = {{255, -4}, {0, -3904}, {1, -3900}, {1 << 7, -3904 + 1024}, {1 << 1, -3904 + 2048}, {1 << 5, -3904 + 256}};
    for (const Case &c : cases)
        EXPECT_EQ(PdfPermissions::fromCompact(c.compact).toBits(), c.p) << c.compact;
}

TEST(PdfWireCodec, OpenReplyDecodesPermissionsOnlyWhenEncrypted)
{
    using namespace PdfWireFields;
    // Permission bits without the encrypted flag are ignored, so the result is empty and not a
    // restriction.
    EXPECT_FALSE(decodePermissionsFromMap(WireMap{{QStringLiteral("permissionBits"), 3}}));
    // An encrypted document whose reply has no permission bits counts as fully permitted.
    EXPECT_EQ(decodePermissionsFromMap(WireMap{{QStringLiteral("isEncrypted"), true}}), PdfPermissions::all());
    EXPECT_EQ(decodePermissionsFromMap(WireMap{{QStringLiteral("isEncrypted"), true}, {QStringLiteral("permissionBits"), 1}})
                  ->toBits(),
              -3900);
    EXPECT_EQ(decodeEncryptionAlgorithmFromMap(WireMap{{QStringLiteral("encryptionAlgorithm"), 3}}),
              PdfEncryptionAlgorithm::aes128);
    // A number that stands for no algorithm gives an empty result and does not throw.
    EXPECT_FALSE(decodeEncryptionAlgorithmFromMap(WireMap{{QStringLiteral("encryptionAlgorithm"), 9}}));

    // Each reply breaks one rule: a handle that is text, a title that is a number, a flag that is
    // an integer instead of a boolean, and a page that has an index but no size.
    const WireMap wrongKinds[] = {
        WireMap{{QStringLiteral("handleId"), QStringLiteral("1")}},
        WireMap{{QStringLiteral("handleId"), 1}, {QStringLiteral("title"), 5}},
        WireMap{{QStringLiteral("handleId"), 1}, {QStringLiteral("isEncrypted"), 1}},
        WireMap{{QStringLiteral("handleId"), 1},
                {QStringLiteral("pages"), WireValue::MapList{WireMap{{QStringLiteral("index"), 0}}}}},
    };
    for (const WireMap &reply : wrongKinds)
        EXPECT_THROW(validateDescription(reply), std::invalid_argument);
    // Integers and floating point numbers may stand in for each other in a page: the width arrives
    // as the integer 100 and the rotation as 90.0, and both are accepted.
    const QList<PdfPageInfo> pages = decodePageList(WireMap{
        {QStringLiteral("pages"), WireValue::MapList{WireMap{{QStringLiteral("index"), 0},
                                                             {QStringLiteral("width"), 100},
                                                             {QStringLiteral("height"), 200.5},
                                                             {QStringLiteral("rotation"), 90.0}}}}});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].width, 100.0);
    EXPECT_EQ(pages[0].rotation, 90);
}

} // namespace
