/*
 * Turns markdown into a tree of nodes in three passes that depend on their order. Inline formulas
 * are first swapped for numbered placeholders, so that md4c cannot read emphasis or escapes into
 * the TeX. md4c then walks the text and calls the static functions of TreeBuilder, which keeps the
 * open elements on a stack and hangs each on its parent when it closes. Last, the finished tree is
 * walked and placeholders become text, "latex" nodes or their source again, looked up by index in
 * the lists the first pass filled.
 */
#include "utils/ai_markdown_parser.h"

#include "utils/ai_markdown.h"
#include "utils/ecma_regex.h"

#include <QTextDocumentFragment>

#include <md4c.h>

namespace {

// Inline formulas are cut out before md4c sees the text and stand there as placeholders
// (U+E002, index, U+E003) that md4c takes for ordinary letters.
const QChar kMathOpen(0xE002);
const QChar kMathClose(0xE003);

// These are the characters a backslash can escape in markdown. Before anything else, as in "\d",
// the backslash is an ordinary character.
bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60)
           || (u >= 0x7B && u <= 0x7E);
}

qsizetype backtickRun(const QString &s, qsizetype i)
{
    qsizetype j = i;
    while (j < s.size() && s[j] == u'`')
        ++j;
    return j - i;
}

// The two lists grow together, so one index, the number in the placeholder, serves both.
struct MathCut
{
    QString text;
    QStringList sources; // the whole "$...$"
    QStringList tex;     // group 1
};

// Finds the inline formulas where the markdown parser would try them: left to right, not
// inside code spans and not on an escaped dollar.
// A formula opens on a dollar not followed by white space and closes on a non-space and a
// dollar not followed by a digit, so two prices on one line stay text.
MathCut cutInlineMath(const QString &s)
{
    // In "$5 and $6" the character before the second dollar is a space, so nothing matches. "$x$"
    // matches with "x" as group 1, but "$x$2" does not, because of the digit after it.
    static const QRegularExpression math =
        EcmaRegex::compile(u"\\$(?!\\s)([^\\$\\n]*[^\\s\\$])\\$(?!\\d)", u"m");
    MathCut cut;
    if (!s.contains(u'$')) {
        cut.text = s;
        return cut;
    }
    cut.text.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        // Both characters are copied in one step, so an escaped dollar or backtick never reaches
        // the branches below. The backslash stays in the text because md4c still has to resolve
        // the escape.
        if (c == u'\\' && i + 1 < s.size() && isAsciiPunctuation(s[i + 1])) {
            cut.text += QStringView(s).mid(i, 2);
            i += 2;
        } else if (c == u'`') {
            const qsizetype run = backtickRun(s, i);
            qsizetype j = i + run;
            qsizetype close = -1;
            // A code span ends only at a run of the same length as the one that opened it. In
            // "``a`b``" the single backtick is stepped over as a whole run and the last two close
            // the span.
            while (j < s.size()) {
                if (s[j] == u'`') {
                    const qsizetype r = backtickRun(s, j);
                    if (r == run) {
                        close = j + r;
                        break;
                    }
                    j += r;
                } else {
                    ++j;
                }
            }
            // Without a closing run the backticks are literal: only they are copied, and the scan
            // goes on right behind them, so a later formula is still found.
            const qsizetype end = close < 0 ? i + run : close;
            cut.text += QStringView(s).mid(i, end - i);
            i = end;
        } else if (c == u'$') {
            // The match has to begin at this very dollar. A plain search could find a formula
            // further on and skip the text, escapes and code spans in between.
            QRegularExpressionMatch m =
                math.match(s, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                // The number is the list size before the append: in "$a$ or $b$" the placeholders
                // carry 0 and 1.
                cut.text += kMathOpen + QString::number(cut.sources.size()) + kMathClose;
                cut.sources.append(m.captured(0));
                cut.tex.append(m.captured(1));
                i = m.capturedEnd();
            } else {
                cut.text += c;
                ++i;
            }
        } else {
            cut.text += c;
            ++i;
        }
    }
    return cut;
}

QString decodeEntity(const QString &entity)
{
    QString decoded = AiMarkdown::decodeEntities(entity);
    // A changed result is final, and so is a numeric reference. Only a name the first decoder left
    // alone goes on to Qt's larger HTML table.
    if (decoded != entity || entity.startsWith(QStringLiteral("&#")))
        return decoded;
    // md4c passes only "&name;" here, so the HTML reader sees nothing but one reference.
    QString named = QTextDocumentFragment::fromHtml(entity).toPlainText();
    return named.isEmpty() ? entity : named;
}

