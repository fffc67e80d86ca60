#pragma once

#include "features/pdf_editor/pdf_reading_position.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;

// Remembers the page being read in one PDF: in the preferences at once on every page change
// and, for a cloud file, on the server two seconds after the last change (silently). Writes
// and sends happen only while the account that opened the document is still signed in.
// The editor makes one per open document, calls start(), asks openingPage() then
// newerServerPage(), reports pageChanged() and ends with dispose().
class PdfReadingTracker : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kPushDelayMs = 2000;
    static constexpr qint64 kServerWaitMs = 3000;
    static inline const QString kKeyPrefix = QStringLiteral("pdf_reading_pos_");

    static std::unique_ptr<PdfReadingTracker> cloud(const QString &fileUgid);
    static std::unique_ptr<PdfReadingTracker> local(const QString &fileName, qint64 sizeBytes);
    ~PdfReadingTracker() override;

    // The preferences key of a PDF opened from the computer.
    static QString localKey(const QString &fileName, qint64 sizeBytes);
    static int clampPage(int page, int pageCount);

    void start();
    // The newest of the local and (if it already answered) the server copy.
    QCoro::Task<std::optional<int>> openingPage(int pageCount);
    // The server's page when it arrives within 3 seconds, is newer than what was opened and
    // the learner has not moved; `pageCount` is read only then.
    QCoro::Task<std::optional<int>> newerServerPage(std::function<int()> pageCount);
    void pageChanged(int page, int pageCount);
    // Sends a waiting position now.
    QCoro::Task<> flush();
    void dispose();

    const QString &prefsKey() const;
    std::optional<QString> fileUgid() const;

    struct State;

private:
    PdfReadingTracker(std::optional<QString> fileUgid, QString prefsKey);
    void startPushTimer();

    std::shared_ptr<State> m_state;
    ClockTimer *m_pushTimer = nullptr;
};
