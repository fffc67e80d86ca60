#pragma once

#include "utils/ai_markdown.h"
#include "config/text_style.h"
#include "widgets/common/markdown_boxes.h"

#include <QColor>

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

// The styles AiMarkdownText derives from its base style, by role.
struct AiMarkdownSheet
{
    RunStyle base;    // with its size and colour filled in (14 and white where unset)
    qreal size = 14;  // the base size
    QColor color;     // the base colour
    QColor accent;
    bool rtl = false;
    bool center = false;

    static AiMarkdownSheet make(const TextStyle &style, const QColor &accent, Qt::LayoutDirection direction,
                                bool center);

    RunStyle strong() const;
    RunStyle code() const;
    RunStyle math(qreal scale = 1.0) const;
    RunStyle heading(int level) const;
    RunStyle quote() const;
    RunStyle tableHead() const;
    RunStyle tableBody() const;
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