QString attributeText(const MD_ATTRIBUTE &a)
{
    if (a.text == nullptr || a.size == 0)
        return QString();
    QString out;
    // Offsets count UTF-8 bytes, and the last one equals the size, which ends the loop and keeps k
    // + 1 readable. For "a&amp;b" they are 0, 1, 6, 7: a normal piece, an entity and a normal
    // piece.
    for (int k = 0; a.substr_offsets[k] < a.size; ++k) {
        const MD_OFFSET from = a.substr_offsets[k];
        const MD_OFFSET to = a.substr_offsets[k + 1];
        const QString piece = QString::fromUtf8(a.text + from, qsizetype(to - from));
        switch (a.substr_types[k]) {
        case MD_TEXT_ENTITY: out += decodeEntity(piece); break;
        case MD_TEXT_NULLCHAR: out += QChar(QChar::ReplacementCharacter); break;
        default: out += piece; break;
        }
    }
    return out;
}

// md4c takes plain C function pointers, so the callbacks are static and get the builder back
// through the user data pointer. They return 0 because any other value would stop the parse.
class TreeBuilder
{
public:
    explicit TreeBuilder(bool softBreakAsSpace)
        : m_softBreakAsSpace(softBreakAsSpace)
    {
    }

    QList<AiMarkdownNode> roots;

    static int enterBlock(MD_BLOCKTYPE type, void *detail, void *self)
    {
        static_cast<TreeBuilder *>(self)->enterBlock(type, detail);
        return 0;
    }
    static int leaveBlock(MD_BLOCKTYPE type, void *, void *self)
    {
        // The closes must mirror enterBlock: the document opens no element, while a code block
        // opens "pre" and "code" and so needs two closes, the inner one first.
        if (type != MD_BLOCK_DOC)
            static_cast<TreeBuilder *>(self)->close();
        if (type == MD_BLOCK_CODE)
            static_cast<TreeBuilder *>(self)->close();
        return 0;
    }
    static int enterSpan(MD_SPANTYPE type, void *detail, void *self)
    {
        static_cast<TreeBuilder *>(self)->enterSpan(type, detail);
        return 0;
    }
    static int leaveSpan(MD_SPANTYPE type, void *, void *self)
    {
        auto *b = static_cast<TreeBuilder *>(self);
        // md4c reports an image's description as nested spans and text. They are collected as
        // children first, then flattened into "alt", so "![a *b*](u)" gets the alt text "a b" and
        // no children.
        if (type == MD_SPAN_IMG) {
            AiMarkdownNode &img = b->top();
            img.attributes.insert(QStringLiteral("alt"), img.textContent());
            img.children.clear();
        }
        b->close();
        return 0;
    }
    static int onText(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self)
    {
        static_cast<TreeBuilder *>(self)->text(type, QString::fromUtf8(text, qsizetype(size)));
        return 0;
    }

private:
    // Open elements, outermost first. They are held by value, so a reference from top() is good
    // only until the next open() or close().
    QList<AiMarkdownNode> m_stack;
    bool m_softBreakAsSpace;

    AiMarkdownNode &top() { return m_stack.last(); }

    void open(const QString &tag) { m_stack.append(AiMarkdownNode::makeElement(tag)); }

    void close()
    {
        if (m_stack.isEmpty())
            return;
        // The node has to leave the stack before append() runs, since append() takes the top of
        // the stack as the parent.
        AiMarkdownNode node = m_stack.takeLast();
        append(std::move(node));
    }

    void append(AiMarkdownNode node)
    {
        QList<AiMarkdownNode> &siblings = m_stack.isEmpty() ? roots : top().children;
        // md4c delivers one sentence in several pieces, for example "a ", "&amp;" and " b".
        // Joining neighbours leaves a single text node, "a & b".
        if (node.isText && !siblings.isEmpty() && siblings.last().isText)
            siblings.last().text += node.text;
        else
            siblings.append(std::move(node));
    }

