/*
 * Lays out and paints a tree of boxes: texts, formulas, columns, framed containers, sideways
 * scrollers, lists, tables and rules. layout() goes down the tree with a maximum width, which may
 * be infinite, and stores each box's size and its children's offsets. Painting, collecting the
 * shown items, placing texts and finding a scroller then walk those stored offsets, adding them to
 * the position `at` handed down from the parent. A layout therefore has to come before any of
 * these, and again after a child is added.
 */
#include "widgets/common/markdown_boxes.h"

#include "utils/bidi_runs.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace MarkdownBoxes {

namespace {

// As a maximum width this means no limit. Boxes then take a natural width, and finite() has to be
// checked before the value is used as a real size.
constexpr qreal kInfinite = std::numeric_limits<qreal>::infinity();

// The horizontal extent of characters [from, to) of one line, from the glyphs themselves,
// which stays right where left-to-right runs sit inside right-to-left text.
std::pair<qreal, qreal> spanOf(const QTextLine &line, int from, int to)
{
    // The start values are the wrong way round, so left > right after the loop means that no glyph
    // was found.
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (const QGlyphRun &run : line.glyphRuns(from, to - from)) {
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const qreal advance = i < advances.size() ? advances[i].x() : 0;
            left = qMin(left, positions[i].x());
            right = qMax(right, positions[i].x() + advance);
        }
    }
    if (left > right) {
        // No glyphs (an object character): fall back to the cursor edges.
        const qreal a = line.cursorToX(from);
        const qreal b = line.cursorToX(to);
        return {qMin(a, b), qMax(a, b)};
    }
    return {left, right};
}

bool finite(qreal w)
{
    return std::isfinite(w);
}

QPointF shifted(QPointF at, QPointF by)
{
    return at + by;
}

} // namespace

// A box that does not override this has no scroller in it. Columns, containers and lists pass the
// question to the child under the point.
ScrollBox *Box::scrollerAt(QPointF, QPointF)
{
    return nullptr;
}

void Box::placeTexts(QPointF, std::vector<PlacedText> &) {}

// --- inline formulas ---------------------------------------------------------------------

FormulaObjects::Fit FormulaObjects::fit(const InlineFormula &f, const QTextFormat &format) const
{
    Fit out;
    // The formula pointer is followed without a check, so an InlineFormula has to hold one.
    const MathFormula &m = *f.formula;
    out.scale = scaleOf(f);
    const qreal a = m.ascent * out.scale;
    const qreal d = m.depth() * out.scale;
    out.drawn = QSizeF(m.size.width() * out.scale, a + d);
    // The text layout centres an object on half the x-height of its format's font; the
    // builder picks that font so the formula's own baseline lands on the line's baseline.
    // Whatever is left over (scaled formulas) becomes padding.
    const qreal halfX = QFontMetrics(format.toCharFormat().font()).xHeight() / 2.0;
    // Ascent minus descent must stay half the x-height, or the baseline leaves the line. With a =
    // 5, d = 8 and halfX = 3, descent is 8, ascent 11 and the top padding 6, so the formula's
    // baseline lies 11 below the top. With a = 20 and d = 4, descent grows to 17 and no top
    // padding is needed.
    const qreal descent = qMax(d, a - halfX);
    const qreal ascent = descent + halfX;
    out.topPad = ascent - a;
    out.reserved = QSizeF(out.drawn.width(), ascent + descent);
    return out;
}

// Shrinks but does not enlarge: a formula 600 wide in 400 gets 2/3, one 300 wide keeps 1. An
// infinite or zero maximum also gives 1.
qreal FormulaObjects::scaleOf(const InlineFormula &f) const
{
    const qreal width = f.formula->size.width();
    return finite(maxWidth) && maxWidth > 0 && width > maxWidth ? maxWidth / width : 1.0;
}

QSizeF FormulaObjects::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const int i = format.intProperty(kIndexProperty);
    // An index outside the list reserves no room here, and drawObject() draws nothing for it.
    if (i < 0 || i >= int(formulas.size()))
        return QSizeF();
    return fit(formulas[i], format).reserved;
}

void FormulaObjects::drawObject(QPainter *p, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    const int i = format.intProperty(kIndexProperty);
    if (i < 0 || i >= int(formulas.size()))
        return;
    // Worked out again from the same format and maxWidth as in intrinsicSize(), so the padding
    // matches the room the layout reserved.
    const Fit f = fit(formulas[i], format);
    formulas[i].formula->paint(p, QRectF(QPointF(rect.x(), rect.y() + f.topPad), f.drawn));
}

// --- text ----------------------------------------------------------------------------------

