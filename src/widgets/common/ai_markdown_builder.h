#pragma once

#include "utils/ai_markdown.h"
#include "config/text_style.h"
#include "widgets/common/markdown_boxes.h"

#include <QColor>

#include <array>
#include <optional>

// A style of one run of rendered text: the app's text style plus what markdown adds (italics,
// lines, a background). Unset fields are taken from the surrounding style by `merge`.
struct RunStyle
{
    std::optional<QString> family;
    std::optional<QString> fallbackFamily;
    std::optional<qreal> size;
    std::optional<QColor> color;
    std::optional<int> weight;
    std::optional<qreal> height;
    std::optional<qreal> letterSpacing;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;
    std::optional<QColor> background;

    static RunStyle from(const TextStyle &style);
    // This style with every field that `over` sets taken from `over`.
    RunStyle merge(const RunStyle &over) const;
    QFont font() const;
};

// The styles of rendered markdown, by role: AI text derives them from one base style
// (`make`); a note's section takes the notes' own table in its palette (`notes`).
struct AiMarkdownSheet
{
    RunStyle base;    // with its size and colour filled in (14 and white where unset)
    qreal size = 14;  // the base size
    QColor color;     // the base colour
    QColor accent;
    bool rtl = false;
    bool center = false;

    std::array<RunStyle, 6> headings; // complete styles of h1..h6
    RunStyle strongRole;              // laid over the surrounding style
    RunStyle codeBlockText;
    RunStyle quoteText;
    RunStyle tableHeadText;
    RunStyle tableBodyText;
    // Inline code: a size of its own, or a share of the surrounding size.
    std::optional<qreal> inlineCodeSize;
    QColor inlineCodeColor;
    QColor inlineCodeBackground;
    QColor mathColor;
    qreal inlineMathSize = 14;
    qreal displayMathSize = 14;
    QColor codeBlockFill;
    QColor codeBlockBorder;
    QColor quoteBar;
    QColor tableBorder;
    QColor rule;
    // A display formula's source, shown when it does not parse.
    RunStyle mathSource;
    // Inline formulas keep their own size and colour (else the surrounding text's win), and
    // one that does not parse shows "$", its TeX, "$" in the surrounding style.
    bool mathOwnsItsLook = false;
    bool centerDisplayMath = false;

    static AiMarkdownSheet make(const TextStyle &style, const QColor &accent, Qt::LayoutDirection direction,
                                bool center);
    // The notes' look: the dark palette, or the paper one; `family` for text, headings and tables.
    static AiMarkdownSheet notes(bool papercraft, const QString &family, Qt::LayoutDirection direction);

    RunStyle strong() const { return base.merge(strongRole); }
    RunStyle code() const { return codeBlockText; }
    RunStyle math(qreal scale = 1.0) const;
    RunStyle heading(int level) const { return headings[size_t(qBound(1, level, 6) - 1)]; }
    RunStyle quote() const { return quoteText; }
    RunStyle tableHead() const { return tableHeadText; }
    RunStyle tableBody() const { return tableBodyText; }
};

// Turns normalised AI text into the box tree the widget lays out and paints.
class AiMarkdownBuilder
{
public:
    explicit AiMarkdownBuilder(const AiMarkdownSheet &sheet);

    // The markdown of one text block.
    MarkdownBoxes::BoxPtr markdown(const QList<AiMarkdownNode> &nodes);
    // One display formula, or its source in the code style when it does not parse.
    MarkdownBoxes::BoxPtr displayMath(const QString &tex);
    // Unformatted text in the base style.
    MarkdownBoxes::BoxPtr plain(const QString &text, Qt::LayoutDirection direction);

private:
    void blocks(const QList<AiMarkdownNode> &nodes, MarkdownBoxes::ColumnBox &into, const RunStyle &paragraph);
    MarkdownBoxes::BoxPtr block(const AiMarkdownNode &node, const RunStyle &paragraph);
    MarkdownBoxes::BoxPtr list(const AiMarkdownNode &node, const RunStyle &paragraph);
    MarkdownBoxes::BoxPtr table(const AiMarkdownNode &node);
    MarkdownBoxes::BoxPtr codeBlock(const AiMarkdownNode &node);
    MarkdownBoxes::BoxPtr quote(const AiMarkdownNode &node);

    // A text box for inline nodes; `alignment` is Qt::AlignLeft (the reading start),
    // Qt::AlignHCenter, or an absolute alignment.
    std::unique_ptr<MarkdownBoxes::TextBox> text(const QList<AiMarkdownNode> &nodes, const RunStyle &style,
                                                 Qt::Alignment alignment, Qt::LayoutDirection direction,
                                                 bool wrap = true,
                                                 MarkdownBoxes::ShownItem::Kind kind = MarkdownBoxes::ShownItem::Text);
    Qt::Alignment textAlignment() const;
    MarkdownBoxes::ColumnBox::Align columnAlign() const;
    Qt::LayoutDirection direction() const;

    AiMarkdownSheet m_sheet;
};