    void enterBlock(MD_BLOCKTYPE type, void *detail)
    {
        switch (type) {
        case MD_BLOCK_DOC: break;
        case MD_BLOCK_QUOTE: open(QStringLiteral("blockquote")); break;
        case MD_BLOCK_UL: open(QStringLiteral("ul")); break;
        case MD_BLOCK_OL:
            open(QStringLiteral("ol"));
            top().attributes.insert(QStringLiteral("start"),
                                    QString::number(static_cast<MD_BLOCK_OL_DETAIL *>(detail)->start));
            break;
        case MD_BLOCK_LI: {
            open(QStringLiteral("li"));
            auto *li = static_cast<MD_BLOCK_LI_DETAIL *>(detail);
            // md4c strips the "[x]" mark from the item's text and reports it only here. The box
            // goes straight in as the first child, as no leave call will come to close it.
            if (li->is_task) {
                AiMarkdownNode box = AiMarkdownNode::makeElement(QStringLiteral("input"));
                box.attributes.insert(QStringLiteral("type"), QStringLiteral("checkbox"));
                if (li->task_mark == 'x' || li->task_mark == 'X')
                    box.attributes.insert(QStringLiteral("checked"), QStringLiteral("true"));
                top().children.append(box);
            }
            break;
        }
        case MD_BLOCK_HR: open(QStringLiteral("hr")); break;
        case MD_BLOCK_H:
            open(QStringLiteral("h") + QString::number(static_cast<MD_BLOCK_H_DETAIL *>(detail)->level));
            break;
        case MD_BLOCK_CODE: {
            open(QStringLiteral("pre"));
            open(QStringLiteral("code"));
            const QString lang = attributeText(static_cast<MD_BLOCK_CODE_DETAIL *>(detail)->lang);
            if (!lang.isEmpty())
                top().attributes.insert(QStringLiteral("lang"), lang);
            break;
        }
        case MD_BLOCK_HTML: open(QStringLiteral("p")); break;
        case MD_BLOCK_P: open(QStringLiteral("p")); break;
        case MD_BLOCK_TABLE: open(QStringLiteral("table")); break;
        case MD_BLOCK_THEAD: open(QStringLiteral("thead")); break;
        case MD_BLOCK_TBODY: open(QStringLiteral("tbody")); break;
        case MD_BLOCK_TR: open(QStringLiteral("tr")); break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD: {
            open(type == MD_BLOCK_TH ? QStringLiteral("th") : QStringLiteral("td"));
            // Indexed by md4c's MD_ALIGN values, so the order must stay default, left, center,
            // right. A column without alignment gets no attribute at all.
            static const char *const aligns[] = {"", "left", "center", "right"};
            const auto align = static_cast<MD_BLOCK_TD_DETAIL *>(detail)->align;
            if (align != MD_ALIGN_DEFAULT)
                top().attributes.insert(QStringLiteral("align"), QString::fromLatin1(aligns[align]));
            break;
        }
        }
    }

    void enterSpan(MD_SPANTYPE type, void *detail)
    {
        switch (type) {
        case MD_SPAN_EM: open(QStringLiteral("em")); break;
        case MD_SPAN_STRONG: open(QStringLiteral("strong")); break;
        case MD_SPAN_A: {
            open(QStringLiteral("a"));
            auto *a = static_cast<MD_SPAN_A_DETAIL *>(detail);
            top().attributes.insert(QStringLiteral("href"), attributeText(a->href));
            const QString title = attributeText(a->title);
            if (!title.isEmpty())
                top().attributes.insert(QStringLiteral("title"), title);
            break;
        }
        case MD_SPAN_IMG: {
            open(QStringLiteral("img"));
            auto *img = static_cast<MD_SPAN_IMG_DETAIL *>(detail);
            top().attributes.insert(QStringLiteral("src"), attributeText(img->src));
            break;
        }
        case MD_SPAN_CODE: open(QStringLiteral("code")); break;
        case MD_SPAN_DEL: open(QStringLiteral("del")); break;
        case MD_SPAN_U: open(QStringLiteral("u")); break;
        default: open(QStringLiteral("span")); break;
        }
    }

    void text(MD_TEXTTYPE type, const QString &t)
    {
        switch (type) {
        case MD_TEXT_BR: append(AiMarkdownNode::makeElement(QStringLiteral("br"))); break;
        case MD_TEXT_SOFTBR: append(AiMarkdownNode::makeText(m_softBreakAsSpace ? QStringLiteral(" ") : QStringLiteral("\n"))); break;
        case MD_TEXT_NULLCHAR: append(AiMarkdownNode::makeText(QString(QChar(QChar::ReplacementCharacter)))); break;
        case MD_TEXT_ENTITY: append(AiMarkdownNode::makeText(decodeEntity(t))); break;
        default: append(AiMarkdownNode::makeText(t)); break;
        }
    }
};

// A formula's placeholder, holding the formula's index.
const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression placeholder =
        EcmaRegex::compile(QString(kMathOpen) + QStringLiteral("(\\d+)") + kMathClose);
    return placeholder;
}