TextBox::TextBox(std::unique_ptr<QTextDocument> doc, std::unique_ptr<FormulaObjects> formulas, bool wrap,
                 ShownItem::Kind kind)
    : m_doc(std::move(doc)), m_formulas(std::move(formulas)), m_wrap(wrap), m_kind(kind)
{
    if (m_formulas && !m_formulas->formulas.empty())
        m_doc->documentLayout()->registerHandler(FormulaObjects::kObjectType, m_formulas.get());
}

TextBox::~TextBox()
{
    // The document goes first: its layout still knows the formula handler.
    m_doc.reset();
}

QSizeF TextBox::layout(qreal maxWidth, bool fill)
{
    // Has to be set before any setTextWidth(): laying out the document asks intrinsicSize() for
    // the formulas' sizes, and these are scaled by this width.
    if (m_formulas)
        m_formulas->maxWidth = maxWidth;
    if (!m_wrap || !finite(maxWidth)) {
        // A text width of -1 turns wrapping off. With a natural width of 200, filling 300 gives
        // 300, and the document is widened so that centred or right-aligned lines use the room;
        // with a natural width of 350 the box stays 350 and runs over.
        m_doc->setTextWidth(-1);
        const qreal natural = std::ceil(m_doc->idealWidth());
        const qreal w = (fill && finite(maxWidth)) ? qMax(maxWidth, natural) : natural;
        if (fill && w > natural)
            m_doc->setTextWidth(w);
        m_size = QSizeF(w, m_doc->size().height());
        placeHighlights();
        return m_size;
    }
    m_doc->setTextWidth(maxWidth);
    qreal w = maxWidth;
    if (!fill) {
        // Rounded up, since a width a fraction too small could wrap the last word.
        w = qMin(maxWidth, std::ceil(m_doc->idealWidth()));
        const QTextOption option = m_doc->defaultTextOption();
        const bool plainLeft = (option.alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft
                               && option.textDirection() == Qt::LeftToRight;
        // After a layout at 400, a centred or right-to-left text 120 wide stands in the middle or
        // at the far end of the 400. Laying it out again at 120 brings it inside the box.
        // Left-aligned lines start at 0 in both cases and skip the second pass.
        if (!plainLeft && w < maxWidth)
            m_doc->setTextWidth(w);
    }
    m_size = QSizeF(w, m_doc->size().height());
    placeHighlights();
    return m_size;
}

void TextBox::placeHighlights()
{
    // The rects depend on where the lines broke, so both branches of layout() call this after the
    // last setTextWidth(). They are kept in the document's coordinates; paint() translates to the
    // box first.
    m_highlightRects.clear();
    if (!m_formulas)
        return;
    for (const Highlight &h : m_formulas->highlights) {
        const int end = h.position + h.length;
        // A highlight may run over several lines or blocks and gets one rect for each line it
        // touches.
        for (QTextBlock block = m_doc->findBlock(h.position); block.isValid() && block.position() < end;
             block = block.next()) {
            const QTextLayout *layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int from = qMax(h.position - block.position(), line.textStart());
                const int to = qMin(end - block.position(), line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const auto [left, right] = spanOf(line, from, to);
                const qreal base = layout->position().y() + line.y() + line.ascent();
                // The height comes from the highlight's own ascent and descent, so a tall formula
                // in the same line does not stretch it.
                m_highlightRects.emplace_back(
                    QRectF(layout->position().x() + left, base - h.ascent, right - left, h.ascent + h.descent), h.color);
            }
        }
    }
}

void TextBox::paint(QPainter &p, QPointF at) const
{
    p.save();
    p.translate(at);
    // Painted before the document, so the glyphs lie on top of the highlights.
    if (!m_highlightRects.empty()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const auto &[rect, color] : m_highlightRects) {
            p.setBrush(color);
            p.drawRoundedRect(rect, 2, 2);
        }
        p.restore();
    }
    QAbstractTextDocumentLayout::PaintContext context;
    // The lines outside the clip are not drawn.
    if (p.hasClipping())
        context.clip = p.clipBoundingRect();
    // setSelection() keeps the two ends in order, so equal ends mean that nothing is selected.
    if (m_selectTo > m_selectFrom) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(m_doc.get());
        selection.cursor.setPosition(m_selectFrom);
        selection.cursor.setPosition(m_selectTo, QTextCursor::KeepAnchor);
        selection.format.setBackground(m_selectionColor);
        context.selections.append(selection);
    }
    m_doc->documentLayout()->draw(&p, context);
    p.restore();
}

void TextBox::placeTexts(QPointF at, std::vector<PlacedText> &out)
{
    out.push_back({this, at});
}

int TextBox::length() const
{
    // characterCount() includes the final paragraph mark, which is no text: an empty document
    // counts 1 and gives 0 here.
    return qMax(0, m_doc->characterCount() - 1);
}

