/*
 * Classifies card text by matching it against four shared patterns, and chooses the editor's font
 * from the result. Each pattern is a function-local static, compiled on first use and then
 * returned by reference. Direction weighs letter counts, while the input style needs just one
 * Arabic-script character, so the two can disagree on mixed text.
 */
#include "services/text.h"

#include "config/app_fonts.h"
#include "utils/ecma_regex.h"

namespace {

int countMatches(const QString &text, const QRegularExpression &re)
{
    int count = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

const QRegularExpression &TextService::latexRegex()
{
    // The bracketed forms may be empty and span lines; the dollar form needs at least one
    // character between the signs, so "$$" alone does not match.
    static const QRegularExpression re = EcmaRegex::compile(uR"(\\\[([\s\S]*?)\\\]|\\\(([\s\S]*?)\\\)|\$([^\$]+)\$)");
    return re;
}

const QRegularExpression &TextService::rtlRegex()
{
    static const QRegularExpression re =
        EcmaRegex::compile(uR"([\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF\uFB50-\uFDFF\uFE70-\uFEFF])");
    return re;
}

const QRegularExpression &TextService::ltrRegex()
{
    static const QRegularExpression re = EcmaRegex::compile(u"[A-Za-z]");
    return re;
}

const QRegularExpression &TextService::htmlRegex()
{
    static const QRegularExpression re = EcmaRegex::compile(u"<[^>]*>");
    return re;
}

Qt::LayoutDirection TextService::getTextDirection(const QString &text)
{
    if (text.isEmpty() || hasLatex(text))
        return Qt::LeftToRight;
    // Each match is one character, so this compares letter counts. A tie, or text without letters
    // such as "123" (0 against 0), stays left to right.
    return countMatches(text, rtlRegex()) > countMatches(text, ltrRegex()) ? Qt::RightToLeft : Qt::LeftToRight;
}

bool TextService::hasLatex(const QString &text)
{
    return latexRegex().match(text).hasMatch();
}

bool TextService::hasHtml(const QString &text)
{
    return htmlRegex().match(text).hasMatch();
}

bool TextService::isRTL(const QString &text)
{
    return rtlRegex().match(text).hasMatch();
}

TextStyle TextService::getCardInputStyle(const QString &text)
{
    TextStyle style;
    style.color = QColor(Qt::white);
    style.fontWeight = 200;
    if (isRTL(text)) {
        style.fontFamily = AppFonts::cardArabic();
        style.fontSize = 15;
        style.height = 1.8;
    } else {
        style.fontFamily = AppFonts::card();
        style.fontSize = 20;
        style.height = 1.5;
    }
    return style;
}
