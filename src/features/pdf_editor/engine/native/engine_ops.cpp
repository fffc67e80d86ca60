/*
 * Decodes a job's request, carries out one page operation with qpdf and returns the reply bytes.
 * Control enters at run, which handles "open" itself, passes other operations to runOp and turns
 * failures and cancellation into replies. Open documents live in the LaneState as handles: an open
 * or create request adds one, later requests find it by handleId, and a dispose request drops it.
 * PDF input comes whole from the job's first source and PDF output goes to its first sink, while
 * the reply carries only fields. The job's cancel flag is polled between steps and during writing.
 */
#include "features/pdf_editor/engine/native/engine_ops.h"

#include "features/pdf_editor/engine/native/engine_wire.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace PdfEngineOps {

using PdfEngineChannels::Cancelled;
using PdfEngineWire::ReplyWriter;
using PdfEngineWire::Request;

namespace {

// libqpdf reads from memory it does not own: a document keeps its bytes beside it.
struct OpenPdf {
    // Declared before pdf so that it is destroyed after it: the QPDF reads from this buffer for as
    // long as it lives. The string must not be changed once parsing has begun.
    std::string bytes;
    std::unique_ptr<QPDF> pdf = std::make_unique<QPDF>();
};

// Set when a handle is made and checked on each lookup, so an editor request can't act on a
// builder's document.
enum class Kind { doc, editor, builder };

} // namespace

// Outside the unnamed namespace because engine_ops.h declares it for LaneState.
struct Handle {
    Kind kind;
    std::unique_ptr<OpenPdf> main;
    // Documents whose pages were appended: their objects are copied only when written.
    std::vector<std::unique_ptr<OpenPdf>> merged;
};