int TextBox::positionAt(QPointF local) const
{
    const int hit = m_doc->documentLayout()->hitTest(local, Qt::FuzzyHit);
    // A missed hit, below 0, goes to the start when the point is above the text and to the end
    // otherwise.
    return qBound(0, hit < 0 ? (local.y() < 0 ? 0 : length()) : hit, length());
}

std::pair<int, int> TextBox::wordAt(int position) const
{
    QTextCursor cursor(m_doc.get());
    cursor.setPosition(qBound(0, position, length()));
    cursor.select(QTextCursor::WordUnderCursor);
    // With no word under the cursor the range is the one character after the position, or empty at
    // the end of the text.
    if (!cursor.hasSelection())
        return {position, qMin(position + 1, length())};
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void TextBox::setSelection(int from, int to, const QColor &color)
{
    // A drag backwards hands in the larger position first: from 9 to 4 is stored as 4 to 9.
    m_selectFrom = qBound(0, qMin(from, to), length());
    m_selectTo = qBound(0, qMax(from, to), length());
    m_selectionColor = color;
}

QString TextBox::textIn(int from, int to) const
{
    QTextCursor cursor(m_doc.get());
    cursor.setPosition(qBound(0, from, length()));
    cursor.setPosition(qBound(0, to, length()), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    const int start = cursor.selectionStart();
    if (m_formulas) {
        // From the end, so earlier positions stay where they are.
        for (auto it = m_formulas->formulas.rbegin(); it != m_formulas->formulas.rend(); ++it) {
            // The index within the selected text: with a selection from 10 to 20, a formula at 14
            // is character 4. A formula outside the selection fails the bounds check and is
            // skipped.
            const int at = it->position - start;
            if (at >= 0 && at < text.size() && text[at] == QChar::ObjectReplacementCharacter)
                text.replace(at, 1, u'$' + it->tex + u'$');
        }
    }
    // Runs after the formulas are written out as $tex$; the object characters still left have no
    // source to show.
    text.remove(QChar::ObjectReplacementCharacter);
    // selectedText() gives Unicode line and paragraph separators in place of newlines, so both are
    // turned back.
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

qreal TextBox::baseline() const
{
    const QTextBlock block = m_doc->begin();
    const QTextLayout *layout = block.layout();
    // Without a laid-out line the bottom of the box serves as the baseline.
    if (!layout || layout->lineCount() == 0)
        return m_size.height();
    const QTextLine line = layout->lineAt(0);
    return layout->position().y() + line.y() + line.ascent();
}

void TextBox::collect(QPointF at, QList<ShownItem> &out) const
{
    QString text = m_doc->toPlainText();
    // Formulas leave the text here and follow below as items of their own.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, u'\n');
    // Isolates and the no-break spaces that keep a formula together are not seen.
    text.removeIf(BidiRuns::isIsolateMark);
    text.replace(QChar(0x00A0), u' ');
    ShownItem item{m_kind, text, QRectF(at, m_size), at.y() + baseline(), m_doc->defaultTextOption().textDirection(), {}};
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next())
        if (const QTextLayout *layout = block.layout())
            for (int i = 0; i < layout->lineCount(); ++i)
                for (QGlyphRun run : layout->lineAt(i).glyphRuns()) {
                    // Glyph positions are relative to their block's layout. Adding the box's and
                    // the layout's position brings them into the same coordinates as the item's
                    // rect.
                    QList<QPointF> places = run.positions();
                    for (QPointF &place : places)
                        place += at + layout->position();
                    run.setPositions(places);
                    item.glyphs.append(run);
                }
    out.append(item);
    if (!m_formulas)
        return;
    // Finds the rect and baseline of a range on the line that holds its first character. False
    // means there is no layout or no such line, and the caller then leaves the entry out.
    auto place = [&](int position, int length, QRectF *rect, qreal *base) {
        const QTextBlock block = m_doc->findBlock(position);
        const QTextLayout *layout = block.layout();
        if (!layout)
            return false;
        const int rel = position - block.position();
        const QTextLine line = layout->lineForTextPosition(rel);
        if (!line.isValid())
            return false;
        const auto [left, right] = spanOf(line, rel, rel + length);
        const QPointF origin = at + layout->position();
        *base = origin.y() + line.y() + line.ascent();
        *rect = QRectF(origin.x() + left, origin.y() + line.y(), right - left, line.height());
        return true;
    };
    for (const InlineFormula &f : m_formulas->formulas) {
        QRectF slot;
        qreal base = 0;
        if (!place(f.position, 1, &slot, &base))
            continue;
        // The drawing itself: its baseline on the line's baseline.
        const qreal scale = m_formulas->scaleOf(f);
        // The reserved slot may hold padding above and below, so the top is counted from the
        // baseline: base 40, ascent 12 and scale 0.5 put it at 34.
        const QRectF drawn(slot.x(), base - f.formula->ascent * scale, f.formula->size.width() * scale,
                           f.formula->size.height() * scale);
        out.append({ShownItem::InlineMath, f.tex, drawn, base, Qt::LeftToRight});
    }
    for (const SourceRun &s : m_formulas->sources) {
        QRectF rect;
        qreal base = 0;
        if (place(s.position, s.length, &rect, &base))
            out.append({ShownItem::MathSource, s.tex, rect, base, Qt::LeftToRight});
    }
}

// --- column --------------------------------------------------------------------------------

ColumnBox::ColumnBox(Align align, Qt::LayoutDirection direction, qreal spacing)
    : m_align(align), m_direction(direction), m_spacing(spacing)
{
}

void ColumnBox::add(BoxPtr child)
{
    m_children.push_back(std::move(child));
}

QSizeF ColumnBox::layout(qreal maxWidth, bool fill)
{
    qreal widest = 0;
    // The first pass lays out the children, since the column's width may depend on the widest of
    // them; the second pass can then align each child within that width.
    for (BoxPtr &child : m_children)
        widest = qMax(widest, child->layout(maxWidth, m_align == Stretch).width());
    const qreal width = ((fill || m_align == Stretch) && finite(maxWidth)) ? maxWidth : widest;
    m_offsets.clear();
    qreal y = 0;
    for (const BoxPtr &child : m_children) {
        // Spacing goes between children and not before the first: heights 20 and 30 with spacing 8
        // give offsets 0 and 28 and a total of 58.
        if (!m_offsets.empty())
            y += m_spacing;
        // In a column 300 wide, a child 100 wide leaves 200 free: x is 100 when centred, 200 when
        // right to left and 0 otherwise.
        const qreal free = width - child->size().width();
        qreal x = 0;
        if (m_align == Center)
            x = free / 2;
        else if (m_direction == Qt::RightToLeft)
            x = free;
        m_offsets.emplace_back(x, y);
        y += child->size().height();
    }
    m_size = QSizeF(width, y);
    return m_size;
}

void ColumnBox::paint(QPainter &p, QPointF at) const
{
    // A long column is mostly outside what is repainted: only what the clip touches paints.
    const bool clipped = p.hasClipping();
    const QRectF clip = clipped ? p.clipBoundingRect() : QRectF();
    for (size_t i = 0; i < m_children.size(); ++i) {
        const QPointF place = shifted(at, m_offsets[i]);
        if (clipped && !QRectF(place, m_children[i]->size()).intersects(clip))
            continue;
        m_children[i]->paint(p, place);
    }
}

qreal ColumnBox::baseline() const
{
    return m_children.empty() ? 0 : m_offsets[0].y() + m_children[0]->baseline();
}

void ColumnBox::collect(QPointF at, QList<ShownItem> &out) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->collect(shifted(at, m_offsets[i]), out);
}

void ColumnBox::placeTexts(QPointF at, std::vector<PlacedText> &out)
{
    for (size_t i = 0; i < m_children.size() && i < m_offsets.size(); ++i)
        m_children[i]->placeTexts(shifted(at, m_offsets[i]), out);
}

ScrollBox *ColumnBox::scrollerAt(QPointF local, QPointF at)
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        const QPointF childAt = shifted(at, m_offsets[i]);
        // The first child under the point decides, even if it has no scroller. A point in the
        // spacing between children finds none.
        if (QRectF(childAt, m_children[i]->size()).contains(local))
            return m_children[i]->scrollerAt(local, childAt);
    }
    return nullptr;
}

