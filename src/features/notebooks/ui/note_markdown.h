#pragma once

#include "widgets/common/ai_markdown_builder.h"

#include <QString>

#include <vector>

class MarkdownView;
class QWidget;

// A note's markdown and display formulas through the app's one markdown engine, in the
// notes' sheet.
namespace NoteMarkdown {

AiMarkdownSheet sheet(bool papercraft, const QString &family, bool rtl);
// The parser's settings for notes: formulas always go to the TeX renderer, a single line
// break is a space.
AiMarkdownParser::Options parserOptions();

// A text block's selectable view, made when it first shows.
MarkdownView *textView(const QString &markdown, const AiMarkdownSheet &sheet, QWidget *parent);
// A display formula's height before it is typeset.
constexpr int kMathEstimate = 48;
// A display formula centred in a sideways scroller; its source in monospace when the TeX does
// not parse.
MarkdownView *mathView(const QString &tex, const AiMarkdownSheet &sheet, QWidget *parent);
// A source shown as a code block (a diagram of a kind not drawn).
MarkdownView *codeView(const QString &source, const AiMarkdownSheet &sheet, QWidget *parent);
// The height a text of this many characters and lines takes at `width`, before it is laid out.
int estimatedHeight(const QString &markdown, int width);
// The same from the lengths of the text's lines, for a text estimated at many widths.
std::vector<int> lineLengths(const QString &markdown);
int estimatedHeight(const std::vector<int> &lineLengths, int width);

} // namespace NoteMarkdown
