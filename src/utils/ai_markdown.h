#pragma once

#include "utils/ai_markdown_parser.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

// How much markdown AI text may use. Every caller uses `conservative` except the tutor's
// bubbles: list and quote markers, lone "*" and "_" and heading underlines then show as typed.
enum class AiMarkup { conservative, full };

struct AiMarkdownBlock
{
    bool isMath = false; // a display formula; otherwise markdown
    QString text;        // markdown, or the formula's TeX without its delimiters, trimmed

    bool operator==(const AiMarkdownBlock &other) const = default;
};

// TeX as plain Unicode ("x^2" -> "x²", "\alpha" -> "α"), or nothing when it needs the math
// renderer.
std::optional<QString> texToUnicode(const QString &tex);

// The text operations behind AiMarkdownText: AI text (markdown mixed with office HTML, TeX
// under four kinds of delimiter, doubly escaped on its way through JSON, direction marks)
// brought into one markdown dialect, split into text and display-math blocks, flattened to
// plain text, and given a reading direction. Pure, stateless and safe on any input.
class AiMarkdown
{
public:
    static QString normalize(const QString &text, AiMarkup markup);
    static QList<AiMarkdownBlock> splitBlocks(const QString &normalized);
    static QString decodeEntities(const QString &text);
    static QString toPlainText(const QString &text, AiMarkup markup = AiMarkup::conservative);
    static Qt::LayoutDirection resolveDirection(const QString &text,
                                                Qt::LayoutDirection fallback = Qt::LeftToRight);

    // The steps the operations above are made of; the renderer uses some of them too.
    static QString _dropNonText(const QString &text);
    static QString _tag(const QString &names, bool close = true);
    static QString _directionSample(const QString &text);
    static QString _literalLineStarts(const QString &text);
    static QString _literalLine(const QString &line);
    static QString _escapeLoneEmphasis(const QString &text);
    static bool _startsLine(const QString &input, qsizetype index);
    static bool _endsLine(const QString &input, qsizetype index);
    static void _writePlain(const AiMarkdownNode &node, QString &buffer);

    // Text with lone surrogates (a cut emoji) made well-formed, so that patterns still match.
    static QString wellFormed(const QString &text);
    // ECMAScript's trim: its white space and line terminators at both ends.
    static QString jsTrim(QStringView text);
};