namespace {

// A refusal whose message goes to the app: run catches it as a std::exception and makes it an
// error reply.
struct EngineFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// QPDFWriter::write takes no cancel flag, but it calls its reporter as it goes; throwing from
// there unwinds the write. The flag is held by reference, so the job must outlive the writer.
class CancelReporter : public QPDFWriter::ProgressReporter
{
public:
    explicit CancelReporter(const std::atomic<bool> &cancelled) : m_cancelled(cancelled) {}
    void reportProgress(int) override
    {
        if (m_cancelled.load())
            throw Cancelled{};
    }

private:
    const std::atomic<bool> &m_cancelled;
};

void checkCancel(const Job &job)
{
    if (job.cancelled.load())
        throw Cancelled{};
}

const PdfEngineChannels::Source &source(const Job &job)
{
    if (job.sources.empty())
        throw EngineFailure("the request has no source");
    return job.sources[0];
}

// Asked for only once output is ready, so a request without a sink fails after the document has
// been written to memory.
const PdfEngineChannels::Sink &sink(const Job &job)
{
    if (job.sinks.empty())
        throw EngineFailure("the request has no sink");
    return job.sinks[0];
}

// Reads the whole source into memory and parses it there. The result is held by pointer, so
// handing it on to a Handle leaves the buffer where qpdf expects it.
std::unique_ptr<OpenPdf> readPdf(const Job &job, const Request &request)
{
    const PdfEngineChannels::Source &src = source(job);
    // An optional cross-check, made before any bytes are requested from the app.
    if (request.has("sourceLength") && request.integer("sourceLength") != src.length)
        throw EngineFailure("sourceLength differs from the source's length");
    auto open = std::make_unique<OpenPdf>();
    open->bytes = PdfEngineChannels::readAll(src, job.cancelled);
    // The last chance to stop before parsing, which doesn't look at the flag.
    checkCancel(job);
    open->pdf->setSuppressWarnings(true);
    const std::string password = request.string("password", "");
    open->pdf->processMemoryFile("source", open->bytes.data(), open->bytes.size(),
                                 password.empty() ? nullptr : password.c_str());
    return open;
}

// A missing id and an id of another kind give the same error. The reference is good only until the
// handle is erased.
Handle &handle(LaneState &lane, const Request &request, Kind kind)
{
    auto it = lane.handles.find(request.integer("handleId"));
    if (it == lane.handles.end() || it->second->kind != kind)
        throw EngineFailure("unknown handle");
    return *it->second;
}

// Ids only count up within a lane, so the id of a disposed handle never leads to a later document.
int64_t addHandle(LaneState &lane, std::shared_ptr<Handle> h)
{
    const int64_t id = lane.nextHandle++;
    lane.handles[id] = std::move(h);
    return id;
}

// Text that isn't valid UTF-8 becomes empty, so one bad entry doesn't spoil the reply or fail the
// open.
std::string utf8Info(QPDFObjectHandle info, const char *key)
{
    QPDFObjectHandle value = info.getKey(key);
    if (!value.isString())
        return std::string();
    std::string text = value.getUTF8Value();
    return PdfEngineWire::validUtf8(text) ? text : std::string();
}

// Gives 0 for no encryption, otherwise the same 1 to 4 that applyEncryption takes as encryptAlgo.
// The order of the tests matters: V 5 and up is 4 before AES is looked at. For example V 4 with
// AES streams gives 3, while V 2, R 3 without AES gives 2.
int algorithmOf(QPDF &pdf)
{
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e stream, string, file;
    // The three methods are filled in only for an encrypted document, so they must not be read
    // before this return.
    if (!pdf.isEncrypted(R, P, V, stream, string, file))
        return 0;
    if (V >= 5)
        return 4;
    if (stream == QPDF::e_aes || string == QPDF::e_aes)
        return 3;
    return R >= 3 ? 2 : 1;
}

// Bit i stands for entry i of the array, so reordering the entries changes what the app reads.
// This packing differs from the encryptPermissions masks in applyEncryption: low-resolution
// printing and extraction alone give 1 + 8 = 9 here, but 4 + 16 = 20 there.
int permissionBits(QPDF &pdf)
{
    const bool bits[] = {pdf.allowPrintLowRes(), pdf.allowPrintHighRes(), pdf.allowModifyOther(),
                         pdf.allowExtractAll(),  pdf.allowModifyAnnotation(), pdf.allowModifyForm(),
                         pdf.allowAccessibility(), pdf.allowModifyAssembly()};
    int mask = 0;
    for (int i = 0; i < 8; ++i)
        mask |= bits[i] ? (1 << i) : 0;
    return mask;
}

void describe(QPDF &pdf, ReplyWriter &reply)
{
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    reply.integer("pageCount", int64_t(pages.size()));
    reply.string("version", pdf.getPDFVersion());
    std::vector<ReplyWriter> items;
    for (size_t i = 0; i < pages.size(); ++i) {
        // getCropBox falls back to the media box when the page has no crop box. Width and height
        // are those before rotation: a 612 by 792 page turned by 90 is still reported as 612 by
        // 792.
        QPDFObjectHandle::Rectangle box = pages[i].getCropBox(false, false).getArrayAsRectangle();
        ReplyWriter item;
        item.integer("index", int64_t(i));
        item.number("width", box.urx - box.llx);
        item.number("height", box.ury - box.lly);
        QPDFObjectHandle rotate = pages[i].getAttribute("/Rotate", false);
        // The remainder keeps the sign, so negative turns are lifted into 0 to 359 below: -90
        // becomes 270, and 450 becomes 90. An angle that isn't an integer counts as 0.
        int rotation = rotate.isInteger() ? int(rotate.getIntValue() % 360) : 0;
        item.integer("rotation", rotation < 0 ? rotation + 360 : rotation);
        items.push_back(std::move(item));
    }
    reply.mapList("pages", items);
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary()) {
        const std::pair<const char *, const char *> keys[] = {
            {"title", "/Title"},       {"author", "/Author"},   {"subject", "/Subject"},
            {"keywords", "/Keywords"}, {"producer", "/Producer"}, {"creator", "/Creator"},
            {"creationDate", "/CreationDate"}};
        for (const auto &[name, key] : keys)
            if (info.getKey(key).isString())
                reply.string(name, utf8Info(info, key));
    }
    const int algorithm = algorithmOf(pdf);
    reply.boolean("isEncrypted", algorithm != 0);
    // readPdf has already opened the document by now, so no further password is needed.
    reply.boolean("requiresPassword", false);
    QPDFObjectHandle mark = pdf.getRoot().getKey("/MarkInfo");
    reply.boolean("isTagged", mark.isDictionary() && mark.getKey("/Marked").isBool() && mark.getKey("/Marked").getBoolValue());
    if (algorithm != 0) {
        reply.integer("encryptionAlgorithm", algorithm);
        reply.integer("permissionBits", permissionBits(pdf));
    }
}

