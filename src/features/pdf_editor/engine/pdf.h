#pragma once

#include "features/pdf_editor/engine/shared_bridge.h"

#include <memory>

class PdfDoc
{
public:
    PdfDoc(std::shared_ptr<BridgeDocHandle> handle);
    const std::optional<PdfEncryptionAlgorithm> &algorithm() const { return m_algorithm; }
    const std::optional<PdfPermissions> &permissions() const { return m_permissions; }
    const QList<PdfPageInfo> &pages() const { return m_pages; }
    const WireMap &description() const { return m_handle->reply(); }
    PdfTask<void> dispose();

private:
    std::shared_ptr<BridgeDocHandle> m_handle;
    std::optional<PdfEncryptionAlgorithm> m_algorithm;
    std::optional<PdfPermissions> m_permissions;
    QList<PdfPageInfo> m_pages;
    bool m_disposed = false;
};

class PdfEditor
{
public:
    PdfEditor(std::shared_ptr<BridgeEditorHandle> handle, std::shared_ptr<PdfDoc> doc);
    PdfTask<void> selectPages(QList<qint64> pages);
    PdfTask<void> deletePage(int page);
    PdfTask<void> mergeFrom(DataSourcePtr source);
    PdfTask<void> save(DataSinkPtr sink);
    PdfTask<void> dispose();
    const std::shared_ptr<PdfDoc> &document() const { return m_doc; }
    // A rewrite keeps the source's own encryption: its passwords are not known here, and
    // re-encrypting with empty ones would let anyone open the file.
    PdfSaveOptions resolveEncryption() const;

private:
    void checkLive() const;
    std::shared_ptr<BridgeEditorHandle> m_handle;
    std::shared_ptr<PdfDoc> m_doc;
    bool m_disposed = false;
};

class PdfPageBuilder
{
};

class PdfBuilder
{
public:
    explicit PdfBuilder(std::shared_ptr<BridgeBuilderHandle> handle) : m_handle(std::move(handle)) {}
    PdfTask<std::shared_ptr<PdfPageBuilder>> addPage(double width, double height);
    PdfTask<void> save(DataSinkPtr sink);
    PdfTask<void> dispose();

private:
    void checkLive() const;
    std::shared_ptr<BridgeBuilderHandle> m_handle;
    bool m_disposed = false;
};

// Owns one bridge; disposing it kills the bridge's lanes, ending every handle on them.
class Pdf : public std::enable_shared_from_this<Pdf>
{
public:
    explicit Pdf(std::shared_ptr<SharedBridge> bridge) : m_bridge(std::move(bridge)) {}
    static std::shared_ptr<Pdf> create() { return std::make_shared<Pdf>(createBridge()); }

    PdfTask<std::shared_ptr<PdfDoc>> open(DataSourcePtr source);
    PdfTask<std::shared_ptr<PdfEditor>> edit(DataSourcePtr source);
    PdfTask<std::shared_ptr<PdfBuilder>> build();
    void dispose();
    // Throws std::logic_error once disposed.
    const std::shared_ptr<SharedBridge> &bridge() const;

private:
    std::shared_ptr<SharedBridge> m_bridge;
    bool m_disposed = false;
};

// The multi-step operations, each one cancellable group.
namespace PdfSugar {

PdfTask<void> reorderPages(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> order);
PdfTask<void> deletePages(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> pages);
// Throws std::invalid_argument for no inputs.
PdfTask<void> merge(std::shared_ptr<Pdf> pdf, std::vector<DataSourcePtr> inputs, DataSinkPtr sink);
// The source with a blank page of the given size at `index`; the source stays the base, so its
// outline, forms, metadata and encryption stay too.
PdfTask<void> insertBlankPage(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, int index,
                              int pageCount, double width, double height);

} // namespace PdfSugar

namespace PdfStandalone {

PdfTask<void> extractPages(std::shared_ptr<Pdf> pdf, DataSourcePtr source, DataSinkPtr sink, QList<qint64> pages);

} // namespace PdfStandalone
