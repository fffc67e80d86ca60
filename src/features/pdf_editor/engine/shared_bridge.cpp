/*
 * Turns typed document, editor and builder calls into named engine requests sent through the
 * router. Each call builds a field map, gets back a cancellable task, and wraps it in small
 * coroutines that turn the reply into a handle or drop it. Opening a document or editor keeps its
 * source channel held beyond the reply, and disposing the handle releases it. The wrappers share
 * the cancel hook of the request beneath them, so cancelling the outer task reaches the lane.
 */
#include "features/pdf_editor/engine/shared_bridge.h"

#include "features/pdf_editor/engine/wire_codec.h"

#include <stdexcept>

namespace {

const QString kHandleId = QStringLiteral("handleId");

// Encodes the request, waits for the router and decodes the answer, turning an error field into an
// exception. Arguments come by value because the coroutine can outlive the call that started it,
// and references could then dangle.
QCoro::Task<KeptReply> run(std::shared_ptr<Router> router, QString op, WireMap fields,
                           std::vector<DataSourcePtr> sources, QSet<int> keep, std::vector<DataSinkPtr> sinks,
                           CancelHook hook)
{
    const QByteArray request = WireCodec::encodeRequest(op, fields);
    RouterResult result = co_await router->execute(request, hook, std::move(sources), keep, std::move(sinks));
    WireMap reply = WireCodec::decodeResponse(result.bytes);
    // The mere presence of the field means failure: a null gets a general message, a string
    // becomes the message, and another kind is reported as a malformed reply.
    if (const WireValue *error = reply.find(QStringLiteral("error"))) {
        if (error->isNull())
            throw PdfEngineError(QStringLiteral("Engine error"));
        if (const QString *text = error->as<QString>())
            throw PdfEngineError(*text);
        throw std::invalid_argument("the engine's error is not a string");
    }
    KeptReply out{reply, std::nullopt};
    // Only source index 0 is looked up, which matches the single source that execKeepSource asks
    // to keep. Without a kept source the id stays unset.
    if (auto it = result.resourceIds.find(0); it != result.resourceIds.end())
        out.resourceId = it->second;
    co_return out;
}

// Drops the resource id, which loses nothing here because exec asks for no source to be kept.
QCoro::Task<WireMap> mapOnly(QCoro::Task<KeptReply> task)
{
    KeptReply kept = co_await std::move(task);
    co_return kept.reply;
}

QCoro::Task<> discard(QCoro::Task<WireMap> task)
{
    co_await std::move(task);
}

// Awaiting the result still throws what the request threw; only the reply's contents are dropped.
PdfTask<void> ignoreReply(PdfTask<WireMap> task)
{
    // Copies of a hook share one state, so this copy still cancels the original request after the
    // task has been taken.
    CancelHook hook = task.hook();
    return PdfTask<void>(discard(std::move(task).take()), hook);
}

// Holds the bridge by shared pointer while the reply is pending. The handle id is decoded first,
// so a reply without one throws and no handle is made.
QCoro::Task<std::shared_ptr<BridgeDocHandle>> makeDoc(std::shared_ptr<SharedBridge> bridge, QCoro::Task<KeptReply> task)
{
    KeptReply kept = co_await std::move(task);
    const qint64 id = PdfWireFields::decodeHandleId(kept.reply);
    co_return std::make_shared<BridgeDocHandle>(bridge, id, kept.reply, kept.resourceId);
}

QCoro::Task<std::shared_ptr<BridgeEditorHandle>> makeEditor(std::shared_ptr<SharedBridge> bridge,
                                                            QCoro::Task<KeptReply> task)
{
    KeptReply kept = co_await std::move(task);
    const qint64 id = PdfWireFields::decodeHandleId(kept.reply);
    // The editor handle receives only the id and the resource, whereas a document handle also
    // keeps the whole reply.
    co_return std::make_shared<BridgeEditorHandle>(bridge, id, kept.resourceId);
}

QCoro::Task<std::shared_ptr<BridgeBuilderHandle>> makeBuilder(std::shared_ptr<SharedBridge> bridge,
                                                              QCoro::Task<WireMap> task)
{
    WireMap reply = co_await std::move(task);
    // A builder has no source, so there is no resource id to pass on.
    co_return std::make_shared<BridgeBuilderHandle>(bridge, PdfWireFields::decodeHandleId(reply));
}

// The dispose request, then the release of the source channel the handle held.
QCoro::Task<> disposeAndRelease(std::shared_ptr<SharedBridge> bridge, QCoro::Task<WireMap> task,
                                std::optional<qint64> resource)
{
    // The release waits for the dispose reply, so the channel stays held while the lane works on
    // the request.
    co_await std::move(task);
    if (resource)
        bridge->router()->releaseSource(*resource);
}

} // namespace

