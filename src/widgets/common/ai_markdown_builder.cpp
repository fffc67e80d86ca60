/*
 * Turns parsed markdown nodes into a tree of boxes. A sheet, filled by make or notes, fixes the
 * looks; blocks gathers neighbouring inline nodes into one paragraph and hands other nodes to
 * block, which comes back to blocks for quotes, list items and stray containers. Paragraph text
 * goes through text, where InlineWriter fills a QTextDocument and notes formulas, unparsed TeX and
 * highlights beside it by character position. Those positions must follow each later edit of the
 * document, which is why isolateLeftToRightRuns runs last and shifts them itself.
 */
#include "widgets/common/ai_markdown_builder.h"

#include "services/math_renderer.h"
#include "utils/bidi_runs.h"
#include "utils/colors.h"
#include "utils/reset_registry.h"

#include <QFontMetrics>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace MarkdownBoxes;

namespace {

constexpr qreal kBlockSpacing = 8;

// Decides in blocks whether a node joins the running paragraph or gets a box of its own. A tag
// missing from the list goes to block, whose last branch gives its content a separate column, so a
// new inline tag must be added here or it will break the line it stands in.
bool isInline(const AiMarkdownNode &node)
{
    static const QStringList inlineTags = {
        QStringLiteral("em"),  QStringLiteral("strong"), QStringLiteral("del"),   QStringLiteral("a"),
        QStringLiteral("code"), QStringLiteral("latex"), QStringLiteral("br"),    QStringLiteral("img"),
        QStringLiteral("u"),   QStringLiteral("span"),   QStringLiteral("input"),
    };
    return node.isText || inlineTags.contains(node.tag);
}

// A font whose x-height is `target` pixels: the text layout centres an inline object on half
// of it, which is how a formula's own baseline is put on the line's baseline.
QFont fontWithXHeight(int target)
{
    // The sizes depend on the application font, which a look change replaces.
    static QHash<int, QFont> cache;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Formula fonts"), [] { cache.clear(); });
    if (auto it = cache.constFind(target); it != cache.constEnd())
        return *it;
    auto xHeightAt = [](int px) {
        QFont f;
        f.setPixelSize(px);
        return QFontMetrics(f).xHeight();
    };
    // Binary search for the smallest pixel size whose x-height reaches the target; it relies on
    // the x-height not shrinking as the size grows. A target of 0 ends at size 1, and a target
    // that no size reaches ends at 4096.
    int lo = 1;
    int hi = 4096;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (xHeightAt(mid) < target)
            lo = mid + 1;
        else
            hi = mid;
    }
    // X-heights are whole pixels and can skip the target. If it is 10 and the size found gives 12
    // while the one below gives 9, the smaller is nearer and wins; on a tie the larger stays.
    if (lo > 1 && std::abs(xHeightAt(lo - 1) - target) < std::abs(xHeightAt(lo) - target))
        --lo;
    QFont font;
    font.setPixelSize(lo);
    cache.insert(target, font);
    return font;
}

QTextCharFormat charFormat(const RunStyle &style)
{
    QTextCharFormat f;
    f.setFont(style.font(), QTextCharFormat::FontPropertiesAll);
    f.setForeground(style.color.value_or(Qt::white));
    return f;
}

// Writes inline nodes into a document with the style sheet's inline roles.
class InlineWriter
{
public:
    InlineWriter(const AiMarkdownSheet &sheet, QTextCursor &cursor, FormulaObjects &objects)
        : m_sheet(sheet), m_cursor(cursor), m_objects(objects)
    {
    }

    // Walks the tree depth first, passing down the style of the surrounding text. Each nested tag
    // merges its role into a new style, so emphasis inside bold is both, and the text after the
    // closing tag is unaffected.
    void write(const AiMarkdownNode &node, const RunStyle &style)
    {
        if (node.isText) {
            run(node.text, style);
            return;
        }
        const QString &tag = node.tag;
        if (tag == u"latex") {
            formula(node.text, style);
        } else if (tag == u"br") {
            run(QString(QChar::LineSeparator), style);
        } else if (tag == u"img") {
            // Pictures are never fetched: their description stands in the text.
            run(node.attributes.value(QStringLiteral("alt")), style);
        } else if (tag == u"input") {
            // Task checkboxes take the bullet's place.
        } else {
            children(node, style.merge(roleOf(tag, style)));
        }
    }

