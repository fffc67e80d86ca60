#pragma once

#include "features/ai/ai_tutor_result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The tutor's conversation about one card: one thread on the server, made when asked or at
// the first turn, and the learner's turns in it. The thread lives as long as this object. A
// turn still running when the object goes finishes against the thread state it shares, so
// nothing it writes reaches freed memory.
class AiTutorService
{
public:
    AiTutorService();

    std::optional<QString> threadId() const { return m_state->threadId; }

    // The thread's identifier, or none (logged) when the server named none or failed.
    QCoro::Task<std::optional<QString>> createThread();
    // One turn; never throws. `message` is already trimmed; the sides are plain text.
    QCoro::Task<AiTutorResult> sendMessage(QString message, QString cardFront, QString cardBack, QString boxTheme,
                                           QString locale);

    // The text of one stored card side: the "text" of a JSON object, else the side itself.
    static QString extractCardText(const QString &side);

    // What the chat path's reply carries, shared with the PDF tutor: `data`, or the whole
    // reply when `data` is absent or null. Throws AiTutorService::BadReply for other shapes.
    struct Payload {
        std::optional<QString> threadId;
        std::optional<QString> reply;
        std::optional<qint64> tokensUsed;
    };
    static Payload readChatReply(const QJsonObject &reply);
    // Runs one POST of the chat path and maps every failure into the result; `onPayload` sees
    // the payload first (the card chat keeps its thread).
    static QCoro::Task<AiTutorResult> chatTurn(QJsonObject body, bool log,
                                               std::function<void(const Payload &)> onPayload = {});

    struct BadReply : std::exception {
        explicit BadReply(QByteArray what) : text(std::move(what)) {}
        const char *what() const noexcept override { return text.constData(); }
        QByteArray text;
    };

    static inline const QString kThreadPath = QStringLiteral("/v1/aitutor/thread");
    static inline const QString kChatPath = QStringLiteral("/v1/aitutor/chat");

private:
    struct State {
        std::optional<QString> threadId;
    };
    static QCoro::Task<std::optional<QString>> runCreateThread(std::shared_ptr<State> state);
    static QCoro::Task<AiTutorResult> runSend(std::shared_ptr<State> state, QJsonObject body);

    std::shared_ptr<State> m_state;
};
