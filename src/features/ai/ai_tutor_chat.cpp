/*
 * Runs the tutor conversation about one card: start() loads the saved answer language and requests
 * a thread, send() adds the user's message and starts a turn, and runTurn() adds the reply or an
 * error line. m_loading admits one turn at a time. Both coroutines can outlive the object and
 * check for that after waiting.
 */
#include "features/ai/ai_tutor_chat.h"

#include "l10n/current_texts.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "utils/ai_markdown.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[AiTutorDialog] ");

} // namespace

AiTutorChat::AiTutorChat(Card card, QObject *parent)
    : QObject(parent)
    , m_card(std::move(card))
{
}

// The task runs up to its first wait inside this call, so connect to changed() beforehand to see
// these first signals.
void AiTutorChat::start()
{
    const std::optional<QString> language = Preferences::instance().getString(QStringLiteral("ai_language"));
    if (language && !language->isEmpty()) {
        m_aiLanguage = *language;
        Q_EMIT changed();
    }
    Detached::start(createThread(), kTag);
}

QCoro::Task<> AiTutorChat::createThread()
{
    QPointer<AiTutorChat> self(this);
    m_creatingThread = true;
    Q_EMIT changed();
    // The result is not looked at: without a thread the first turn asks again.
    [[maybe_unused]] std::optional<QString> thread = co_await m_service.createThread();
    if (!self)
        co_return;
    m_creatingThread = false;
    Q_EMIT changed();
}

bool AiTutorChat::send(const QString &text)
{
    const QString trimmed = AiMarkdown::jsTrim(text);
    if (trimmed.isEmpty() || m_loading)
        return false;
    m_messages.append(AiTutorMessage::user(trimmed));
    // Set before the turn starts, so that a second send() is refused until runTurn() clears it.
    m_loading = true;
    Q_EMIT changed();
    Q_EMIT messageAdded();
    Detached::start(runTurn(trimmed), kTag);
    return true;
}

// Takes the text by value because the coroutine outlives send() and its local string.
QCoro::Task<> AiTutorChat::runTurn(QString text)
{
    QPointer<AiTutorChat> self(this);
    const AiTutorResult result =
        co_await m_service.sendMessage(text, AiTutorService::extractCardText(m_card.cardTop),
                                       AiTutorService::extractCardText(m_card.cardBottom), m_card.noteTheme, m_aiLanguage);
    if (!self)
        co_return; // the sheet closed while the answer was on its way
    m_loading = false;
    if (result.reply) {
        // A rate-limited result without a reply adds no message, so only changed() is emitted for
        // it.
        m_messages.append(AiTutorMessage::assistant(*result.reply, result.tokensUsed));
    } else if (!result.isRateLimited) {
        Diag::line(kTag + QStringLiteral("Send failed: ") + result.error.value_or(QString()));
        m_messages.append(AiTutorMessage::assistant(errorLine(CurrentTexts::of(this).commonSomethingWentWrong())));
    }
    Q_EMIT changed();
    if (!result.isRateLimited)
        Q_EMIT messageAdded();
}

int AiTutorChat::suggestionsIndex() const
{
    // Error lines count too, as they have the assistant role. The signed index lets an empty list
    // start at -1 and skip the loop.
    for (qsizetype i = m_messages.size() - 1; i >= 0; --i)
        if (m_messages.at(i).role() == AiTutorMessage::kAssistant)
            return int(i);
    return -1;
}

QString AiTutorChat::previewOf(const QString &cardTop)
{
    if (cardTop.isEmpty())
        return QString();
    QString text = AiMarkdown::toPlainText(AiTutorService::extractCardText(cardTop));
    // Counts UTF-16 units after the markup is gone. Exactly 80 stay whole; 81 become 80 plus the
    // dots, or 79 if the cut would split a pair.
    if (text.size() > 80) {
        qsizetype cut = 80;
        // Never leave half of a surrogate pair at the end.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut) + QStringLiteral("...");
    }
    return text;
}

QString AiTutorChat::errorLine(const QString &somethingWentWrong)
{
    return QStringLiteral("\u26A0\uFE0F ") + somethingWentWrong;
}
