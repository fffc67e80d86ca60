/*
 * Keeps text layouts for recently used pages and tracks one text selection with the bar that
 * belongs to it. Layouts load in detached coroutines that report through a shared load object.
 * Selection events from the pages update the text and its page, and the bar is then placed on a
 * later event loop turn from bounds fetched through a callback. Each change of the bar goes
 * through one setter, which signals real changes only.
 */
#include "features/pdf_editor/pdf_page_text_state.h"

#include "utils/detached.h"

#include <QTimer>

#include <algorithm>

namespace {

// The coroutine shares ownership of the load, so it can finish even after the cache has dropped
// it. A loader that throws ends as a null layout, the same as a page without text, so waiters are
// always released.
QCoro::Task<> runLoad(PdfPageTextState::Loader loader, std::shared_ptr<PdfRenderer> document, int page,
                      std::shared_ptr<PdfTextLoad> load)
{
    PdfTextLayout::Ptr layout;
    try {
        layout = co_await loader(std::move(document), page);
    } catch (...) {
        layout = nullptr;
    }
    load->finish(layout);
}

} // namespace

void PdfTextLoad::finish(PdfTextLayout::Ptr result)
{
    m_result = std::move(result);
    m_done = true;
    // Result and done flag are set first, because slots may read them during the signal.
    emit finished();
}

PdfPageTextState::PdfPageTextState(QObject *parent)
    : QObject(parent), m_loader([](std::shared_ptr<PdfRenderer> document, int page) {
          // Pages count from 1 in this class but from 0 in the layout loader.
          return PdfTextLayout::load(std::move(document), page - 1);
      })
{
}

void PdfPageTextState::setDocument(std::shared_ptr<PdfRenderer> document)
{
    if (document == m_document)
        return;
    m_document = std::move(document);
    m_cache.clear();
}

// A hit moves to the back of the list, so the front is the page unused for longest. The load
// returned may already be done, so check isDone() before waiting for finished(). A failed load
// stays cached like any other.
std::shared_ptr<PdfTextLoad> PdfPageTextState::textOf(int page)
{
    std::shared_ptr<PdfTextLoad> load;
    const auto found = std::find_if(m_cache.begin(), m_cache.end(), [page](const auto &e) { return e.first == page; });
    if (found != m_cache.end()) {
        load = found->second;
        m_cache.erase(found);
    } else {
        load = std::make_shared<PdfTextLoad>();
        Detached::start(runLoad(m_loader, m_document, page, load), QStringLiteral("[PdfText] "));
    }
    m_cache.emplace_back(page, load);
    while (m_cache.size() > size_t(kCachedPages))
        m_cache.pop_front();
    return load;
}

QList<int> PdfPageTextState::cachedPages() const
{
    QList<int> out;
    for (const auto &e : m_cache)
        out.append(e.first);
    return out;
}

void PdfPageTextState::onSelectionChanged(int page, const std::optional<QString> &content)
{
    const QString text = content.value_or(QString());
    if (!text.trimmed().isEmpty()) {
        m_selectedText = text;
        m_selectionPage = page;
        emit selectionChanged();
    } else if (m_selectionPage == page) {
        m_selectedText.clear();
        m_selectionPage.reset();
        setBar(std::nullopt);
        emit selectionChanged();
    }
}

void PdfPageTextState::onSelectionStatus(int page, bool changing)
{
    if (changing)
        setBar(std::nullopt);
    else if (m_selectionPage == page)
        scheduleBar();
}

void PdfPageTextState::forgetSelection()
{
    const bool had = m_selectionPage.has_value();
    m_selectedText.clear();
    m_selectionPage.reset();
    setBar(std::nullopt);
    if (had)
        emit selectionChanged();
}

void PdfPageTextState::scheduleBar()
{
    if (m_barPending)
        return;
    m_barPending = true;
    // Requests made before the timer fires share one placement. With `this` as context, the
    // callback is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_barPending = false;
        placeBar();
    });
}

void PdfPageTextState::placeBar()
{
    std::optional<QRectF> bounds;
    if (m_selectionPage && m_boundsOf)
        bounds = m_boundsOf(*m_selectionPage);
    if (!bounds || m_selectedText.trimmed().isEmpty() || m_areaSize.isEmpty()) {
        setBar(std::nullopt);
        return;
    }
    const QRectF r = *bounds;
    // The bar is hidden only when the selection lies wholly outside the area; touching an edge
    // counts as outside.
    if (r.right() <= 0 || r.left() >= m_areaSize.width() || r.bottom() <= 0 || r.top() >= m_areaSize.height()) {
        setBar(std::nullopt);
        return;
    }
    setBar(r);
}

void PdfPageTextState::hideBar()
{
    setBar(std::nullopt);
}

void PdfPageTextState::setBar(std::optional<QRectF> rect)
{
    if (rect == m_barRect)
        return;
    m_barRect = rect;
    emit barRectChanged();
}

QString PdfPageTextState::takeForAction()
{
    const QString text = m_selectedText;
    setBar(std::nullopt);
    // Blank text gives an empty string, but other text keeps its outer spaces. The selection
    // itself stays.
    return text.trimmed().isEmpty() ? QString() : text;
}

bool PdfPageTextState::offTextMovesPage(int page, bool viewerPans, double zoomScale) const
{
    return viewerPans && m_selectionPage != page && zoomScale > 1.001;
}

QPointF PdfPageTextState::barPosition(QRectF rect, QSizeF bar, QSizeF area)
{
    // The inner max keeps the upper bound from falling below 8 in a small area, which std::clamp
    // does not permit.
    const double x = std::clamp(rect.center().x() - bar.width() / 2, 8.0, std::max(8.0, area.width() - bar.width() - 8));
    double y = rect.top() - bar.height() - 8;
    // Without room above, the bar goes below: a selection from y 20 to 30 and a bar 40 high give
    // 20 - 40 - 8 = -28, so y becomes 38.
    if (y < 8)
        y = rect.bottom() + 8;
    y = std::clamp(y, 8.0, std::max(8.0, area.height() - bar.height() - 8));
    return QPointF(x, y);
}
