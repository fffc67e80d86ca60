/*
 * Declares the bridge that turns PDF operations into engine requests, and the three handles it
 * gives out for an opened document, an editor and a builder. Control starts at SharedBridge: open,
 * openEditor and createBuilder yield a handle, and later calls on that handle go back through the
 * bridge it holds. Each handle shares ownership of the bridge, and the bridge shares ownership of
 * the router, so both outlive the last handle. Results arrive as PdfTask values.
 */
#pragma once

#include "features/pdf_editor/engine/data_io.h"
#include "features/pdf_editor/engine/pdf_task.h"
#include "features/pdf_editor/engine/pdf_types.h"
#include "features/pdf_editor/engine/router.h"
#include "features/pdf_editor/engine/wire_value.h"

#include <memory>
#include <optional>

class SharedBridge;

// Pairs a decoded reply with the id of a resource that stays in use after the call; the id is
// empty when there is none.
struct KeptReply {
    WireMap reply;
    std::optional<qint64> resourceId;
};

class BridgeDocHandle
{
public:
    BridgeDocHandle(std::shared_ptr<SharedBridge> bridge, qint64 id, WireMap reply, std::optional<qint64> resource)
        : m_bridge(std::move(bridge)), m_id(id), m_reply(std::move(reply)), m_resource(resource) {}
    qint64 handleId() const { return m_id; }
    const WireMap &reply() const { return m_reply; }
    PdfTask<void> dispose();

private:
    // Shared ownership keeps the bridge alive for dispose() even after the caller has dropped its
    // own pointer.
    std::shared_ptr<SharedBridge> m_bridge;
    qint64 m_id;
    WireMap m_reply;
    std::optional<qint64> m_resource;
};

class BridgeEditorHandle
{
public:
    BridgeEditorHandle(std::shared_ptr<SharedBridge> bridge, qint64 id, std::optional<qint64> resource)
        : m_bridge(std::move(bridge)), m_id(id), m_resource(resource) {}
    qint64 handleId() const { return m_id; }
    PdfTask<void> selectPages(QList<qint64> pages);
    PdfTask<void> deletePage(int page);
    PdfTask<void> extractPages(QList<qint64> pages, DataSinkPtr sink);
    PdfTask<void> mergeFrom(DataSourcePtr source);
    PdfTask<void> save(DataSinkPtr sink, const PdfSaveOptions &options);
    PdfTask<void> dispose();

private:
    // One path for edits that carry a single named value beside the operation name.
    PdfTask<void> mutate(const QString &editOp, const QString &key, WireValue value);
    std::shared_ptr<SharedBridge> m_bridge;
    qint64 m_id;
    std::optional<qint64> m_resource;
};

class BridgeBuilderHandle
{
public:
    BridgeBuilderHandle(std::shared_ptr<SharedBridge> bridge, qint64 id) : m_bridge(std::move(bridge)), m_id(id) {}
    qint64 handleId() const { return m_id; }
    PdfTask<void> addPage(double width, double height);
    PdfTask<void> save(DataSinkPtr sink);
    PdfTask<void> dispose();

private:
    std::shared_ptr<SharedBridge> m_bridge;
    qint64 m_id;
};

// Turns each operation into one engine request through the router, and error replies into
// PdfEngineError.
class SharedBridge : public std::enable_shared_from_this<SharedBridge>
{
public:
    // Hold the bridge in a shared_ptr, as createBridge returns it: shared_from_this() throws
    // std::bad_weak_ptr on an object no shared_ptr owns.
    explicit SharedBridge(std::shared_ptr<Router> router) : m_router(std::move(router)) {}

    PdfTask<WireMap> exec(const QString &op, WireMap fields, std::vector<DataSourcePtr> sources = {},
                          std::vector<DataSinkPtr> sinks = {});
    PdfTask<KeptReply> execKeepSource(const QString &op, WireMap fields, DataSourcePtr source);

    PdfTask<std::shared_ptr<BridgeDocHandle>> open(DataSourcePtr source);
    PdfTask<std::shared_ptr<BridgeEditorHandle>> openEditor(DataSourcePtr source);
    PdfTask<std::shared_ptr<BridgeBuilderHandle>> createBuilder();

    const std::shared_ptr<Router> &router() const { return m_router; }
    // Disposes the router itself, so everyone who got it through router() is affected, as are the
    // handles still holding this bridge.
    void dispose() { m_router->dispose(); }

private:
    std::shared_ptr<Router> m_router;
};

// A bridge over a router over the engine library's lanes (at most half the processors, at
// least 2), or over the given host.
std::shared_ptr<SharedBridge> createBridge();
std::shared_ptr<SharedBridge> createBridge(std::shared_ptr<NativeLaneHost> host);
