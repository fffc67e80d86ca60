/*
 * Separates a tutor's answer from its suggested questions. parse looks for a closed block first
 * and for an open one only without it, then strips the blocks and splits the captured lines.
 */
#include "features/ai/suggestion_parser.h"

#include "utils/ai_markdown.h"
#include "utils/ecma_regex.h"

namespace {

const QRegularExpression &closedBlock()
{
    static const QRegularExpression re = EcmaRegex::compile(u"---SUGGESTIONS---\\s*([\\s\\S]*?)\\s*---END---");
    return re;
}

const QRegularExpression &openBlock()
{
    static const QRegularExpression re = EcmaRegex::compile(u"---SUGGESTIONS---\\s*([\\s\\S]*)$");
    return re;
}

// The point is required: "2. Another?" loses its number, "3 cats?" keeps it.
const QRegularExpression &leadingNumber()
{
    static const QRegularExpression re = EcmaRegex::compile(u"^\\d+\\.\\s*");
    return re;
}

} // namespace

namespace SuggestionParser {

Parsed parse(const QString &content)
{
    if (content.isEmpty())
        return {content, {}};
    QRegularExpressionMatch found = closedBlock().match(content);
    if (!found.hasMatch())
        found = openBlock().match(content);
    if (!found.hasMatch())
        return {content, {}};

    Parsed out;
    // Closed blocks must go first: the open pattern runs to the end and would also cut answer text
    // that follows ---END---.
    const QString withoutClosed = EcmaRegex::replaceAll(content, closedBlock(), u"");
    out.text = AiMarkdown::jsTrim(EcmaRegex::replaceAll(withoutClosed, openBlock(), u""));
    for (const QString &line : found.captured(1).split(u'\n')) {
        const QString question = AiMarkdown::jsTrim(EcmaRegex::replaceFirst(line, leadingNumber(), u""));
        if (!question.isEmpty())
            out.suggestions << question;
    }
    return out;
}

} // namespace SuggestionParser
