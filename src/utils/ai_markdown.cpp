/*
 * Brings AI text into one markdown dialect, cuts it into text and display formulas, and reduces it
 * to plain text or a reading direction. normalize rewrites in a fixed order in which each step
 * relies on what the previous one left, splitBlocks looks for the double-dollar formulas that
 * result, and toPlainText chains the two before it walks the parser's nodes. The regular
 * expressions sit in one constant object that is built on first use and shared from then on, so
 * the operations keep no state between calls. Formulas take a side path through texToUnicode,
 * which either converts a formula completely or gives up on it.
 */
#include "utils/ai_markdown.h"

#include "utils/ecma_regex.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

using EcmaRegex::compile;

// Pieces that contain backticks and quotes, written once.
const QString kFence = QStringLiteral("```[\\s\\S]*?```");
// An unclosed fence counts as code up to the end of the text, so an answer cut off inside a code
// block is still treated as code there.
const QString kFenceOrEnd = QStringLiteral("```[\\s\\S]*?(?:```|$)");
const QString kCodeSpan = QStringLiteral("`[^`\\n]+`");
const QString kMultiLineCodeSpan = QStringLiteral("`[^`]+`");
// An attribute needs a name, an equals sign and a value, so a less-than sign followed by loose
// words is not taken for a tag. A quoted value may hold a greater-than sign. The groups do not
// capture, which keeps the group numbers of the patterns built around this piece.
const QString kAttributes = QStringLiteral(
    "(?:\\s+[\\w:-]+\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s\"'<>=`]+))*");
// Tells TeX's line break with extra space, a doubled backslash before [2pt], from a doubly escaped
// display delimiter.
const QString kLengthUnits = QStringLiteral("(?:pt|em|ex|mu|mm|cm|in|bp|pc|sp|dd|cc)");

// Names outside this list are left in the text when tags are stripped, so List<T> keeps its T.
const QString kAnyTagNames = QStringLiteral(
    "a|abbr|address|article|aside|b|big|blockquote|br|caption|center|cite|code|dd|del|details|"
    "dfn|div|dl|dt|em|figcaption|figure|font|footer|h[1-6]|header|hr|i|img|ins|kbd|li|mark|ol|p|"
    "pre|q|rp|rt|ruby|s|samp|section|small|span|strike|strong|sub|summary|sup|table|tbody|td|"
    "tfoot|th|thead|tr|tt|u|ul|wbr");

// These private-use characters enclose the index of a stashed piece of code: the second piece is
// replaced by U+E000, the digit 1 and U+E001.
const QChar kStashOpen(0xE000);
const QChar kStashClose(0xE001);

// Members are initialised while patterns() is still constructing its static object, so nothing
// called from here, _tag included, may call patterns() itself. The first use must also come after
// this file's string constants are initialised.
struct Patterns
{
    QRegularExpression htmlComment = compile(u"<!--[\\s\\S]*?-->");
    QRegularExpression wordConditional = compile(u"<!\\[(?:if\\b[^\\]]*|endif)\\]>", u"i");
    // The back-reference ties the end to the same tag name, and the content goes together with the
    // tags: style rules and scripts are not prose.
    QRegularExpression styleOrScript = compile(u"<(style|script)\\b[^>]*>[\\s\\S]*?</\\1\\s*>", u"i");
    // A prefix of one to four characters, a colon and then a letter. Autolinks fall outside it:
    // http has a slash after its colon and mailto is too long a prefix.
    QRegularExpression officeTag = compile(u"</?[A-Za-z][A-Za-z0-9]{0,3}:[A-Za-z][\\w.-]*(?:\\s[^<>]*)?/?>");
    QRegularExpression anyTag = compile(AiMarkdown::_tag(kAnyTagNames), u"i");
    QRegularExpression entity = compile(u"&(?:[a-zA-Z]{2,8}|#\\d{1,6}|#x[0-9a-fA-F]{1,6});");