    void children(const AiMarkdownNode &node, const RunStyle &style)
    {
        for (const AiMarkdownNode &child : node.children)
            write(child, style);
    }

private:
    // Inline roles change only what they are about, so bold inside a heading keeps its size.
    RunStyle roleOf(const QString &tag, const RunStyle &around) const
    {
        RunStyle s;
        if (tag == u"em") {
            s.italic = true;
        } else if (tag == u"strong") {
            s = m_sheet.strongRole;
        } else if (tag == u"del") {
            s.strikeOut = true;
        } else if (tag == u"u") {
            s.underline = true;
        } else if (tag == u"a") {
            s.color = m_sheet.accent;
            s.underline = true;
        } else if (tag == u"code") {
            s.family = QStringLiteral("monospace");
            // With no fixed size, code follows the text it stands in: 0.92 of 14 is 12.88, and in
            // a heading of 18.9 it is 17.39, which the font rounds to 13 and 17.
            s.size = m_sheet.inlineCodeSize.value_or(0.92 * around.size.value_or(m_sheet.size));
            s.color = m_sheet.inlineCodeColor;
            s.background = m_sheet.inlineCodeBackground;
        }
        return s;
    }

    void run(const QString &text, const RunStyle &style)
    {
        if (text.isEmpty())
            return;
        QString t = text;
        // insertText would start a new block at a newline. One character replaces one, so the
        // length noted below still fits.
        t.replace(u'\n', QChar::LineSeparator);
        const int position = m_cursor.position();
        m_cursor.insertText(t, charFormat(style));
        if (style.background) {
            const QFontMetricsF metrics(style.font());
            m_objects.highlights.push_back(
                {position, int(t.size()), *style.background, metrics.ascent(), metrics.descent()});
        }
    }

    void formula(const QString &tex, const RunStyle &around)
    {
        // In AI text the surrounding text's size and colour win over the math style's; a
        // note's formulas keep their own.
        RunStyle style = m_sheet.mathOwnsItsLook ? around.merge(m_sheet.math()) : m_sheet.math().merge(around);
        // Reset after the merge, because the surrounding text may be a bold heading with its own
        // line height.
        style.weight = 400;
        style.height = 1.0;
        const qreal size = style.size.value_or(14);
        const QColor color = style.color.value_or(Qt::white);
        auto rendered = MathRenderer::instance().render(tex, false, size, color);
        const int position = m_cursor.position();
        if (!rendered->ok) {
            // A note's TeX that does not parse shows as typed, dollars and all, in the
            // paragraph's own style.
            const QString shown = m_sheet.mathOwnsItsLook ? u'$' + tex + u'$' : tex;
            // The run covers the text as shown, so in a note the two dollars count: the TeX "x^"
            // gives a length of 4, though the stored source has 2 characters.
            m_objects.sources.push_back({position, int(shown.size()), tex});
            run(shown, m_sheet.mathOwnsItsLook ? around : style);
            return;
        }
        // The formula stands in the text as one object character, which leads to its entry through
        // the index property. The index is the list's size before the entry is appended, so the
        // property must be set first.
        QTextCharFormat f;
        f.setObjectType(FormulaObjects::kObjectType);
        f.setProperty(FormulaObjects::kIndexProperty, int(m_objects.formulas.size()));
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        // Middle alignment in Qt puts half the object's height plus a quarter of the font's
        // x-height above the baseline. Solving that for the formula's own ascent gives twice the
        // difference of ascent and depth: with 12 above and 4 below the result is 16, and 16 / 2 +
        // 16 / 4 is 12 again. A formula with more depth than ascent would need a negative x-height
        // and gets 0.
        const int xHeight = qMax(0, qRound(2 * (rendered->ascent - rendered->depth())));
        f.setFont(fontWithXHeight(xHeight), QTextCharFormat::FontPropertiesAll);
        m_objects.formulas.push_back({rendered, tex, position});
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
    }