// Changing which pages a protected document holds needs its assemble permission.
void requireAssemble(QPDF &pdf)
{
    if (pdf.isEncrypted() && !pdf.allowModifyAssembly())
        throw EngineFailure("The document's permissions do not allow changing its pages");
}

std::vector<QPDFPageObjectHelper> pagesOf(QPDF &pdf)
{
    return QPDFPageDocumentHelper(pdf).getAllPages();
}

// The signed comparison catches negative indexes before callers cast them to size_t, where they
// would turn huge.
void checkIndex(int64_t index, size_t count)
{
    if (index < 0 || index >= int64_t(count))
        throw EngineFailure("page index " + std::to_string(index) + " is out of range");
}

// The whole order is checked before the first page is removed, so a refused order leaves the
// document as it was. Equal length, valid indexes and no repeats together make it a permutation:
// with three pages, 2,0,1 is accepted and 0,0,2 fails at the second 0.
void selectPages(QPDF &pdf, const std::vector<int64_t> &order)
{
    std::vector<QPDFPageObjectHelper> pages = pagesOf(pdf);
    if (order.size() != pages.size())
        throw EngineFailure("the new order must list every page once");
    std::vector<bool> seen(pages.size(), false);
    for (int64_t index : order) {
        checkIndex(index, pages.size());
        if (seen[size_t(index)])
            throw EngineFailure("the new order must list every page once");
        seen[size_t(index)] = true;
    }
    QPDFPageDocumentHelper helper(pdf);
    // The handles in pages keep the page objects reachable after removal. All pages go first
    // because qpdf adds a copy when given a page that is still in the document.
    for (QPDFPageObjectHelper &page : pages)
        helper.removePage(page);
    for (int64_t index : order)
        helper.addPage(pages[size_t(index)], false);
}

void deletePage(QPDF &pdf, int64_t index)
{
    std::vector<QPDFPageObjectHelper> pages = pagesOf(pdf);
    // Checked before the single-page rule, so a bad index is reported as such even in a one-page
    // document.
    checkIndex(index, pages.size());
    if (pages.size() == 1)
        throw EngineFailure("a document keeps at least one page");
    QPDFPageDocumentHelper(pdf).removePage(pages[size_t(index)]);
}

// Appends copies of the pages, their form fields carried along.
void appendPages(QPDF &to, QPDF &from, const std::vector<QPDFPageObjectHelper> &pages, const Job &job)
{
    QPDFPageDocumentHelper helper(to);
    QPDFAcroFormDocumentHelper fromForms(from);
    const bool forms = fromForms.hasAcroForm();
    std::unique_ptr<QPDFAcroFormDocumentHelper> toForms;
    if (forms)
        toForms = std::make_unique<QPDFAcroFormDocumentHelper>(to);
    for (const QPDFPageObjectHelper &page : pages) {
        checkCancel(job);
        helper.addPage(page, false);
        // addPage has just put the copy last, so back() is that copy. The call needs the original
        // page too, to carry its fields over to the copied annotations.
        if (forms)
            toForms->fixCopiedAnnotations(to.getAllPages().back(), page.getObjectHandle(), fromForms);
    }
}

// The caller must have set memory output on the writer. The document is complete in memory before
// the first chunk goes out, so a failure or cancel during the write leaves the sink untouched; one
// during writeAll can leave it partly filled.
void writeTo(QPDFWriter &writer, const Job &job)
{
    writer.registerProgressReporter(std::make_shared<CancelReporter>(job.cancelled));
    writer.write();
    checkCancel(job);
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    PdfEngineChannels::writeAll(sink(job),
                                std::string_view(reinterpret_cast<const char *>(buffer->getBuffer()), buffer->getSize()),
                                job.cancelled);
}

// The full-quality bit decides alone: 2048 gives full with or without 4, 4 alone gives low, and
// neither gives none.
qpdf_r3_print_e printLevel(int64_t p)
{
    if (p & 2048)
        return qpdf_r3p_full;
    return (p & 4) ? qpdf_r3p_low : qpdf_r3p_none;
}

