/*
 * Builds the widgets that show a note's text, formulas and source blocks. Text and formulas are
 * handed over as a builder callback with a height estimate, so a long note can be laid out before
 * its blocks are parsed. Source blocks are built at once.
 */
#include "features/notebooks/ui/note_markdown.h"

#include "widgets/common/markdown_view.h"

#include <cmath>

namespace NoteMarkdown {

AiMarkdownSheet sheet(bool papercraft, const QString &family, bool rtl)
{
    return AiMarkdownSheet::notes(papercraft, family, rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

AiMarkdownParser::Options parserOptions()
{
    AiMarkdownParser::Options o;
    o.unicodeMath = false;
    o.softBreakAsSpace = true;
    return o;
}

std::vector<int> lineLengths(const QString &markdown)
{
    std::vector<int> out;
    for (const QStringView paragraph : QStringView(markdown).split(u'\n'))
        out.push_back(int(paragraph.size()));
    return out;
}

// Each line takes at least one row, so blank lines count. At width 350 a row holds 50 characters:
// lengths 120, 0 and 30 give 3 + 1 + 1 = 5 rows, and 5 * 22 + 8 = 118.
int estimatedHeight(const std::vector<int> &lineLengths, int width)
{
    // About seven pixels a character and a line of 22 at the notes' 14 px with 1.6 spacing.
    const qreal perLine = qMax(1.0, width / 7.0);
    int lines = 0;
    for (const int length : lineLengths)
        lines += qMax(1, int(std::ceil(length / perLine)));
    return lines * 22 + 8;
}

int estimatedHeight(const QString &markdown, int width)
{
    return estimatedHeight(lineLengths(markdown), width);
}

MarkdownView *textView(const QString &markdown, const AiMarkdownSheet &sheet, QWidget *parent)
{
    auto *view = new MarkdownView(parent);
    view->setObjectName(QStringLiteral("noteText"));
    view->setSelectable(true);
    view->setLayoutDirection(sheet.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // Both callbacks copy what they need, since they run after this function has returned.
    view->setLazyContent(
        [markdown, sheet]() -> MarkdownBoxes::BoxPtr {
            AiMarkdownBuilder builder(sheet);
            try {
                return builder.markdown(AiMarkdownParser::parse(markdown, parserOptions()));
            } catch (const AiMarkdownParseError &) {
                // Text the parser rejects is still shown, unformatted.
                return builder.plain(markdown, sheet.rtl ? Qt::RightToLeft : Qt::LeftToRight);
            }
        },
        [markdown](int width) { return estimatedHeight(markdown, width); });
    return view;
}

MarkdownView *mathView(const QString &tex, const AiMarkdownSheet &sheet, QWidget *parent)
{
    auto *view = new MarkdownView(parent);
    view->setObjectName(QStringLiteral("noteMath"));
    view->setSelectable(true);
    view->setLazyContent([tex, sheet]() -> MarkdownBoxes::BoxPtr { return AiMarkdownBuilder(sheet).displayMath(tex); },
                         [](int) { return kMathEstimate; });
    return view;
}

MarkdownView *codeView(const QString &source, const AiMarkdownSheet &sheet, QWidget *parent)
{
    auto *view = new MarkdownView(parent);
    view->setObjectName(QStringLiteral("noteSource"));
    view->setSelectable(true);
    // The nodes are made by hand rather than parsed, so backticks or other markdown inside the
    // source stay literal.
    AiMarkdownNode code = AiMarkdownNode::makeElement(QStringLiteral("code"));
    code.children.append(AiMarkdownNode::makeText(source));
    AiMarkdownNode pre = AiMarkdownNode::makeElement(QStringLiteral("pre"));
    pre.children.append(code);
    view->setContent(AiMarkdownBuilder(sheet).markdown({pre}));
    return view;
}

} // namespace NoteMarkdown
