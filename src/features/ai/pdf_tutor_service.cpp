/*
 * Sends a question about a page of a PDF file to the tutor, and reads or clears the chat stored
 * for that file. A question goes through AiTutorService::chatTurn, whose result is handed back
 * unchanged. The history calls turn exceptions into an empty list or false, so a caller cannot
 * tell a failed fetch from an empty chat.
 */
#include "features/ai/pdf_tutor_service.h"

#include "features/ai/ai_tutor_service.h"
#include "services/api.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace {

// Missing values, null, arrays and objects give the fallback. Whole numbers below 9.0e15 print as
// integers, so 3.0 becomes "3"; other numbers take the shortest form that reads back the same,
// such as "0.1".
QString textForm(const QJsonValue &v, const QString &fallback)
{
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return fallback;
}

} // namespace

QCoro::Task<AiTutorResult> PdfTutorService::sendPdfMessage(QString fileUgid, int pageNumber, QString pdfPage,
                                                           QString message, QString locale)
{
    QJsonObject body{{QStringLiteral("fileUgid"), fileUgid}, {QStringLiteral("pageNumber"), pageNumber},
                     {QStringLiteral("pdfPage"), pdfPage},   {QStringLiteral("message"), message},
                     {QStringLiteral("locale"), locale}};
    AiTutorResult result = co_await AiTutorService::chatTurn(std::move(body), false);
    co_return result;
}

QCoro::Task<QList<PdfTutorHistoryRow>> PdfTutorService::fetchHistory(QString fileUgid)
{
    try {
        // An empty identifier would ask for another path; pathSegment refuses it unsent.
        const QString path = kHistoryPath + ApiService::pathSegment(fileUgid);
        const QJsonObject reply = co_await ApiService::get(path);
        co_return readHistory(reply);
    } catch (...) {
        co_return QList<PdfTutorHistoryRow>();
    }
}

QCoro::Task<bool> PdfTutorService::clearHistory(QString fileUgid)
{
    try {
        const QString path = kHistoryPath + ApiService::pathSegment(fileUgid);
        // The reply is not read: returning without a throw is what counts as cleared.
        co_await ApiService::get(path, std::nullopt, QStringLiteral("DELETE"));
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QList<PdfTutorHistoryRow> PdfTutorService::readHistory(const QJsonObject &reply)
{
    QList<PdfTutorHistoryRow> rows;
    // A missing or wrongly typed "data" becomes an empty object, so the lookup falls through to
    // the array check and gives no rows.
    const QJsonValue messages = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("messages"));
    if (!messages.isArray())
        return rows;
    for (const QJsonValue &element : messages.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject o = element.toObject();
        PdfTutorHistoryRow row;
        row.role = textForm(o.value(QStringLiteral("role")), QStringLiteral("user"));
        row.content = textForm(o.value(QStringLiteral("content")), QString());
        const QJsonValue page = o.value(QStringLiteral("page_number"));
        const double d = page.toDouble(std::nan(""));
        // The range is checked before the cast because converting a double that int cannot hold is
        // undefined. Page 12 is kept; 12.5 or the text "12" leaves pageNumber empty, and the row
        // still stays.
        if (page.isDouble() && std::trunc(d) == d && std::abs(d) <= 2147483647.0)
            row.pageNumber = int(d);
        rows.append(row);
    }
    return rows;
}