PdfTask<WireMap> SharedBridge::exec(const QString &op, WireMap fields, std::vector<DataSourcePtr> sources,
                                    std::vector<DataSinkPtr> sinks)
{
    // The same hook goes to the request and to the returned task, which is what links cancel() to
    // the running job. QCoro tasks start eagerly, so the request is under way before the caller
    // awaits it.
    CancelHook hook;
    QCoro::Task<KeptReply> task = run(m_router, op, std::move(fields), std::move(sources), {}, std::move(sinks), hook);
    return PdfTask<WireMap>(mapOnly(std::move(task)), hook);
}

PdfTask<KeptReply> SharedBridge::execKeepSource(const QString &op, WireMap fields, DataSourcePtr source)
{
    CancelHook hook;
    // The set names the index of the source to keep, here the only one. Its channel then stays
    // held in the router until releaseSource is called.
    return PdfTask<KeptReply>(run(m_router, op, std::move(fields), {source}, QSet<int>{0}, {}, hook), hook);
}

PdfTask<std::shared_ptr<BridgeDocHandle>> SharedBridge::open(DataSourcePtr source)
{
    // The length travels in the request itself, while the source is passed beside it for the lane
    // to read from.
    WireMap fields{{QStringLiteral("sourceLength"), source->length()}};
    PdfTask<KeptReply> task = execKeepSource(QStringLiteral("open"), std::move(fields), source);
    CancelHook hook = task.hook();
    // The handle task takes over the request's outcome, so a failed open surfaces once, from the
    // task returned here.
    return PdfTask<std::shared_ptr<BridgeDocHandle>>(makeDoc(shared_from_this(), std::move(task).take()), hook);
}

PdfTask<std::shared_ptr<BridgeEditorHandle>> SharedBridge::openEditor(DataSourcePtr source)
{
    WireMap fields{{QStringLiteral("sourceLength"), source->length()}};
    PdfTask<KeptReply> task = execKeepSource(QStringLiteral("editorOpen"), std::move(fields), source);
    CancelHook hook = task.hook();
    return PdfTask<std::shared_ptr<BridgeEditorHandle>>(makeEditor(shared_from_this(), std::move(task).take()), hook);
}

PdfTask<std::shared_ptr<BridgeBuilderHandle>> SharedBridge::createBuilder()
{
    // No source is involved, so plain exec is enough and disposing a builder later has no channel
    // to release.
    PdfTask<WireMap> task = exec(QStringLiteral("builderCreate"), WireMap{});
    CancelHook hook = task.hook();
    return PdfTask<std::shared_ptr<BridgeBuilderHandle>>(makeBuilder(shared_from_this(), std::move(task).take()), hook);
}

PdfTask<void> BridgeDocHandle::dispose()
{
    PdfTask<WireMap> task = m_bridge->exec(QStringLiteral("docDispose"), WireMap{{kHandleId, m_id}});
    CancelHook hook = task.hook();
    // The resource id from opening goes along, so awaiting the dispose covers both the engine's
    // handle and the source channel.
    return PdfTask<void>(disposeAndRelease(m_bridge, std::move(task).take(), m_resource), hook);
}

