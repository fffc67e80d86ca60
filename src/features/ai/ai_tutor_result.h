#pragma once

#include <QString>

#include <optional>

// The outcome of one tutor turn: an answer, or why there is none. Exactly one of `reply` and
// `error` is set; `isRateLimited` only together with `error`.
struct AiTutorResult {
    std::optional<QString> reply;
    std::optional<qint64> tokensUsed;
    std::optional<QString> error;
    bool isRateLimited = false;

    static AiTutorResult answered(QString reply, std::optional<qint64> tokensUsed)
    {
        return AiTutorResult{std::move(reply), tokensUsed, std::nullopt, false};
    }
    static AiTutorResult failed(QString error, bool rateLimited = false)
    {
        return AiTutorResult{std::nullopt, std::nullopt, std::move(error), rateLimited};
    }
};
