/*
 * Runs a table of inputs through the Markdown helpers and compares the text each gives. A row
 * names an operation; run calls the function for it and flattens the answer to one string, so
 * blocks, a missing value and a direction are all compared the same way. Two further tests call
 * the parser itself and look at its nodes.
 */
#include "utils/ai_markdown.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::literals;

// An operation fixes both the function and its mode or fallback, so a row needs no further
// settings. A new one needs a branch in run as well.
enum class Op { normalizeConservative, normalizeFull, split, tex, entities, plainConservative, plainFull, direction, directionRtlFallback };

// What each operation gives, written as one text: splitBlocks as "T<text>" and "M<tex>"
// joined by "|", texToUnicode's nothing as "∅", directions as "ltr" and "rtl".
struct TextCase
{
    Op op;
    // Both views point at string literals, which live as long as the program, so a case can be
    // copied freely. A view built from a plain literal ends at its first zero character, so such
    // an input cannot contain one.
    std::u16string_view input;
    std::u16string_view expected;
};

QString q(std::u16string_view s)
{
    return QStringView(s).toString();
}

// GoogleTest finds this by the argument's type, so it must stay in the namespace of TextCase. It
// prints the operation as its position in the enum: 0 is normalizeConservative and 2 is split.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << "op " << int(c.op) << " on \"" << q(c.input).toStdString() << '"';
}

QString run(Op op, const QString &in)
{
    switch (op) {
    // Conservative markup escapes markers that would otherwise format the text: "2 * 3" becomes "2
    // \* 3" and "- item" becomes "\- item". Paired bold, formulas and code keep theirs, as
    // "**bold** and $a_1*b$" shows. A line of dashes right under text would make it a heading, so
    // a blank line is put between them.
    case Op::normalizeConservative: return AiMarkdown::normalize(in, AiMarkup::conservative);
    // Full markup leaves lists and images as Markdown, so an ordered HTML list gives "1. one" here
    // where the conservative mode gives "1\. one".
    case Op::normalizeFull: return AiMarkdown::normalize(in, AiMarkup::full);
    case Op::split: {
        // Empty input has no blocks and joins to an empty text; an empty text block would show as
        // a lone "T". In "$$ a $$$$b$$" the two formulas touch, so no text block stands between
        // them, and the blanks inside the first are trimmed: "Ma|Mb".
        QStringList parts;
        for (const AiMarkdownBlock &b : AiMarkdown::splitBlocks(in))
            parts << (b.isMath ? u'M' : u'T') + b.text;
        return parts.join(u'|');
    }
    // A formula is converted whole or not at all: "x^2 + y_{10}" has a character for each raised
    // or lowered digit, while a fraction or a root gives no value. The marker keeps that apart
    // from an empty text.
    case Op::tex: return texToUnicode(in).value_or(QStringLiteral("∅"));
    // Entities are decoded once, so "&amp;lt;" gives "&lt;" and not "<". Unknown names, the code 0
    // and codes above 0x10FFFF stay as written; 1234567 is above that limit, which is 1114111 in
    // decimal.
    case Op::entities: return AiMarkdown::decodeEntities(in);
    // The markup is left out on purpose of the row: these rows pin the default, under which "- a"
    // keeps its dash. A formula with no plain form falls back to its TeX without the dollar signs,
    // and the lone dollar in "$5" stays.
    case Op::plainConservative: return AiMarkdown::toPlainText(in);
    // With full markup the list dashes, heading marks and table bars go, and an image leaves its
    // description.
    case Op::plainFull: return AiMarkdown::toPlainText(in, AiMarkup::full);
    case Op::direction:
    case Op::directionRtlFallback: {
        // The fallback decides when the text has no letters to go by: "123 + 4 = ?" gives rtl only
        // because the fallback is. Otherwise the letters decide: 8 Arabic ones against 2 Latin
        // give rtl, 4 against 5 give ltr. Formulas, code, links and tags do not count, so three
        // Arabic letters win over "$abcdef$".
        const auto fallback = op == Op::direction ? Qt::LeftToRight : Qt::RightToLeft;
        return AiMarkdown::resolveDirection(in, fallback) == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                            : QStringLiteral("ltr");
    }
    }
    // Reached only by an operation with no branch above. Its empty text would match a row that
    // expects none.
    return QString();
}

