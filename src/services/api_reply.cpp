/*
 * Turns an HTTP status and a raw body into one Verdict by checks in a fixed order: the JSON's
 * shape, the type of `message`, the status, and last the signs of an error in an accepted reply.
 * The first check that fails decides, so a 500 with an unreadable body comes out as a failure and
 * not as a refusal. No state is kept between calls.
 */
#include "services/api_reply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ApiReply {

namespace {

enum class Shape { map, otherJson, invalid };

struct Parsed {
    Shape shape = Shape::invalid;
    QJsonObject object;
};

Parsed parse(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isObject() ? Parsed{Shape::map, doc.object()} : Parsed{Shape::otherJson, {}};
    // The document parser takes only objects and arrays at the top; a bare value is JSON too.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
    // The size test turns away an empty body, which wraps to `[]`, and `1,2`, which wraps to two
    // elements.
    if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return {Shape::otherJson, {}};
    return {};
}

std::optional<QString> nonEmptyText(const QJsonValue &v)
{
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}

Verdict failed(ApiFailure failure)
{
    Verdict v;
    v.kind = Verdict::Kind::failure;
    v.failure = failure;
    return v;
}

} // namespace

Verdict judge(int status, const QByteArray &body, bool nonMapIsFormatError)
{
    const Parsed parsed = parse(body);
    if (parsed.shape == Shape::invalid)
        return failed(ApiFailure::invalidFormat);
    if (parsed.shape == Shape::otherJson)
        return failed(nonMapIsFormatError ? ApiFailure::invalidFormat : ApiFailure::unexpected);

    Verdict v;
    v.reply = parsed.object;
    const QJsonValue messageValue = v.reply.value(QStringLiteral("message"));
    // An absent or null `message` is fine; a number or a map there fails the reply whatever the
    // status.
    if (!messageValue.isUndefined() && !messageValue.isNull() && !messageValue.isString())
        return failed(ApiFailure::unexpected);
    v.message = nonEmptyText(messageValue);

    if (status > 399) {
        v.kind = Verdict::Kind::refused;
        const QJsonValue data = v.reply.value(QStringLiteral("data"));
        if (data.isObject())
            v.data = data.toObject();
        return v;
    }
    const QJsonValue errorValue = v.reply.value(QStringLiteral("error"));
    const bool hasError = !errorValue.isUndefined() && !errorValue.isNull();
    // The match is case-sensitive: `an error occurred` counts, `Error` alone does not.
    if (hasError || (v.message && v.message->contains(QLatin1String("error")))) {
        v.kind = Verdict::Kind::error;
        if (!v.message)
            v.message = nonEmptyText(errorValue);
    }
    return v;
}

} // namespace ApiReply
