/*
 * Holds a text selection on one page as two offsets into a PdfTextLayout and derives handles and
 * highlight rectangles from them. The selecting and extending methods remember the old offsets,
 * move the edges, then call finish(), which recomputes the geometry and emits changed() at most
 * once. Their Result tells the caller whether the selection ended here or ran off the page's text
 * towards the previous or next one. The start may lie after the end, and a remembered anchor range
 * lets edgeUpdate() grow a selection by whole words or lines.
 */
#include "features/pdf_editor/pdf_text_selection.h"

#include <algorithm>

bool PdfTextSelection::Geometry::operator==(const Geometry &other) const
{
    // The sizes are compared first because the three-argument std::equal below reads as many items
    // from the second list as the first one has.
    if (start != other.start || end != other.end || status != other.status || hasContent != other.hasContent ||
        rects.size() != other.rects.size())
        return false;
    return std::equal(rects.begin(), rects.end(), other.rects.begin());
}

PdfTextSelection::PdfTextSelection(QObject *parent) : QObject(parent) {}

void PdfTextSelection::setLayout(PdfTextLayout::Ptr layout)
{
    if (layout == m_layout)
        return;
    // The offsets and the anchor index into the old text, so they are dropped with it.
    m_layout = std::move(layout);
    m_start.reset();
    m_end.reset();
    m_anchor.reset();
    m_geometry = computeGeometry();
    emit changed();
}

void PdfTextSelection::setSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    // Offsets do not depend on size, so the selection survives a zoom and only its geometry is
    // redone; with nothing selected no signal follows.
    const Geometry next = computeGeometry();
    if (!(next == m_geometry)) {
        m_geometry = next;
        emit changed();
    }
}

// Needs a layout. With length 20, a caret at 20 gives next, at 0 previous and at 7 end.
PdfTextSelection::Result PdfTextSelection::resultFor(int caret) const
{
    if (caret >= m_layout->length())
        return Result::next;
    return caret > 0 ? Result::end : Result::previous;
}

void PdfTextSelection::finish(std::optional<int> oldStart, std::optional<int> oldEnd)
{
    const Geometry next = computeGeometry();
    // Offsets are compared as well as geometry, since with an empty size the geometry has no
    // points or rectangles and would hide a moved edge.
    const bool moved = oldStart != m_start || oldEnd != m_end;
    if (moved || !(next == m_geometry)) {
        m_geometry = next;
        emit changed();
    }
}

PdfTextSelection::Result PdfTextSelection::clear()
{
    if (!m_layout || m_layout->isEmpty())
        return Result::none;
    const auto s = m_start, e = m_end;
    m_start.reset();
    m_end.reset();
    m_anchor.reset();
    finish(s, e);
    return Result::none;
}

PdfTextSelection::Result PdfTextSelection::selectAll()
{
    if (!m_layout || m_layout->isEmpty())
        return Result::none;
    const auto s = m_start, e = m_end;
    m_start = 0;
    m_end = m_layout->length();
    // With no anchor, a later drag by word or line moves its edge caret by caret.
    m_anchor.reset();
    finish(s, e);
    return Result::none;
}

// Callers have made sure there is a layout with lines.
PdfTextSelection::Result PdfTextSelection::selectBoundary(QPointF local, bool byWord)
{
    const int c = m_layout->charAt(local, m_size);
    // A hit inside the current selection leaves it alone: with 4 to 9 selected, character 6
    // changes nothing, while character 9 selects its own word.
    if (byWord && m_start && m_end && *m_start != *m_end) {
        const int low = std::min(*m_start, *m_end), high = std::max(*m_start, *m_end);
        if (c >= low && c < high)
            return Result::end;
    }
    const auto range = byWord ? m_layout->wordAt(c) : m_layout->lineRangeAt(c);
    const auto s = m_start, e = m_end;
    m_start = range.first;
    m_end = range.second;
    // Remembered so that edgeUpdate() can keep this word or line selected whichever way the drag
    // goes.
    m_anchor = range;
    finish(s, e);
    return Result::end;
}

PdfTextSelection::Result PdfTextSelection::selectWord(QPointF local)
{
    if (!m_layout || m_layout->isEmpty())
        return Result::none;
    return selectBoundary(local, true);
}

