#include "utils/bidi_runs.h"

namespace BidiRuns {

namespace {

constexpr char16_t kLri = 0x2066;
constexpr char16_t kPdi = 0x2069;
constexpr char16_t kNoBreakSpace = 0x00A0;

bool isExplicitControl(char32_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Arabic-script punctuation (the Arabic comma is only "common separator" to the algorithm)
// belongs to the right-to-left text around it; its digits may start a run.
bool isArabicScriptNonDigit(char32_t c)
{
    if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9))
        return false;
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF)
           || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool isDigit(QChar::Direction d)
{
    return d == QChar::DirEN || d == QChar::DirAN;
}

bool isMathSign(char32_t c)
{
    switch (c) {
    case '=': case '+': case '-': case '*': case '/': case '^': case '<': case '>': case ':':
    case 0x00B7: case 0x00D7: case 0x00F7: case 0x2212: case 0x2260: case 0x2264: case 0x2265:
    case 0x2248: case 0x221A: case 0x00B2: case 0x00B3: case 0x00B9:
        return true;
    default:
        return false;
    }
}

// A short formula or number: some digit or sign, and no Latin word longer than a unit's
// symbol, so that a phrase of words still wraps.
bool isFormulaLike(const QString &text, int start, int end)
{
    bool sign = false;
    int word = 0;
    for (int i = start; i < end; ++i) {
        const QChar c = text.at(i);
        if (c.isLetter()) {
            if (++word > 3)
                return false;
            continue;
        }
        word = 0;
        if (c.isDigit() || isMathSign(c.unicode()))
            sign = true;
    }
    return sign;
}

} // namespace

QList<Run> leftToRightRuns(const QString &text)
{
    QList<Run> runs;
    int start = -1;
    int end = -1;
    bool lastWasDigit = false;
    auto close = [&] {
        if (start >= 0 && end > start)
            runs.append({start, end, isFormulaLike(text, start, end)});
        start = -1;
        end = -1;
        lastWasDigit = false;
    };
    for (int i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        int width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (isExplicitControl(c))
            return {};
        const QChar::Direction d = QChar::direction(c);
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirB || d == QChar::DirS || c == QChar::LineSeparator
            || isArabicScriptNonDigit(c)) {
            close();
        } else if (d == QChar::DirL || isDigit(d)) {
            if (start < 0) {
                start = i;
                // A sign or currency just before a number goes with it.
                if (isDigit(d) && i > 0) {
                    const QChar::Direction before = text.at(i - 1).direction();
                    if (before == QChar::DirES || before == QChar::DirET)
                        start = i - 1;
                }
            }
            end = i + width;
            lastWasDigit = isDigit(d);
        } else if (start >= 0) {
            // A percent or degree sign after a number, and marks on a letter, belong to it.
            if ((d == QChar::DirET && lastWasDigit) || (d == QChar::DirNSM && end == i))
                end = i + width;
            else
                lastWasDigit = false;
        }
        i += width;
    }
    close();
    return runs;
}

QString isolated(const QString &text, QList<int> *positions)
{
    const QList<Run> runs = leftToRightRuns(text);
    if (positions) {
        positions->resize(text.size() + 1);
        int shift = 0;
        qsizetype next = 0;
        for (int i = 0; i <= text.size(); ++i) {
            // Past a run's end its closing mark, at its start the opening one.
            if (next < runs.size() && i == runs[next].start)
                ++shift;
            (*positions)[i] = i + shift;
            if (next < runs.size() && i + 1 == runs[next].end) {
                ++shift;
                ++next;
            }
        }
    }
    if (runs.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + 2 * runs.size());
    int at = 0;
    for (const Run &r : runs) {
        out += QStringView(text).mid(at, r.start - at);
        out += QChar(kLri);
        QString inner = text.mid(r.start, r.end - r.start);
        if (r.keepTogether)
            inner.replace(u' ', QChar(kNoBreakSpace));
        out += inner;
        out += QChar(kPdi);
        at = r.end;
    }
    out += QStringView(text).mid(at);
    return out;
}

bool isIsolateMark(QChar c)
{
    return c.unicode() == kLri || c.unicode() == kPdi;
}

} // namespace BidiRuns