    const AiMarkdownSheet &m_sheet;
    QTextCursor &m_cursor;
    FormulaObjects &m_objects;
};

// Every left-to-right run of a right-to-left document's paragraphs as one isolated unit, kept
// on one line when it is a short formula (utils/bidi_runs); the formulas, source runs and
// highlights the writer placed move with the text they stand in.
void isolateLeftToRightRuns(QTextDocument &doc, FormulaObjects &objects)
{
    struct Insert
    {
        int position;
        QChar mark;
    };
    // Positions are gathered first and the edits made afterwards, since an insertion during the
    // walk would put the run offsets out of step with the text read from the block.
    QList<Insert> inserts;
    QList<int> spaces;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (const BidiRuns::Run &run : BidiRuns::leftToRightRuns(text)) {
            // U+2066 opens a left-to-right isolate and U+2069 closes it.
            inserts.append({block.position() + run.start, QChar(0x2066)});
            inserts.append({block.position() + run.end, QChar(0x2069)});
            if (run.keepTogether)
                for (int i = run.start; i < run.end; ++i)
                    if (text.at(i) == u' ')
                        spaces.append(block.position() + i);
        }
    }
    if (inserts.isEmpty())
        return;
    QTextCursor cursor(&doc);
    // Each space is replaced by one no-break space, so no position found above moves. The cursor
    // ends behind the selected space, so the format it reads is that of the space itself.
    for (const int at : spaces) {
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = cursor.charFormat();
        cursor.insertText(QString(QChar(0x00A0)), format);
    }
    // From the end, so the positions still to come stay where they were found.
    for (auto it = inserts.crbegin(); it != inserts.crend(); ++it) {
        const bool opening = it->mark == QChar(0x2066);
        // The mark takes the format of the run's own first or last character, but never a
        // formula's object.
        cursor.setPosition(opening ? it->position + 1 : it->position);
        // charFormat describes the character before the cursor, hence the step of one for an
        // opening mark; a closing mark already stands behind the run's last character.
        QTextCharFormat format = cursor.charFormat();
        format.setObjectType(QTextFormat::NoObject);
        cursor.setPosition(it->position);
        cursor.insertText(QString(it->mark), format);
        const int at = it->position;
        // An entry at or behind the mark moves by one; an entry the mark falls inside grows by
        // one. For an entry at 5 with length 3, a mark at 5 moves it to 6, a mark at 7 makes it 4
        // long, and a mark at 8 touches nothing, so a closing mark at its end stays outside.
        auto shift = [at](int &position, int *length) {
            if (position >= at)
                ++position;
            else if (length && position + *length > at)
                ++*length;
        };
        for (InlineFormula &f : objects.formulas)
            shift(f.position, nullptr);
        for (SourceRun &r : objects.sources)
            shift(r.position, &r.length);
        for (Highlight &h : objects.highlights)
            shift(h.position, &h.length);
    }
}

RunStyle sized(qreal size)
{
    RunStyle s;
    s.size = size;
    return s;
}

} // namespace

// --- styles --------------------------------------------------------------------------------

namespace {

template<typename T>
void take(std::optional<T> &into, const std::optional<T> &from)
{
    if (from)
        into = from;
}

} // namespace

// Italic, underline, strike-out and background are not carried over; they stay unset, and font
// reads the first three as off.
RunStyle RunStyle::from(const TextStyle &style)
{
    RunStyle s;
    s.family = style.fontFamily;
    s.fallbackFamily = style.fallbackFamily;
    s.size = style.fontSize;
    s.color = style.color;
    s.weight = style.fontWeight;
    s.height = style.height;
    s.letterSpacing = style.letterSpacing;
    return s;
}

