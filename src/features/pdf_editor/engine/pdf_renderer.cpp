#include "features/pdf_editor/engine/pdf_renderer.h"

#include "features/pdf_editor/engine/pdf_page_geometry.h"
#include "platform/pdf_document_backend.h"
#include "utils/diag.h"

#include <QBuffer>
#include <QHash>

#include <algorithm>
#include <future>
#include <cmath>

struct PdfRenderer::Document {
    // Touched on the renderer's thread only, after open.
    QByteArray bytes;
    QString path;
    QString password;
    QBuffer buffer;
    std::unique_ptr<PdfDocumentBackend::Document> pdf;
    std::vector<PdfPageGeometry> geometry;
    std::vector<std::optional<PdfPageText>> texts;
};

namespace {

// Characters read per turn of the renderer's thread, so that renders queued meanwhile are not
// held up behind a whole page of text.
constexpr int kCharsPerTurn = 48;

using PdfSelection = PdfDocumentBackend::Selection;

QString errorText(PdfDocumentBackend::Error error)
{
    using Error = PdfDocumentBackend::Error;
    switch (error) {
    case Error::incorrectPassword:
        return QStringLiteral("incorrect password");
    case Error::unsupportedSecurityScheme:
        return QStringLiteral("unsupported security scheme");
    case Error::fileNotFound:
        return QStringLiteral("file not found");
    case Error::invalidFileFormat:
        return QStringLiteral("invalid file format");
    case Error::dataNotYetAvailable:
        return QStringLiteral("data not available");
    case Error::moduleUnavailable:
        return QStringLiteral("the PDF module did not load");
    default:
        return QStringLiteral("unknown error");
    }
}

// The renderer leaves uncovered pixels transparent (unpremultiplied ARGB); the part of the
// image wanted is laid over the background, in place when it is the whole image.
QImage overBackground(QImage image, QRect part, QColor background)
{
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const bool inPlace = part == image.rect();
    QImage out = inPlace ? std::move(image) : QImage(part.size(), QImage::Format_ARGB32);
    if (out.isNull())
        throw PdfRenderError("no memory for the page's image");
    const QImage &source = inPlace ? out : image;
    const quint32 br = quint32(background.red()), bg = quint32(background.green()), bb = quint32(background.blue());
    const quint32 opaqueBackground = 0xff000000u | (br << 16) | (bg << 8) | bb;
    for (int y = 0; y < part.height(); ++y) {
        const auto *from = reinterpret_cast<const quint32 *>(source.constScanLine(part.y() + y)) + part.x();
        auto *row = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const quint32 p = from[x];
            const quint32 a = p >> 24;
            if (a == 255) {
                row[x] = p;
                continue;
            }
            if (a == 0) {
                row[x] = opaqueBackground;
                continue;
            }
            const quint32 na = 255 - a;
            const quint32 r = (((p >> 16) & 0xff) * a + br * na + 127) / 255;
            const quint32 g = (((p >> 8) & 0xff) * a + bg * na + 127) / 255;
            const quint32 b = ((p & 0xff) * a + bb * na + 127) / 255;
            row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    out.reinterpretAsFormat(QImage::Format_RGB32);
    return out;
}

// QtPdf 6.4 draws a scaled clip rectangle (x, y, cw, ch) into an image of iw x ih pixels at
// (sw / p) * (floor(p) / p) * ((cw - 1) / iw) pixels per point across (p the shown width in
// points, sw the scaled width; likewise down), moved by exactly -x and -y. The whole page drawn
// at fullSize has fullSize / p pixels per point, so a region matches its crop when
// sw * (cw - 1) * floor(p) = full * iw * p. Both are whole numbers: the pair closest to it.
struct ClipAxis {
    int scaled = 0;
    int clip = 0;
};

std::optional<ClipAxis> clipAxis(int full, int offset, int length, double points)
{
    const double whole = std::floor(points);
    if (!(whole >= 1) || !std::isfinite(points))
        return std::nullopt;
    const double product = double(full) * length * points / whole;
    // A pixel of the region may then sit this far from its place in the whole page.
    constexpr double kMostDrift = 0.02;
    std::optional<ClipAxis> best;
    double bestDrift = kMostDrift;
    for (int step = 0; step <= 512; ++step) {
        for (int sign : {1, -1}) {
            const int scaled = full + sign * step;
            if (scaled < 1 || (step == 0 && sign < 0))
                continue;
            const double span = std::round(product / scaled);
            if (span < length || span > 1e6)
                continue;
            const double drift = std::abs(scaled * span / product - 1) * (offset + length);
            if (drift <= bestDrift) {
                bestDrift = drift;
                best = ClipAxis{scaled, int(span) + 1};
            }
        }
        if (best && bestDrift < 1e-3)
            break;
    }
    return best;
}

QImage renderRegion(PdfDocumentBackend::Document &pdf, int page, QSize fullSize, QRect region, QColor background)
{
    const QRect whole(QPoint(0, 0), fullSize);
    region = region.isEmpty() ? whole : region.intersected(whole);
    if (region.isEmpty())
        throw PdfRenderError("the region lies outside the page");
    QImage raw;
    if (region != whole) {
        // PDFium leaves out what it judges to lie outside the clip by the objects' bounds, which
        // can fall short of their ink; a margin drawn and cut away keeps the edges whole.
        const QSizeF points = pdf.pagePointSize(page);
        const double pixelsPerPoint = points.width() > 0 ? fullSize.width() / points.width() : 1;
        const int margin = 2 + int(std::ceil(4 * std::max(1.0, pixelsPerPoint)));
        const QRect drawn = region.adjusted(-margin, -margin, margin, margin).intersected(whole);
        const std::optional<ClipAxis> across = clipAxis(fullSize.width(), drawn.x(), drawn.width(), points.width());
        const std::optional<ClipAxis> down = clipAxis(fullSize.height(), drawn.y(), drawn.height(), points.height());
        if (across && down) {
            const PdfDocumentBackend::RenderOptions options{QSize(across->scaled, down->scaled),
                                                            QRect(drawn.x(), drawn.y(), across->clip, down->clip)};
            raw = pdf.render(page, drawn.size(), options);
            if (!raw.isNull())
                return overBackground(std::move(raw), region.translated(-drawn.topLeft()), background);
        }
    }
    raw = pdf.render(page, fullSize, {});
    if (raw.isNull())
        throw PdfRenderError("the page could not be rendered");
    return overBackground(std::move(raw), region, background);
}

QList<QRectF> selectionRects(const PdfSelection &selection)
{
    QList<QRectF> rects;
    for (const QPolygonF &polygon : selection.bounds)
        rects.append(polygon.boundingRect());
    return rects;
}

// QtPdf turns PDFium's boxes (user space, y upwards) into rectangles below the top of the page
// as shown, which is only right for an unturned page at the origin; undone here and mapped again.
QRectF shownBox(const QList<QRectF> &rects, double shownHeight, const PdfPageGeometry &geometry)
{
    QRectF united;
    for (const QRectF &rect : rects)
        united = united.isNull() ? rect : united.united(rect);
    if (united.isNull())
        return {};
    const double top = shownHeight - united.top();
    const double bottom = shownHeight - united.bottom();
    return geometry.toShownFractions(united.left(), bottom, united.right(), top);
}

// Asking for one character's box makes QtPdf read the whole page again, so a page of n
// characters would cost n page reads. The page's text comes with one box per text object, and
// where every object holds one character (writers that place each glyph on its own) those are
// the characters' boxes, in text order, the blanks having none; the second half read on its
// own confirms it. Otherwise each distinct character (case folded) is searched for once, which
// gives the boxes of all its places in text order; a character whose number of places the
// search does not confirm is read one place at a time.
struct TextProgress {
    QString text;
    QList<QRectF> boxes;
    double shownHeight = 0;
    // The page's selection boxes, one per drawn character if each has its own object.
    QList<QRectF> objectBoxes;
    QList<qsizetype> drawn;
    bool objectsToCheck = false;
    std::vector<std::pair<QString, QList<qsizetype>>> searches;
    size_t nextSearch = 0;
    QList<qsizetype> oneByOne;
    qsizetype nextOne = 0;
    // With characters outside the basic plane the renderer's indices and the text's part ways;
    // such pages are read in order, one character at a time.
    bool inOrder = false;
    int nextIndex = 0;
    qsizetype filled = 0;
};

void planReading(TextProgress &progress)
{
    progress.boxes = QList<QRectF>(progress.text.size());
    for (QChar c : std::as_const(progress.text))
        if (c.isSurrogate()) {
            progress.inOrder = true;
            return;
        }
    QHash<QString, size_t> searchOf;
    for (qsizetype i = 0; i < progress.text.size(); ++i) {
        const QString key = QString(progress.text.at(i)).toLower();
        if (key.size() != 1) {
            progress.oneByOne.append(i);
            continue;
        }
        auto slot = searchOf.constFind(key);
        if (slot == searchOf.constEnd()) {
            slot = searchOf.insert(key, progress.searches.size());
            progress.searches.push_back({key, {}});
        }
        progress.searches[*slot].second.append(i);
    }
}

// The page's boxes taken one per drawn character, when their number agrees with the text's.
void planObjectBoxes(const QList<QPolygonF> &bounds, const PdfPageGeometry &geometry, TextProgress &progress)
{
    if (progress.inOrder || progress.text.isEmpty())
        return;
    for (qsizetype i = 0; i < progress.text.size(); ++i)
        if (!progress.text.at(i).isSpace())
            progress.drawn.append(i);
    if (progress.drawn.isEmpty() || bounds.size() != progress.drawn.size())
        return;
    progress.objectBoxes.reserve(bounds.size());
    for (const QPolygonF &polygon : bounds)
        progress.objectBoxes.append(shownBox({polygon.boundingRect()}, progress.shownHeight, geometry));
    progress.objectsToCheck = true;
}

// True when the second half of the drawn characters, read on its own, starts at the character
// the page's boxes put there and has one box for each; then every box is in place.
bool objectBoxesHold(PdfRenderer::Document &doc, int page, TextProgress &progress)
{
    progress.objectsToCheck = false;
    const qsizetype n = progress.drawn.size(), half = n / 2;
    const int from = int(progress.drawn[half]);
    const QList<QPolygonF> tail =
        doc.pdf->selectionAtIndex(page, from, int(progress.text.size()) - from).bounds;
    if (tail.size() != n - half ||
        shownBox({tail.first().boundingRect()}, progress.shownHeight, doc.geometry[size_t(page)]) !=
            progress.objectBoxes[half])
        return false;
    for (qsizetype k = 0; k < n; ++k)
        progress.boxes[progress.drawn[k]] = progress.objectBoxes[k];
    return true;
}

bool readInOrder(PdfRenderer::Document &doc, int page, TextProgress &progress)
{
    for (int n = 0; n < kCharsPerTurn && progress.filled < progress.text.size(); ++n) {
        const PdfSelection selection = doc.pdf->selectionAtIndex(page, progress.nextIndex++, 1);
        const QRectF box = shownBox(selectionRects(selection), progress.shownHeight, doc.geometry[size_t(page)]);
        // A character outside the basic plane is two units of the text, with one box.
        const qsizetype units = std::clamp<qsizetype>(selection.text.size(), 1, 2);
        for (qsizetype u = 0; u < units && progress.filled < progress.text.size(); ++u)
            progress.boxes[progress.filled++] = box;
    }
    return progress.filled >= progress.text.size();
}

// One turn's worth of reading; true when the page is done.
bool readCharacters(PdfRenderer::Document &doc, int page, TextProgress &progress)
{
    if (progress.inOrder)
        return readInOrder(doc, page, progress);
    const PdfPageGeometry &geometry = doc.geometry[size_t(page)];
    if (progress.nextSearch < progress.searches.size()) {
        const auto &[key, places] = progress.searches[progress.nextSearch++];
        const QList<QList<QRectF>> found = doc.pdf->search(page, key);
        if (found.size() != places.size()) {
            progress.oneByOne.append(places);
            return false;
        }
        for (qsizetype k = 0; k < places.size(); ++k)
            progress.boxes[places[k]] = shownBox(found[k], progress.shownHeight, geometry);
        return false;
    }
    for (int n = 0; n < kCharsPerTurn && progress.nextOne < progress.oneByOne.size(); ++n) {
        const qsizetype i = progress.oneByOne[progress.nextOne++];
        progress.boxes[i] = shownBox(selectionRects(doc.pdf->selectionAtIndex(page, int(i), 1)),
                                     progress.shownHeight, geometry);
    }
    return progress.nextOne >= progress.oneByOne.size();
}

// Line breaks come as "\r\n"; the text keeps one "\n" per break, and the boxes stay aligned.
PdfPageText withPlainLineBreaks(const TextProgress &progress)
{
    PdfPageText out;
    out.text.reserve(progress.text.size());
    out.charBoxes.reserve(progress.boxes.size());
    for (qsizetype i = 0; i < progress.text.size(); ++i) {
        const QChar c = progress.text.at(i);
        if (c == u'\r' && i + 1 < progress.text.size() && progress.text.at(i + 1) == u'\n')
            continue;
        out.text.append(c == u'\r' ? QChar(u'\n') : c);
        out.charBoxes.append(progress.boxes.at(i));
    }
    return out;
}

} // namespace

PdfRenderer::PdfRenderer(std::shared_ptr<Document> document, std::vector<PageInfo> pages)
    : m_document(std::move(document))
    , m_pages(std::move(pages))
{
}

PdfRenderer::~PdfRenderer()
{
    // Closed on the renderer's thread, after the work already queued for it.
    PdfRenderWorker::instance().post([document = std::move(m_document)] {
        document->pdf.reset();
        document->buffer.close();
    });
}

QCoro::Task<std::shared_ptr<PdfRenderer>> PdfRenderer::open(QByteArray bytes, QString password)
{
    auto document = std::make_shared<Document>();
    document->bytes = std::move(bytes);
    document->password = std::move(password);
    return openWith(std::move(document));
}

QCoro::Task<std::shared_ptr<PdfRenderer>> PdfRenderer::openFile(QString path, QString password)
{
    auto document = std::make_shared<Document>();
    document->path = std::move(path);
    document->password = std::move(password);
    return openWith(std::move(document));
}

QCoro::Task<std::shared_ptr<PdfRenderer>> PdfRenderer::openWith(std::shared_ptr<Document> document)
{
    auto load = [document]() -> std::vector<PageInfo> {
        Document &doc = *document;
        // libqpdf reads the page boxes on a thread of its own while PDFium opens the document.
        std::future<std::vector<PdfPageGeometry>> boxes =
            std::async(std::launch::async, [path = doc.path, bytes = doc.bytes, password = doc.password] {
                return path.isEmpty() ? PdfPageGeometry::readAll(bytes, password)
                                      : PdfPageGeometry::readAllFromFile(path, password);
            });
        // Qt PDF comes with the first document opened; without it every document fails here.
        PdfDocumentBackend::Backend &backend = PdfDocumentBackend::backend();
        PdfDocumentBackend::Opened opened;
        if (doc.path.isEmpty()) {
            doc.buffer.setData(doc.bytes);
            doc.buffer.open(QIODevice::ReadOnly);
            opened = backend.open(&doc.buffer, doc.password);
        } else {
            opened = backend.openFile(doc.path, doc.password);
        }
        if (!opened.document)
            throw PdfRenderError(("the document cannot be opened: " + errorText(opened.error)).toStdString());
        doc.pdf = std::move(opened.document);
        const int count = doc.pdf->pageCount();
        try {
            doc.geometry = boxes.get();
        } catch (const std::exception &e) {
            Diag::line(QStringLiteral("[PdfRenderer] page boxes unreadable, taken as unturned: ") + e.what());
            doc.geometry.clear();
        }
        const bool readBoxes = int(doc.geometry.size()) == count;
        if (!readBoxes) {
            doc.geometry.assign(size_t(count), PdfPageGeometry{});
            for (int i = 0; i < count; ++i) {
                const QSizeF size = doc.pdf->pagePointSize(i);
                doc.geometry[size_t(i)] = PdfPageGeometry{0, 0, size.width(), size.height(), 0};
            }
        }
        doc.texts.assign(size_t(count), std::nullopt);
        // The shown boxes libqpdf read give the sizes PDFium would, without PDFium loading each
        // page of a long document before the first one can be drawn.
        std::vector<PageInfo> pages(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            pages[size_t(i)] = PageInfo{readBoxes ? doc.geometry[size_t(i)].shownSize() : doc.pdf->pagePointSize(i),
                                        doc.geometry[size_t(i)].rotation};
        return pages;
    };
    std::optional<std::vector<PageInfo>> pages = co_await PdfRenderWorker::instance().run(std::move(load));
    co_return std::shared_ptr<PdfRenderer>(new PdfRenderer(std::move(document), std::move(*pages)));
}

void PdfRenderer::checkPage(int page) const
{
    if (page < 0 || page >= pageCount())
        throw PdfRenderError(("no page " + QString::number(page)).toStdString());
}

QSizeF PdfRenderer::pageSize(int page) const
{
    checkPage(page);
    return m_pages[size_t(page)].size;
}

int PdfRenderer::pageRotation(int page) const
{
    checkPage(page);
    return m_pages[size_t(page)].rotation;
}

QCoro::Task<std::optional<QImage>> PdfRenderer::render(int page, QSize fullSize, QRect region, QColor background,
                                                       PdfCancelToken token) const
{
    checkPage(page);
    if (fullSize.width() < 1 || fullSize.height() < 1)
        throw PdfRenderError("the page size is empty");
    auto job = [document = m_document, page, fullSize, region, background] {
        return renderRegion(*document->pdf, page, fullSize, region, background);
    };
    return PdfRenderWorker::instance().run(std::move(job), std::move(token));
}

QSize PdfRenderer::thumbnailSize(QSizeF pagePoints, QSize box)
{
    if (pagePoints.width() <= 0 || pagePoints.height() <= 0)
        return QSize(1, 1);
    double scale = std::min(box.width() / pagePoints.width(), box.height() / pagePoints.height());
    // One pixel per point is 72 dots per inch.
    if (!(scale >= 1.0))
        scale = 1.0;
    return QSize(std::max(1, int(std::lround(pagePoints.width() * scale))),
                 std::max(1, int(std::lround(pagePoints.height() * scale))));
}

QCoro::Task<std::optional<QImage>> PdfRenderer::thumbnail(int page, QSize box, PdfCancelToken token) const
{
    return render(page, thumbnailSize(pageSize(page), box), QRect(), Qt::white, std::move(token));
}

QCoro::Task<std::optional<PdfPageText>> PdfRenderer::pageText(int page, PdfCancelToken token) const
{
    checkPage(page);
    std::shared_ptr<Document> document = m_document;
    auto progress = std::make_shared<TextProgress>();
    auto start = [document, page, progress]() -> bool {
        Document &doc = *document;
        if (doc.texts[size_t(page)])
            return true;
        const PdfSelection all = doc.pdf->allText(page);
        progress->text = all.text;
        progress->shownHeight = doc.pdf->pagePointSize(page).height();
        planReading(*progress);
        planObjectBoxes(all.bounds, doc.geometry[size_t(page)], *progress);
        if (!progress->objectsToCheck || !objectBoxesHold(doc, page, *progress))
            return false;
        doc.texts[size_t(page)] = withPlainLineBreaks(*progress);
        return true;
    };
    std::optional<bool> cached = co_await PdfRenderWorker::instance().run(std::move(start), token);
    if (!cached)
        co_return std::nullopt;
    bool done = *cached;
    while (!done) {
        // Each turn goes to the back of the queue.
        auto turn = [document, page, progress]() -> bool {
            if (!readCharacters(*document, page, *progress))
                return false;
            document->texts[size_t(page)] = withPlainLineBreaks(*progress);
            return true;
        };
        std::optional<bool> finished = co_await PdfRenderWorker::instance().run(std::move(turn), token);
        if (!finished)
            co_return std::nullopt;
        done = *finished;
    }
    auto read = [document, page] { return *document->texts[size_t(page)]; };
    co_return co_await PdfRenderWorker::instance().run(std::move(read));
}
