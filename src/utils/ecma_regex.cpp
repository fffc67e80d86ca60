/*
 * Rewrites ECMAScript pattern source as PCRE2 source and runs match and replace loops with the
 * result. A pattern passes once, left to right, through Translator, which copies ordinary
 * characters and group syntax as they stand and respells escapes, classes, dots and anchors.
 * compile() hands that text to QRegularExpression and logs a failure instead of raising it. The
 * replace functions share replaceImpl, where a `$` template is just another Replacer, and matchAll
 * advances by the same nextSearchStart rule, so both walk the same matches.
 */
#include "utils/ecma_regex.h"

#include "utils/diag.h"

#include <algorithm>

namespace {

// ECMAScript's WhiteSpace and LineTerminator code points, and their complement, as class
// bodies; written out so that neither PCRE2's ASCII `\s` nor its Unicode tables decide.
const QString kSpaceRanges = QStringLiteral(
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}\\x{FEFF}");
// Spelled as plain ranges because the text is also pasted into larger classes, where a nested
// `[^...]` would not work. The gap between D7FF and E000 leaves out the surrogates, which PCRE2
// rejects as code points in UTF mode.
const QString kNonSpaceRanges = QStringLiteral(
    "\\x{00}-\\x{08}\\x{0E}-\\x{1F}\\x{21}-\\x{9F}\\x{A1}-\\x{167F}\\x{1681}-\\x{1FFF}"
    "\\x{200B}-\\x{2027}\\x{202A}-\\x{202E}\\x{2030}-\\x{205E}\\x{2060}-\\x{2FFF}"
    "\\x{3001}-\\x{D7FF}\\x{E000}-\\x{FEFE}\\x{FF00}-\\x{10FFFF}");
const QString kLineTerminators = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");

struct Flags
{
    bool ignoreCase = false;
    bool multiline = false;
    bool dotAll = false;
};

// Letters may repeat and come in any order. An unsupported one is logged and skipped, so the
// pattern is still translated.
Flags parseFlags(QStringView flags)
{
    Flags out;
    for (QChar c : flags) {
        if (c == u'i')
            out.ignoreCase = true;
        else if (c == u'm')
            out.multiline = true;
        else if (c == u's')
            out.dotAll = true;
        else if (c != u'g')
            Diag::line(QStringLiteral("[Regex] unsupported flag ") + c);
    }
    return out;
}

QString codePoint(char32_t cp)
{
    return QStringLiteral("\\x{") + QString::number(cp, 16).toUpper() + u'}';
}

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiAlnum(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A single-use cursor over the source: m_pos stands at the next unread code unit and m_out
// collects the translation. Each handler must move m_pos past what it has read, or run() would
// loop or emit text twice. m_src is only a view, so the pattern text must outlive the object.
class Translator
{
public:
    Translator(QStringView src, Flags flags) : m_src(src), m_flags(flags)
    {
        // Counted before translation starts because a back-reference may stand ahead of its group:
        // in `\1(a)` the escape already means group 1.
        m_groupCount = countGroups();
    }

    QString run()
    {
        while (m_pos < m_src.size()) {
            QChar c = m_src[m_pos];
            if (c == u'\\')
                atomEscape();
            else if (c == u'[')
                characterClass();
            else if (c == u'.') {
                m_out += m_flags.dotAll ? QStringLiteral("(?s:.)") : QStringLiteral("[^") + kLineTerminators + u']';
                ++m_pos;
            } else if (c == u'^') {
                // The line terminators are spelled out because PCRE2's own multi-line anchors
                // follow its newline setting. In "a\rb" the lookbehind lets `^` match before "b",
                // and in "a\n" it also matches at the very end. The outer group keeps the
                // alternation from splitting the rest of the pattern.
                m_out += m_flags.multiline ? QStringLiteral("(?:\\A|(?<=[") + kLineTerminators + QStringLiteral("]))") : QStringLiteral("\\A");
                ++m_pos;
            } else if (c == u'$') {
                m_out += m_flags.multiline ? QStringLiteral("(?=[") + kLineTerminators + QStringLiteral("]|\\z)") : QStringLiteral("\\z");
                ++m_pos;
            } else {
                m_out += c;
                ++m_pos;
            }
        }
        return m_out;
    }

private:
    // Past the end this gives the null character, so looking ahead for a digit, a hex digit or a
    // letter simply fails.
    QChar at(qsizetype i) const { return i < m_src.size() ? m_src[i] : QChar(); }

    // Capturing groups decide whether `\N` is a back-reference (ECMAScript's legacy octal rule).
    int countGroups() const
    {
        int n = 0;
        bool inClass = false;
        for (qsizetype i = 0; i < m_src.size(); ++i) {
            QChar c = m_src[i];
            // An escaped character is skipped whole, so `\(` opens no group and `\[` no class. A
            // parenthesis inside a class is not counted either: `[(](a)` has one group.
            if (c == u'\\') {
                ++i;
            } else if (inClass) {
                if (c == u']')
                    inClass = false;
            } else if (c == u'[') {
                inClass = true;
            } else if (c == u'(') {
                // A plain `(` captures and so does `(?<name>`; `(?:`, the lookaheads and the
                // lookbehinds `(?<=` and `(?<!` do not.
                if (at(i + 1) != u'?')
                    ++n;
                else if (at(i + 2) == u'<' && at(i + 3) != u'=' && at(i + 3) != u'!')
                    ++n;
            }
        }
        return n;
    }

    // Reads \uXXXX (joining an escaped surrogate pair) at m_pos, which points after the 'u'.
    bool unicodeEscape(char32_t *cp)
    {
        auto hex4 = [this](qsizetype from, char32_t *value) {
            for (qsizetype k = 0; k < 4; ++k) {
                if (!isHex(at(from + k)))
                    return false;
            }
            *value = m_src.mid(from, 4).toString().toUInt(nullptr, 16);
            return true;
        };
        char32_t hi = 0;
        if (!hex4(m_pos, &hi))
            return false;
        m_pos += 4;
        char32_t lo = 0;
        if (QChar::isHighSurrogate(hi) && at(m_pos) == u'\\' && at(m_pos + 1) == u'u'
            && hex4(m_pos + 2, &lo) && QChar::isLowSurrogate(lo)) {
            m_pos += 6;
            *cp = QChar::surrogateToUcs4(char16_t(hi), char16_t(lo));
        } else {
            *cp = hi;
        }
        return true;
    }

    // Escapes that mean one character in and out of classes; answers false when `e` is none.
    bool characterEscape(QChar e, QString *out)
    {
        switch (e.unicode()) {
        case 'n': *out = QStringLiteral("\\n"); return true;
        case 'r': *out = QStringLiteral("\\r"); return true;
        case 't': *out = QStringLiteral("\\t"); return true;
        case 'f': *out = QStringLiteral("\\f"); return true;
        case 'v': *out = codePoint(0x0B); return true;
        default: break;
        }
        if (e == u'u') {
            char32_t cp = 0;
            *out = unicodeEscape(&cp) ? codePoint(cp) : QStringLiteral("u");
            return true;
        }
        if (e == u'x') {
            if (isHex(at(m_pos)) && isHex(at(m_pos + 1))) {
                *out = codePoint(m_src.mid(m_pos, 2).toString().toUInt(nullptr, 16));
                m_pos += 2;
            } else {
                *out = QStringLiteral("x");
            }
            return true;
        }
        if (e == u'c') {
            QChar l = at(m_pos);
            // The letter's place in the alphabet is the control code, in either case: J is 74 and
            // j is 106, and both leave 10, a line feed. Without a letter the backslash and the "c"
            // stand for themselves, and the character after them is left unread.
            if ((l >= u'a' && l <= u'z') || (l >= u'A' && l <= u'Z')) {
                ++m_pos;
                *out = codePoint(l.unicode() % 32);
            } else {
                *out = QStringLiteral("\\\\c");
            }
            return true;
        }
        return false;
    }

    // Legacy octal escape: up to three octal digits, value at most 0377.
    QString octalEscape()
    {
        uint value = 0;
        int digits = 0;
        while (digits < 3 && at(m_pos) >= u'0' && at(m_pos) <= u'7') {
            // Tested before the digit is taken, so a digit that would overflow stays in the
            // source. `\400` reads 4, then 32, and stops because 256 exceeds 255: it gives \x{20}
            // followed by a literal "0".
            uint next = value * 8 + uint(at(m_pos).unicode() - '0');
            if (next > 0377)
                break;
            value = next;
            ++m_pos;
            ++digits;
        }
        return codePoint(value);
    }

    static QString literal(QChar c)
    {
        // Letters lose their backslash because PCRE2 gives many of them a meaning that ECMAScript
        // does not: `\A` here is just "A". ASCII punctuation keeps it, so `\.` and `\(` stay
        // literal.
        if (isAsciiAlnum(c) || c.unicode() > 0x7F)
            return c.unicode() > 0x7F ? codePoint(c.unicode()) : QString(c);
        return QString(u'\\') + c;
    }

    void atomEscape()
    {
        ++m_pos; // backslash
        if (m_pos >= m_src.size()) {
            m_out += u'\\'; // trailing backslash: let PCRE2 report it
            return;
        }
        QChar e = m_src[m_pos++];
        QString single;
        switch (e.unicode()) {
        case 'd': case 'D': case 'w': case 'W': case 'b': case 'B':
            m_out += u'\\';
            m_out += e; // without UCP these are ASCII, as in ECMAScript
            return;
        case 's': m_out += u'[' + kSpaceRanges + u']'; return;
        case 'S': m_out += u'[' + kNonSpaceRanges + u']'; return;
        case 'k':
            // Only a complete `\k<name>` is a named back-reference; without the angle brackets it
            // is the letter "k".
            if (at(m_pos) == u'<') {
                qsizetype close = m_src.indexOf(u'>', m_pos);
                if (close > 0) {
                    m_out += QStringLiteral("\\k") + m_src.mid(m_pos, close - m_pos + 1).toString();
                    m_pos = close + 1;
                    return;
                }
            }
            m_out += u'k';
            return;
        default: break;
        }
        if (characterEscape(e, &single)) {
            m_out += single;
            return;
        }
        if (e == u'0' && !isDigit(at(m_pos))) {
            m_out += codePoint(0);
            return;
        }
        if (isDigit(e)) {
            qsizetype start = m_pos - 1;
            // All the digits are read first, because the whole number decides between a
            // back-reference and an octal escape.
            while (isDigit(at(m_pos)))
                ++m_pos;
            int n = m_src.mid(start, m_pos - start).toString().toInt();
            if (e != u'0' && n <= m_groupCount) {
                m_out += QStringLiteral("\\g{") + QString::number(n) + u'}';
                return;
            }
            // Not a back-reference, so the digits are read again from the first. With one group,
            // `\18` is not group 18: octalEscape takes the "1", stops at the "8", and run() then
            // copies the "8" as text. A leading 8 or 9 is no octal digit and stands for itself.
            m_pos = start;
            if (e >= u'8') {
                m_out += e;
                ++m_pos;
            } else {
                m_out += octalEscape();
            }
            return;
        }
        m_out += literal(e);
    }

    // One element inside a class; `isSet` tells whether it stood for a set (\d, \s ...).
    QString classAtom(bool *isSet)
    {
        *isSet = false;
        QChar c = m_src[m_pos++];
        // Escaped because PCRE2 would read `[:alpha:]` inside a class as a POSIX class, while here
        // the bracket is an ordinary member.
        if (c == u'[')
            return QStringLiteral("\\[");
        if (c != u'\\')
            return c.unicode() > 0x7F ? codePoint(c.unicode()) : QString(c);
        if (m_pos >= m_src.size())
            return QStringLiteral("\\");
        QChar e = m_src[m_pos++];
        switch (e.unicode()) {
        case 'd': case 'D': case 'w': case 'W':
            *isSet = true;
            return QString(u'\\') + e;
        case 's': *isSet = true; return kSpaceRanges;
        case 'S': *isSet = true; return kNonSpaceRanges;
        // Inside a class `\b` is a backspace, not the word boundary that atomEscape passes on.
        case 'b': return codePoint(0x08);
        case '-': return QStringLiteral("\\-");
        default: break;
        }
        QString single;
        if (characterEscape(e, &single))
            return single;
        if (isDigit(e)) {
            // Steps back onto the digit, since octalEscape reads from m_pos. A class has no
            // back-references, so `[\1]` is \x{1} however many groups there are.
            --m_pos;
            if (e >= u'8') {
                ++m_pos;
                return QString(e);
            }
            return octalEscape();
        }
        return literal(e);
    }

    void characterClass()
    {
        ++m_pos; // '['
        bool negated = false;
        if (at(m_pos) == u'^') {
            negated = true;
            ++m_pos;
        }
        // `[]` matches nothing and `[^]` matches any character, line breaks included. Both are
        // closed here because PCRE2 would take a `]` in first place as a member and read on.
        if (at(m_pos) == u']') {
            ++m_pos;
            m_out += negated ? QStringLiteral("(?s:.)") : QStringLiteral("(?!)");
            return;
        }
        QString body;
        bool lastWasSet = false;
        while (m_pos < m_src.size() && m_src[m_pos] != u']') {
            if (m_src[m_pos] == u'-' && !body.isEmpty() && at(m_pos + 1) != u']') {
                // A range needs a character on both sides; next to a set the hyphen is literal.
                ++m_pos;
                bool nextIsSet = false;
                QString next = classAtom(&nextIsSet);
                // `[a-z]` keeps its range, but `[\w-z]` becomes `[\w\-z]`: a set cannot bound a
                // range, so the hyphen is a member.
                if (lastWasSet || nextIsSet) {
                    body += QStringLiteral("\\-") + next;
                } else {
                    body += u'-' + next;
                }
                lastWasSet = nextIsSet;
                continue;
            }
            // A hyphen that comes first or last, as in `[-a]` or `[a-]`, has nothing to span and
            // is escaped as a member.
            if (m_src[m_pos] == u'-') {
                body += QStringLiteral("\\-");
                ++m_pos;
                lastWasSet = false;
                continue;
            }
            body += classAtom(&lastWasSet);
        }
        if (m_pos < m_src.size())
            ++m_pos; // ']'
        else
            body += u'\\'; // unterminated: keep it unterminated so PCRE2 reports it
        m_out += (negated ? QStringLiteral("[^") : QStringLiteral("[")) + body + u']';
    }

    QStringView m_src;
    Flags m_flags;
    qsizetype m_pos = 0;
    int m_groupCount = 0;
    QString m_out;
};

// Where the search after `m` begins. For an empty match at the end of the subject this is one past
// its size, which is what ends the callers' loops.
qsizetype nextSearchStart(const QString &subject, const QRegularExpressionMatch &m)
{
    qsizetype end = m.capturedEnd();
    if (m.capturedLength() > 0)
        return end;
    // An empty match moves on by one character (a surrogate pair is one character here).
    if (end < subject.size() && subject[end].isHighSurrogate() && end + 1 < subject.size()
        && subject[end + 1].isLowSurrogate())
        return end + 2;
    return end + 1;
}

QString expandReplacement(const QString &subject, const QRegularExpressionMatch &m, QStringView rep)
{
    QString out;
    out.reserve(rep.size());
    const int groups = m.regularExpression().captureCount();
    for (qsizetype i = 0; i < rep.size(); ++i) {
        QChar c = rep[i];
        // A `$` that ends the template, or that introduces nothing known, is copied as it is.
        if (c != u'$' || i + 1 >= rep.size()) {
            out += c;
            continue;
        }
        QChar n = rep[i + 1];
        if (n == u'$') {
            out += u'$';
            ++i;
        } else if (n == u'&') {
            out += m.captured(0);
            ++i;
        } else if (n == u'`') {
            out += subject.left(m.capturedStart());
            ++i;
        } else if (n == u'\'') {
            out += subject.mid(m.capturedEnd());
            ++i;
        } else if (isDigit(n)) {
            int one = n.unicode() - '0';
            // Two digits win when that group exists, otherwise one digit is tried and the second
            // stays text. `$12` is group 12 among twelve groups, but group 1 followed by "2" when
            // there is only one. `$01` is group 1, and `$0` stays "$0".
            int two = (i + 2 < rep.size() && isDigit(rep[i + 2])) ? one * 10 + (rep[i + 2].unicode() - '0') : -1;
            if (two >= 1 && two <= groups) {
                out += m.captured(two);
                i += 2;
            } else if (one >= 1 && one <= groups) {
                out += m.captured(one);
                i += 1;
            } else {
                out += c;
            }
        } else if (n == u'<') {
            qsizetype close = rep.indexOf(u'>', i + 2);
            const QStringList names = m.regularExpression().namedCaptureGroups();
            // The list has an entry for unnamed groups too, an empty one, so its length does not
            // tell whether any name exists. Without names, `$<` is plain text.
            const bool hasNames = std::any_of(names.begin(), names.end(), [](const QString &s) { return !s.isEmpty(); });
            if (close < 0 || !hasNames) {
                out += c;
            } else {
                out += m.captured(rep.mid(i + 2, close - i - 2));
                i = close;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString replaceImpl(const QString &subject, const QRegularExpression &re, bool all,
                    const EcmaRegex::Replacer &replacer)
{
    if (!re.isValid())
        return subject;
    QString out;
    bool matched = false;
    // Two cursors: `copied` is how far the subject has reached the output, `pos` where the next
    // search starts. They part after an empty match, whose skipped character is copied with the
    // next piece. An empty pattern with "-" turns "ab" into "-a-b-".
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (pos <= subject.size()) {
        // Searches the whole subject from an offset instead of a cut-off remainder, so lookbehinds
        // see the text before `pos` and `\A` still matches only at the true start.
        QRegularExpressionMatch m = re.match(subject, pos);
        if (!m.hasMatch())
            break;
        matched = true;
        out += QStringView(subject).mid(copied, m.capturedStart() - copied);
        out += replacer(m);
        copied = m.capturedEnd();
        if (!all)
            break;
        pos = nextSearchStart(subject, m);
    }
    if (!matched)
        return subject;
    out += QStringView(subject).mid(copied);
    return out;
}

} // namespace

namespace EcmaRegex {

// The "i" flag leaves no trace in this text; compile() passes it to QRegularExpression as an
// option.
QString toPcre(QStringView pattern, QStringView flags)
{
    return Translator(pattern, parseFlags(flags)).run();
}

QRegularExpression compile(QStringView pattern, QStringView flags)
{
    Flags f = parseFlags(flags);
    // Only case folding is left to an option. Multi-line and dot-all are already written into the
    // pattern, and setting Qt's options for them as well would bring back PCRE2's own line rules.
    QRegularExpression re(Translator(pattern, f).run(),
                          f.ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                       : QRegularExpression::NoPatternOption);
    if (!re.isValid()) {
        Diag::line(QStringLiteral("[Regex] invalid pattern ") + pattern.toString() + QStringLiteral(": ")
                   + re.errorString());
    } else {
        re.optimize();
    }
    return re;
}

QString replaceAll(const QString &subject, const QRegularExpression &re, QStringView replacement)
{
    // Capturing by reference works because replaceImpl has finished with the callback before this
    // call returns.
    return replaceImpl(subject, re, true, [&](const QRegularExpressionMatch &m) {
        return expandReplacement(subject, m, replacement);
    });
}

QString replaceAll(const QString &subject, const QRegularExpression &re, const Replacer &replacer)
{
    return replaceImpl(subject, re, true, replacer);
}

QString replaceFirst(const QString &subject, const QRegularExpression &re, QStringView replacement)
{
    return replaceImpl(subject, re, false, [&](const QRegularExpressionMatch &m) {
        return expandReplacement(subject, m, replacement);
    });
}

QString replaceFirst(const QString &subject, const QRegularExpression &re, const Replacer &replacer)
{
    return replaceImpl(subject, re, false, replacer);
}

QList<QRegularExpressionMatch> matchAll(const QString &subject, const QRegularExpression &re)
{
    QList<QRegularExpressionMatch> out;
    if (!re.isValid())
        return out;
    qsizetype pos = 0;
    // The end position itself is searched too, so that an empty match there, such as that of `$`,
    // is found.
    while (pos <= subject.size()) {
        QRegularExpressionMatch m = re.match(subject, pos);
        if (!m.hasMatch())
            break;
        // Worked out before the match is moved into the list, since `m` must not be read
        // afterwards.
        pos = nextSearchStart(subject, m);
        out.append(std::move(m));
    }
    return out;
}

} // namespace EcmaRegex