// A field counts as set even when it holds false or 0, so an upper layer can switch italic off,
// but it cannot return a field to unset.
RunStyle RunStyle::merge(const RunStyle &over) const
{
    RunStyle out = *this;
    take(out.family, over.family);
    take(out.fallbackFamily, over.fallbackFamily);
    take(out.size, over.size);
    take(out.color, over.color);
    take(out.weight, over.weight);
    take(out.height, over.height);
    take(out.letterSpacing, over.letterSpacing);
    take(out.italic, over.italic);
    take(out.underline, over.underline);
    take(out.strikeOut, over.strikeOut);
    take(out.background, over.background);
    return out;
}

QFont RunStyle::font() const
{
    QFont f;
    if (family && !family->isEmpty()) {
        f.setFamilies(fallbackFamily && !fallbackFamily->isEmpty() ? QStringList{*family, *fallbackFamily} : QStringList{*family});
        if (*family == u"monospace")
            f.setStyleHint(QFont::Monospace);
    }
    // QFont takes whole pixels above zero, so 12.88 becomes 13. The line height has no place in a
    // QFont; text applies it to the block.
    f.setPixelSize(qMax(1, qRound(size.value_or(14))));
    if (weight)
        f.setWeight(QFont::Weight(qBound(1, *weight, 1000)));
    if (letterSpacing)
        f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    f.setItalic(italic.value_or(false));
    f.setUnderline(underline.value_or(false));
    f.setStrikeOut(strikeOut.value_or(false));
    return f;
}

// --- sheet ---------------------------------------------------------------------------------

AiMarkdownSheet AiMarkdownSheet::make(const TextStyle &style, const QColor &accent, Qt::LayoutDirection direction,
                                      bool center)
{
    // Sizes derive from the size of the style passed in, and colours from its colour and the
    // accent, so the sheet adapts to the place it is used in.
    AiMarkdownSheet s;
    s.size = style.fontSize.value_or(14);
    s.color = style.color.value_or(Qt::white);
    s.base = RunStyle::from(style);
    s.base.size = s.size;
    s.base.color = s.color;
    s.accent = accent;
    s.rtl = direction == Qt::RightToLeft;
    s.center = center;

    // One factor per heading level, so it needs as many entries as headings has. A text size of 14
    // gives 18.9, 17.08, 15.68, 14.7, 14 and 14.
    static const qreal factors[] = {1.35, 1.22, 1.12, 1.05, 1.0, 1.0};
    for (size_t i = 0; i < s.headings.size(); ++i) {
        RunStyle h = s.base;
        h.color = Colors::atOpacity(s.color, 1.0);
        h.weight = 700;
        h.height = 1.4;
        h.size = s.size * factors[i];
        s.headings[i] = h;
    }
    s.strongRole.weight = 700;
    s.strongRole.color = Colors::atOpacity(s.color, 1.0);
    s.codeBlockText = s.base;
    s.codeBlockText.family = QStringLiteral("monospace");
    s.codeBlockText.size = 0.92 * s.size;
    s.quoteText = s.base;
    s.quoteText.color = Colors::atOpacity(s.color, 0.85);
    s.quoteText.italic = true;
    s.tableHeadText = s.base;
    s.tableHeadText.weight = 700;
    s.tableBodyText = s.base.merge(sized(s.size * 0.95));
    s.inlineCodeColor = accent;
    s.inlineCodeBackground = Colors::atOpacity(s.color, 0.08);
    s.mathColor = s.color;
    s.inlineMathSize = s.size;
    s.displayMathSize = s.size * 1.1;
    s.codeBlockFill = Colors::atOpacity(s.color, 0.06);
    s.codeBlockBorder = Colors::atOpacity(s.color, 0.08);
    s.quoteBar = Colors::atOpacity(accent, 0.7);
    s.tableBorder = Colors::atOpacity(s.color, 0.12);
    s.rule = Colors::atOpacity(s.color, 0.12);
    // Copied from the code style, so it must come after that has been filled in.
    s.mathSource = s.codeBlockText;
    return s;
}

