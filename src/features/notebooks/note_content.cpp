/*
 * Cleans a guide section's text and cuts it into typed blocks. blocksOf() joins the two steps in
 * the order they need: preprocessContent() first rewrites display math to "$$", the only form in
 * which parseContentBlocks() finds it. Results are kept in a static cache keyed by the raw text.
 */
#include "features/notebooks/note_content.h"

#include "utils/ai_markdown.h"
#include "utils/ecma_regex.h"
#include "utils/reset_registry.h"

#include <QCache>

namespace NoteContent {

QString preprocessContent(const QString &text)
{
    static const QRegularExpression invisible =
        EcmaRegex::compile(u"[\\u200B\\u200D-\\u200F\\u202A-\\u202E\\u2060-\\u2064\\uFEFF]");
    static const QRegularExpression brackets = EcmaRegex::compile(u"\\\\{2,}([\\[\\]\\(\\)])");
    static const QRegularExpression display = EcmaRegex::compile(u"\\\\\\[([\\s\\S]*?)\\\\\\]");
    static const QRegularExpression inlineMath = EcmaRegex::compile(u"\\\\\\(([\\s\\S]*?)\\\\\\)");
    // A letter after the n marks a TeX command, so \nabla stays while "\n2" becomes a line feed
    // and "2".
    static const QRegularExpression lineBreak = EcmaRegex::compile(u"\\\\{1,2}n(?![a-zA-Z])");
    QString out = EcmaRegex::replaceAll(text, invisible, u"");
    // Each later step needs a backslash to match, so text without one is finished here.
    if (!out.contains(u'\\'))
        return out;
    // Has to run before the two math steps: \\[x\\] becomes \[x\], which they can match.
    out = EcmaRegex::replaceAll(out, brackets, u"\\$1");
    // In the replacement "$$" stands for one "$" and "$1" for the formula, so \[x\] becomes $$x$$.
    out = EcmaRegex::replaceAll(out, display, u"$$$$$1$$$$");
    out = EcmaRegex::replaceAll(out, inlineMath, u"$$$1$$");
    return EcmaRegex::replaceAll(out, lineBreak, u"\n");
}

QList<ContentBlock> parseContentBlocks(const QString &text)
{
    static const QRegularExpression blocks = EcmaRegex::compile(
        u"\\{chart\\}([\\s\\S]*?)\\{\\/chart\\}|\\{chartjs\\}([\\s\\S]*?)\\{\\/chartjs\\}|"
        u"\\{markmap\\}([\\s\\S]*?)\\{\\/markmap\\}|\\$\\$([\\s\\S]*?)\\$\\$");
    QList<ContentBlock> out;
    qsizetype cursor = 0;
    if (text.contains(u'{') || text.contains(QLatin1String("$$"))) {
        // For "a$$x$$b" the match spans 1 to 6: text "a", math "x", then the tail from 6 as text
        // "b".
        for (const QRegularExpressionMatch &m : EcmaRegex::matchAll(text, blocks)) {
            if (cursor < m.capturedStart())
                out.append({QStringLiteral("text"), text.mid(cursor, m.capturedStart() - cursor)});
            // The start is -1 for a group that took no part, so an empty {chart}{/chart} still
            // gives its block.
            if (m.capturedStart(1) >= 0)
                out.append({QStringLiteral("mermaid"), m.captured(1)});
            else if (m.capturedStart(2) >= 0)
                out.append({QStringLiteral("chartjs"), m.captured(2)});
            else if (m.capturedStart(3) >= 0)
                out.append({QStringLiteral("markmap"), m.captured(3)});
            else
                out.append({QStringLiteral("math"), AiMarkdown::jsTrim(m.captured(4))});
            cursor = m.capturedEnd();
        }
    }
    if (cursor < text.size())
        out.append({QStringLiteral("text"), text.mid(cursor)});
    return out;
}

std::shared_ptr<const QList<ContentBlock>> blocksOf(const QString &content)
{
    static QCache<QString, std::shared_ptr<const QList<ContentBlock>>> cache(64);
    // Initialised once, on the first call, which registers the clearing of the cache.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Note content blocks"), [] { cache.clear(); });
    if (auto *hit = cache.object(content))
        return *hit;
    auto made = std::make_shared<const QList<ContentBlock>>(parseContentBlocks(preprocessContent(content)));
    // The cache owns this holder and may evict it later; a caller's own shared_ptr keeps the list
    // alive.
    cache.insert(content, new std::shared_ptr<const QList<ContentBlock>>(made));
    return made;
}

} // namespace NoteContent
