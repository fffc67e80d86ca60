/*
 * Keeps the list of questions and answers for one file and runs the requests that fill it. start
 * launches the history load, while send appends the question at once and starts ask, which
 * extracts the page, queries the service and appends the reply or a warning. m_sending allows one
 * question at a time. Each coroutine holds a share of m_alive and checks it after waiting, before
 * it touches members again. Views follow through changed, and through entryAdded when there is
 * something to scroll to.
 */
#include "features/pdf_editor/pdf_tutor_conversation.h"

#include "features/ai/ai_tutor_constants.h"
#include "features/ai/pdf_tutor_service.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/preferences.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace {

const QString kTag = QStringLiteral("[PdfTutorSheet] ");

} // namespace

PdfTutorConversation::PdfTutorConversation(QString fileUgid, QString languageCode, int pageNumber,
                                           ExtractPage extractPage, QObject *parent)
    : QObject(parent)
    , m_fileUgid(std::move(fileUgid))
    , m_languageCode(std::move(languageCode))
    , m_pageNumber(pageNumber)
    , m_extractPage(std::move(extractPage))
{
}

// Coroutines still waiting see the flag turn false and leave without using the destroyed object.
PdfTutorConversation::~PdfTutorConversation()
{
    *m_alive = false;
}

void PdfTutorConversation::start()
{
    // A stored but empty answer language counts as unset and falls back to the languageCode.
    const std::optional<QString> ai = Preferences::instance().getString(QStringLiteral("ai_language"));
    m_aiLanguage = ai && !ai->isEmpty() ? *ai : m_languageCode;
    Detached::start(loadHistory(), kTag);
}

bool PdfTutorConversation::isRtl() const
{
    return AiTutorConstants::isRtl(m_languageCode);
}

void PdfTutorConversation::setPageNumber(int page)
{
    if (page == m_pageNumber)
        return;
    m_pageNumber = page;
    Q_EMIT changed();
}

QCoro::Task<> PdfTutorConversation::loadHistory()
{
    // The local copy keeps the flag readable after the wait, when m_alive itself may be gone with
    // the object.
    std::shared_ptr<bool> alive = m_alive;
    const QList<PdfTutorHistoryRow> rows = co_await PdfTutorService::fetchHistory(m_fileUgid);
    if (!*alive)
        co_return;
    m_loadingHistory = false;
    // Older than anything asked while the history was on its way.
    QList<Entry> loaded;
    for (const PdfTutorHistoryRow &row : rows)
        loaded.append(Entry{row.isModel() ? AiTutorMessage::assistant(row.content) : AiTutorMessage::user(row.content),
                            row.pageNumber});
    // Prepending keeps a question sent during the load, and its answer, below the stored rows.
    m_entries = loaded + m_entries;
    Q_EMIT changed();
    if (!loaded.isEmpty())
        Q_EMIT entryAdded();
}

bool PdfTutorConversation::send(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_sending)
        return false;
    // The question is shown before any reply exists and stays in the list if the request fails.
    m_entries.append(Entry{AiTutorMessage::user(trimmed), m_pageNumber});
    m_sending = true;
    Q_EMIT changed();
    Q_EMIT entryAdded();
    Detached::start(ask(trimmed, m_pageNumber), kTag);
    return true;
}

// Text and page are taken by value, because the coroutine outlives the call in send that started
// it.
QCoro::Task<> PdfTutorConversation::ask(QString text, int page)
{
    std::shared_ptr<bool> alive = m_alive;
    std::optional<QString> pdfPage;
    try {
        // An exception leaves pdfPage empty, so a throw and a missing page end in the same warning
        // below.
        pdfPage = co_await m_extractPage();
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("page extraction failed: ") + QString::fromUtf8(e.what()));
    }
    if (!*alive)
        co_return;
    if (!pdfPage) {
        Diag::line(kTag + QStringLiteral("Could not read page ") + QString::number(page));
        m_sending = false;
        m_entries.append(Entry{AiTutorMessage::assistant(warningLine(CurrentTexts::of(this).commonSomethingWentWrong())),
                               std::nullopt});
        Q_EMIT changed();
        Q_EMIT entryAdded();
        co_return;
    }
    // `page` is the number captured in send, so a later setPageNumber changes neither this request
    // nor the answer's entry.
    const AiTutorResult result = co_await PdfTutorService::sendPdfMessage(m_fileUgid, page, *pdfPage, text, m_aiLanguage);
    if (!*alive)
        co_return;
    m_sending = false;
    // A rate-limited result adds no entry; changed still goes out so that views see sending has
    // ended.
    if (result.reply) {
        m_entries.append(Entry{AiTutorMessage::assistant(*result.reply, result.tokensUsed), page});
    } else if (!result.isRateLimited) {
        Diag::line(kTag + QStringLiteral("Send failed: ") + result.error.value_or(QString()));
        m_entries.append(Entry{AiTutorMessage::assistant(warningLine(CurrentTexts::of(this).commonSomethingWentWrong())),
                               std::nullopt});
    }
    Q_EMIT changed();
    if (!result.isRateLimited)
        Q_EMIT entryAdded();
}

QCoro::Task<bool> PdfTutorConversation::clearHistory()
{
    // With nothing listed the server is not asked, and the result is false just as for a refusal.
    if (m_entries.isEmpty())
        co_return false;
    std::shared_ptr<bool> alive = m_alive;
    const bool cleared = co_await PdfTutorService::clearHistory(m_fileUgid);
    if (!cleared || !*alive)
        co_return false;
    m_entries.clear();
    Q_EMIT changed();
    co_return true;
}

QString PdfTutorConversation::warningLine(const QString &somethingWentWrong)
{
    return QStringLiteral("\u26A0\uFE0F ") + somethingWentWrong;
}