AiMarkdownSheet AiMarkdownSheet::notes(bool papercraft, const QString &family, Qt::LayoutDirection direction)
{
    AiMarkdownSheet s;
    const QColor brown(0xFF5D4E37);
    const QColor outline(0xFFBEB5A0);
    s.size = 14;
    s.color = papercraft ? Colors::atOpacity(brown, 0.8) : Colors::atOpacity(Qt::white, 0.7);
    s.accent = QColor(0xFF818CF8);
    s.rtl = direction == Qt::RightToLeft;
    s.base.family = family;
    s.base.size = 14;
    s.base.height = 1.6;
    s.base.color = s.color;
    s.base.weight = 400;

    const QColor headingColor = papercraft ? brown : QColor(0xFF818CF8);
    const qreal sizes[] = {20, 18, 16, 15, 14, 14};
    for (size_t i = 0; i < s.headings.size(); ++i) {
        RunStyle h;
        h.family = family;
        h.size = sizes[i];
        h.weight = i == 0 ? 700 : 600;
        h.height = 1.4;
        h.color = headingColor;
        s.headings[i] = h;
    }
    s.strongRole.weight = 700;
    s.strongRole.color = s.color;
    s.inlineCodeSize = 13;
    s.inlineCodeColor = papercraft ? QColor(0xFF8B4513) : QColor(0xFF818CF8);
    s.inlineCodeBackground = papercraft ? QColor(0xFFE8E0D4) : Colors::atOpacity(Qt::white, 0.08);
    s.codeBlockText.family = QStringLiteral("monospace");
    s.codeBlockText.size = 13;
    s.codeBlockText.color = s.inlineCodeColor;
    s.codeBlockText.height = 1.4;
    s.quoteText = s.base;
    s.tableHeadText = s.base;
    s.tableHeadText.size = 13;
    s.tableHeadText.weight = 600;
    s.tableHeadText.height = 1.4;
    s.tableBodyText = s.tableHeadText;
    s.tableBodyText.weight = 400;
    s.mathColor = papercraft ? brown : Colors::atOpacity(Qt::white, 0.85);
    s.inlineMathSize = 14;
    s.displayMathSize = 16;
    s.codeBlockFill = papercraft ? QColor(0xFFEDE8E0) : QColor(0xFF1B2838);
    // Having no alpha, it makes codeBlock set the border width to 0.
    s.codeBlockBorder = Qt::transparent;
    s.quoteBar = papercraft ? QColor(0xFFCD853F) : QColor(0xFF818CF8);
    s.tableBorder = papercraft ? Colors::atOpacity(outline, 0.5) : Colors::atOpacity(Qt::white, 0.1);
    s.rule = papercraft ? Colors::atOpacity(outline, 0.4) : Colors::atOpacity(Qt::white, 0.1);
    s.mathSource.family = QStringLiteral("monospace");
    s.mathSource.size = 14;
    s.mathSource.color = s.mathColor;
    // Makes inline formulas keep mathColor and their size of 14 even in a heading of 20, and makes
    // TeX that does not parse show between dollars.
    s.mathOwnsItsLook = true;
    s.centerDisplayMath = true;
    return s;
}

RunStyle AiMarkdownSheet::math(qreal scale) const
{
    RunStyle s;
    s.color = mathColor;
    s.size = inlineMathSize * scale;
    s.weight = 400;
    s.height = 1.0;
    return s;
}

// --- builder -------------------------------------------------------------------------------

AiMarkdownBuilder::AiMarkdownBuilder(const AiMarkdownSheet &sheet) : m_sheet(sheet) {}

Qt::Alignment AiMarkdownBuilder::textAlignment() const
{
    // Without AlignAbsolute, left means the leading edge to Qt, so a right-to-left paragraph
    // starts at the right.
    return m_sheet.center ? Qt::AlignHCenter : Qt::AlignLeft;
}