    // normalize
    QRegularExpression suggestions = compile(u"-{3,}\\s*SUGGESTIONS\\s*-{3,}[\\s\\S]*$");
    // U+200C and U+200D are not in the set, because Persian spelling and joined emoji depend on
    // them.
    QRegularExpression invisible = compile(u"[\\u200B\\u200E\\u200F\\u202A-\\u202E\\u2060-\\u2064\\u2066-\\u2069\\uFEFF]");
    QRegularExpression code = compile(kFenceOrEnd + u'|' + kCodeSpan);
    QRegularExpression br = compile(AiMarkdown::_tag(QStringLiteral("br")), u"i");
    // A closing div directly followed by an opening one is a single line change; matched as a pair
    // it gives one line feed instead of two.
    QRegularExpression divBoundary = compile(QStringLiteral("</div\\s*>\\s*<div\\b") + kAttributes + QStringLiteral("\\s*>"), QStringLiteral("i"));
    QRegularExpression div = compile(AiMarkdown::_tag(QStringLiteral("div")), u"i");
    QRegularExpression spaceBeforeListTag = compile(u"\\s+(?=</?(?:ul|ol|li)\\b)", u"i");
    QRegularExpression orderedList = compile(QStringLiteral("<ol\\b") + kAttributes + QStringLiteral("\\s*>([\\s\\S]*?)</ol\\s*>"), QStringLiteral("i"));
    QRegularExpression liOpen = compile(AiMarkdown::_tag(QStringLiteral("li"), false), u"i");
    QRegularExpression liClose = compile(u"</li\\s*>", u"i");
    QRegularExpression pClose = compile(u"</p\\s*>", u"i");
    QRegularExpression cellClose = compile(u"</t[dh]\\s*>", u"i");
    QRegularExpression blockTags = compile(
        AiMarkdown::_tag(QStringLiteral("ul|ol|p|h[1-6]|blockquote|pre|table|tr|dl|dt|dd|hr|center")), u"i");
    // Group 1 is the run of backslashes before the opening bracket, and the closing bracket must
    // have a run of the same length. The lookahead leaves row spacing such as [2pt] inside a
    // matrix alone.
    QRegularExpression doubledMath = compile(QStringLiteral("(\\\\{2,})(?![\\[(]\\s*[\\d.]+\\s*") + kLengthUnits
                                             + QStringLiteral("\\s*\\])([\\[(])([\\s\\S]*?)\\1([\\])])"));
    QRegularExpression backslashRun = compile(u"\\\\+");
    QRegularExpression doubledDelimiter = compile(QStringLiteral("\\\\{2,}(?!\\[\\s*[\\d.]+\\s*") + kLengthUnits
                                                  + QStringLiteral("\\s*\\])([\\[\\]\\(\\)])"));
    QRegularExpression bracketMath = compile(u"\\\\\\[([\\s\\S]*?)\\\\\\]");
    QRegularExpression parenMath = compile(u"\\\\\\(([\\s\\S]*?)\\\\\\)");
    QRegularExpression oneLineDisplay = compile(u"\\$\\$([^\\n]+?)\\$\\$");
    QRegularExpression image = compile(u"!\\[([^\\]\\n]*)\\]\\([^)\\n]*\\)");
    QRegularExpression bold = compile(QStringLiteral("<(b|strong)\\b") + kAttributes + QStringLiteral("\\s*>([\\s\\S]*?)</\\1\\s*>"), QStringLiteral("i"));
    QRegularExpression italic = compile(QStringLiteral("<(i|em)\\b") + kAttributes + QStringLiteral("\\s*>([\\s\\S]*?)</\\1\\s*>"), QStringLiteral("i"));
    QRegularExpression stashed = compile(QString(kStashOpen) + QStringLiteral("(\\d+)") + kStashClose);
    QRegularExpression trailingBlanks = compile(u"[ \\t]+\\n");
    // Dashes directly below a line of text would turn that text into a heading. With the blank
    // line that normalize inserts they stay a rule.
    QRegularExpression ruleUnderText = compile(u"(?<=\\S)\\n(-{3,}|\\*{3,}|_{3,})[ \\t]*(?=\\n|$)");
    QRegularExpression manyLineFeeds = compile(u"\\n{3,}");

    // _escapeLoneEmphasis, _literalLineStarts, _literalLine
    QRegularExpression emphasisKeep = compile(QStringLiteral("\\$\\$[\\s\\S]*?\\$\\$|\\$[^\\$\\n]*\\$|") + kFence + u'|'
                                              + kMultiLineCodeSpan + QStringLiteral("|\\*\\*"));
    QRegularExpression lineStartKeep = compile(kFenceOrEnd + QStringLiteral("|\\$\\$[\\s\\S]*?\\$\\$"));
    QRegularExpression leadingBlanks = compile(u"^[ \\t]+");
    // A blank or the line's end must follow the marker, so a line that begins with 3.5 is not a
    // list item.
    QRegularExpression orderedMarker = compile(u"^(\\d{1,9})([.)])(?=[ \\t]|$)");
    // The asterisk is not listed because _escapeLoneEmphasis has already escaped it when normalize
    // gets here.
    QRegularExpression bulletOrQuote = compile(u"^(?:[-+](?=[ \\t]|$)|>)");
    // Two dashes exactly: a single one is already escaped as a bullet, and three or more remain a
    // rule.
    QRegularExpression headingUnderline = compile(u"^(=+|--)[ \\t]*$");

    // splitBlocks
    QRegularExpression fenceOrEnd = compile(kFenceOrEnd);
    QRegularExpression displayMath = compile(u"\\$\\$([\\s\\S]+?)\\$\\$");

