/*
 * Checks how annotation records are read from JSON, built, copied and encoded for saving. Records
 * come in through fromJson or the drawing and text factories, getters read their payload, and
 * lists go out through encodeAnnotations, which yields nothing when the result is over the size
 * cap. Two helpers feed the tests JSON literals and lists of a chosen encoded size. The tests
 * share no state, so they can run in any order.
 */
#include "features/pdf_editor/pdf_annotation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char *json)
{
    // Malformed text gives a null document, and its object() is empty, so a typo in a literal
    // arrives as an object with no keys rather than as a parse error.
    return QJsonDocument::fromJson(json).object();
}

// A text note whose JSON is exactly `bytes` long once listed alone.
QList<PdfAnnotation> listOfBytes(qsizetype bytes)
{
    PdfAnnotation note = PdfAnnotation::text(QStringLiteral("#FF0000"), 1, QString(), 0.025, 0.5, 0.5);
    // With empty text this is the fixed cost of the list: brackets, keys, identifier and numbers.
    // If it were 200, a target of 1,000,000 would need 999,800 letters. An 'a' takes one byte in
    // UTF-8 and needs no escape, so letters and bytes match. `bytes` must be at least this size.
    const qsizetype bare = encodeAnnotationsUncapped({note}).size();
    // The other three values repeat those of the measured note, so the text is the only thing that
    // changes the length.
    note = note.copyWith(QJsonObject{{QStringLiteral("x"), 0.5},
                                     {QStringLiteral("y"), 0.5},
                                     {QStringLiteral("text"), QString(bytes - bare, QLatin1Char('a'))},
                                     {QStringLiteral("fontSize"), 0.025}});
    return {note};
}

} // namespace

TEST(PdfAnnotation, AMinimalTextNoteReadsWithEveryFallback)
{
    const PdfAnnotation a = PdfAnnotation::fromJson(
        parse(R"({"annotation_ugid": "a", "page_number": 2.0, "annotation_type": "text", "data": {}})"));
    EXPECT_EQ(a.annotationUgid(), QStringLiteral("a"));
    EXPECT_EQ(a.pageNumber(), 2);
    EXPECT_EQ(a.color(), QStringLiteral("#FFFF00"));
    EXPECT_EQ(a.text(), QString());
    EXPECT_EQ(a.x(), 0);
    EXPECT_EQ(a.y(), 0);
    EXPECT_DOUBLE_EQ(a.fontSize(), 0.025);
    EXPECT_TRUE(a.isText());
    EXPECT_FALSE(a.isDrawing());
}

TEST(PdfAnnotation, ADrawingWithoutWidthOrPointsUsesTheFallbacks)
{
    // The page number 3.7 is cut to 3, not rounded to 4, and a null colour counts as a missing
    // one.
    const PdfAnnotation a = PdfAnnotation::fromJson(parse(
        R"({"annotation_ugid": "d", "page_number": 3.7, "annotation_type": "drawing", "color": null, "data": {}})"));
    EXPECT_EQ(a.pageNumber(), 3);
    EXPECT_EQ(a.color(), QStringLiteral("#FFFF00"));
    EXPECT_DOUBLE_EQ(a.strokeWidth(), 0.006);
    EXPECT_TRUE(a.points().isEmpty());
}

TEST(PdfAnnotation, AnotherTypeRoundTripsUnchangedAndIsNeitherKind)
{
    const QJsonObject json = parse(R"({"annotation_ugid": "h", "page_number": 4, "annotation_type": "highlight",
        "color": "#00FF00", "data": {"rects": [{"x": 0.1}], "note": "keep"}})");
    const PdfAnnotation a = PdfAnnotation::fromJson(json);
    EXPECT_FALSE(a.isDrawing());
    EXPECT_FALSE(a.isText());
    // Comparing whole objects shows that payload keys the class has no getter for, such as
    // `rects`, come back untouched. The next check takes the same record through the encoded bytes
    // as well.
    EXPECT_EQ(a.toJson(), json);
    EXPECT_EQ(PdfAnnotation::fromJson(QJsonDocument::fromJson(*encodeAnnotations({a})).array()[0].toObject()), a);
}

TEST(PdfAnnotation, WronglyTypedFieldsAreErrors)
{
    // Each literal spoils one field: it is missing, has the wrong type, or, for 1e12, is beyond a
    // 32-bit int, whose largest value is 2,147,483,647.
    const char *cases[] = {
        R"({"page_number": 1, "annotation_type": "text", "data": {}})",
        R"({"annotation_ugid": 5, "page_number": 1, "annotation_type": "text", "data": {}})",
        R"({"annotation_ugid": "a", "page_number": "1", "annotation_type": "text", "data": {}})",
        R"({"annotation_ugid": "a", "page_number": 1e12, "annotation_type": "text", "data": {}})",
        R"({"annotation_ugid": "a", "page_number": 1, "data": {}})",
        R"({"annotation_ugid": "a", "page_number": 1, "annotation_type": "text", "color": 3, "data": {}})",
        R"({"annotation_ugid": "a", "page_number": 1, "annotation_type": "text", "data": []})",
        R"({"annotation_ugid": "a", "page_number": 1, "annotation_type": "text"})",
    };
    for (const char *json : cases)
        EXPECT_THROW(PdfAnnotation::fromJson(parse(json)), PdfAnnotationError) << json;

    // Wrong types inside `data` do not stop fromJson; the error comes from the getter that reads
    // the field. The single point fails because it has an x but no y.
    const PdfAnnotation badData = PdfAnnotation::fromJson(parse(R"({"annotation_ugid": "a", "page_number": 1,
        "annotation_type": "drawing", "data": {"x": "left", "text": 4, "strokeWidth": true,
        "points": [{"x": 0.1}]}})"));
    EXPECT_THROW(badData.x(), PdfAnnotationError);
    EXPECT_THROW(badData.text(), PdfAnnotationError);
    EXPECT_THROW(badData.strokeWidth(), PdfAnnotationError);
    EXPECT_THROW(badData.points(), PdfAnnotationError);
}