QString restoreSources(QString text, const MathCut &cut)
{
    if (!text.contains(kMathOpen))
        return text;
    // The text may hold these private-use characters on its own account, so an index beyond the
    // list leaves the match as it was.
    return EcmaRegex::replaceAll(text, placeholderPattern(), [&cut](const QRegularExpressionMatch &m) {
        const qsizetype i = m.captured(1).toLongLong();
        return i < cut.sources.size() ? cut.sources[i] : m.captured(0);
    });
}

// Turns placeholders back: into formulas in running text, into their source in code and links.
void expandMath(QList<AiMarkdownNode> &nodes, const MathCut &cut, bool verbatim, bool unicode)
{
    QList<AiMarkdownNode> out;
    out.reserve(nodes.size());
    for (AiMarkdownNode &node : nodes) {
        if (!node.isText) {
            for (auto it = node.attributes.begin(); it != node.attributes.end(); ++it)
                it.value() = restoreSources(it.value(), cut);
            expandMath(node.children, cut, verbatim || node.tag == u"code" || node.tag == u"pre", unicode);
            out.append(std::move(node));
            continue;
        }
        // The cutter knows only backticks, so a formula in an indented or tilde-fenced code block
        // was cut too. Here it gets its dollars back and shows as typed.
        if (verbatim || !node.text.contains(kMathOpen)) {
            node.text = restoreSources(node.text, cut);
            out.append(std::move(node));
            continue;
        }
        qsizetype last = 0;
        auto appendText = [&out](const QString &t) {
            if (t.isEmpty())
                return;
            // A formula shown as Unicode melts into the text around it, so "a $x$ b" ends as one
            // node. A "latex" node in between gives three.
            if (!out.isEmpty() && out.last().isText)
                out.last().text += t;
            else
                out.append(AiMarkdownNode::makeText(t));
        };
        for (const QRegularExpressionMatch &m : EcmaRegex::matchAll(node.text, placeholderPattern())) {
            const qsizetype i = m.captured(1).toLongLong();
            // "last" does not move here, so the unknown placeholder is copied along with the next
            // stretch of text.
            if (i >= cut.tex.size())
                continue;
            appendText(node.text.mid(last, m.capturedStart() - last));
            // The formula never passed through md4c, so its entities are still encoded at this
            // point.
            const QString tex = AiMarkdown::decodeEntities(cut.tex[i]);
            if (std::optional<QString> shown = unicode ? texToUnicode(tex) : std::nullopt) {
                appendText(*shown);
            } else {
                AiMarkdownNode latex = AiMarkdownNode::makeElement(QStringLiteral("latex"));
                latex.text = tex;
                out.append(std::move(latex));
            }
            last = m.capturedEnd();
        }
        appendText(node.text.mid(last));
    }
    // One text node can become several, so the list is rebuilt and replaced as a whole instead of
    // being edited during the loop.
    nodes = std::move(out);
}

} // namespace

AiMarkdownNode AiMarkdownNode::makeText(const QString &text)
{
    AiMarkdownNode n;
    n.isText = true;
    n.text = text;
    return n;
}

AiMarkdownNode AiMarkdownNode::makeElement(const QString &tag)
{
    AiMarkdownNode n;
    n.tag = tag;
    return n;
}

QString AiMarkdownNode::textContent() const
{
    // A "latex" node keeps its TeX in the text field and has no children, so it must answer here
    // or it would count as empty.
    if (isText || tag == u"latex")
        return text;
    QString out;
    for (const AiMarkdownNode &child : children)
        out += child.textContent();
    return out;
}

namespace AiMarkdownParser {

QList<AiMarkdownNode> parse(const QString &markdown, const Options &options)
{
    const MathCut cut = cutInlineMath(AiMarkdown::wellFormed(markdown));
    // Must stay alive until md_parse returns, as the callbacks get pointers into it. They copy
    // what they keep, so the tree does not depend on it.
    const QByteArray utf8 = cut.text.toUtf8();

    // Zero-initialised, so the callbacks not set below stay null, which md4c accepts for its
    // optional ones.
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_DIALECT_GITHUB | MD_FLAG_NOHTML;
    parser.enter_block = &TreeBuilder::enterBlock;
    parser.leave_block = &TreeBuilder::leaveBlock;
    parser.enter_span = &TreeBuilder::enterSpan;
    parser.leave_span = &TreeBuilder::leaveSpan;
    parser.text = &TreeBuilder::onText;

    TreeBuilder builder(options.softBreakAsSpace);
    // The callbacks never ask to stop, so a non-zero result comes from md4c itself. The half-built
    // tree goes away with the builder.
    if (md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &builder) != 0)
        throw AiMarkdownParseError("markdown parser failed");
    expandMath(builder.roots, cut, false, options.unicodeMath);
    return builder.roots;
}

} // namespace AiMarkdownParser