PdfTextSelection::Result PdfTextSelection::selectParagraph(QPointF local, bool absorbing)
{
    if (!m_layout || m_layout->isEmpty())
        return Result::none;
    // Without absorbing, a paragraph here is a single line; with it, the whole page is taken and
    // next is returned.
    if (!absorbing)
        return selectBoundary(local, false);
    const auto s = m_start, e = m_end;
    m_start = 0;
    m_end = m_layout->length();
    m_anchor = std::pair{0, m_layout->length()};
    finish(s, e);
    return Result::next;
}

PdfTextSelection::Result PdfTextSelection::edgeUpdate(bool endEdge, QPointF local, Granularity granularity)
{
    if (!m_layout || m_layout->isEmpty())
        return Result::none;
    const int length = m_layout->length();
    const int a = m_layout->caretAt(local, m_size);
    const auto s = m_start, e = m_end;
    Result result;
    if (granularity != Granularity::character && m_anchor) {
        // In "one two three" with "two" (4 to 7) as anchor, a drag to caret 10 selects 4 to 13. A
        // drag back to caret 2 sets the base to 7 and the extent to 0, so "two" stays selected.
        const bool forward = a >= m_anchor->first;
        // Turns the caret into the character it has just passed: the one before it going forward,
        // the one after it going back.
        const int b = forward ? std::max(std::min(a, length) - 1, 0) : std::min(a, length - 1);
        const auto range = granularity == Granularity::word ? m_layout->wordAt(b) : m_layout->lineRangeAt(b);
        const int base = forward ? m_anchor->first : m_anchor->second;
        // The max keeps the anchor whole: at caret 4 the character before is the space, whose
        // range ends at 4, and the extent stays 7.
        const int extent = forward ? std::max(range.second, m_anchor->second) : range.first;
        if (endEdge) {
            m_start = base;
            m_end = extent;
        } else {
            m_end = base;
            m_start = extent;
        }
        result = resultFor(extent);
    } else {
        // A character drag gives up the anchor, so later word drags no longer snap to it.
        if (granularity == Granularity::character)
            m_anchor.reset();
        (endEdge ? m_end : m_start) = a;
        result = resultFor(a);
    }
    finish(s, e);
    return result;
}

PdfTextSelection::Result PdfTextSelection::extendGranularly(bool forward, bool endEdge, Granularity granularity)
{
    if (!m_layout || m_layout->isEmpty())
        return Result::none;
    const PdfTextLayout &layout = *m_layout;
    const QString &text = layout.text();
    const int length = layout.length();
    const auto s = m_start, e = m_end;
    // A selection not yet begun starts from the side the movement comes from: 0 going forward, the
    // text's end going back.
    if (!m_end)
        m_end = forward ? 0 : length;
    if (!m_start)
        m_start = m_end;
    int n = endEdge ? *m_end : *m_start;
    if (forward && n >= length) {
        // The edge cannot move, but the lines above may have filled in missing offsets, which
        // still have to be announced.
        finish(s, e);
        return Result::next;
    }
    if (!forward && n < 1) {
        finish(s, e);
        return Result::previous;
    }
    switch (granularity) {
    case Granularity::character:
        n += forward ? 1 : -1;
        break;
    case Granularity::word:
        // Separators are crossed first, then the word: in "one, two" going forward from 3 lands on
        // 8, and going back from 5 lands on 0.
        if (forward) {
            while (n < length && !PdfTextLayout::isWordChar(text.at(n)))
                ++n;
            while (n < length && PdfTextLayout::isWordChar(text.at(n)))
                ++n;
        } else {
            while (n > 0 && !PdfTextLayout::isWordChar(text.at(n - 1)))
                --n;
            while (n > 0 && PdfTextLayout::isWordChar(text.at(n - 1)))
                --n;
        }
        break;
    case Granularity::line:
    case Granularity::paragraph: {
        const PdfTextLine &line = layout.lines()[std::max(layout.lineIndexOf(n), 0)];
        // At a line's end one more step crosses the newline: in "ab\ncd" offset 2 goes to 3, then
        // to 5. Going back from 3 gives 2, then 0.
        if (forward)
            n = n < line.end ? line.end : std::min(length, line.end + 1);
        else
            n = line.start < n ? line.start : std::max(line.start - 1, 0);
        break;
    }
    case Granularity::document:
        n = forward ? length : 0;
        break;
    }
    n = std::clamp(n, 0, length);
    m_anchor.reset();
    (endEdge ? m_end : m_start) = n;
    finish(s, e);
    // Only a document step reports running off the text here; the others stay on this page until a
    // call finds the edge already at the limit.
    return granularity == Granularity::document ? resultFor(n) : Result::end;
}

