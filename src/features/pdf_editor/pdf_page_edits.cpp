/*
 * Reorders, deletes and inserts pages of a PDF held in memory as bytes. Each operation prepares
 * two things, a function that makes the new bytes and a renumbering that maps old page numbers to
 * new ones, and hands both to run(). There the file's permission is checked, the new bytes are
 * made and reopened, and the page count is compared before the held bytes, document and current
 * page are replaced together. A failure at any of these steps leaves all three as they were.
 * Callers count pages from 1, while the page service counts from 0.
 */
#include "features/pdf_editor/pdf_page_edits.h"

#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "l10n/app_localizations.h"
#include "utils/diag.h"

#include <algorithm>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[PdfEditor] ");

// A type of its own lets run() tell a refusal from other errors. It is also a std::exception, so
// its handler has to come first.
class PagesLocked : public std::runtime_error
{
public:
    PagesLocked() : std::runtime_error("the document forbids changing its pages") {}
};

} // namespace

PdfPageEdits::Operations PdfPageEdits::Operations::standard()
{
    Operations o;
    o.reorder = &PdfPageOpsService::reorderPages;
    o.deletePage = &PdfPageOpsService::deletePage;
    o.insertBlank = &PdfPageOpsService::insertBlankPage;
    o.allowsAssembly = &PdfPageOpsService::allowsPageAssembly;
    o.open = [](QByteArray bytes) { return PdfRenderer::open(std::move(bytes)); };
    return o;
}

QString PdfPageEdits::failureText(Failure failure, const AppLocalizations &texts)
{
    return failure == Failure::locked ? texts.pdfEditorPagesLocked() : texts.pdfEditorPageOpFailed();
}

PdfPageEdits::PdfPageEdits(QByteArray bytes, std::shared_ptr<PdfRenderer> document, int currentPage,
                           Operations operations, QObject *parent)
    : QObject(parent)
    , m_bytes(std::move(bytes))
    , m_document(std::move(document))
    , m_currentPage(currentPage)
    , m_ops(std::move(operations))
{
}

// Suspended coroutines hold their own reference to this flag, so after resuming they can see that
// the object is gone and leave its members alone.
PdfPageEdits::~PdfPageEdits()
{
    *m_alive = false;
}

int PdfPageEdits::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

void PdfPageEdits::setCurrentPage(int page)
{
    // The inner max keeps the upper bound at 1 or more, since std::clamp is undefined when the
    // bounds cross. With 5 pages, 9 becomes 5 and 0 becomes 1; with no document the result is 1.
    const int clamped = std::clamp(page, 1, std::max(pageCount(), 1));
    if (clamped == m_currentPage)
        return;
    m_currentPage = clamped;
    Q_EMIT changed();
}

// The first answer is kept and returned from then on. A failed read counts as not locked and is
// kept as well.
QCoro::Task<bool> PdfPageEdits::checkLock()
{
    if (m_locked)
        co_return *m_locked;
    std::shared_ptr<bool> alive = m_alive;
    bool locked = false;
    try {
        const bool allowed = co_await m_ops.allowsAssembly(m_bytes);
        locked = !allowed;
    } catch (const std::exception &e) {
        // An unreadable permission set is left to the operation itself to report.
        Diag::line(kTag + QStringLiteral("page permissions unreadable: ") + QString::fromUtf8(e.what()));
    }
    if (!*alive)
        co_return locked;
    m_locked = locked;
    Q_EMIT changed();
    co_return locked;
}

QCoro::Task<> PdfPageEdits::reorderPagesTo(QList<int> newOrder)
{
    // An order of 3, 1, 2 is passed to the service as 2, 0, 1, while the renumbering takes the
    // 1-based list.
    QList<qint64> zeroBased;
    for (int page : newOrder)
        zeroBased << page - 1;
    Operations ops = m_ops;
    Produce produce = [ops, zeroBased](QByteArray bytes) { return ops.reorder(std::move(bytes), zeroBased); };
    co_await run(QStringLiteral("reorderPagesTo"), std::move(produce), PdfPageRenumbering::reorder(newOrder));
}