// --- container -----------------------------------------------------------------------------

ContainerBox::ContainerBox(BoxPtr child, Look look) : m_child(std::move(child)), m_look(look) {}

QSizeF ContainerBox::layout(qreal maxWidth, bool fill)
{
    const QMarginsF &pad = m_look.padding;
    // The bar takes room on its own side alone. At a width of 400 with padding 12, no border and a
    // 4 px bar on the left, the child may use 400 - 16 - 12 = 372.
    const qreal left = pad.left() + m_look.borderWidth + (m_look.barOnRight ? 0 : m_look.barWidth);
    const qreal right = pad.right() + m_look.borderWidth + (m_look.barOnRight ? m_look.barWidth : 0);
    const qreal top = pad.top() + m_look.borderWidth;
    const qreal bottom = pad.bottom() + m_look.borderWidth;
    const bool wide = (fill || m_look.fullWidth) && finite(maxWidth);
    const qreal inner = finite(maxWidth) ? qMax<qreal>(0, maxWidth - left - right) : kInfinite;
    // With looseChild the child keeps its natural width while the container itself still fills.
    const QSizeF c = m_child->layout(inner, fill && !m_look.looseChild);
    const qreal width = wide ? maxWidth : c.width() + left + right;
    // At the end the child's right edge meets the right padding; this differs from `left` just
    // when the container is wider than child and padding need.
    const qreal x = m_look.childAtEnd ? width - right - c.width() : left;
    m_childAt = QPointF(x, top);
    m_size = QSizeF(width, c.height() + top + bottom);
    return m_size;
}

