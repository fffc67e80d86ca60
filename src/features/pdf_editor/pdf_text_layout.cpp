/*
 * Turns a page's text and character boxes into lines, then answers hit tests, caret positions and
 * selection rectangles from them. load() fetches the text and fromPageText() splits it at
 * newlines, noting for each line its box, axis and direction. Boxes stay in page fractions and are
 * scaled by the size passed to each query, so one layout serves every zoom level. Point queries
 * first choose a line with lineAt() and then search only its characters, along x or, on a vertical
 * line, along y.
 */
#include "features/pdf_editor/pdf_text_layout.h"

#include "features/pdf_editor/engine/pdf_renderer.h"
#include "utils/diag.h"
#include "utils/detached.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// One positive side is enough: a box 0 wide and 12 high can still place a caret, a 0 by 0 box
// cannot. NaN is tested by itself because it fails every comparison.
bool measurableBox(const QRectF &r)
{
    const double w = r.width(), h = r.height();
    return std::isnan(w) || std::isnan(h) || w > 0 || h > 0;
}

// Stricter than measurableBox(): a box of zero width can carry a caret but adds nothing to a
// highlight.
bool paintedBox(const QRectF &r)
{
    return std::isnan(r.width()) || r.width() > 0;
}

// Distance from v to the interval, 0 inside it: for 10 to 20, v = 5 gives 5 and v = 26 gives 6.
double gap(double v, double low, double high)
{
    if (v < low)
        return low - v;
    if (v > high)
        return v - high;
    return 0;
}

} // namespace

QCoro::Task<PdfTextLayout::Ptr> PdfTextLayout::load(std::shared_ptr<PdfRenderer> renderer, int page)
{
    try {
        const std::optional<PdfPageText> pageText = co_await renderer->pageText(page);
        if (!pageText || pageText->text.trimmed().isEmpty())
            co_return Ptr();
        // The exception for too few boxes is caught below, so here it ends as a logged page
        // without text.
        co_return fromPageText(*pageText, renderer->pageSize(page));
    } catch (...) {
        Diag::line(QStringLiteral("[PdfText] page %1 has no text: ").arg(page + 1) +
                   Detached::describe(std::current_exception()));
        co_return Ptr();
    }
}

PdfTextLayout::Ptr PdfTextLayout::fromPageText(const PdfPageText &pageText, QSizeF pageSize)
{
    // Written as a negated test so that a NaN side is refused along with zero and negative ones.
    if (!(pageSize.width() > 0) || !(pageSize.height() > 0))
        return nullptr;
    auto layout = std::make_shared<PdfTextLayout>();
    layout->m_text = pageText.text;
    layout->m_rects = pageText.charBoxes;
    const QString &text = layout->m_text;
    if (layout->m_rects.size() < text.size())
        throw std::runtime_error("fewer character boxes than characters");
    // Adds the line [s, e) unless it is empty or has no measurable character. For "ab\n\ncd" the
    // lines are [0, 2) and [4, 6): the blank one is left out, and newlines belong to no line.
    auto close = [&](int s, int e) {
        QRectF box;
        bool any = false;
        for (int i = s; i < e; ++i) {
            const QRectF &r = layout->m_rects[i];
            if (!measurableBox(r))
                continue;
            box = any ? box.united(r) : r;
            any = true;
        }
        if (s >= e || !any)
            return;
        const QPointF first = layout->m_rects[s].center();
        const QPointF last = layout->m_rects[e - 1].center();
        // Along which axis the line reads, judged on screen: a quarter-turned page reads down.
        const double dx = (last.x() - first.x()) * pageSize.width();
        // Fractions are scaled first because the page need not be square: on a 600 by 800 page,
        // 0.1 across is 60 and 0.09 down is 72, so the line is vertical.
        const double dy = (last.y() - first.y()) * pageSize.height();
        // A single character shows no direction and counts as horizontal and forwards.
        const bool vertical = e - s >= 2 && std::abs(dy) > std::abs(dx);
        const bool backwards = e - s >= 2 && (vertical ? last.y() < first.y() : last.x() < first.x());
        layout->m_lines.append(PdfTextLine{s, e, box, backwards, vertical});
    };
    int lineStart = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() == 10) {
            close(lineStart, i);
            lineStart = i + 1;
        }
    }
    close(lineStart, int(text.size()));
    if (layout->m_lines.isEmpty())
        return nullptr;
    return layout;
}

