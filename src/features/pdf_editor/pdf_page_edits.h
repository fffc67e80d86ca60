#pragma once

#include "features/pdf_editor/pdf_page_renumbering.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;
class PdfRenderer;

// The page half of an open PDF: its bytes, the renderer's document, the page shown and the
// page operations on them, one at a time. A finished operation swaps in the new document,
// renumbers what hangs on pages (onRenumbered) and raises docVersion(); a failed or refused
// one leaves everything as it was. A document that forbids page assembly is never rewritten.
class PdfPageEdits : public QObject
{
    Q_OBJECT
public:
    enum class Failure { failed, locked };
    Q_ENUM(Failure)

    // The page operations; tests swap in their own.
    struct Operations {
        std::function<QCoro::Task<QByteArray>(QByteArray, QList<qint64>)> reorder;
        std::function<QCoro::Task<QByteArray>(QByteArray, int)> deletePage;
        std::function<QCoro::Task<QByteArray>(QByteArray, int, int, double, double)> insertBlank;
        std::function<QCoro::Task<bool>(QByteArray)> allowsAssembly;
        std::function<QCoro::Task<std::shared_ptr<PdfRenderer>>(QByteArray)> open;
        static Operations standard();
    };

    // What the editor's toast says of a failure.
    static QString failureText(Failure failure, const AppLocalizations &texts);

    PdfPageEdits(QByteArray bytes, std::shared_ptr<PdfRenderer> document, int currentPage,
                 Operations operations = Operations::standard(), QObject *parent = nullptr);
    ~PdfPageEdits() override;

    const QByteArray &bytes() const { return m_bytes; }
    const std::shared_ptr<PdfRenderer> &document() const { return m_document; }
    int pageCount() const;
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool busy() const { return m_busy; }
    int docVersion() const { return m_docVersion; }
    // None until checkLock() has read the document's permissions.
    std::optional<bool> pagesLocked() const { return m_locked; }
    QCoro::Task<bool> checkLock();

    // 1-based pages; `newOrder` lists the old pages in their new sequence.
    QCoro::Task<> reorderPagesTo(QList<int> newOrder);
    QCoro::Task<> deletePageAt(int page);
    QCoro::Task<> insertBlankAt(int index);

    // Called once per finished operation, before changed(); the editor moves its annotations.
    std::function<void(const PdfPageRenumbering &)> onRenumbered;

Q_SIGNALS:
    void changed();
    void docVersionChanged(int version);
    void failedOperation(PdfPageEdits::Failure failure);

private:
    using Produce = std::function<QCoro::Task<QByteArray>(QByteArray)>;
    QCoro::Task<> run(QString name, Produce produce, PdfPageRenumbering renumbering);

    QByteArray m_bytes;
    std::shared_ptr<PdfRenderer> m_document;
    int m_currentPage;
    Operations m_ops;
    bool m_busy = false;
    int m_docVersion = 0;
    std::optional<bool> m_locked;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