    // _directionSample
    std::array<QRegularExpression, 7> directionMasks = {
        compile(u"\\\\\\[[\\s\\S]*?\\\\\\]"), compile(u"\\\\\\([\\s\\S]*?\\\\\\)"),
        compile(u"\\$\\$[\\s\\S]*?\\$\\$"),   compile(u"\\$[^\\$\\n]*\\$"),
        compile(kFence),                      compile(kMultiLineCodeSpan),
        compile(u"https?://\\S+"),
    };

    // texToUnicode
    QRegularExpression thinSpace = compile(u"\\\\[,;:!]");
    QRegularExpression escapedSpace = compile(u"\\\\ ");
    QRegularExpression escapedSpecial = compile(u"\\\\([%\\$#&{}])");
    // Group 1 is a braced script without inner braces, group 2 a single character. Nested braces
    // do not match, and what remains of them makes texToUnicode give up.
    QRegularExpression superscript = compile(u"\\^(?:\\{([^{}]*)\\}|(.))");
    QRegularExpression subscript = compile(u"_(?:\\{([^{}]*)\\}|(.))");
    QRegularExpression texLeftovers = compile(u"[\\\\{}^_&]");
    QRegularExpression whiteRun = compile(u"\\s+");
    QList<std::pair<QRegularExpression, QString>> textCommands;
    QList<std::pair<QRegularExpression, QString>> functionNames;
    QList<std::pair<QRegularExpression, QString>> symbols;

    // toPlainText's rough form
    QRegularExpression anyAngle = compile(u"<[^>]*>");
    QRegularExpression blankRun = compile(u"[ \\t]+");

    Patterns()
    {
        // texToUnicode replaces these by their own first group and reads only the pattern of each
        // pair.
        for (const char *name : {"text", "mathrm", "mathbf", "mathit", "textrm", "textbf", "textit", "mathsf",
                                 "operatorname"}) {
            textCommands.append({compile(QStringLiteral("\\\\") + QString::fromLatin1(name) + QStringLiteral("\\{([^{}]*)\\}")), QString()});
        }
        // The lookahead demands the end of the command name: \sinh is not cut down to sin plus h,
        // but keeps its backslash and so makes the conversion fail.
        for (const char *name : {"log", "ln", "sin", "cos", "tan", "cot", "sec", "csc", "exp", "max", "min", "lim",
                                 "det", "deg", "mod"}) {
            functionNames.append({compile(QStringLiteral("\\\\") + QString::fromLatin1(name) + QStringLiteral("(?![a-zA-Z])")),
                                  QString::fromLatin1(name)});
        }
        const std::pair<const char *, char16_t> table[] = {
            {"times", u'\u00D7'}, {"cdot", u'\u22C5'}, {"div", u'\u00F7'}, {"pm", u'\u00B1'}, {"mp", u'\u2213'},
            {"leq", u'\u2264'}, {"le", u'\u2264'}, {"geq", u'\u2265'}, {"ge", u'\u2265'}, {"neq", u'\u2260'},
            {"ne", u'\u2260'}, {"approx", u'\u2248'}, {"equiv", u'\u2261'}, {"rightarrow", u'\u2192'},
            {"to", u'\u2192'}, {"leftarrow", u'\u2190'}, {"Rightarrow", u'\u21D2'}, {"Leftarrow", u'\u21D0'},
            {"leftrightarrow", u'\u2194'}, {"infty", u'\u221E'}, {"degree", u'\u00B0'}, {"percent", u'%'},
            {"alpha", u'\u03B1'}, {"beta", u'\u03B2'}, {"gamma", u'\u03B3'}, {"delta", u'\u03B4'},
            {"epsilon", u'\u03B5'}, {"varepsilon", u'\u03B5'}, {"zeta", u'\u03B6'}, {"eta", u'\u03B7'},
            {"theta", u'\u03B8'}, {"iota", u'\u03B9'}, {"kappa", u'\u03BA'}, {"lambda", u'\u03BB'},
            {"mu", u'\u03BC'}, {"nu", u'\u03BD'}, {"xi", u'\u03BE'}, {"pi", u'\u03C0'}, {"rho", u'\u03C1'},
            {"sigma", u'\u03C3'}, {"tau", u'\u03C4'}, {"upsilon", u'\u03C5'}, {"phi", u'\u03C6'},
            {"varphi", u'\u03C6'}, {"chi", u'\u03C7'}, {"psi", u'\u03C8'}, {"omega", u'\u03C9'},
            {"Gamma", u'\u0393'}, {"Delta", u'\u0394'}, {"Theta", u'\u0398'}, {"Lambda", u'\u039B'},
            {"Xi", u'\u039E'}, {"Pi", u'\u03A0'}, {"Sigma", u'\u03A3'}, {"Phi", u'\u03A6'}, {"Psi", u'\u03A8'},
            {"Omega", u'\u03A9'},
        };
        // The same lookahead makes the order of the table irrelevant, as \le cannot match the
        // beginning of \leq or \leftarrow.
        for (const auto &[command, symbol] : table)
            symbols.append({compile(QStringLiteral("\\\\") + QString::fromLatin1(command) + QStringLiteral("(?![a-zA-Z])")), QString(QChar(symbol))});
    }
};

