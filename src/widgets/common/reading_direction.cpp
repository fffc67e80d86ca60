/*
 * Works out a direction from the text on each change and writes it, with the matching alignment,
 * into the document's default text option.
 */
#include "widgets/common/reading_direction.h"

#include "utils/ai_markdown.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

namespace {

void apply(QPlainTextEdit *edit)
{
    const Qt::LayoutDirection direction = AiMarkdown::resolveDirection(edit->toPlainText(), edit->layoutDirection());
    // Absolute: a right-to-left box would otherwise mirror a right alignment back to the left.
    const Qt::Alignment alignment = Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    QTextOption option = edit->document()->defaultTextOption();
    // Most keystrokes change neither value, and setting the option would lay out the document
    // again.
    if (option.textDirection() == direction && option.alignment() == alignment)
        return;
    option.setTextDirection(direction);
    option.setAlignment(alignment);
    edit->document()->setDefaultTextOption(option);
}

} // namespace

void followReadingDirection(QPlainTextEdit *edit)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { apply(edit); });
    // The signal reports later changes only; this covers the text already there.
    apply(edit);
}
