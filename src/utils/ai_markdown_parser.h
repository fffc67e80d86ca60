#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <stdexcept>

// One node of parsed AI markdown: a text, or an element named like its HTML counterpart
// ("p", "h1".."h6", "blockquote", "ul", "ol", "li", "pre", "code", "hr", "table", "thead",
// "tbody", "tr", "th", "td", "em", "strong", "del", "a", "img", "br", "input" for a task
// checkbox) plus "latex" for inline TeX that plain Unicode cannot show (its text is the TeX).
struct AiMarkdownNode
{
    bool isText = false;
    QString tag;
    QString text;                   // the text of a text node, the TeX of "latex"
    QMap<QString, QString> attributes; // href, src, alt, title, align, start, checked, lang
    QList<AiMarkdownNode> children;

    static AiMarkdownNode makeText(const QString &text);
    static AiMarkdownNode makeElement(const QString &tag);

    // The text of this node and its descendants, as the renderer's builders read it.
    QString textContent() const;
};

// The markdown parser failed on a text (md4c gave up); callers fall back to plain text.
class AiMarkdownParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// GitHub-flavoured markdown (tables, strikethrough, task lists, autolinks) through md4c, with
// inline math between dollars outside code spans and escapes. Raw HTML is never recognised:
// server text shows "<tag>" literally.
namespace AiMarkdownParser {

struct Options {
    // A formula plain Unicode can show ("x^2") becomes text instead of a "latex" node.
    bool unicodeMath = true;
    // A line break inside a paragraph shows as a space instead of breaking the line.
    bool softBreakAsSpace = false;
};

QList<AiMarkdownNode> parse(const QString &markdown, const Options &options = {});

} // namespace AiMarkdownParser