void ContainerBox::paint(QPainter &p, QPointF at) const
{
    const QRectF rect(at, m_size);
    if (m_look.fill.alpha() > 0 || (m_look.borderWidth > 0 && m_look.border.alpha() > 0)) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const qreal half = m_look.borderWidth / 2;
        // The pen is centred on its path, so half the border width is taken off to keep the whole
        // stroke inside the box.
        const QRectF box = rect.adjusted(half, half, -half, -half);
        p.setPen(m_look.borderWidth > 0 ? QPen(m_look.border, m_look.borderWidth) : QPen(Qt::NoPen));
        p.setBrush(m_look.fill);
        p.drawRoundedRect(box, m_look.radius, m_look.radius);
        p.restore();
    }
    if (m_look.barWidth > 0) {
        const qreal x = m_look.barOnRight ? rect.right() - m_look.barWidth : rect.left();
        p.fillRect(QRectF(x, rect.top(), m_look.barWidth, rect.height()), m_look.bar);
    }
    m_child->paint(p, shifted(at, m_childAt));
}

qreal ContainerBox::baseline() const
{
    return m_childAt.y() + m_child->baseline();
}

void ContainerBox::collect(QPointF at, QList<ShownItem> &out) const
{
    if (m_look.barWidth > 0) {
        // The bar's item has no text; its side is also told by the direction it carries.
        const qreal x = m_look.barOnRight ? m_size.width() - m_look.barWidth : 0;
        out.append({ShownItem::QuoteBar, QString(), QRectF(at + QPointF(x, 0), QSizeF(m_look.barWidth, m_size.height())),
                    0, m_look.barOnRight ? Qt::RightToLeft : Qt::LeftToRight});
    }
    m_child->collect(shifted(at, m_childAt), out);
}

void ContainerBox::placeTexts(QPointF at, std::vector<PlacedText> &out)
{
    m_child->placeTexts(shifted(at, m_childAt), out);
}

ScrollBox *ContainerBox::scrollerAt(QPointF local, QPointF at)
{
    const QPointF childAt = shifted(at, m_childAt);
    if (QRectF(childAt, m_child->size()).contains(local))
        return m_child->scrollerAt(local, childAt);
    return nullptr;
}

// --- sideways scrolling --------------------------------------------------------------------

ScrollBox::ScrollBox(BoxPtr child, bool atLeastViewport, Align align, QColor thumb)
    : m_child(std::move(child)), m_atLeastViewport(atLeastViewport), m_align(align), m_thumb(thumb)
{
}

QSizeF ScrollBox::layout(qreal maxWidth, bool fill)
{
    // The child is laid out without a width limit, so long lines stay whole and are scrolled
    // instead of wrapped.
    const QSizeF c = m_child->layout(kInfinite, false);
    // Content 500 wide under a maximum of 300 gets a viewport of 300 and an overflow of 200.
    // Content 200 wide keeps 200, or takes 300 when filling or when atLeastViewport is set.
    qreal viewport = c.width();
    if (finite(maxWidth))
        viewport = (fill || m_atLeastViewport) ? maxWidth : qMin(c.width(), maxWidth);
    // Widening the content to the viewport is what leaves room to centre a narrow child: 200 in
    // 300 puts it at 50.
    m_contentWidth = m_atLeastViewport ? qMax(c.width(), viewport) : c.width();
    m_childX = m_align == Center ? (m_contentWidth - c.width()) / 2 : 0;
    m_size = QSizeF(viewport, c.height());
    // The scroll position outlives a new layout, cut to the new overflow. overflow() reads
    // m_contentWidth and m_size, so both must be set before this line.
    m_offset = qBound<qreal>(0, m_offset, overflow());
    return m_size;
}

qreal ScrollBox::overflow() const
{
    return qMax<qreal>(0, m_contentWidth - m_size.width());
}

bool ScrollBox::scrollBy(qreal dx)
{
    const qreal next = qBound<qreal>(0, m_offset + dx, overflow());
    // qFuzzyCompare() is of no use next to 0, hence the + 1 on both sides. False tells the caller
    // that nothing moved, as at either end of the content.
    if (qFuzzyCompare(next + 1, m_offset + 1))
        return false;
    m_offset = next;
    return true;
}