// Each backslash is doubled for C++, so four of them in a row stand for two in the text. The twice
// escaped \\[x^2\\] becomes $$x^2$$ when it stands alone and $x^2$ inside a sentence. A bracket
// closed by a parenthesis is no formula and just loses the extra backslashes, while \\[2pt] has no
// closing mark and stays as it is.
const TextCase kCases[] = {
    // normalize: trailers, invisible marks, line ends
    {Op::normalizeConservative, u"", u""},
    {Op::normalizeConservative, u"Answer\n--- SUGGESTIONS ---\nAsk about x\nOr y", u"Answer"},
    {Op::normalizeConservative, u"--- SUGGESTIONS ---\nonly this", u""},
    {Op::normalizeFull, u"a\u200Bb\u200F\u202Ec\uFEFF\r\nd", u"abc\nd"},
    // normalize: office HTML and tags
    {Op::normalizeFull, u"<o:p></o:p>Hi<!-- note --><style>p{color:red}</style><![if !supportLists]>!", u"Hi!"},
    {Op::normalizeFull, u"line<br>next<BR/>last", u"line\nnext\nlast"},
    {Op::normalizeFull, u"<div>a</div>\n <div class=\"x\">b</div>", u"a\nb"},
    {Op::normalizeFull, u"<p>a</p><p>b</p>", u"a\n\nb"},
    {Op::normalizeFull, u"<table><tr><td>a</td><td>b</td></tr></table>", u"a b"},
    {Op::normalizeFull, u"<ol><li>one</li><li>two</li></ol>", u"1. one\n2. two"},
    {Op::normalizeConservative, u"<ol><li>one</li><li>two</li></ol>", u"1\\. one\n2\\. two"},
    {Op::normalizeFull, u"<ul>\n  <li>x</li>\n</ul>", u"\u2022 x"},
    {Op::normalizeFull, u"<b>x</b> and <STRONG class='k'>y</strong>, <em>z</em> <i>w</I>", u"**x** and **y**, *z* *w*"},
    {Op::normalizeConservative, u"<span style=\"a\">kept</span> <foo>unknown</foo>", u"kept <foo>unknown</foo>"},
    // normalize: math delimiters, escaped once or twice
    {Op::normalizeFull, u"\\\\[x^2\\\\]", u"$$x^2$$"},
    {Op::normalizeFull, u"so \\\\[x^2\\\\] here", u"so $x^2$ here"},
    {Op::normalizeFull, u"a\n  \\[ y \\]\nb", u"a\n\n$$y$$\n\nb"},
    {Op::normalizeFull, u"\\\\[\\\\frac{a}{b} \\\\\\\\ c\\\\]", u"$$\\frac{a}{b} \\\\ c$$"},
    {Op::normalizeFull, u"\\\\(x\\\\) and \\( y \\)", u"$x$ and $y$"},
    {Op::normalizeFull, u"a \\\\[2pt] b", u"a \\\\[2pt] b"},
    {Op::normalizeFull, u"\\\\[x\\\\)", u"\\[x\\)"},
    {Op::normalizeFull, u"$$a+b$$", u"$$a+b$$"},
    {Op::normalizeFull, u"see $$ a+b $$ here", u"see $a+b$ here"},
    // normalize: conservative markup shows markers literally
    {Op::normalizeConservative, u"2 * 3 = 6 and snake_case", u"2 \\* 3 = 6 and snake\\_case"},
    {Op::normalizeConservative, u"**bold** and $a_1*b$", u"**bold** and $a_1*b$"},
    {Op::normalizeConservative, u"- item\n  + more\n> quote\n12) twelve", u"\\- item\n\\+ more\n\\> quote\n12\\) twelve"},
    {Op::normalizeConservative, u"Title\n===", u"Title\n\\==="},
    {Op::normalizeConservative, u"![chart](u) text", u"chart text"},
    {Op::normalizeFull, u"![chart](u)", u"![chart](u)"},
    {Op::normalizeFull, u"- item", u"- item"},
    {Op::normalizeConservative, u"Title\n---\nbody", u"Title\n\n---\nbody"},
    {Op::normalizeFull, u"Title\n***", u"Title\n\n***"},
    // normalize: code is left alone, except trailing blanks and blank runs
    {Op::normalizeConservative, u"`<b>x</b>` and `a*b`", u"`<b>x</b>` and `a*b`"},
    {Op::normalizeConservative, u"```\n- a * b  \n\n\n\n<br>\n```", u"```\n- a * b\n\n<br>\n```"},
    {Op::normalizeConservative, u"```\nunclosed <b>x</b>", u"```\nunclosed <b>x</b>"},
    {Op::normalizeFull, u"keep \uE0007\uE001 as is", u"keep \uE0007\uE001 as is"},
    // splitBlocks
    {Op::split, u"a\n\n$$x^2$$\n\nb", u"Ta\n\n|Mx^2|T\n\nb"},
    {Op::split, u"$$ a $$$$b$$", u"Ma|Mb"},
    {Op::split, u"```\n$$x$$\n```", u"T```\n$$x$$\n```"},
    {Op::split, u"$$ $$", u"T$$ $$"},
    {Op::split, u"", u""},
    // texToUnicode
    {Op::tex, u"x^2 + y_{10}", u"x\u00B2 + y\u2081\u2080"},
    {Op::tex, u"\\alpha\\beta", u"\u03B1\u03B2"},
    {Op::tex, u"\\text{m/s}", u"m/s"},
    {Op::tex, u"\\mathbf{\\text{v}}", u"v"},
    {Op::tex, u"10\\%", u"10%"},
    {Op::tex, u"a \\leq b \\le c \\leftarrow d", u"a \u2264 b \u2264 c \u2190 d"},
    {Op::tex, u"\\sin x\\,\\cdot\\Omega", u"sin x \u22C5\u03A9"},
    {Op::tex, u"2^{-1}e^{i}", u"2\u207B\u00B9e\u2071"},
    {Op::tex, u"\\frac{a}{b}", u"∅"},
    {Op::tex, u"x^{ab}", u"∅"},
    {Op::tex, u"\\{1,2\\}", u"∅"},
    {Op::tex, u"\\sqrt{2}", u"∅"},
    {Op::tex, u"\\, ", u"∅"},
    // decodeEntities
    {Op::entities, u"&lt;b&gt; &#x41; &#65; &nbsp;&foo;", u"<b> A A  &foo;"},
    {Op::entities, u"&#0; &#x110000; &#1234567; &AMP;", u"&#0; &#x110000; &#1234567; &AMP;"},
    {Op::entities, u"&#x1F600;&quot;&apos;&amp;lt;", u"\U0001F600\"'&lt;"},
    // toPlainText
    {Op::plainConservative, u"", u""},
    {Op::plainFull, u"# Title\n\n**bold** and *it*", u"Title\nbold and it"},
    {Op::plainConservative, u"$x^2$ and $\\frac{a}{b}$ cost $5", u"x\u00B2 and \\frac{a}{b} cost $5"},
    {Op::plainConservative, u"a\n\n$$\\alpha$$\n\nb", u"a\n\u03B1\nb"},
    {Op::plainFull, u"| a | b |\n|---|---|\n| 1 | 2 |", u"a b \n1 2"},
    {Op::plainFull, u"![a chart](x.png) &amp; <b>x</b>", u"a chart & x"},
    {Op::plainFull, u"- a\n- b", u"a\nb"},
    {Op::plainConservative, u"- a\n- b", u"- a\n- b"},
    {Op::plainFull, u"```\nline1\nline2\n```\n\n`code` &eacute;", u"line1\nline2\ncode \u00E9"},
    {Op::plainFull, u"\xD800x", u"\uFFFDx"},
    // resolveDirection
    {Op::direction, u"", u"ltr"},
    {Op::directionRtlFallback, u"", u"rtl"},
    {Op::directionRtlFallback, u"123 + 4 = ?", u"rtl"},
    {Op::direction, u"\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627 hi", u"rtl"},
    {Op::direction, u"\u0633\u0644\u0627\u0645 hello", u"ltr"},
    {Op::direction, u"$abcdef$ \u0645\u062A\u0646", u"rtl"},
    {Op::direction, u"\u0645\u062A\u0646 https://example.com/abc", u"rtl"},
    {Op::direction, u"\u05E9\u05DC\u05D5\u05DD", u"rtl"},
    {Op::direction, u"<span class=\"abcdef\">\u0633\u0644\u0627\u0645</span> &nbsp;", u"rtl"},
    {Op::direction, u"`some code` \\(xyz\\) \u0633\u0644\u0627\u0645", u"rtl"},
};