ColumnBox::Align AiMarkdownBuilder::columnAlign() const
{
    return m_sheet.center ? ColumnBox::Stretch : ColumnBox::Start;
}

Qt::LayoutDirection AiMarkdownBuilder::direction() const
{
    return m_sheet.rtl ? Qt::RightToLeft : Qt::LeftToRight;
}

// Builds the text of the whole tree, from paragraphs to list markers and code, as one document
// each. The block format is set before the writing, and the writer turns newlines into line
// separators, so that format holds for all the lines.
std::unique_ptr<TextBox> AiMarkdownBuilder::text(const QList<AiMarkdownNode> &nodes, const RunStyle &style,
                                                 Qt::Alignment alignment, Qt::LayoutDirection dir, bool wrap,
                                                 ShownItem::Kind kind)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(style.font());
    QTextOption option;
    option.setAlignment(alignment);
    option.setTextDirection(dir);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc->setDefaultTextOption(option);

    QTextCursor cursor(doc.get());
    QTextBlockFormat block;
    block.setAlignment(alignment);
    block.setLayoutDirection(dir);
    // The height is a multiple of the size: 1.6 at 14 pixels gives lines of 22.4. As a minimum it
    // still lets a line grow for a tall formula.
    if (style.height)
        block.setLineHeight(*style.height * style.size.value_or(m_sheet.size), QTextBlockFormat::MinimumHeight);
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(charFormat(style));

    auto objects = std::make_unique<FormulaObjects>();
    InlineWriter writer(m_sheet, cursor, *objects);
    for (const AiMarkdownNode &node : nodes)
        writer.write(node, style);
    if (dir == Qt::RightToLeft)
        isolateLeftToRightRuns(*doc, *objects);
    return std::make_unique<TextBox>(std::move(doc), std::move(objects), wrap, kind);
}

BoxPtr AiMarkdownBuilder::plain(const QString &content, Qt::LayoutDirection dir)
{
    return text({AiMarkdownNode::makeText(content)}, m_sheet.base, textAlignment(), dir);
}

BoxPtr AiMarkdownBuilder::markdown(const QList<AiMarkdownNode> &nodes)
{
    auto body = std::make_unique<ColumnBox>(columnAlign(), direction(), kBlockSpacing);
    blocks(nodes, *body, m_sheet.base);
    return body;
}

void AiMarkdownBuilder::blocks(const QList<AiMarkdownNode> &nodes, ColumnBox &into, const RunStyle &paragraph)
{
    // Inline nodes waiting to become one paragraph. They are flushed before each block and once
    // more at the end, which keeps the document order and saves trailing text.
    QList<AiMarkdownNode> run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        into.add(text(run, paragraph, textAlignment(), direction()));
        run.clear();
    };
    for (const AiMarkdownNode &node : nodes) {
        if (isInline(node)) {
            // Blank text is skipped only where it would start a paragraph, such as a newline
            // between two blocks. Inside a run it stays, because it separates words, as between
            // bold and italic text.
            if (!(node.isText && run.isEmpty() && AiMarkdown::jsTrim(node.text).isEmpty()))
                run.append(node);
            continue;
        }
        flush();
        if (BoxPtr b = block(node, paragraph))
            into.add(std::move(b));
    }
    flush();
}