// The static local is compiled once, on the first call, and C++ guarantees that concurrent first
// calls wait for it.
const Patterns &patterns()
{
    static const Patterns p;
    return p;
}

// An empty result means that the character has no superscript here; the caller then abandons the
// whole formula.
QString superscriptOf(QChar c)
{
    switch (c.unicode()) {
    case '0': return QStringLiteral("\u2070");
    case '1': return QStringLiteral("\u00B9");
    case '2': return QStringLiteral("\u00B2");
    case '3': return QStringLiteral("\u00B3");
    // Superscript 1 to 3 lie in Latin-1, apart from the others, so only 4 to 9 can be computed: 7
    // gives 0x2074 + 3 = U+2077.
    case '4': case '5': case '6': case '7': case '8': case '9':
        return QString(QChar(0x2074 + (c.unicode() - '4')));
    case '+': return QStringLiteral("\u207A");
    case '-': case 0x2212: return QStringLiteral("\u207B");
    case '=': return QStringLiteral("\u207C");
    case '(': return QStringLiteral("\u207D");
    case ')': return QStringLiteral("\u207E");
    case 'n': return QStringLiteral("\u207F");
    case 'i': return QStringLiteral("\u2071");
    default: return QString();
    }
}

// Same contract as superscriptOf, but without letters: x^n can be converted, x_n cannot.
QString subscriptOf(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return QString(QChar(0x2080 + (c.unicode() - '0')));
    switch (c.unicode()) {
    case '+': return QStringLiteral("\u208A");
    case '-': case 0x2212: return QStringLiteral("\u208B");
    case '=': return QStringLiteral("\u208C");
    case '(': return QStringLiteral("\u208D");
    case ')': return QStringLiteral("\u208E");
    default: return QString();
    }
}

// Applies `keepRe` left to right; stretches it matches stay, the others go through `change`.
template<typename Change>
QString rewriteBetween(const QString &text, const QRegularExpression &keepRe, Change change)
{
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &m : EcmaRegex::matchAll(text, keepRe)) {
        // An empty match protects nothing and would only split a stretch in two.
        if (m.capturedLength() == 0)
            continue;
        // `change` also receives empty stretches, for instance between two adjacent matches, and
        // has to accept them.
        out += change(text.mid(last, m.capturedStart() - last));
        out += m.captured(0);
        last = m.capturedEnd();
    }
    out += change(text.mid(last));
    return out;
}