TEST(PdfAnnotation, NewRecordsCarryTheirPayloadAndFreshIdentifiers)
{
    const QList<AnnotationPoint> stroke{{0.1, 0.2}, {0.3, 0.4}};
    const PdfAnnotation d = PdfAnnotation::drawing(QStringLiteral("#112233"), 2, stroke, 0.01);
    const PdfAnnotation t = PdfAnnotation::text(QStringLiteral("#445566"), 5, QStringLiteral("hi"), 0.03, 0.25, 0.75);
    EXPECT_EQ(d.points(), stroke);
    EXPECT_DOUBLE_EQ(d.strokeWidth(), 0.01);
    EXPECT_EQ(t.text(), QStringLiteral("hi"));
    EXPECT_EQ(t.x(), 0.25);
    EXPECT_EQ(t.y(), 0.75);
    EXPECT_EQ(t.pageNumber(), 5);

    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{40}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = generateAnnotationUgid();
        EXPECT_TRUE(hex.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // The set drops duplicates, so a size below 50 would mean an identifier came up twice.
    EXPECT_EQ(seen.size(), 50);
    EXPECT_NE(d.annotationUgid(), t.annotationUgid());
}

TEST(PdfAnnotation, CopiesKeepTheIdentifierAndNeverReachTheOriginal)
{
    const PdfAnnotation note = PdfAnnotation::text(QStringLiteral("#000000"), 1, QStringLiteral("a"), 0.02, 0.1, 0.1);
    // Each copy is made from the one before it, so the checks can follow every step: moving to 0.6
    // leaves 0.1 in both earlier records, and the new page number does not reach `note`.
    const PdfAnnotation renumbered = note.withPageNumber(3);
    const PdfAnnotation moved = renumbered.movedTo(0.6, 0.7);
    EXPECT_EQ(moved.annotationUgid(), note.annotationUgid());
    EXPECT_EQ(moved.pageNumber(), 3);
    EXPECT_EQ(moved.x(), 0.6);
    EXPECT_EQ(renumbered.x(), 0.1);
    EXPECT_EQ(note.x(), 0.1);
    EXPECT_EQ(note.pageNumber(), 1);

    const PdfAnnotation snapshot = note.copyWith();
    const PdfAnnotation edited = note.copyWith(QJsonObject{{QStringLiteral("text"), QStringLiteral("b")}});
    EXPECT_EQ(snapshot, note);
    EXPECT_EQ(edited.text(), QStringLiteral("b"));
    EXPECT_EQ(note.text(), QStringLiteral("a"));
}

TEST(PdfAnnotation, TheFileWritesKeysInRecordOrder)
{
    // The payload keys are given in another order than the file must have. QJsonObject sorts its
    // keys by name, which would put `fontSize` before `x`, so the expected order has to come from
    // the encoder itself.
    const PdfAnnotation d = PdfAnnotation(QStringLiteral("u"), 1, PdfAnnotation::kDrawing, QStringLiteral("#ABCDEF"),
                                          QJsonObject{{QStringLiteral("strokeWidth"), 0.5},
                                                      {QStringLiteral("points"), QJsonArray{}}});
    const PdfAnnotation t = PdfAnnotation(QStringLiteral("v"), 2, PdfAnnotation::kText, QStringLiteral("#ABCDEF"),
                                          QJsonObject{{QStringLiteral("fontSize"), 0.5},
                                                      {QStringLiteral("text"), QStringLiteral("é")},
                                                      {QStringLiteral("y"), 0.25},
                                                      {QStringLiteral("x"), 0.125}});
    EXPECT_EQ(*encodeAnnotations({d, t}),
              QByteArray(R"([{"annotation_ugid":"u","page_number":1,"annotation_type":"drawing","color":"#ABCDEF",)"
                         R"("data":{"points":[],"strokeWidth":0.5}},)"
                         R"({"annotation_ugid":"v","page_number":2,"annotation_type":"text","color":"#ABCDEF",)"
                         R"("data":{"x":0.125,"y":0.25,"text":")"
                         "\xc3\xa9"
                         R"(","fontSize":0.5}}])"));
}

TEST(PdfAnnotation, TheSaveCapAcceptsExactlyAMillionBytesAndRefusesOneMore)
{
    // The cap is inclusive: a list of 1,000,000 bytes is still encoded, and one more letter of
    // text gives no value at all.
    const QList<PdfAnnotation> atCap = listOfBytes(PdfAnnotation::kMaxEncodedBytes);
    const std::optional<QByteArray> accepted = encodeAnnotations(atCap);
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->size(), 1'000'000);
    EXPECT_FALSE(encodeAnnotations(listOfBytes(PdfAnnotation::kMaxEncodedBytes + 1)).has_value());
}