void ScrollBox::paint(QPainter &p, QPointF at) const
{
    p.save();
    // Intersecting keeps the clip already set by an outer box or the repaint; replacing it would
    // paint outside that.
    p.setClipRect(QRectF(at, m_size), Qt::IntersectClip);
    m_child->paint(p, at + QPointF(m_childX - m_offset, 0));
    p.restore();
    const qreal over = overflow();
    if (over <= 0)
        return;
    // A thin thumb just under the box tells that the content goes on sideways.
    const qreal track = m_size.width();
    // The thumb's share of the track is the visible share of the content: a track of 300 over 900
    // gives 100, and never less than 24. Half scrolled, it starts at (300 - 100) / 2 = 100.
    const qreal length = qMax<qreal>(24, track * track / m_contentWidth);
    const qreal x = at.x() + (track - length) * (m_offset / over);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_thumb);
    // Lies 2 to 5 px below the box, which is why the clip is restored first. m_size does not count
    // these pixels.
    p.drawRoundedRect(QRectF(x, at.y() + m_size.height() + 2, length, 3), 1.5, 1.5);
    p.restore();
}

qreal ScrollBox::baseline() const
{
    return m_child->baseline();
}

void ScrollBox::collect(QPointF at, QList<ShownItem> &out) const
{
    m_child->collect(at + QPointF(m_childX - m_offset, 0), out);
}

void ScrollBox::placeTexts(QPointF at, std::vector<PlacedText> &out)
{
    // The scroll offset is part of the place handed out, so places gathered before a scrollBy()
    // are out of date after it.
    m_child->placeTexts(at + QPointF(m_childX - m_offset, 0), out);
}

ScrollBox *ScrollBox::scrollerAt(QPointF local, QPointF at)
{
    // The child is not asked, so of nested scrollers the outer one answers.
    return QRectF(at, m_size).contains(local) ? this : nullptr;
}

// --- display formula -----------------------------------------------------------------------

FormulaBox::FormulaBox(std::shared_ptr<const MathFormula> formula, QString tex)
    : m_formula(std::move(formula)), m_tex(std::move(tex))
{
}

QSizeF FormulaBox::layout(qreal, bool)
{
    // The offered width is ignored: a display formula keeps its size and may run past the maximum,
    // unlike an inline one, which is scaled down.
    m_size = m_formula->size;
    return m_size;
}

void FormulaBox::paint(QPainter &p, QPointF at) const
{
    m_formula->paint(&p, QRectF(at, m_size));
}

qreal FormulaBox::baseline() const
{
    return m_formula->ascent;
}

void FormulaBox::collect(QPointF at, QList<ShownItem> &out) const
{
    out.append({ShownItem::DisplayMath, m_tex, QRectF(at, m_size), at.y() + baseline(), Qt::LeftToRight});
}

// --- lists ---------------------------------------------------------------------------------

ListBox::ListBox(qreal slotWidth, qreal gap, qreal spacing, Qt::LayoutDirection direction, bool fillContent)
    : m_slot(slotWidth), m_gap(gap), m_spacing(spacing), m_direction(direction), m_fillContent(fillContent)
{
}

void ListBox::add(Item item)
{
    m_items.push_back(std::move(item));
}

QSizeF ListBox::layout(qreal maxWidth, bool fill)
{
    const qreal contentMax = finite(maxWidth) ? qMax<qreal>(0, maxWidth - m_slot - m_gap) : kInfinite;
    qreal widest = 0;
    for (Item &item : m_items) {
        // The bullet fills the slot, so its own alignment decides where in the slot the mark
        // stands.
        item.bullet->layout(m_slot, true);
        const QSizeF c = item.content->layout(contentMax, m_fillContent);
        widest = qMax(widest, m_slot + m_gap + c.width());
    }
    const qreal width = (fill && finite(maxWidth)) ? maxWidth : widest;
    m_bulletAt.clear();
    m_contentAt.clear();
    qreal y = 0;
    for (const Item &item : m_items) {
        if (!m_bulletAt.empty())
            y += m_spacing;
        const qreal bb = item.bullet->baseline();
        const qreal cb = item.content->baseline();
        // Bullet and content share a baseline: with baselines at 10 and 14 the line is at 14, so
        // the bullet moves down by 4 and the content stays at the item's top.
        const qreal line = qMax(bb, cb);
        const qreal by = y + line - bb;
        const qreal cy = y + line - cb;
        // Mirrored: at width 300, slot 20 and gap 8, the bullet starts at 280 and content 100 wide
        // starts at 172, its right edge at 272.
        if (m_direction == Qt::RightToLeft) {
            m_bulletAt.emplace_back(width - m_slot, by);
            m_contentAt.emplace_back(width - m_slot - m_gap - item.content->size().width(), cy);
        } else {
            m_bulletAt.emplace_back(0, by);
            m_contentAt.emplace_back(m_slot + m_gap, cy);
        }
        // The next item starts below the taller of the two, counting any shift down to the shared
        // baseline.
        y = qMax(by + item.bullet->size().height(), cy + item.content->size().height());
    }
    m_size = QSizeF(width, y);
    return m_size;
}