// Without an encryptMode, or with 0, the writer keeps its defaults. Mode 2 sets new parameters and
// then needs encryptPermissions and encryptAlgo, since reading a missing integer throws; missing
// passwords count as empty.
void applyEncryption(QPDFWriter &writer, const Request &request)
{
    const int64_t mode = request.has("encryptMode") ? request.integer("encryptMode") : 0;
    if (mode == 0)
        return; // the source's own encryption is kept
    if (mode != 2)
        throw EngineFailure("unknown encryptMode");
    const std::string user = request.string("encryptUserPw", "");
    const std::string owner = request.string("encryptOwnerPw", "");
    const int64_t p = request.integer("encryptPermissions");
    const bool access = p & 512, extract = p & 16, assemble = p & 1024, annotate = p & 32, fill = p & 256,
               modify = p & 8;
    switch (request.integer("encryptAlgo")) {
    // Revision 2 has a single print permission, so the low print bit is passed directly instead of
    // going through printLevel.
    case 1: writer.setR2EncryptionParametersInsecure(user.c_str(), owner.c_str(), p & 4, modify, extract, annotate); break;
    case 2:
        writer.setR3EncryptionParametersInsecure(user.c_str(), owner.c_str(), access, extract, assemble, annotate, fill,
                                                 modify, printLevel(p));
        break;
    case 3:
        // The last two arguments encrypt the metadata and choose AES, which is why a file saved
        // this way is reported as 3 by algorithmOf.
        writer.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), access, extract, assemble, annotate, fill,
                                                 modify, printLevel(p), true, true);
        break;
    case 4:
        writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), access, extract, assemble, annotate, fill, modify,
                                         printLevel(p), true);
        break;
    default: throw EngineFailure("unknown encryptAlgo");
    }
}

// Each branch returns its own reply, which for operations with nothing to tell is a success
// without fields. Failures are thrown, for run to turn into an error reply.
std::string runOp(LaneState &lane, Job &job, const Request &request)
{
    const std::string &op = request.op;
    ReplyWriter reply;
    if (op == "editorOpen") {
        auto h = std::make_shared<Handle>();
        h->kind = Kind::editor;
        // Read before addHandle, so a failed or cancelled open registers no handle.
        h->main = readPdf(job, request);
        reply.integer("handleId", addHandle(lane, std::move(h)));
        return reply.bytes();
    }
    if (op == "editorMutate") {
        Handle &h = handle(lane, request, Kind::editor);
        QPDF &pdf = *h.main->pdf;
        requireAssemble(pdf);
        const std::string edit = request.string("editOp", "");
        if (edit == "selectPages")
            selectPages(pdf, request.integers("pages"));
        else if (edit == "deletePage")
            deletePage(pdf, request.integer("page"));
        else
            throw EngineFailure("unknown editOp");
        return reply.bytes();
    }
    if (op == "editorMergeFrom") {
        Handle &h = handle(lane, request, Kind::editor);
        // Refused before the second document is fetched from the app.
        requireAssemble(*h.main->pdf);
        std::unique_ptr<OpenPdf> other = readPdf(job, request);
        appendPages(*h.main->pdf, *other->pdf, pagesOf(*other->pdf), job);
        // The appended pages still draw on this document's bytes when editorSave writes them, so
        // it has to live as long as the handle.
        h.merged.push_back(std::move(other));
        return reply.bytes();
    }
    if (op == "editorExtractPages") {
        Handle &h = handle(lane, request, Kind::editor);
        QPDF &from = *h.main->pdf;
        const std::vector<int64_t> wanted = request.integers("pages");
        if (wanted.empty())
            throw EngineFailure("no pages to extract");
        std::vector<QPDFPageObjectHelper> all = pagesOf(from);
        std::vector<QPDFPageObjectHelper> chosen;
        // Indexes may come in any order and may repeat, unlike in selectPages: 2,0,0 gives three
        // pages.
        for (int64_t index : wanted) {
            checkIndex(index, all.size());
            chosen.push_back(all[size_t(index)]);
        }
        QPDF to;
        to.emptyPDF();
        appendPages(to, from, chosen, job);
        QPDFWriter writer(to);
        writer.setOutputMemory();
        // Pages taken from an encrypted document are written with that document's encryption, not
        // in the clear.
        if (from.isEncrypted())
            writer.copyEncryptionParameters(from);
        writeTo(writer, job);
        return reply.bytes();
    }
    if (op == "editorSave") {
        Handle &h = handle(lane, request, Kind::editor);
        // The writer is made anew for each save, and the handle stays open for further edits.
        QPDFWriter writer(*h.main->pdf);
        writer.setOutputMemory();
        writer.setCompressStreams(request.boolean("compress", true));
        applyEncryption(writer, request);
        writeTo(writer, job);
        return reply.bytes();
    }
    if (op == "builderCreate") {
        auto h = std::make_shared<Handle>();
        h->kind = Kind::builder;
        h->main = std::make_unique<OpenPdf>();
        h->main->pdf->emptyPDF();
        reply.integer("handleId", addHandle(lane, std::move(h)));
        return reply.bytes();
    }
    if (op == "builderAddPage") {
        Handle &h = handle(lane, request, Kind::builder);
        const double width = request.number("width"), height = request.number("height");
        // Written as a negated test so that NaN, which fails every comparison, is refused too.
        // Zero is out, exactly 14400 is in.
        if (!(width > 0 && height > 0 && width <= 14400 && height <= 14400))
            throw EngineFailure("page size out of range");
        QPDF &pdf = *h.main->pdf;
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, width, height)));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, ""));
        // Page tree entries must be indirect objects, so the dictionary is registered with the
        // document first. The false appends the page at the end.
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        return reply.bytes();
    }
    if (op == "builderSave") {
        Handle &h = handle(lane, request, Kind::builder);
        QPDFWriter writer(*h.main->pdf);
        writer.setOutputMemory();
        writeTo(writer, job);
        return reply.bytes();
    }
    if (op == "editorDispose" || op == "docDispose" || op == "builderDispose") {
        const Kind kind = op == "editorDispose" ? Kind::editor : op == "docDispose" ? Kind::doc : Kind::builder;
        // Called only for its check: an unknown id or the wrong kind throws before anything is
        // erased.
        handle(lane, request, kind);
        lane.handles.erase(request.integer("handleId"));
        return reply.bytes();
    }
    throw EngineFailure("unknown operation " + op);
}

} // namespace

