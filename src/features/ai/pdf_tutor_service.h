#pragma once

#include "features/ai/ai_tutor_result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// One stored line of a PDF chat. The server marks the tutor's turns "model".
struct PdfTutorHistoryRow {
    QString role;
    QString content;
    std::optional<int> pageNumber;

    bool isModel() const { return role == QStringLiteral("model"); }
    bool operator==(const PdfTutorHistoryRow &) const = default;
};

// The tutor's turns about one page of a PDF cloud file, and the chat history the server keeps
// per file. Nothing here throws; a file without an identifier sends nothing.
class PdfTutorService
{
public:
    static inline const QString kHistoryPath = QStringLiteral("/v1/aitutor/pdf-chat/");

    // `pdfPage`: the page as a one-page PDF document in padded standard Base64.
    static QCoro::Task<AiTutorResult> sendPdfMessage(QString fileUgid, int pageNumber, QString pdfPage, QString message,
                                                     QString locale);
    static QCoro::Task<QList<PdfTutorHistoryRow>> fetchHistory(QString fileUgid);
    static QCoro::Task<bool> clearHistory(QString fileUgid);

    // The rows of a history reply, in the server's order; anything unreadable is skipped.
    static QList<PdfTutorHistoryRow> readHistory(const QJsonObject &reply);
};