PdfTextSelection::Result PdfTextSelection::extendDirectionally(Direction direction, QPointF x, bool endEdge)
{
    if (!m_layout || m_layout->isEmpty())
        return Result::none;
    const PdfTextLayout &layout = *m_layout;
    const int length = layout.length();
    const auto s = m_start, e = m_end;
    m_anchor.reset();
    // A reference, so the offsets filled in below show through it and it can be dereferenced
    // afterwards.
    std::optional<int> &edge = endEdge ? m_end : m_start;
    Result result = Result::end;
    if (direction == Direction::forward || direction == Direction::backward) {
        if (!m_end)
            m_end = direction == Direction::forward ? 0 : length;
        if (!m_start)
            m_start = m_end;
        // Stays on the edge's own line and places the caret at the given point along it.
        edge = layout.caretInLine(std::max(layout.lineIndexOf(*edge), 0), x, m_size);
    } else if (!edge) {
        // With no edge on this page nothing changes, and the caller is pointed to the neighbour in
        // the direction of travel.
        result = direction == Direction::previousLine ? Result::previous : Result::next;
    } else {
        // Past the first or last line the edge goes to the text's limit: with three lines, going
        // down from the last gives target 3, so the edge becomes the length.
        const int target = layout.lineIndexOf(*edge) + (direction == Direction::previousLine ? -1 : 1);
        if (target < 0) {
            edge = 0;
            result = Result::previous;
        } else if (target >= layout.lines().size()) {
            edge = length;
            result = Result::next;
        } else {
            edge = layout.caretInLine(target, x, m_size);
        }
    }
    finish(s, e);
    return result;
}

std::optional<QString> PdfTextSelection::selectedContent() const
{
    if (!m_layout || !m_start || !m_end || *m_start == *m_end)
        return std::nullopt;
    // Either order of edges gives the same text: start 9 and end 4 return the five characters from
    // 4.
    const int low = std::min(*m_start, *m_end), high = std::max(*m_start, *m_end);
    return m_layout->text().mid(low, high - low);
}

PdfTextSelection::Geometry PdfTextSelection::computeGeometry() const
{
    Geometry g;
    g.hasContent = m_layout && !m_layout->isEmpty();
    // Without both edges and a real size only hasContent is filled in.
    if (!g.hasContent || !m_start || !m_end || m_size.isEmpty())
        return g;
    const bool collapsed = *m_start == *m_end;
    const bool backward = *m_end < *m_start;
    // When the end lies before the start the handles swap sides, so each still faces outwards.
    const Handle startHandle = collapsed ? Handle::collapsed : backward ? Handle::right : Handle::left;
    const Handle endHandle = collapsed ? Handle::collapsed : backward ? Handle::left : Handle::right;
    // Each edge of a range prefers the character inside the selection, so a start at the beginning
    // of a line is not drawn at the end of the line above.
    if (const auto c = m_layout->caret(*m_start, !backward, m_size))
        g.start = Point{c->point, c->lineHeight, startHandle};
    if (const auto c = m_layout->caret(*m_end, backward, m_size))
        g.end = Point{c->point, c->lineHeight, endHandle};
    if (!collapsed)
        g.rects = m_layout->selectionRects(std::min(*m_start, *m_end), std::max(*m_start, *m_end), m_size);
    g.status = collapsed ? Status::collapsed : Status::uncollapsed;
    return g;
}

// Reads the geometry kept from the last update; a collapsed selection has no rectangles and so no
// bounds.
std::optional<QRectF> PdfTextSelection::selectionBounds() const
{
    if (m_geometry.rects.isEmpty())
        return std::nullopt;
    QRectF out = m_geometry.rects.first();
    for (const QRectF &r : m_geometry.rects)
        out = out.united(r);
    return out;
}

QList<QRectF> PdfTextSelection::boundingBoxes() const
{
    // A page without text answers with its whole area instead of an empty list.
    if (!m_layout || m_layout->isEmpty())
        return {QRectF(QPointF(0, 0), m_size)};
    QList<QRectF> out;
    for (const PdfTextLine &line : m_layout->lines())
        out.append(m_layout->toLocal(line.rect, m_size));
    return out;
}
