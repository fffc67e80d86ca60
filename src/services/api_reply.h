#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// How a request that got no usable reply failed; each kind has one fixed message.
enum class ApiFailure { offline, timeout, invalidFormat, unexpected };

// How the REST client reads a reply that arrived: its status, its body as JSON, and the
// body's `message`, `error` and `data`. Pure: the client turns the verdict into its toast and
// exception.
namespace ApiReply {

struct Verdict {
    enum class Kind {
        ok,      // `reply` is the answer
        failure, // no usable reply: `failure` says which
        refused, // a status above 399: `message` when the server gave one
        error,   // a reply that reports an error: `message`, else `error`'s text, when given
    };
    Kind kind = Kind::ok;
    ApiFailure failure = ApiFailure::unexpected;
    std::optional<QString> message;
    QJsonObject reply;
    // A copy of the reply's `data` when it is a map (what a refusal carries).
    std::optional<QJsonObject> data;
};

// `nonMapIsFormatError`: whether valid JSON that is not a map reads as unreadable (the AI
// upload's rule) rather than unexpected.
Verdict judge(int status, const QByteArray &body, bool nonMapIsFormatError);

} // namespace ApiReply