BoxPtr AiMarkdownBuilder::block(const AiMarkdownNode &node, const RunStyle &paragraph)
{
    const QString &tag = node.tag;
    if (tag == u"p") {
        ContainerBox::Look look;
        look.padding = QMarginsF(0, 0, 0, 2);
        return std::make_unique<ContainerBox>(text(node.children, paragraph, textAlignment(), direction()), look);
    }
    // The range of the second character keeps hr out, which has the same length and first letter.
    // For "h3" the level is '3' - '0' = 3.
    if (tag.size() == 2 && tag[0] == u'h' && tag[1] >= u'1' && tag[1] <= u'6') {
        const int level = tag[1].unicode() - '0';
        ContainerBox::Look look;
        if (level <= 2)
            look.padding = QMarginsF(0, 6, 0, 2);
        else if (level <= 4)
            look.padding = QMarginsF(0, 4, 0, 2);
        return std::make_unique<ContainerBox>(
            text(node.children, m_sheet.heading(level), textAlignment(), direction()), look);
    }
    if (tag == u"blockquote")
        return quote(node);
    if (tag == u"ul" || tag == u"ol")
        return list(node, paragraph);
    if (tag == u"pre")
        return codeBlock(node);
    if (tag == u"table")
        return table(node);
    if (tag == u"hr")
        return std::make_unique<RuleBox>(m_sheet.rule);
    // Anything else that holds blocks (a stray container) shows its content.
    auto column = std::make_unique<ColumnBox>(columnAlign(), direction(), kBlockSpacing);
    blocks(node.children, *column, paragraph);
    // A null box tells blocks to add nothing, so an empty container leaves no gap.
    return column->isEmpty() ? nullptr : std::move(column);
}

BoxPtr AiMarkdownBuilder::quote(const AiMarkdownNode &node)
{
    auto column = std::make_unique<ColumnBox>(columnAlign(), direction(), kBlockSpacing);
    blocks(node.children, *column, m_sheet.quote());
    ContainerBox::Look look;
    look.bar = m_sheet.quoteBar;
    look.barWidth = 3;
    look.barOnRight = m_sheet.rtl;
    look.padding = m_sheet.rtl ? QMarginsF(0, 2, 10, 2) : QMarginsF(10, 2, 0, 2);
    return std::make_unique<ContainerBox>(std::move(column), look);
}

BoxPtr AiMarkdownBuilder::list(const AiMarkdownNode &node, const RunStyle &paragraph)
{
    const bool ordered = node.tag == u"ol";
    auto box = std::make_unique<ListBox>(1.5 * m_sheet.size, 4, kBlockSpacing, direction(), m_sheet.center);
    int index = 0;
    for (const AiMarkdownNode &item : node.children) {
        if (item.isText || item.tag != u"li")
            continue;
        ++index;
        // Markers are laid out left to right in a right-to-left sheet too, so that the dot of "1."
        // stays after the digit.
        BoxPtr bullet;
        // A leading checkbox replaces the bullet or the number, though the item still counts: a
        // plain item after one task in an ordered list is 2. Only the presence of the checked
        // attribute matters, not its value. The writer skips the input node, so the box appears
        // once.
        if (!item.children.isEmpty() && item.children.first().tag == u"input") {
            bullet = std::make_unique<CheckboxBox>(m_sheet.size, m_sheet.accent,
                                                   item.children.first().attributes.contains(QStringLiteral("checked")));
        } else if (ordered) {
            // Numbered by position; the list's own start number is not used.
            bullet = text({AiMarkdownNode::makeText(QString::number(index) + u'.')}, m_sheet.base,
                          Qt::AlignRight | Qt::AlignAbsolute, Qt::LeftToRight);
        } else {
            bullet = text({AiMarkdownNode::makeText(QStringLiteral("\u2022"))}, m_sheet.base, Qt::AlignHCenter,
                          Qt::LeftToRight);
        }
        auto content = std::make_unique<ColumnBox>(columnAlign(), direction(), kBlockSpacing);
        blocks(item.children, *content, paragraph);
        if (content->isEmpty())
            content->add(text({}, paragraph, textAlignment(), direction()));
        box->add({std::move(bullet), std::move(content)});
    }
    return box;
}