void ListBox::paint(QPainter &p, QPointF at) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i].bullet->paint(p, shifted(at, m_bulletAt[i]));
        m_items[i].content->paint(p, shifted(at, m_contentAt[i]));
    }
}

qreal ListBox::baseline() const
{
    return m_items.empty() ? 0 : m_contentAt[0].y() + m_items[0].content->baseline();
}

void ListBox::collect(QPointF at, QList<ShownItem> &out) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        QList<ShownItem> bullet;
        m_items[i].bullet->collect(shifted(at, m_bulletAt[i]), bullet);
        for (ShownItem &b : bullet) {
            // Text marks are renamed so they can be told from the content's text; other kinds,
            // such as a checkbox, keep theirs.
            if (b.kind == ShownItem::Text)
                b.kind = ShownItem::Bullet;
            out.append(b);
        }
        m_items[i].content->collect(shifted(at, m_contentAt[i]), out);
    }
}

void ListBox::placeTexts(QPointF at, std::vector<PlacedText> &out)
{
    // Bullets hand out no text, so whatever works on the placed texts passes over the marks.
    for (size_t i = 0; i < m_items.size() && i < m_contentAt.size(); ++i)
        m_items[i].content->placeTexts(shifted(at, m_contentAt[i]), out);
}

ScrollBox *ListBox::scrollerAt(QPointF local, QPointF at)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QPointF childAt = shifted(at, m_contentAt[i]);
        if (QRectF(childAt, m_items[i].content->size()).contains(local))
            return m_items[i].content->scrollerAt(local, childAt);
    }
    return nullptr;
}

CheckboxBox::CheckboxBox(qreal side, QColor color, bool checked) : m_side(side), m_color(color), m_checked(checked) {}

QSizeF CheckboxBox::layout(qreal maxWidth, bool)
{
    // Takes the whole width offered, such as a list's slot, and paint() centres the square in it.
    // The width does not go below the side, or the square would stick out.
    const qreal w = finite(maxWidth) ? qMax(maxWidth, m_side) : m_side;
    m_size = QSizeF(w, m_side);
    return m_size;
}

void CheckboxBox::paint(QPainter &p, QPointF at) const
{
    // An eighth of the side is left free all round: a side of 16 gives a 12 px box at 2.
    const qreal inset = m_side * 0.125;
    const QRectF box(at.x() + (m_size.width() - m_side) / 2 + inset, at.y() + inset, m_side - 2 * inset,
                     m_side - 2 * inset);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(box, 2, 2);
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.80, box.top() + box.height() * 0.30);
        p.setPen(QPen(Qt::white, qMax<qreal>(1.5, m_side * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(m_color, qMax<qreal>(1.5, m_side * 0.11)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 2, 2);
    }
    p.restore();
}

qreal CheckboxBox::baseline() const
{
    // There is no text to take a baseline from, so it is set at 0.8 of the side: 12.8 for a side
    // of 16. ListBox uses it to line the box up with the item's first line.
    return m_side * 0.8;
}

void CheckboxBox::collect(QPointF at, QList<ShownItem> &out) const
{
    out.append({ShownItem::Checkbox, m_checked ? QStringLiteral("checked") : QString(), QRectF(at, m_size),
                at.y() + baseline(), Qt::LeftToRight});
}

// --- tables --------------------------------------------------------------------------------

TableBox::TableBox(int columns, QColor border, QMarginsF cellPadding, Qt::LayoutDirection direction)
    : m_columns(qMax(1, columns)), m_border(border), m_padding(cellPadding), m_direction(direction)
{
}

void TableBox::addRow(std::vector<BoxPtr> cells)
{
    m_rows.push_back(std::move(cells));
}

QSizeF TableBox::layout(qreal maxWidth, bool)
{
    // Without a limit there is no width to share out, so each column counts 120.
    const qreal width = finite(maxWidth) ? maxWidth : 120.0 * m_columns;
    // One more 1 px line than there are columns: 301 wide with 3 columns leaves 297, so 99 each.
    // The constructor keeps m_columns at 1 or more, which this division needs.
    m_columnWidth = qMax<qreal>(0, (width - (m_columns + 1)) / m_columns);
    const qreal inner = qMax<qreal>(0, m_columnWidth - m_padding.left() - m_padding.right());
    m_rowTops.clear();
    // Starts at 1, below the top line; each row then adds its tallest cell, the padding and the
    // line under it.
    qreal y = 1;
    for (std::vector<BoxPtr> &row : m_rows) {
        m_rowTops.push_back(y);
        qreal tallest = 0;
        for (BoxPtr &cell : row)
            tallest = qMax(tallest, cell->layout(inner, true).height());
        y += tallest + m_padding.top() + m_padding.bottom() + 1;
    }
    // One entry more than there are rows, marking the end of the last row. A single row with a
    // cell 20 high and padding 6 above and below gives tops 1 and 34, with lines at 0 and 33.
    // collect() relies on this entry for the last row's height.
    m_rowTops.push_back(y);
    m_size = QSizeF(width, y);
    return m_size;
}

void TableBox::paint(QPainter &p, QPointF at) const
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        for (size_t c = 0; c < m_rows[r].size() && int(c) < m_columns; ++c) {
            // Right to left, the first cell goes to the last column: with 3 columns, cell 0 stands
            // in column 2. collect() and placeTexts() mirror in the same way and must stay in
            // step.
            const int column = m_direction == Qt::RightToLeft ? m_columns - 1 - int(c) : int(c);
            const QPointF cellAt(at.x() + 1 + column * (m_columnWidth + 1) + m_padding.left(),
                                 at.y() + m_rowTops[r] + m_padding.top());
            m_rows[r][c]->paint(p, cellAt);
        }
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(m_border);
    // Each line sits in the pixel just above a stored top, so the extra last entry draws the
    // bottom line.
    for (qreal top : m_rowTops)
        p.drawRect(QRectF(at.x(), at.y() + top - 1, m_size.width(), 1));
    for (int c = 0; c <= m_columns; ++c)
        p.drawRect(QRectF(at.x() + c * (m_columnWidth + 1), at.y(), 1, m_size.height()));
    p.restore();
}