// Holds no state; it ties the suite to its parameter type.
class AiTextCaseTest : public ::testing::TestWithParam<TextCase>
{
};

// Cases are numbered by their place in the table, so a row put in the middle shifts the test names
// of those after it.
INSTANTIATE_TEST_SUITE_P(Cases, AiTextCaseTest, ::testing::ValuesIn(kCases));

TEST_P(AiTextCaseTest, GivesTheExpectedText)
{
    const TextCase &c = GetParam();
    // Both sides are turned into UTF-8 strings, which GoogleTest prints as text when they differ.
    EXPECT_EQ(run(c.op, q(c.input)).toStdString(), q(c.expected).toStdString());
}

TEST(AiTextTest, ParsedMarkdownKeepsFormulasOutOfCodeAndEscapes)
{
    const QList<AiMarkdownNode> nodes =
        AiMarkdownParser::parse(QStringLiteral("$\\frac{a}{b}$ `$x^2$` \\$5 and $x^2$ costs $5 and $10"));
    ASSERT_EQ(nodes.size(), 1);
    const AiMarkdownNode &p = nodes[0];
    ASSERT_EQ(p.tag, QStringLiteral("p"));
    // The space between the formula and the code is a child of its own, so the code is at index 2.
    ASSERT_GE(p.children.size(), 3);
    EXPECT_EQ(p.children[0].tag, QStringLiteral("latex"));
    EXPECT_EQ(p.children[0].text, QStringLiteral("\\frac{a}{b}"));
    EXPECT_EQ(p.children[2].tag, QStringLiteral("code"));
    EXPECT_EQ(p.children[2].textContent(), QStringLiteral("$x^2$"));
    // The fraction keeps its TeX and x^2 gets a raised digit. The dollars in the code span, the
    // escaped one and the two prices open no formula.
    EXPECT_EQ(p.textContent(), QStringLiteral("\\frac{a}{b} $x^2$ $5 and x\u00B2 costs $5 and $10"));
}

TEST(AiTextTest, RawHtmlInMarkdownStaysText)
{
    // The tags must come back letter for letter as text in a single node, not as elements.
    const QList<AiMarkdownNode> nodes = AiMarkdownParser::parse(QStringLiteral("<img src=x onerror=y> <script>z</script>"));
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0].textContent(), QStringLiteral("<img src=x onerror=y> <script>z</script>"));
}

} // namespace
