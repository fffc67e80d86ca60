#pragma once

#include <QList>
#include <QString>

#include <memory>

// One piece of a guide section's content: markdown ("text"), a display formula ("math"), a
// diagram ("mermaid"), a chart's JSON ("chartjs") or a mind map's outline ("markmap").
struct ContentBlock {
    QString type;
    QString content;

    bool operator==(const ContentBlock &other) const = default;
};

// The syntax of a section's content: cleaned, then cut into blocks. Pure, and safe on any
// text.
namespace NoteContent {

// Direction marks and zero-width characters dropped (the non-joiner kept), over-escaped
// brackets collapsed, \[ \] and \( \) turned into "$$" and "$", and literal "\n" into line
// feeds (TeX commands such as \nabla kept).
QString preprocessContent(const QString &text);
// Blocks in text order: "{chart}", "{chartjs}", "{markmap}" and "$$" pairs, the text around
// them as "text" blocks. A marker never closed stays in its text.
QList<ContentBlock> parseContentBlocks(const QString &text);

// parseContentBlocks(preprocessContent(content)), kept for the contents seen last: a note's
// sections are shown again and again while it scrolls. UI thread only.
std::shared_ptr<const QList<ContentBlock>> blocksOf(const QString &content);

} // namespace NoteContent
