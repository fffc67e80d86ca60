/*
 * Carries a card's chat turns to the server over two POST paths and turns the replies into
 * results. A turn goes through runSend, which obtains a thread when none is held, and then
 * chatTurn, which posts, reads the reply through readChatReply and hands the payload back before
 * the result is made. The thread id lives in a State held by shared pointer; the coroutines get a
 * copy of that pointer instead of `this`. Odd reply shapes are thrown as BadReply and end as a
 * logged none or a failed result.
 */
#include "features/ai/ai_tutor_service.h"

#include "services/api.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace {

const QString kTag = QStringLiteral("[AiTutorService] ");

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A text member, none when absent or null; anything else is not a reply the tutor can read.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw AiTutorService::BadReply(key.toUtf8() + " is not text");
    return v.toString();
}

// Accepts whole numbers up to 9.0e15 in size, below 2^53, where a double still holds each integer
// exactly: 12 and 12.0 give 12, while 12.5 and "12" throw. Absent and null give none.
std::optional<qint64> optionalInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || !std::isfinite(d) || std::trunc(d) != d || std::abs(d) > 9.0e15)
        throw AiTutorService::BadReply(key.toUtf8() + " is not an integer");
    return qint64(d);
}

} // namespace

AiTutorService::AiTutorService()
    : m_state(std::make_shared<State>())
{
}

QCoro::Task<std::optional<QString>> AiTutorService::createThread()
{
    return runCreateThread(m_state);
}

// An ApiException or std::exception ends here as a logged line and none, so the caller sees both
// as a missing thread.
QCoro::Task<std::optional<QString>> AiTutorService::runCreateThread(std::shared_ptr<State> state)
{
    try {
        const QJsonObject reply = co_await ApiService::get(kThreadPath, QJsonValue(QJsonObject{}), QStringLiteral("POST"));
        Diag::line(kTag + QStringLiteral("createThread response: ") + compact(reply));
        std::optional<QString> named;
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // An id inside `data` wins; the top level is read only when `data` gives none.
        if (data.isObject())
            named = optionalText(data.toObject(), QStringLiteral("threadId"));
        if (!named)
            named = optionalText(reply, QStringLiteral("threadId"));
        // A reply without an id leaves an earlier thread in place, and that one is then returned.
        if (named)
            state->threadId = named;
        // A copy: QCoro's return_value moves from any non-const lvalue it is given.
        const std::optional<QString> held = state->threadId;
        co_return held;
    } catch (const ApiException &e) {
        Diag::line(kTag + QStringLiteral("Error creating thread: ") + e.message);
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("Error creating thread: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<AiTutorResult> AiTutorService::sendMessage(QString message, QString cardFront, QString cardBack,
                                                       QString boxTheme, QString locale)
{
    QJsonObject body{{QStringLiteral("message"), message},   {QStringLiteral("cardFront"), cardFront},
                     {QStringLiteral("cardBack"), cardBack}, {QStringLiteral("boxTheme"), boxTheme},
                     {QStringLiteral("locale"), locale}};
    return runSend(m_state, std::move(body));
}

QCoro::Task<AiTutorResult> AiTutorService::runSend(std::shared_ptr<State> state, QJsonObject body)
{
    if (!state->threadId) {
        // Awaited into a local: the thread request suspends.
        [[maybe_unused]] std::optional<QString> made = co_await runCreateThread(state);
        // The shared state decides, not the returned value, since another request may have set the
        // thread during the wait. A failure is not remembered, so the next turn asks again.
        if (!state->threadId)
            co_return AiTutorResult::failed(QStringLiteral("Failed to create thread"));
    }
    body.insert(QStringLiteral("threadId"), *state->threadId);
    auto keepThread = [state](const Payload &payload) {
        // The server may move the conversation; later turns follow it.
        if (payload.threadId)
            state->threadId = payload.threadId;
    };
    AiTutorResult result = co_await chatTurn(std::move(body), true, keepThread);
    co_return result;
}

AiTutorService::Payload AiTutorService::readChatReply(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    QJsonObject payload = reply;
    if (data.isObject())
        payload = data.toObject();
    else if (!data.isUndefined() && !data.isNull())
        throw BadReply("data is not a map");
    Payload out;
    out.threadId = optionalText(payload, QStringLiteral("threadId"));
    out.reply = optionalText(payload, QStringLiteral("reply"));
    out.tokensUsed = optionalInteger(payload, QStringLiteral("tokensUsed"));
    return out;
}

QCoro::Task<AiTutorResult> AiTutorService::chatTurn(QJsonObject body, bool log,
                                                    std::function<void(const Payload &)> onPayload)
{
    try {
        const QJsonObject reply = co_await ApiService::get(kChatPath, QJsonValue(body), QStringLiteral("POST"));
        if (log)
            Diag::line(kTag + QStringLiteral("sendMessage response: ") + compact(reply));
        const Payload payload = readChatReply(reply);
        // Runs before the reply is checked, so a thread the server moved is kept even when the
        // turn has no answer. A std::exception from the callback also ends as a failed result.
        if (onPayload)
            onPayload(payload);
        // Only an absent or null reply counts as none; an empty text is an answer.
        if (!payload.reply)
            co_return AiTutorResult::failed(QStringLiteral("No reply from AI"));
        co_return AiTutorResult::answered(*payload.reply, payload.tokensUsed);
    } catch (const ApiException &e) {
        if (log)
            Diag::line(kTag + QStringLiteral("ApiException: ") + e.message + QStringLiteral(", status: ")
                       + (e.statusCode ? QString::number(*e.statusCode) : QStringLiteral("null")));
        // Status 429 is HTTP's Too Many Requests. An error without a status compares unequal and
        // so is not marked as rate limited.
        co_return AiTutorResult::failed(e.message, e.statusCode == 429);
    } catch (const std::exception &e) {
        if (log)
            Diag::line(kTag + QStringLiteral("Error sending message: ") + QString::fromUtf8(e.what()));
        co_return AiTutorResult::failed(QString::fromUtf8(e.what()));
    }
}

// Tries the side as a JSON object first and falls back to the stored text: {"text":"Haus"} gives
// Haus, while Haus or [1] come back unchanged. An object without "text", or with null there, gives
// an empty string.
QString AiTutorService::extractCardText(const QString &side)
{
    if (side.isEmpty())
        return QString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(side.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return side;
    const QJsonValue text = doc.object().value(QStringLiteral("text"));
    if (text.isUndefined() || text.isNull())
        return QString();
    if (text.isString())
        return text.toString();
    if (text.isBool())
        return text.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (text.isDouble()) {
        const double d = text.toDouble();
        // Whole numbers read as integers, the way the card was typed.
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        // The shortest form that reads back as the same double, so 0.1 gives 0.1 and not a long
        // tail of digits.
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    // A list or an object: its JSON text.
    const QJsonDocument inner = text.isArray() ? QJsonDocument(text.toArray()) : QJsonDocument(text.toObject());
    return QString::fromUtf8(inner.toJson(QJsonDocument::Compact));
}