// Common path for edits that take one argument. deletePage(3) sends the handle id, editOp
// "deletePage" and page 3.
PdfTask<void> BridgeEditorHandle::mutate(const QString &editOp, const QString &key, WireValue value)
{
    WireMap fields{{kHandleId, m_id}, {QStringLiteral("editOp"), editOp}};
    fields.set(key, std::move(value));
    return ignoreReply(m_bridge->exec(QStringLiteral("editorMutate"), std::move(fields)));
}

PdfTask<void> BridgeEditorHandle::selectPages(QList<qint64> pages)
{
    return mutate(QStringLiteral("selectPages"), QStringLiteral("pages"), std::move(pages));
}

PdfTask<void> BridgeEditorHandle::deletePage(int page)
{
    return mutate(QStringLiteral("deletePage"), QStringLiteral("page"), page);
}

PdfTask<void> BridgeEditorHandle::extractPages(QList<qint64> pages, DataSinkPtr sink)
{
    WireMap fields{{kHandleId, m_id}, {QStringLiteral("pages"), std::move(pages)}};
    // The empty braces stand for the sources: this request only writes, and its output goes to the
    // sink.
    return ignoreReply(m_bridge->exec(QStringLiteral("editorExtractPages"), std::move(fields), {}, {sink}));
}

PdfTask<void> BridgeEditorHandle::mergeFrom(DataSourcePtr source)
{
    WireMap fields{{kHandleId, m_id}, {QStringLiteral("sourceLength"), source->length()}};
    // Unlike opening, this goes through exec, so the merged source is not kept after the reply and
    // needs no release.
    return ignoreReply(m_bridge->exec(QStringLiteral("editorMergeFrom"), std::move(fields), {source}));
}

PdfTask<void> BridgeEditorHandle::save(DataSinkPtr sink, const PdfSaveOptions &options)
{
    WireMap fields{{kHandleId, m_id}};
    // Options are turned into fields before the request starts, so the caller's reference need not
    // outlive this call.
    const WireMap saveFields = PdfWireFields::encodeSaveArgs(options);
    for (const auto &[key, value] : saveFields.entries())
        fields.set(key, value);
    return ignoreReply(m_bridge->exec(QStringLiteral("editorSave"), std::move(fields), {}, {sink}));
}

PdfTask<void> BridgeEditorHandle::dispose()
{
    PdfTask<WireMap> task = m_bridge->exec(QStringLiteral("editorDispose"), WireMap{{kHandleId, m_id}});
    CancelHook hook = task.hook();
    return PdfTask<void>(disposeAndRelease(m_bridge, std::move(task).take(), m_resource), hook);
}

PdfTask<void> BridgeBuilderHandle::addPage(double width, double height)
{
    WireMap fields{{kHandleId, m_id}, {QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
    return ignoreReply(m_bridge->exec(QStringLiteral("builderAddPage"), std::move(fields)));
}

PdfTask<void> BridgeBuilderHandle::save(DataSinkPtr sink)
{
    // Saving leaves the builder's handle pinned to its lane; only a dispose request removes the
    // pin.
    return ignoreReply(m_bridge->exec(QStringLiteral("builderSave"), WireMap{{kHandleId, m_id}}, {}, {sink}));
}

PdfTask<void> BridgeBuilderHandle::dispose()
{
    return ignoreReply(m_bridge->exec(QStringLiteral("builderDispose"), WireMap{{kHandleId, m_id}}));
}

std::shared_ptr<SharedBridge> createBridge(std::shared_ptr<NativeLaneHost> host)
{
    // Read before the host is moved into the router, since the moved-from pointer would be null.
    const int lanes = host->defaultLaneCount();
    return std::make_shared<SharedBridge>(std::make_shared<Router>(std::move(host), lanes));
}

std::shared_ptr<SharedBridge> createBridge()
{
    return createBridge(NativeLaneHost::createLaneHost());
}