// The lane's thread has no handler of its own, and an exception leaving a thread ends the process,
// so failures are turned into replies here. Cancelled has its own handler because it doesn't
// derive from std::exception.
std::string run(LaneState &lane, Job &job)
{
    try {
        checkCancel(job);
        const Request request = PdfEngineWire::decodeRequest(reinterpret_cast<const uint8_t *>(job.request.data()),
                                                             job.request.size());
        if (request.op == "open") {
            // The description follows "handleId", which the router needs to find first.
            auto h = std::make_shared<Handle>();
            h->kind = Kind::doc;
            h->main = readPdf(job, request);
            ReplyWriter reply;
            ReplyWriter described;
            describe(*h->main->pdf, described);
            // Registered only after describe has succeeded, so a failure there leaves no handle
            // that the app was never told about.
            reply.integer("handleId", addHandle(lane, std::move(h)));
            std::string head = reply.innerMap();
            std::string body = described.innerMap();
            // Both maps start with a two-byte field count, low byte first. The counts are added
            // and the two prefixes cut off, which joins the fields into one map: 1 field in head
            // and 6 in body give the status byte 1, then 7 and 0.
            const uint16_t count = uint16_t(uint8_t(head[0]) | (uint8_t(head[1]) << 8)) +
                                   uint16_t(uint8_t(body[0]) | (uint8_t(body[1]) << 8));
            std::string out(1, '\x01');
            out.push_back(char(count & 0xFF));
            out.push_back(char(count >> 8));
            return out + head.substr(2) + body.substr(2);
        }
        return runOp(lane, job, request);
    } catch (const Cancelled &) {
        return PdfEngineWire::cancelledReply();
    } catch (const QPDFExc &e) {
        return PdfEngineWire::errorReply(e.what());
    } catch (const std::exception &e) {
        return PdfEngineWire::errorReply(e.what());
    }
}

} // namespace PdfEngineOps
