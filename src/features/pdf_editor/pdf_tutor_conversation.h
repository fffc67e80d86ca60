#pragma once

#include "features/ai/ai_tutor_message.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The tutor's conversation about one PDF cloud file, as its sheet holds it: the stored history
// (loaded at start), each question sent with the page it is about as a one-page PDF, and the
// answers. The server keeps the conversation per file.
class PdfTutorConversation : public QObject
{
    Q_OBJECT
public:
    struct Entry {
        AiTutorMessage message;
        std::optional<int> page;
    };
    // The page asked about as a one-page PDF in Base64; none when it cannot be made.
    using ExtractPage = std::function<QCoro::Task<std::optional<QString>>()>;

    PdfTutorConversation(QString fileUgid, QString languageCode, int pageNumber, ExtractPage extractPage,
                         QObject *parent = nullptr);
    ~PdfTutorConversation() override;

    // Reads the AI answer language and loads the stored conversation; neither waits for the other.
    void start();

    const QString &fileUgid() const { return m_fileUgid; }
    const QString &languageCode() const { return m_languageCode; }
    const QString &aiLanguage() const { return m_aiLanguage; }
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page);
    const QList<Entry> &entries() const { return m_entries; }
    bool isSending() const { return m_sending; }
    bool isLoadingHistory() const { return m_loadingHistory; }
    // The languages the tutor lays out right to left.
    bool isRtl() const;

    // False (nothing happens) for a blank text or while a question is on its way.
    bool send(const QString &text);
    // Deletes the stored conversation; the entries go only when the server agreed.
    QCoro::Task<bool> clearHistory();

    // "⚠️ " and the text: the entry shown when no answer came.
    static QString warningLine(const QString &somethingWentWrong);

Q_SIGNALS:
    void changed();
    // An entry was added that the list should scroll to.
    void entryAdded();

private:
    QCoro::Task<> loadHistory();
    QCoro::Task<> ask(QString text, int page);

    QString m_fileUgid;
    QString m_languageCode;
    QString m_aiLanguage = QStringLiteral("en");
    int m_pageNumber;
    ExtractPage m_extractPage;
    QList<Entry> m_entries;
    bool m_sending = false;
    bool m_loadingHistory = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
