/*
 * Runs page operations on a PDF held in memory, with an engine made for each call. The methods
 * that produce a PDF log their input, wrap one engine call in a closure and hand it to a shared
 * coroutine, which supplies a memory source and sink, disposes the engine, and returns the bytes
 * or rethrows the error. The permission check follows the same order without a sink. The engine
 * factory is the only state kept between calls.
 */
#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"

#include "features/pdf_editor/engine/pdf.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

namespace {

PdfPageOpsService::PdfFactory &factory()
{
    static PdfPageOpsService::PdfFactory f;
    return f;
}

std::shared_ptr<Pdf> makePdf()
{
    // An empty factory selects the default engine, so clearing it is enough to undo a replacement.
    return factory() ? factory()() : Pdf::create();
}

QString joined(const QList<qint64> &order)
{
    QStringList parts;
    for (qint64 i : order)
        parts << QString::number(i);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

using Steps = std::function<PdfTask<void>(std::shared_ptr<Pdf>, DataSourcePtr, DataSinkPtr)>;

// The frame every operation shares: the output only when every step succeeded, the Pdf
// disposed on both paths before the caller hears of it.
QCoro::Task<QByteArray> runOp(QByteArray input, Steps steps, QString doneLine)
{
    std::shared_ptr<Pdf> pdf = makePdf();
    auto source = std::make_shared<MemorySource>(input);
    auto sink = std::make_shared<MemorySink>();
    std::exception_ptr failure;
    QByteArray out;
    try {
        // The closure is called inside the try, so a step that throws before it returns its task
        // is caught like one that fails while awaited.
        PdfTask<void> task = steps(pdf, source, sink);
        co_await std::move(task);
        out = sink->takeBytes();
    } catch (...) {
        // The error is held until dispose() has run; rethrowing it then also skips the done line,
        // which is logged for successes only.
        failure = std::current_exception();
    }
    pdf->dispose();
    if (failure)
        std::rethrow_exception(failure);
    Diag::line(doneLine + QString::number(out.size()));
    co_return out;
}

} // namespace

void PdfPageOpsService::setPdfFactory(PdfFactory f)
{
    static bool registered = false;
    // However often the factory is replaced, the reset hook is added once.
    if (!registered) {
        registered = true;
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("PdfPageOpsService.factory"),
                           [] { factory() = nullptr; });
    }
    factory() = std::move(f);
}

QCoro::Task<QByteArray> PdfPageOpsService::reorderPages(QByteArray pdf, QList<qint64> order)
{
    Diag::line(QStringLiteral("[PdfPageOps] reorderPages: order=%1 inBytes=%2").arg(joined(order)).arg(pdf.size()));
    // This method is not a coroutine, so its parameters are gone once it has returned the task.
    // The closure therefore owns a copy of the order, and runOp takes closure and bytes by value
    // to keep them across suspension.
    Steps steps = [order](std::shared_ptr<Pdf> p, DataSourcePtr src, DataSinkPtr sink) {
        return PdfSugar::reorderPages(p, src, sink, order);
    };
    return runOp(pdf, std::move(steps), QStringLiteral("[PdfPageOps] reorderPages done: outBytes="));
}

QCoro::Task<QByteArray> PdfPageOpsService::deletePage(QByteArray pdf, int index)
{
    Diag::line(QStringLiteral("[PdfPageOps] deletePage: index=%1 inBytes=%2").arg(index).arg(pdf.size()));
    Steps steps = [index](std::shared_ptr<Pdf> p, DataSourcePtr src, DataSinkPtr sink) {
        return PdfSugar::deletePages(p, src, sink, {index});
    };
    return runOp(pdf, std::move(steps), QStringLiteral("[PdfPageOps] deletePage done: outBytes="));
}

QCoro::Task<QByteArray> PdfPageOpsService::insertBlankPage(QByteArray pdf, int index, int pageCount, double width,
                                                           double height)
{
    Diag::line(QStringLiteral("[PdfPageOps] insertBlankPage: index=%1 %2x%3 pageCount=%4 inBytes=%5")
                   .arg(index)
                   .arg(width)
                   .arg(height)
                   .arg(pageCount)
                   .arg(pdf.size()));
    Steps steps = [=](std::shared_ptr<Pdf> p, DataSourcePtr src, DataSinkPtr sink) {
        return PdfSugar::insertBlankPage(p, src, sink, index, pageCount, width, height);
    };
    return runOp(pdf, std::move(steps), QStringLiteral("[PdfPageOps] insertBlankPage done: outBytes="));
}

QCoro::Task<QByteArray> PdfPageOpsService::extractSinglePage(QByteArray pdf, int index)
{
    Diag::line(QStringLiteral("[PdfPageOps] extractSinglePage: index=%1 inBytes=%2").arg(index).arg(pdf.size()));
    Steps steps = [index](std::shared_ptr<Pdf> p, DataSourcePtr src, DataSinkPtr sink) {
        return PdfStandalone::extractPages(p, src, sink, {index});
    };
    return runOp(pdf, std::move(steps), QStringLiteral("[PdfPageOps] extractSinglePage done: outBytes="));
}

QCoro::Task<bool> PdfPageOpsService::allowsPageAssembly(QByteArray pdf)
{
    std::shared_ptr<Pdf> engine = makePdf();
    std::exception_ptr failure;
    bool allowed = true;
    try {
        PdfTask<std::shared_ptr<PdfDoc>> opening = engine->open(std::make_shared<MemorySource>(pdf));
        std::shared_ptr<PdfDoc> doc = co_await std::move(opening);
        // A document that reports no permissions counts as allowed; otherwise its assemble flag
        // decides. The flag is read before the document is disposed.
        allowed = !doc->permissions() || doc->permissions()->assemble;
        PdfTask<void> closing = doc->dispose();
        // Waiting here lets the document finish closing before the engine it came from is
        // disposed.
        co_await std::move(closing);
    } catch (...) {
        failure = std::current_exception();
    }
    engine->dispose();
    // A document that cannot be opened or closed gives the caller an error, not the initial `true`
    // of `allowed`.
    if (failure)
        std::rethrow_exception(failure);
    co_return allowed;
}
