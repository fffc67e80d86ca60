/*
 * Wraps the bridge's handles in document, editor and builder objects and composes whole page
 * operations from them. Calls return a PdfTask: a single bridge call passes on its own cancel
 * hook, while an operation of several steps runs as a group whose hook guards its steps. The page
 * operations open an editor, change the page list, save to the sink and dispose. Disposed objects
 * refuse further work with std::logic_error, thrown by the call itself and not through the task,
 * while a repeated dispose does nothing.
 */
#include "features/pdf_editor/engine/pdf.h"

#include <algorithm>
#include <stdexcept>

namespace {

[[noreturn]] void disposedError(const char *what)
{
    throw std::logic_error(what);
}

// A task that has already finished, for a repeated dispose; its empty hook has nothing to cancel.
PdfTask<void> done()
{
    auto none = []() -> QCoro::Task<> { co_return; };
    return PdfTask<void>(none(), CancelHook());
}

// Awaits a dispose after a failure and passes the failure on; the dispose's own failure is
// dropped, the first one is what the caller needs.
QCoro::Task<> disposeThenRethrow(PdfTask<void> disposing, std::exception_ptr error)
{
    try {
        co_await std::move(disposing);
    } catch (...) {
    }
    // Reached whether or not the dispose failed, so awaiting this coroutine never returns normally
    // and callers need no branch after it.
    std::rethrow_exception(error);
}

// Turns a bridge handle into a PdfDoc once its description passes the checks; otherwise the handle
// is disposed and the caller gets the check's error.
QCoro::Task<std::shared_ptr<PdfDoc>> openDoc(QCoro::Task<std::shared_ptr<BridgeDocHandle>> task)
{
    std::shared_ptr<BridgeDocHandle> handle = co_await std::move(task);
    std::shared_ptr<PdfDoc> doc;
    std::exception_ptr error;
    try {
        PdfWireFields::validateDescription(handle->reply());
        doc = std::make_shared<PdfDoc>(handle);
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the error is stored here and the
        // dispose is awaited after it.
        error = std::current_exception();
    }
    // A description that fails its checks still made a handle on the engine.
    if (error)
        co_await disposeThenRethrow(handle->dispose(), error);
    co_return doc;
}

// Opens the source twice, once as a document and once as an editor, and the PdfEditor owns both.
// If the second open fails, the document is disposed before the error goes on.
QCoro::Task<std::shared_ptr<PdfEditor>> editBody(std::shared_ptr<Pdf> pdf, DataSourcePtr source, CancelHook hook)
{
    std::shared_ptr<PdfDoc> doc = co_await CancelHookGuard::guard(hook, pdf->open(source));
    std::shared_ptr<BridgeEditorHandle> handle;
    std::exception_ptr error;
    try {
        handle = co_await CancelHookGuard::guard(hook, pdf->bridge()->openEditor(source));
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        co_await disposeThenRethrow(doc->dispose(), error);
    co_return std::make_shared<PdfEditor>(handle, doc);
}

QCoro::Task<std::shared_ptr<PdfBuilder>> builderOf(QCoro::Task<std::shared_ptr<BridgeBuilderHandle>> task)
{
    std::shared_ptr<BridgeBuilderHandle> handle = co_await std::move(task);
    co_return std::make_shared<PdfBuilder>(handle);
}

// Waits for the engine to add the page, so a failed addPage throws here and yields no page
// builder.
QCoro::Task<std::shared_ptr<PdfPageBuilder>> pageOf(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return std::make_shared<PdfPageBuilder>();
}

// Takes the pointers by value, so both handles live until the coroutine ends, even if the
// PdfEditor is gone by then.
QCoro::Task<> editorDispose(std::shared_ptr<BridgeEditorHandle> handle, std::shared_ptr<PdfDoc> doc)
{
    co_await handle->dispose();
    co_await doc->dispose();
}

// The order lists old page indices in their new sequence, counted from 0: {2, 0, 1} puts the third
// page first.
QCoro::Task<> reorderBody(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> order,
                          CancelHook hook)
{
    std::shared_ptr<PdfEditor> editor = co_await CancelHookGuard::guard(hook, pdf->edit(source));
    co_await CancelHookGuard::guard(hook, editor->selectPages(order));
    co_await CancelHookGuard::guard(hook, editor->save(sink));
    co_await CancelHookGuard::guard(hook, editor->dispose());
}

QCoro::Task<> deleteBody(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> pages,
                         CancelHook hook)
{
    std::shared_ptr<PdfEditor> editor = co_await CancelHookGuard::guard(hook, pdf->edit(source));
    // Highest index first, because a deletion moves the later pages down by one. For pages 1 and
    // 3, deleting 3 first leaves page 1 in place; deleting 1 first would turn the old page 3 into
    // page 2.
    std::sort(pages.begin(), pages.end(), std::greater<qint64>());
    for (qint64 page : std::as_const(pages))
        co_await CancelHookGuard::guard(hook, editor->deletePage(int(page)));
    co_await CancelHookGuard::guard(hook, editor->save(sink));
    co_await CancelHookGuard::guard(hook, editor->dispose());
}

QCoro::Task<> mergeBody(std::shared_ptr<Pdf> pdf, std::vector<DataSourcePtr> inputs, DataSinkPtr sink,
                        CancelHook hook)
{
    // The first input is the base and the rest are appended in list order. front() needs a
    // non-empty list, which PdfSugar::merge checks; with one input the loop is skipped and that
    // document is saved alone.
    std::shared_ptr<PdfEditor> editor = co_await CancelHookGuard::guard(hook, pdf->edit(inputs.front()));
    for (size_t i = 1; i < inputs.size(); ++i)
        co_await CancelHookGuard::guard(hook, editor->mergeFrom(inputs[i]));
    co_await CancelHookGuard::guard(hook, editor->save(sink));
    co_await CancelHookGuard::guard(hook, editor->dispose());
}

// Builds a one-page document in memory, merges it onto the end of the source, then moves that page
// to its place with selectPages.
QCoro::Task<> insertBody(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, int index, int pageCount,
                         double width, double height, CancelHook hook)
{
    std::shared_ptr<PdfBuilder> builder = co_await CancelHookGuard::guard(hook, pdf->build());
    co_await CancelHookGuard::guard(hook, builder->addPage(width, height));
    auto blank = std::make_shared<MemorySink>();
    co_await CancelHookGuard::guard(hook, builder->save(blank));
    co_await CancelHookGuard::guard(hook, builder->dispose());
    Diag::line(QStringLiteral("[PdfPageOps] blank page built"));

    std::shared_ptr<PdfEditor> editor = co_await CancelHookGuard::guard(hook, pdf->edit(source));
    // takeBytes comes after the builder's save has been awaited, so the sink holds the whole blank
    // document by then.
    co_await CancelHookGuard::guard(hook, editor->mergeFrom(std::make_shared<MemorySource>(blank->takeBytes())));
    // The appended page is page n; the engine refuses an order that is no permutation, so a
    // wrong page count or index fails here.
    QList<qint64> order;
    // For index 1 and pageCount 3 the order becomes 0, 3, 1, 2: the pages before the gap, the new
    // page, then the rest. An index equal to pageCount leaves the blank page last.
    for (int i = 0; i < index; ++i)
        order.append(i);
    order.append(pageCount);
    for (int i = index; i < pageCount; ++i)
        order.append(i);
    co_await CancelHookGuard::guard(hook, editor->selectPages(order));
    co_await CancelHookGuard::guard(hook, editor->save(sink));
    co_await CancelHookGuard::guard(hook, editor->dispose());
}

// Works on the bridge's editor handle directly, so no PdfDoc is opened. The handle is disposed
// after success and after a failed extraction; in the second case the extraction's error is passed
// on.
QCoro::Task<> extractBody(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> pages,
                          CancelHook hook)
{
    std::shared_ptr<BridgeEditorHandle> handle =
        co_await CancelHookGuard::guard(hook, pdf->bridge()->openEditor(source));
    std::exception_ptr failure;
    try {
        co_await CancelHookGuard::guard(hook, handle->extractPages(pages, sink));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_await disposeThenRethrow(handle->dispose(), failure);
    co_await handle->dispose();
}

} // namespace

// The later members read through m_handle because the parameter has been moved from. Members are
// initialised in the order they are declared, so m_handle must stay declared before the three
// decoded ones.
PdfDoc::PdfDoc(std::shared_ptr<BridgeDocHandle> handle)
    : m_handle(std::move(handle)),
      m_algorithm(PdfWireFields::decodeEncryptionAlgorithmFromMap(m_handle->reply())),
      m_permissions(PdfWireFields::decodePermissionsFromMap(m_handle->reply())),
      m_pages(PdfWireFields::decodePageList(m_handle->reply()))
{
}

PdfTask<void> PdfDoc::dispose()
{
    if (m_disposed)
        return done();
    // Set before the engine has answered, so a second call during the first returns at once
    // without waiting for it.
    m_disposed = true;
    return m_handle->dispose();
}

PdfEditor::PdfEditor(std::shared_ptr<BridgeEditorHandle> handle, std::shared_ptr<PdfDoc> doc)
    : m_handle(std::move(handle)), m_doc(std::move(doc))
{
}

// The methods that call this are not coroutines, so the exception leaves the call directly and no
// task is made.
void PdfEditor::checkLive() const
{
    if (m_disposed)
        disposedError("This PdfEditor has been disposed");
}

PdfTask<void> PdfEditor::selectPages(QList<qint64> pages)
{
    checkLive();
    return m_handle->selectPages(std::move(pages));
}

PdfTask<void> PdfEditor::deletePage(int page)
{
    checkLive();
    return m_handle->deletePage(page);
}

PdfTask<void> PdfEditor::mergeFrom(DataSourcePtr source)
{
    checkLive();
    return m_handle->mergeFrom(std::move(source));
}

PdfTask<void> PdfEditor::save(DataSinkPtr sink)
{
    checkLive();
    return m_handle->save(std::move(sink), resolveEncryption());
}

// Takes no input from the caller: each save is a full rewrite with both flags on and
// PdfEncryptionKeep.
PdfSaveOptions PdfEditor::resolveEncryption() const
{
    return PdfSaveFullRewrite{true, true, PdfEncryptionKeep{}};
}

// Also disposes the document that was opened along with the editor, so the owner has one object to
// dispose. The empty hook means that cancelling this task is not passed on to the two handles.
PdfTask<void> PdfEditor::dispose()
{
    if (m_disposed)
        return done();
    m_disposed = true;
    return PdfTask<void>(editorDispose(m_handle, m_doc), CancelHook());
}

void PdfBuilder::checkLive() const
{
    if (m_disposed)
        disposedError("This PdfBuilder has been disposed");
}

PdfTask<std::shared_ptr<PdfPageBuilder>> PdfBuilder::addPage(double width, double height)
{
    checkLive();
    PdfTask<void> task = m_handle->addPage(width, height);
    // The hook is read before the task is moved into pageOf, and the returned task carries it, so
    // a cancel still reaches the bridge's addPage.
    CancelHook hook = task.hook();
    return PdfTask<std::shared_ptr<PdfPageBuilder>>(pageOf(std::move(task).take()), hook);
}

PdfTask<void> PdfBuilder::save(DataSinkPtr sink)
{
    checkLive();
    return m_handle->save(std::move(sink));
}

PdfTask<void> PdfBuilder::dispose()
{
    if (m_disposed)
        return done();
    m_disposed = true;
    return m_handle->dispose();
}

// The check for a disposed Pdf sits here, so code that reaches the bridge through this method gets
// it too.
const std::shared_ptr<SharedBridge> &Pdf::bridge() const
{
    if (m_disposed)
        disposedError("This Pdf instance has been disposed");
    return m_bridge;
}

PdfTask<std::shared_ptr<PdfDoc>> Pdf::open(DataSourcePtr source)
{
    PdfTask<std::shared_ptr<BridgeDocHandle>> task = bridge()->open(std::move(source));
    // Taken before the move, as in PdfBuilder::addPage, so cancelling the returned task cancels
    // the open on the bridge.
    CancelHook hook = task.hook();
    return PdfTask<std::shared_ptr<PdfDoc>>(openDoc(std::move(task).take()), hook);
}

PdfTask<std::shared_ptr<PdfEditor>> Pdf::edit(DataSourcePtr source)
{
    // Called for its check alone: a disposed Pdf throws here at once instead of later inside the
    // group.
    bridge();
    // Keeps this Pdf alive while editBody runs. It needs a Pdf owned by a shared_ptr; otherwise
    // shared_from_this throws std::bad_weak_ptr.
    std::shared_ptr<Pdf> self = shared_from_this();
    return PdfTask<std::shared_ptr<PdfEditor>>::group(
        [self, source](CancelHook hook) { return editBody(self, source, hook); });
}

PdfTask<std::shared_ptr<PdfBuilder>> Pdf::build()
{
    PdfTask<std::shared_ptr<BridgeBuilderHandle>> task = bridge()->createBuilder();
    CancelHook hook = task.hook();
    return PdfTask<std::shared_ptr<PdfBuilder>>(builderOf(std::move(task).take()), hook);
}

// Disposes the bridge that the documents, editors and builders were made from. The flag is set
// first, so bridge() refuses new work from then on.
void Pdf::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_bridge->dispose();
}

namespace PdfSugar {

PdfTask<void> reorderPages(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> order)
{
    // The lambda captures by value, so the group owns its copies of the arguments after this
    // function returns. A disposed Pdf is noticed inside the task here, when reorderBody calls
    // edit.
    return PdfTask<void>::group([=](CancelHook hook) { return reorderBody(pdf, source, sink, order, hook); });
}

PdfTask<void> deletePages(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> pages)
{
    return PdfTask<void>::group([=](CancelHook hook) { return deleteBody(pdf, source, sink, pages, hook); });
}

PdfTask<void> merge(std::shared_ptr<Pdf> pdf, std::vector<DataSourcePtr> inputs, DataSinkPtr sink)
{
    // Checked before the group is made, so an empty list throws straight from the call.
    if (inputs.empty())
        throw std::invalid_argument("inputs must not be empty");
    return PdfTask<void>::group([=](CancelHook hook) { return mergeBody(pdf, inputs, sink, hook); });
}

PdfTask<void> insertBlankPage(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, int index,
                              int pageCount, double width, double height)
{
    return PdfTask<void>::group([=](CancelHook hook) {
        return insertBody(pdf, source, sink, index, pageCount, width, height, hook);
    });
}

} // namespace PdfSugar

namespace PdfStandalone {

PdfTask<void> extractPages(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> pages)
{
    // Like the call in Pdf::edit, this makes a disposed Pdf fail at the call and not inside the
    // task.
    pdf->bridge();
    return PdfTask<void>::group([=](CancelHook hook) { return extractBody(pdf, source, sink, pages, hook); });
}

} // namespace PdfStandalone