// QChar::isSpace is no substitute: it accepts U+0085, which ECMAScript does not trim, and rejects
// U+FEFF, which it does.
bool isEcmaSpace(QChar c)
{
    switch (c.unicode()) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

// Whole Hebrew and Arabic blocks are tested, so Arabic-Indic digits and vowel marks count like
// letters.
bool isRtlLetter(char16_t c)
{
    return (c >= 0x0590 && c <= 0x05FF) || (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F)
           || (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The fallback of toPlainText, which therefore uses neither the markdown parser nor normalize.
QString roughPlainText(const QString &text)
{
    const Patterns &p = patterns();
    QString out = AiMarkdown::_dropNonText(AiMarkdown::wellFormed(text));
    out = EcmaRegex::replaceAll(out, p.anyAngle, u" ");
    // Entities are decoded only after the angle brackets are gone, so a less-than sign written as
    // an entity survives as text.
    out = AiMarkdown::decodeEntities(out);
    out = EcmaRegex::replaceAll(out, p.blankRun, u" ");
    return AiMarkdown::jsTrim(out);
}

// Decoding comes first because texToUnicode rejects an ampersand. A formula it cannot convert is
// shown as its decoded TeX source.
QString mathAsPlain(const QString &tex)
{
    QString decoded = AiMarkdown::decodeEntities(tex);
    return texToUnicode(decoded).value_or(decoded);
}

} // namespace

// Works by elimination: known commands are replaced one kind after another, and any TeX syntax
// still present at the end means the formula was not fully understood.
std::optional<QString> texToUnicode(const QString &input)
{
    const Patterns &p = patterns();
    QString tex = AiMarkdown::wellFormed(input);
    for (const auto &[re, unused] : p.textCommands) {
        // One pass unwraps only the innermost level, so a command nested in itself needs several:
        // \text{a\text{b}} becomes \text{ab}, then ab. Each pass removes at least one command,
        // which ends the loop.
        while (re.match(tex).hasMatch())
            tex = EcmaRegex::replaceAll(tex, re, u"$1");
    }
    tex = EcmaRegex::replaceAll(tex, p.thinSpace, u" ");
    tex = EcmaRegex::replaceAll(tex, p.escapedSpace, u" ");
    for (const auto &[re, name] : p.functionNames)
        tex = EcmaRegex::replaceAll(tex, re, name);
    // An escaped percent sign ends up as plain text, but an escaped brace becomes a bare one, so
    // \{1,2\} is rejected by the leftover test below.
    tex = EcmaRegex::replaceAll(tex, p.escapedSpecial, u"$1");
    // Symbols must be in place before the scripts are read: in x^\alpha the script would otherwise
    // be the backslash alone.
    for (const auto &[re, symbol] : p.symbols)
        tex = EcmaRegex::replaceAll(tex, re, symbol);

    // A replacement callback cannot stop the replacing, so it records here that a character had no
    // counterpart.
    bool failed = false;
    auto scripts = [&failed](QString (*map)(QChar)) {
        return [&failed, map](const QRegularExpressionMatch &m) {
            // The start offset tells an empty pair of braces, which simply disappears, from a
            // group that took no part in the match.
            const QString chars = m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2);
            QString out;
            for (QChar c : chars) {
                QString mapped = map(c);
                // One unmapped character spoils the formula: x^{10} becomes x¹⁰, whereas x^{1a}
                // yields no result at all.
                if (mapped.isEmpty()) {
                    failed = true;
                    return m.captured(0);
                }
                out += mapped;
            }
            return out;
        };
    };
    tex = EcmaRegex::replaceAll(tex, p.superscript, scripts(superscriptOf));
    tex = EcmaRegex::replaceAll(tex, p.subscript, scripts(subscriptOf));

    // A backslash, brace, caret, underscore or ampersand left over belongs to something not
    // handled above, such as \frac{1}{2}.
    if (failed || p.texLeftovers.match(tex).hasMatch())
        return std::nullopt;
    QString out = AiMarkdown::jsTrim(EcmaRegex::replaceAll(tex, p.whiteRun, u" "));
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

// Each lone surrogate is replaced by exactly one U+FFFD, so the length and all offsets stay the
// same.
QString AiMarkdown::wellFormed(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        bool lone = false;
        if (c.isHighSurrogate())
            lone = i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
        else if (c.isLowSurrogate())
            lone = i == 0 || !text[i - 1].isHighSurrogate();
        // `out` stays null until the first lone surrogate turns up; text that needs no repair is
        // returned without being rebuilt.
        if (lone && out.isNull())
            out = text.left(i);
        if (!out.isNull())
            out += lone ? QChar(QChar::ReplacementCharacter) : c;
    }
    return out.isNull() ? text : out;
}

QString AiMarkdown::jsTrim(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isEcmaSpace(text[start]))
        ++start;
    while (end > start && isEcmaSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

// `names` may be an alternation such as ul|ol. The word boundary keeps b from matching the start
// of blockquote. Case is not handled here, so callers compile the result with the i flag.
QString AiMarkdown::_tag(const QString &names, bool close)
{
    return u'<' + (close ? QStringLiteral("/?") : QString()) + QStringLiteral("(?:") + names
           + QStringLiteral(")\\b") + kAttributes + QStringLiteral("\\s*/?>");
}

QString AiMarkdown::_dropNonText(const QString &text)
{
    // All four patterns begin with a less-than sign, so text without one cannot change.
    if (!text.contains(u'<'))
        return text;
    const Patterns &p = patterns();
    QString out = EcmaRegex::replaceAll(text, p.htmlComment, u"");
    out = EcmaRegex::replaceAll(out, p.wordConditional, u"");
    out = EcmaRegex::replaceAll(out, p.styleOrScript, u"");
    return EcmaRegex::replaceAll(out, p.officeTag, u"");
}

// True when only spaces and tabs lie between the preceding line feed and `index`.
bool AiMarkdown::_startsLine(const QString &input, qsizetype index)
{
    if (index == 0)
        return true;
    qsizetype i = index - 1;
    while (i >= 0 && (input[i] == u' ' || input[i] == u'\t'))
        --i;
    return i >= 0 && input[i] == u'\n';
}

// The counterpart of _startsLine; `index` is the position just after the stretch in question.
bool AiMarkdown::_endsLine(const QString &input, qsizetype index)
{
    if (index == input.size())
        return true;
    qsizetype i = index;
    while (i < input.size() && (input[i] == u' ' || input[i] == u'\t'))
        ++i;
    return i < input.size() && input[i] == u'\n';
}

// Turns 2 * 3 into 2 \* 3, while formulas, code and double asterisks pass unchanged. It must run
// before HTML bold and italics become asterisks, or it would escape those as well.
QString AiMarkdown::_escapeLoneEmphasis(const QString &text)
{
    return rewriteBetween(text, patterns().emphasisKeep, [](const QString &stretch) {
        QString out;
        out.reserve(stretch.size() + 8);
        for (QChar c : stretch) {
            if (c == u'*' || c == u'_')
                out += u'\\';
            out += c;
        }
        return out;
    });
}

// At most one of the three escapes applies to a line, because afterwards it begins with a digit or
// a backslash: "1. x" becomes "1\. x" and "- x" becomes "\- x".
QString AiMarkdown::_literalLine(const QString &line)
{
    const Patterns &p = patterns();
    // Indentation has to go first: the patterns below are anchored at the line start, and four
    // leading spaces would make the line a code block in markdown.
    QString out = EcmaRegex::replaceFirst(line, p.leadingBlanks, u"");
    out = EcmaRegex::replaceFirst(out, p.orderedMarker, u"$1\\$2");
    out = EcmaRegex::replaceFirst(out, p.bulletOrQuote, u"\\$&");
    return EcmaRegex::replaceFirst(out, p.headingUnderline, u"\\$&");
}

// Fences and display formulas are left out, since a backslash added there would alter the code or
// the TeX.
QString AiMarkdown::_literalLineStarts(const QString &text)
{
    return rewriteBetween(text, patterns().lineStartKeep, [](const QString &stretch) {
        QStringList lines = stretch.split(u'\n');
        for (QString &line : lines)
            line = _literalLine(line);
        return lines.join(u'\n');
    });
}

namespace {

using EcmaRegex::replaceAll;

// HTML from office documents and chat renderers becomes line breaks, list lines and nothing.
QString htmlStructureToLines(QString text, const Patterns &p)
{
    text = AiMarkdown::_dropNonText(text);
    text = replaceAll(text, p.br, u"\n");
    // Must precede the general div step, which would break the pair into two line feeds.
    text = replaceAll(text, p.divBoundary, u"\n");
    text = replaceAll(text, p.div, u"\n");
    text = replaceAll(text, p.spaceBeforeListTag, u"");
    // Ordered lists are handled while their li tags are still there; the general step after this
    // one turns the remaining ones into bullets. The counter belongs to one match, so numbering
    // restarts at 1 for each list.
    text = replaceAll(text, p.orderedList, [&p](const QRegularExpressionMatch &m) {
        int number = 0;
        QString items = replaceAll(m.captured(1), p.liOpen, [&number](const QRegularExpressionMatch &) {
            return u'\n' + QString::number(++number) + QStringLiteral(". ");
        });
        return u'\n' + items + u'\n';
    });
    text = replaceAll(text, p.liOpen, u"\n\u2022 ");
    text = replaceAll(text, p.liClose, u"");
    // Closing p tags leave a blank line between paragraphs. They have to be consumed before the
    // block tags, which give only one line feed.
    text = replaceAll(text, p.pClose, u"\n\n");
    // Without the space the texts of neighbouring table cells would run together.
    text = replaceAll(text, p.cellClose, u" ");
    return replaceAll(text, p.blockTags, u"\n");
}

// Math under \[ \] \( \) and $$ $$, escaped once or twice, ends up as $$ blocks and $ spans.
QString mathDelimitersToDollars(QString text, const Patterns &p)
{
    text = replaceAll(text, p.doubledMath, [&p](const QRegularExpressionMatch &m) {
        const QString open = m.captured(2);
        const QString close = m.captured(4);
        // A square bracket closed by a round one is no formula, so the match is left as it was.
        if ((open == u"[") != (close == u"]"))
            return m.captured(0);
        const qsizetype n = m.capturedLength(1);
        // Commands inside were escaped as often as the delimiters. With n = 2, \\frac becomes
        // \frac and a run of four, a TeX line break, becomes two; a run of three is no multiple
        // and stays.
        QString content = replaceAll(m.captured(3), p.backslashRun, [n](const QRegularExpressionMatch &run) {
            const qsizetype length = run.capturedLength(0);
            return length % n == 0 ? QString(length / n, u'\\') : run.captured(0);
        });
        return u'\\' + open + content + u'\\' + close;
    });
    // Handles doubled delimiters that found no partner above; pairs are already single by now.
    text = replaceAll(text, p.doubledDelimiter, u"\\$1");

    // Match offsets refer to the text before the replacement, so the line tests need this copy.
    const QString beforeDisplay = text;
    text = replaceAll(text, p.bracketMath, [&beforeDisplay](const QRegularExpressionMatch &m) {
        const QString content = AiMarkdown::jsTrim(m.captured(1));
        // Only a formula that begins its line becomes a display block; in "so \[x\] holds" it
        // turns into the inline form $x$.
        if (AiMarkdown::_startsLine(beforeDisplay, m.capturedStart()))
            return QStringLiteral("\n\n$$") + content + QStringLiteral("$$\n\n");
        return u'$' + content + u'$';
    });
    text = replaceAll(text, p.parenMath, [](const QRegularExpressionMatch &m) {
        return u'$' + AiMarkdown::jsTrim(m.captured(1)) + u'$';
    });
    const QString beforeOneLine = text;
    return replaceAll(text, p.oneLineDisplay, [&beforeOneLine](const QRegularExpressionMatch &m) {
        // Double dollars remain a display formula only when nothing else shares the line; in the
        // middle of a sentence they are reduced to single ones.
        if (AiMarkdown::_startsLine(beforeOneLine, m.capturedStart())
            && AiMarkdown::_endsLine(beforeOneLine, m.capturedEnd()))
            return m.captured(0);
        return u'$' + AiMarkdown::jsTrim(m.captured(1)) + u'$';
    });
}

// Bold and italics written as HTML become markdown; the markup level decides the rest.
QString applyMarkupLevel(QString text, AiMarkup markup, const Patterns &p)
{
    if (markup == AiMarkup::conservative) {
        // An image is reduced to its alternative text.
        text = replaceAll(text, p.image, u"$1");
        text = AiMarkdown::_escapeLoneEmphasis(text);
    }
    // Has to follow the escaping above, so that the asterisks created here still work as markup.
    text = replaceAll(text, p.bold, u"**$2**");
    text = replaceAll(text, p.italic, u"*$2*");
    text = replaceAll(text, p.anyTag, u"");
    // Comes last because removing a tag can bring a list or quote marker to the start of a line.
    if (markup == AiMarkup::conservative)
        text = AiMarkdown::_literalLineStarts(text);
    return text;
}

} // namespace

QString AiMarkdown::normalize(const QString &input, AiMarkup markup)
{
    const Patterns &p = patterns();

    // Comes before everything else, as a lone surrogate would keep the patterns from matching.
    QString text = wellFormed(input);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text = EcmaRegex::replaceFirst(text, p.suggestions, u"");
    // An invisible character between two delimiter characters would hide the delimiter from all
    // later patterns.
    text = replaceAll(text, p.invisible, u"");

    // Code is set aside while tags and markers are rewritten, and put back afterwards.
    QStringList stash;
    text = replaceAll(text, p.code, [&stash](const QRegularExpressionMatch &m) {
        stash.append(m.captured(0));
        return kStashOpen + QString::number(stash.size() - 1) + kStashClose;
    });
    text = htmlStructureToLines(text, p);
    text = mathDelimitersToDollars(text, p);
    text = applyMarkupLevel(text, markup, p);
    // Replaced in a single pass, so restored code is not searched for placeholders again. An index
    // that the stash does not have leaves the text as it stands.
    text = replaceAll(text, p.stashed, [&stash](const QRegularExpressionMatch &m) {
        bool ok = false;
        const qsizetype index = m.captured(1).toLongLong(&ok);
        return ok && index >= 0 && index < stash.size() ? stash[index] : m.captured(0);
    });

    // Lines holding only blanks become empty first, so that they count towards the runs of line
    // feeds shortened below.
    text = replaceAll(text, p.trailingBlanks, u"\n");
    text = replaceAll(text, p.ruleUnderText, u"\n\n$1");
    text = replaceAll(text, p.manyLineFeeds, u"\n\n");
    return jsTrim(text);
}

QList<AiMarkdownBlock> AiMarkdown::splitBlocks(const QString &normalized)
{
    const Patterns &p = patterns();
    // Code is overwritten with the same number of x characters: dollars inside it cannot open a
    // formula, and offsets found in the mask are valid in `normalized`.
    const QString masked = EcmaRegex::replaceAll(normalized, p.fenceOrEnd, [](const QRegularExpressionMatch &m) {
        return QString(m.capturedLength(0), u'x');
    });

    QList<AiMarkdownBlock> blocks;
    qsizetype next = 0;
    for (const QRegularExpressionMatch &m : EcmaRegex::matchAll(masked, p.displayMath)) {
        // Skips two dollars at each end: a match of length 5 leaves one character from offset 2.
        const QString tex = jsTrim(QStringView(normalized).mid(m.capturedStart() + 2, m.capturedLength() - 4));
        // `next` is not advanced, so an empty formula remains part of the surrounding markdown.
        if (tex.isEmpty())
            continue;
        if (m.capturedStart() > next)
            blocks.append({false, normalized.mid(next, m.capturedStart() - next)});
        blocks.append({true, tex});
        next = m.capturedEnd();
    }
    if (next < normalized.size())
        blocks.append({false, normalized.mid(next)});

    // Drops the blank text between two formulas, so no block is empty.
    blocks.removeIf([](const AiMarkdownBlock &b) { return jsTrim(b.text).isEmpty(); });
    return blocks;
}

// Decodes in one pass, so a doubly escaped entity loses one level only: &amp;lt; becomes &lt;.
// Names not listed here stay as typed.
QString AiMarkdown::decodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    return EcmaRegex::replaceAll(text, patterns().entity, [](const QRegularExpressionMatch &m) {
        const QString name = m.captured(0).mid(1, m.capturedLength(0) - 2);
        if (name == u"lt")
            return QStringLiteral("<");
        if (name == u"gt")
            return QStringLiteral(">");
        if (name == u"amp")
            return QStringLiteral("&");
        if (name == u"quot")
            return QStringLiteral("\"");
        if (name == u"apos")
            return QStringLiteral("'");
        if (name == u"nbsp")
            return QStringLiteral(" ");
        uint cp = 0;
        bool ok = false;
        if (name.startsWith(u"#x"))
            cp = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#'))
            cp = name.mid(1).toUInt(&ok, 10);
        // `ok` is still false for an unknown name. &#8804; passes and gives U+2264, while &#0;
        // stays as typed.
        if (!ok || cp < 1 || cp > 0x10FFFF)
            return m.captured(0);
        // A surrogate on its own is no character; it would also stop every later pattern.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return QString(QChar(QChar::ReplacementCharacter));
        const char32_t ucs = cp;
        return QString::fromUcs4(&ucs, 1);
    });
}

// Appends a node and its descendants to `buffer`, depth first.
void AiMarkdown::_writePlain(const AiMarkdownNode &node, QString &buffer)
{
    if (node.isText) {
        buffer += node.text;
        return;
    }
    const QString &tag = node.tag;
    if (tag == u"latex") {
        buffer += mathAsPlain(node.text);
        return;
    }
    if (tag == u"br") {
        buffer += u'\n';
        return;
    }
    if (tag == u"img") {
        buffer += node.attributes.value(QStringLiteral("alt"));
        return;
    }
    static const QStringList blockTags = {
        QStringLiteral("p"),  QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("li"),
        QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("pre"), QStringLiteral("blockquote"),
        QStringLiteral("table"), QStringLiteral("tr"), QStringLiteral("hr"),
    };
    const bool block = blockTags.contains(tag);
    // Adds nothing to an empty buffer or after a line feed, so nested blocks share one break: a
    // list with items a and b gives a, line feed, b, line feed.
    auto breakLine = [&buffer] {
        if (!buffer.isEmpty() && !buffer.endsWith(u'\n'))
            buffer += u'\n';
    };
    if (block)
        breakLine();
    for (const AiMarkdownNode &child : node.children)
        _writePlain(child, buffer);
    if (block)
        breakLine();
    else if (tag == u"td" || tag == u"th")
        buffer += u' ';
}

QString AiMarkdown::toPlainText(const QString &text, AiMarkup markup)
{
    // An exception from parsing or any other step leads to the rough form, so the caller still
    // gets text.
    try {
        QStringList pieces;
        for (const AiMarkdownBlock &block : splitBlocks(normalize(text, markup))) {
            QString piece;
            if (block.isMath) {
                piece = mathAsPlain(block.text);
            } else {
                for (const AiMarkdownNode &node : AiMarkdownParser::parse(jsTrim(block.text)))
                    _writePlain(node, piece);
                piece = jsTrim(piece);
            }
            // Empty pieces would show up as blank lines in the joined result.
            if (!piece.isEmpty())
                pieces.append(piece);
        }
        return pieces.join(u'\n');
    } catch (const std::exception &) {
        return roughPlainText(text);
    }
}

// Blanks out whatever contributes Latin letters without being prose: tags, entities, formulas,
// code and web addresses. It works on text that has not been normalised, so the formula masks
// cover the backslash delimiters too.
QString AiMarkdown::_directionSample(const QString &text)
{
    const Patterns &p = patterns();
    QString out = _dropNonText(wellFormed(text));
    out = EcmaRegex::replaceAll(out, p.anyTag, u" ");
    out = EcmaRegex::replaceAll(out, p.entity, u" ");
    // The order matters: double dollars are masked before single ones, which would otherwise match
    // the empty pair at the opening delimiter and leave the formula's letters in the sample.
    for (const QRegularExpression &re : p.directionMasks)
        out = EcmaRegex::replaceAll(out, re, u" ");
    return out;
}

// The majority of letters decides: five Arabic against four Latin gives right to left, three
// against three left to right.
Qt::LayoutDirection AiMarkdown::resolveDirection(const QString &text, Qt::LayoutDirection fallback)
{
    int rtl = 0;
    int ltr = 0;
    for (QChar c : _directionSample(text)) {
        const char16_t u = c.unicode();
        if (isRtlLetter(u))
            ++rtl;
        else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            ++ltr;
    }
    // Digits, punctuation and other scripts, Cyrillic for example, are not counted, so text made
    // up of them takes the fallback.
    if (rtl == 0 && ltr == 0)
        return fallback;
    return rtl > ltr ? Qt::RightToLeft : Qt::LeftToRight;
}