BoxPtr AiMarkdownBuilder::codeBlock(const AiMarkdownNode &node)
{
    QString code = node.textContent();
    // One final newline would show as a blank last line; further ones are kept.
    if (code.endsWith(u'\n'))
        code.chop(1);
    // Not wrapped, so long lines keep their shape and the scroll box takes the excess. Left is
    // absolute because code reads left to right whatever the sheet's direction.
    auto codeText = text({AiMarkdownNode::makeText(code)}, m_sheet.code(), Qt::AlignLeft | Qt::AlignAbsolute,
                         Qt::LeftToRight, false, ShownItem::Code);
    ContainerBox::Look inner;
    inner.padding = QMarginsF(10, 10, 10, 10);
    auto scroll = std::make_unique<ScrollBox>(std::make_unique<ContainerBox>(std::move(codeText), inner), false,
                                              ScrollBox::Left, Colors::atOpacity(m_sheet.color, 0.3));
    ContainerBox::Look look;
    look.padding = QMarginsF(10, 10, 10, 10);
    look.fill = m_sheet.codeBlockFill;
    look.border = m_sheet.codeBlockBorder;
    look.borderWidth = m_sheet.codeBlockBorder.alpha() > 0 ? 1 : 0;
    look.radius = 10;
    look.fullWidth = true;
    look.looseChild = true;
    look.childAtEnd = m_sheet.rtl;
    return std::make_unique<ContainerBox>(std::move(scroll), look);
}

BoxPtr AiMarkdownBuilder::table(const AiMarkdownNode &node)
{
    struct Row
    {
        const AiMarkdownNode *tr;
        bool head;
    };
    QList<Row> rows;
    for (const AiMarkdownNode &part : node.children) {
        const bool head = part.tag == u"thead";
        for (const AiMarkdownNode &tr : part.children) {
            if (tr.tag == u"tr")
                rows.append({&tr, head});
        }
    }
    int columns = 0;
    for (const Row &r : rows)
        columns = qMax(columns, int(r.tr->children.size()));
    auto box = std::make_unique<TableBox>(columns, m_sheet.tableBorder,
                                          QMarginsF(8, 4, 8, 4), direction());
    for (const Row &r : rows) {
        std::vector<BoxPtr> cells;
        for (const AiMarkdownNode &cell : r.tr->children) {
            const QString align = cell.attributes.value(QStringLiteral("align"));
            // A column without a given alignment follows the text direction. A stated left or
            // right is absolute and stays on that side in a right-to-left table.
            Qt::Alignment a = Qt::AlignLeft;
            if (align == u"center")
                a = Qt::AlignHCenter;
            else if (align == u"right")
                a = Qt::AlignRight | Qt::AlignAbsolute;
            else if (align == u"left")
                a = Qt::AlignLeft | Qt::AlignAbsolute;
            cells.push_back(text(cell.children, r.head ? m_sheet.tableHead() : m_sheet.tableBody(), a, direction(),
                                 true, ShownItem::Text));
        }
        box->addRow(std::move(cells));
    }
    return box;
}

BoxPtr AiMarkdownBuilder::displayMath(const QString &tex)
{
    // Decoded before anything else, so that the renderer, the formula box and the fallback text
    // all get the same TeX, with plain characters in place of entities.
    const QString decoded = AiMarkdown::decodeEntities(tex);
    auto rendered = MathRenderer::instance().render(decoded, true, m_sheet.displayMathSize, m_sheet.mathColor);
    BoxPtr content;
    if (rendered->ok) {
        content = std::make_unique<FormulaBox>(rendered, decoded);
    } else {
        // TeX that does not render is shown as source, unwrapped and left to right, in the scroll
        // box that a formula would use.
        content = text({AiMarkdownNode::makeText(decoded)}, m_sheet.mathSource, Qt::AlignLeft | Qt::AlignAbsolute,
                       Qt::LeftToRight, false, ShownItem::MathSource);
    }
    auto scroll = std::make_unique<ScrollBox>(std::move(content), true,
                                              m_sheet.center || m_sheet.centerDisplayMath ? ScrollBox::Center : ScrollBox::Left,
                                              Colors::atOpacity(m_sheet.color, 0.3));
    ContainerBox::Look look;
    look.padding = QMarginsF(0, 6, 0, 6);
    look.fullWidth = true;
    return std::make_unique<ContainerBox>(std::move(scroll), look);
}
