/*
 * Runs changes to the PDF's pages one at a time and supplies the tutor with the current page.
 * Reorder, delete and insert each wrap their edit in a callback for runPageOp, which fetches the
 * bytes, lets PdfPageEdits work on them and ends in _finishPageOp or _onPageOpError. Document,
 * page source, bytes and annotations are swapped together, so page numbers and content stay in
 * step. _pageOpBusy bars a second operation meanwhile. Where members are needed after a wait, a
 * QPointer and _disposed are tested first, as the screen may have closed.
 */
#include "features/pdf_editor/pdf_editor_screen_state.h"

#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_page_source.h"
#include "features/pdf_editor/pdf_reading_tracker.h"
#include "features/pdf_editor/pdf_tutor_width.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/preferences.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

// Page operations over the whole PDF, and the tutor's page and pane.

namespace {

const QString kTag = QStringLiteral("[PdfEditor] ");

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

bool PdfEditorScreenState::prepareForPageManager()
{
    // A typed note belongs to the page it was typed on; it is kept before pages move.
    commitOpenNote();
    return showsPageManagerButton();
}

QCoro::Task<> PdfEditorScreenState::checkPagesLocked()
{
    // _pagesLocked is optional: a stored false is an answer too, so the permissions are not read
    // again once known.
    if (_pagesLocked || !showsPageManagerButton() || _disposed)
        co_return;
    QPointer<PdfEditorScreenState> self(this);
    bool allowed = true;
    try {
        const QByteArray bytes = co_await _ensurePdfBytes();
        if (!self || _disposed)
            co_return;
        allowed = co_await _engine.pageOps.allowsAssembly(bytes);
    } catch (...) {
        // Unreadable permissions are left for an operation itself to report.
        Diag::line(kTag + QStringLiteral("page permissions unreadable: ") + Detached::describe(std::current_exception()));
        // _pagesLocked stays empty, so a later call tries again.
        co_return;
    }
    // A page operation may have found the PDF locked during the wait; its answer is not
    // overwritten.
    if (!self || _disposed || _pagesLocked)
        co_return;
    _pagesLocked = !allowed;
    Q_EMIT pagesLockedChanged();
}

// The operation reports through a renumbering, a failure or neither, and each outcome has its own
// ending below. It is taken by value so that its captures live in the coroutine's frame across the
// waits. The PdfPageEdits it receives lasts only for the try block, so it must not keep the
// reference.
QCoro::Task<> PdfEditorScreenState::runPageOp(QString name, QString argument,
                                              std::function<QCoro::Task<>(PdfPageEdits &)> operation)
{
    // Logged ahead of the guard, so that a blocked call also leaves the values that blocked it.
    Diag::line(kTag + name + QLatin1Char('(') + argument + QStringLiteral(") — isCloud=") + yesNo(isCloud())
               + QStringLiteral(" bytes=") + (_pdfBytes ? QString::number(_pdfBytes->size()) : QStringLiteral("null"))
               + QStringLiteral(" busy=") + yesNo(_pageOpBusy) + QStringLiteral(" pageCount=")
               + QString::number(pageCount()));
    // A preview's content is never saved and a viewer cannot save, so neither changes pages.
    if (!canEdit() || _args.previewPdf || _pageOpBusy || !_document || _disposed) {
        Diag::line(kTag + name + QStringLiteral(" BLOCKED by guard"));
        co_return;
    }
    QPointer<PdfEditorScreenState> self(this);
    commitOpenNote();
    // Set before the first wait. Two quick calls would otherwise both pass the guard and work on
    // the same old bytes.
    _pageOpBusy = true;
    Q_EMIT changed();

    std::optional<PdfPageRenumbering> renumbering;
    std::optional<PdfPageEdits::Failure> failure;
    std::shared_ptr<PdfRenderer> document;
    QByteArray newBytes;
    try {
        const QByteArray bytes = co_await _ensurePdfBytes();
        if (!self || _disposed)
            co_return;
        // Works on the bytes and document handed in; the state keeps showing its own until
        // _finishPageOp swaps them.
        PdfPageEdits edits(bytes, _document, _currentPage, _engine.pageOps);
        edits.onRenumbered = [&renumbering](const PdfPageRenumbering &r) { renumbering = r; };
        QObject::connect(&edits, &PdfPageEdits::failedOperation,
                         [&failure](PdfPageEdits::Failure f) { failure = f; });
        co_await operation(edits);
        if (!self || _disposed)
            co_return;
        // Taken out here because edits ends with the try block.
        document = edits.document();
        newBytes = edits.bytes();
    } catch (...) {
        Diag::line(kTag + name + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
        failure = PdfPageEdits::Failure::failed;
    }
    if (!self || _disposed)
        co_return;
    // A failure wins even if a renumbering was reported as well, so a half-done operation never
    // replaces the document.
    if (failure) {
        _onPageOpError(*failure);
        co_return;
    }
    if (!renumbering) {
        // Refused by the edits' own guard (a page outside the document): nothing to tell.
        _pageOpBusy = false;
        Q_EMIT changed();
        co_return;
    }
    // The page area stays live while the operation runs: a note typed meanwhile goes in before
    // the annotations follow their pages, and the page the learner turned to follows its page.
    commitNoteQuietly(editorText());
    const int newPage = renumbering->currentPageAfter(_currentPage);
    _finishPageOp(std::move(document), std::move(newBytes), renumbering->apply(_annotations), newPage);
}

QCoro::Task<> PdfEditorScreenState::_reorderPagesTo(QList<int> newOrder)
{
    QStringList parts;
    for (int page : newOrder)
        parts << QString::number(page);
    auto reorder = [newOrder](PdfPageEdits &edits) { return edits.reorderPagesTo(newOrder); };
    co_await runPageOp(QStringLiteral("reorderPagesTo"),
                       QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']'), reorder);
}

// The test also covers a count of 0, before a document is loaded.
QCoro::Task<> PdfEditorScreenState::_deletePageAt(int page)
{
    // The only page is never deleted, and that needs no message.
    if (pageCount() <= 1) {
        Diag::line(kTag + QStringLiteral("deletePageAt(") + QString::number(page)
                   + QStringLiteral(") — a single page stays"));
        co_return;
    }
    auto remove = [page](PdfPageEdits &edits) { return edits.deletePageAt(page); };
    co_await runPageOp(QStringLiteral("deletePageAt"), QString::number(page), remove);
}

// The index is passed on unchecked. If the edits refuse it, no renumbering arrives and runPageOp
// just clears the busy flag.
QCoro::Task<> PdfEditorScreenState::_insertBlankAt(int index)
{
    auto insert = [index](PdfPageEdits &edits) { return edits.insertBlankAt(index); };
    co_await runPageOp(QStringLiteral("insertBlankAt"), QString::number(index), insert);
}

// Puts the result of an operation in place. All members are set before the first signal, so no
// listener sees the new document with old annotations or an old page number.
void PdfEditorScreenState::_finishPageOp(std::shared_ptr<PdfRenderer> document, QByteArray newBytes,
                                         QList<PdfAnnotation> newList, int newCurrentPage)
{
    if (_disposed || !document)
        return;
    const int count = document->pageCount();
    Diag::line(kTag + QStringLiteral("finishPageOp: new pageCount=") + QString::number(count));
    // The old document goes only now, with the new one in place.
    _document = std::move(document);
    // The page source is bound to one document, so it is rebuilt with it.
    _pageSource = std::make_shared<PdfRendererSource>(_document);
    _pdfBytes = std::move(newBytes);
    setAnnotations(std::move(newList));
    _currentPage = std::clamp(newCurrentPage, 1, std::max(count, 1));
    // The snapshots carry the old page numbers. Restoring one after page 2 was deleted would put
    // the notes of the former page 3 on the page that followed it.
    _undoStack.clear();
    // Makes the next save send the PDF itself, not just the annotations.
    _contentChanged = true;
    _dirty = true;
    clearSelectionAndEditor();
    _pageOpBusy = false;
    resetTransform();
    ++_docVersion;
    Q_EMIT changed();
    Q_EMIT docVersionChanged(_docVersion);
    // The remembered position has to follow the new numbering, even when the learner did not turn
    // the page.
    if (_tracker)
        _tracker->pageChanged(_currentPage, count);
}

// The document, bytes and annotations are still the old ones here, so clearing the busy flag is
// enough to go on working.
void PdfEditorScreenState::_onPageOpError(PdfPageEdits::Failure failure)
{
    if (_disposed)
        return;
    _pageOpBusy = false;
    // Worked out before _pagesLocked is set, so that the signal is sent only when the lock is
    // news.
    const bool newlyLocked = failure == PdfPageEdits::Failure::locked && !_pagesLocked.value_or(false);
    if (failure == PdfPageEdits::Failure::locked)
        _pagesLocked = true;
    Q_EMIT changed();
    if (newlyLocked)
        Q_EMIT pagesLockedChanged();
    showToast(PdfPageEdits::failureText(failure, CurrentTexts::of(this)), true);
}

// --- Tutor ---

void PdfEditorScreenState::setTutorOpen(bool open)
{
    // _tutorOpen is empty until something decides it, and empty differs from both values. An early
    // false is therefore stored, and setWindowSize no longer opens the pane by itself.
    if (_tutorOpen == open)
        return;
    _tutorOpen = open;
    Q_EMIT changed();
}

// On false the pane's state is left as it was, and the caller knows that no pane will appear.
bool PdfEditorScreenState::_openTutor()
{
    if (!isCloud() || !_wideForTutor())
        return false;
    setTutorOpen(true);
    return true;
}

QCoro::Task<std::optional<QString>> PdfEditorScreenState::_extractCurrentPageBase64()
{
    if (!_document || _disposed)
        co_return std::nullopt;
    QPointer<PdfEditorScreenState> self(this);
    try {
        // _tutorPages reads _pdfBytes through a callback that falls back to an empty array, so the
        // bytes must be present before it is asked.
        co_await _ensurePdfBytes();
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("tutor page extraction failed: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    if (!self || _disposed)
        co_return std::nullopt;
    // The source keeps the last page it made, per content and page.
    std::optional<QString> base64 = co_await _tutorPages->currentPageBase64();
    co_return base64;
}

// Changes the width in memory only. A drag can call this at each step and leave the write to one
// _saveTutorWidth at its end.
void PdfEditorScreenState::setTutorWidth(double width)
{
    if (width == _tutorWidth)
        return;
    _tutorWidth = width;
    Q_EMIT changed();
}

QCoro::Task<> PdfEditorScreenState::_saveTutorWidth()
{
    Preferences::instance().setDouble(kTutorWidthKey, _tutorWidth);
    co_return;
}