QCoro::Task<> PdfPageEdits::deletePageAt(int page)
{
    // The last remaining page can't be deleted. Without a document the count is 0, so that case
    // stops here too.
    const int count = pageCount();
    if (count <= 1 || page < 1 || page > count) {
        Diag::line(kTag + QStringLiteral("deletePageAt BLOCKED by guard"));
        co_return;
    }
    Operations ops = m_ops;
    Produce produce = [ops, page](QByteArray bytes) { return ops.deletePage(std::move(bytes), page - 1); };
    co_await run(QStringLiteral("deletePageAt"), std::move(produce), PdfPageRenumbering::deletion(page, count));
}

QCoro::Task<> PdfPageEdits::insertBlankAt(int index)
{
    // Both ends are valid: with 4 pages, an index from 0 through 4 is accepted.
    const int count = pageCount();
    if (!m_document || index < 0 || index > count) {
        Diag::line(kTag + QStringLiteral("insertBlankAt BLOCKED by guard"));
        co_return;
    }
    // The new page takes the size of the page shown.
    const QSizeF size = m_document->pageSize(std::clamp(m_currentPage, 1, std::max(count, 1)) - 1);
    Diag::line(kTag + QStringLiteral("insertBlankAt: ref dims %1x%2").arg(size.width()).arg(size.height()));
    Operations ops = m_ops;
    Produce produce = [ops, index, count, size](QByteArray bytes) {
        return ops.insertBlank(std::move(bytes), index, count, size.width(), size.height());
    };
    co_await run(QStringLiteral("insertBlankAt"), std::move(produce), PdfPageRenumbering::insertion(index));
}

QCoro::Task<> PdfPageEdits::run(QString name, Produce produce, PdfPageRenumbering renumbering)
{
    Diag::line(kTag + name + QStringLiteral("( bytes=%1 busy=%2 pageCount=%3")
                   .arg(m_bytes.size())
                   .arg(m_busy ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(pageCount()));
    if (m_busy || !m_document) {
        Diag::line(kTag + name + QStringLiteral(" BLOCKED by guard"));
        co_return;
    }
    std::shared_ptr<bool> alive = m_alive;
    const Operations ops = m_ops; // the edits may be gone when a step returns
    // Set before the first suspension, so a second operation started meanwhile is turned away by
    // the guard above.
    m_busy = true;
    Q_EMIT changed();
    const QByteArray before = m_bytes;
    // Taken from the old document: deleting one of 5 pages must give 4.
    const int expected = renumbering.pageCountAfter(pageCount());
    std::optional<Failure> failure;
    QByteArray after;
    std::shared_ptr<PdfRenderer> reopened;
    try {
        // Asked of the file on every run; an answer stored by checkLock() is not consulted.
        const bool allowed = co_await ops.allowsAssembly(before);
        if (!allowed)
            throw PagesLocked();
        after = co_await produce(before);
        Diag::line(kTag + name + QStringLiteral(": newBytes=") + QString::number(after.size()));
        reopened = co_await ops.open(after);
        // Counted by the reader that counts the pages on screen: a result with any other
        // count would lose or invent pages, and the annotations would land on the wrong ones.
        if (!reopened || reopened->pageCount() != expected)
            throw std::runtime_error(QStringLiteral("the result has %1 pages, not %2")
                                         .arg(reopened ? reopened->pageCount() : 0)
                                         .arg(expected)
                                         .toStdString());
    } catch (const PagesLocked &e) {
        Diag::line(kTag + name + QStringLiteral(" refused: ") + QString::fromUtf8(e.what()));
        failure = Failure::locked;
    } catch (const std::exception &e) {
        Diag::line(kTag + name + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
        failure = Failure::failed;
    }
    if (!*alive)
        co_return;
    // Cleared before any signal, so a listener may start the next operation at once.
    m_busy = false;
    if (failure) {
        if (*failure == Failure::locked)
            m_locked = true;
        Q_EMIT changed();
        Q_EMIT failedOperation(*failure);
        co_return;
    }
    // Nothing suspends from here on, so no other operation can come between these assignments.
    const int newCount = reopened->pageCount();
    m_bytes = after;
    m_document = reopened;
    // The clamp keeps the page inside the new document: after deleting page 5 of 5, it can be 4 at
    // most.
    m_currentPage = std::clamp(renumbering.currentPageAfter(m_currentPage), 1, std::max(newCount, 1));
    ++m_docVersion;
    // Called before the signals, so its owner can move its own page numbers before listeners react
    // to the new document.
    if (onRenumbered)
        onRenumbered(renumbering);
    Q_EMIT changed();
    Q_EMIT docVersionChanged(m_docVersion);
}