// Letters, digits, combining marks and the underscore count, so "don't" breaks into three pieces
// at the apostrophe.
bool PdfTextLayout::isWordChar(QChar c)
{
    static const QRegularExpression word(QStringLiteral("^[\\p{L}\\p{N}\\p{M}_]$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return word.match(QString(c)).hasMatch();
}

// Accepts any index; callers may pass i - 1 for i = 0 and get false.
bool PdfTextLayout::isMeasurable(int i) const
{
    return i >= 0 && i < m_rects.size() && measurableBox(m_rects[i]);
}

int PdfTextLayout::lineIndexOf(int index) const
{
    if (m_lines.isEmpty())
        return -1;
    // Relies on lines being in text order. An index equal to a line's end still belongs to that
    // line, and one between two lines goes to the later; past the last end, the last line is
    // returned.
    for (int l = 0; l < m_lines.size(); ++l)
        if (m_lines[l].end >= index)
            return l;
    return int(m_lines.size()) - 1;
}

// In "ab, cd" index 1 gives {0, 2}, while the comma at 2 gives just {2, 3}. An index outside the
// text is moved to the nearest character.
std::pair<int, int> PdfTextLayout::wordAt(int index) const
{
    if (m_text.isEmpty())
        return {0, 0};
    const int i = std::clamp(index, 0, length() - 1);
    if (!isWordChar(m_text.at(i)))
        return {i, i + 1};
    int start = i, end = i;
    while (start > 0 && isWordChar(m_text.at(start - 1)))
        --start;
    while (end < length() && isWordChar(m_text.at(end)))
        ++end;
    return {start, end};
}

std::pair<int, int> PdfTextLayout::lineRangeAt(int index) const
{
    const int l = std::max(lineIndexOf(index), 0);
    if (m_lines.isEmpty())
        return {0, 0};
    return {m_lines[l].start, m_lines[l].end};
}

QRectF PdfTextLayout::toLocal(const QRectF &f, QSizeF size) const
{
    return QRectF(QPointF(f.left() * size.width(), f.top() * size.height()),
                  QPointF(f.right() * size.width(), f.bottom() * size.height()));
}

int PdfTextLayout::lineAt(QPointF p, QSizeF size) const
{
    int best = 0;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int l = 0; l < m_lines.size(); ++l) {
        const QRectF r = toLocal(m_lines[l].rect, size);
        double along = gap(p.x(), r.left(), r.right());
        double across = gap(p.y(), r.top(), r.bottom());
        if (m_lines[l].vertical)
            std::swap(along, across);
        // Distance across the line counts double: 10 px past the end of one line scores 100 and
        // beats 6 px above another, which scores 144. Ties keep the earlier line.
        const double score = 4 * across * across + along * along;
        if (score < bestScore) {
            bestScore = score;
            best = l;
        }
    }
    return best;
}

int PdfTextLayout::charAt(QPointF p, QSizeF size) const
{
    if (m_lines.isEmpty())
        return 0;
    const PdfTextLine &line = m_lines[lineAt(p, size)];
    // Stands as the answer if no character in the line is measurable.
    int best = line.start;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = line.start; i < line.end; ++i) {
        if (!isMeasurable(i))
            continue;
        const QRectF r = toLocal(m_rects[i], size);
        const double d = line.vertical ? gap(p.y(), r.top(), r.bottom()) : gap(p.x(), r.left(), r.right());
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

int PdfTextLayout::caretInLine(int l, QPointF p, QSizeF size) const
{
    const PdfTextLine &line = m_lines[l];
    const double x = line.vertical ? p.y() : p.x();
    for (int i = line.start; i < line.end; ++i) {
        if (!isMeasurable(i))
            continue;
        const QRectF r = toLocal(m_rects[i], size);
        const double centre = line.vertical ? r.top() + r.height() / 2 : r.left() + r.width() / 2;
        // The caret goes before the first character whose centre lies beyond the point: with
        // centres at 5, 15 and 25, x = 12 gives the second character. On a backwards line centres
        // fall as the index grows, so the test is reversed.
        if (line.rtl ? centre < x : centre > x)
            return i;
    }
    return line.end;
}

// Above the page means the start of the text and below it the end, whatever x is.
int PdfTextLayout::caretAt(QPointF p, QSizeF size) const
{
    if (m_lines.isEmpty() || p.y() < 0)
        return 0;
    if (p.y() > size.height())
        return length();
    return caretInLine(lineAt(p, size), p, size);
}

std::optional<PdfTextCaret> PdfTextLayout::caret(int i, bool preferFollowing, QSizeF size) const
{
    if (m_text.isEmpty())
        return std::nullopt;
    // A caret at i touches characters i - 1 and i, which may be on different lines. The preferred
    // one is tried first, the other when it has no usable box.
    const int candidates[2] = {preferFollowing ? i : i - 1, preferFollowing ? i - 1 : i};
    for (int c : candidates) {
        if (c < 0 || c >= length() || !isMeasurable(c))
            continue;
        const QRectF box = toLocal(m_rects[c], size);
        const int l = lineIndexOf(c);
        const bool rtl = l >= 0 && m_lines[l].rtl;
        const bool before = c < i;
        if (l >= 0 && m_lines[l].vertical) {
            // Across a vertical line the caret lies flat, at the character's top or bottom.
            const double y = before == rtl ? box.top() : box.bottom();
            return PdfTextCaret{QPointF(box.center().x(), y), box.width()};
        }
        // A following character lends its leading edge and a preceding one its trailing edge.
        // Leading is left on a forwards line and right on a backwards one, which the comparison
        // covers in all four cases.
        const double x = before == rtl ? box.left() : box.right();
        return PdfTextCaret{QPointF(x, box.bottom()), box.height()};
    }
    return std::nullopt;
}

QList<QRectF> PdfTextLayout::selectionRects(int from, int to, QSizeF size) const
{
    QList<QRectF> out;
    std::optional<QRectF> running;
    const int stop = std::min(to, length());
    for (int i = std::max(from, 0); i < stop; ++i) {
        const QRectF &box = m_rects[i];
        if (!paintedBox(box))
            continue;
        if (running) {
            // Joined when they overlap across the line by more than half: in y on a line that
            // reads sideways, in x on one that reads down.
            const int l = lineIndexOf(i);
            const bool vertical = l >= 0 && m_lines[l].vertical;
            const double overlap =
                vertical ? std::min(running->right(), box.right()) - std::max(running->left(), box.left())
                         : std::min(running->bottom(), box.bottom()) - std::max(running->top(), box.top());
            const double thinner = vertical ? std::min(running->width(), box.width())
                                            : std::min(running->height(), box.height());
            // With heights 10 and 12 an overlap of 8 exceeds 5 and joins; the next line down
            // overlaps little or not at all and starts a new rectangle.
            if (overlap > 0.5 * thinner) {
                running = running->united(box);
                continue;
            }
            out.append(toLocal(*running, size));
        }
        running = box;
    }
    if (running)
        out.append(toLocal(*running, size));
    return out;
}

bool PdfTextLayout::nearText(QPointF p, QSizeF size, double margin) const
{
    for (const PdfTextLine &line : m_lines) {
        const QRectF r = toLocal(line.rect, size);
        if (p.x() >= r.left() - margin && p.x() < r.right() + margin && p.y() >= r.top() - margin &&
            p.y() < r.bottom() + margin)
            return true;
    }
    return false;
}