qreal TableBox::baseline() const
{
    // With no first cell to ask, the table's bottom serves as the baseline.
    if (m_rows.empty() || m_rows[0].empty())
        return m_size.height();
    return m_rowTops[0] + m_padding.top() + m_rows[0][0]->baseline();
}

void TableBox::collect(QPointF at, QList<ShownItem> &out) const
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        for (size_t c = 0; c < m_rows[r].size() && int(c) < m_columns; ++c) {
            const int column = m_direction == Qt::RightToLeft ? m_columns - 1 - int(c) : int(c);
            const QPointF cellAt(at.x() + 1 + column * (m_columnWidth + 1), at.y() + m_rowTops[r]);
            QList<ShownItem> inner;
            m_rows[r][c]->collect(cellAt + QPointF(m_padding.left(), m_padding.top()), inner);
            QString text;
            for (const ShownItem &i : inner)
                text += i.text;
            // The cell comes first with the joined text of what it holds, followed by those items
            // themselves, so the same text is listed twice. Its rect spans the padding but not the
            // lines, hence the - 1.
            out.append({ShownItem::TableCell, text,
                        QRectF(cellAt, QSizeF(m_columnWidth, m_rowTops[r + 1] - m_rowTops[r] - 1)), 0, m_direction});
            out.append(inner);
        }
    }
}

void TableBox::placeTexts(QPointF at, std::vector<PlacedText> &out)
{
    // Stops at the stored tops as well, so a row added since the last layout is passed over.
    for (size_t r = 0; r < m_rows.size() && r < m_rowTops.size(); ++r) {
        for (size_t c = 0; c < m_rows[r].size() && int(c) < m_columns; ++c) {
            const int column = m_direction == Qt::RightToLeft ? m_columns - 1 - int(c) : int(c);
            m_rows[r][c]->placeTexts(QPointF(at.x() + 1 + column * (m_columnWidth + 1) + m_padding.left(),
                                             at.y() + m_rowTops[r] + m_padding.top()),
                                     out);
        }
    }
}

// --- rule ----------------------------------------------------------------------------------

RuleBox::RuleBox(QColor color) : m_color(color) {}

QSizeF RuleBox::layout(qreal maxWidth, bool)
{
    // Without a limit the rule is 0 wide, so it does not widen a parent that sizes itself to its
    // content.
    m_size = QSizeF(finite(maxWidth) ? maxWidth : 0, 1);
    return m_size;
}

void RuleBox::paint(QPainter &p, QPointF at) const
{
    p.fillRect(QRectF(at, m_size), m_color);
}

void RuleBox::collect(QPointF at, QList<ShownItem> &out) const
{
    out.append({ShownItem::Rule, QString(), QRectF(at, m_size), 0, Qt::LeftToRight});
}

} // namespace MarkdownBoxes
