// A note section's content: cleaned and cut into blocks, each block read by its own reader
// (chart JSON, diagram source, mind-map outline and its two-sided layout), on any text.
#include "fuzz_app.h"

#include "features/notebooks/diagram/mermaid_reader.h"
#include "features/notebooks/mind_map.h"
#include "features/notebooks/note_chart.h"
#include "features/notebooks/note_content.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString text = FuzzApp::text(data, size);
    // The raw text goes to every reader too: a block's content is any text in its markers.
    QList<ContentBlock> blocks = NoteContent::parseContentBlocks(NoteContent::preprocessContent(text));
    blocks.append({QStringLiteral("raw"), text});
    for (const ContentBlock &block : blocks) {
        if (const std::optional<NoteChart> chart = NoteChart::read(block.content)) {
            for (const QList<double> &values : chart->datasets) {
                (void)NoteChart::maxY(values);
                (void)NoteChart::minY(values);
                for (const double v : values)
                    (void)NoteChart::formatNumber(v);
            }
            (void)NoteChart::thinnedLabels(chart->labels);
        }
        (void)MermaidReader::read(block.content);
        if (const std::optional<MindMapNode> root = MindMap::fromOutline(block.content)) {
            (void)MindMap::toNodeTree(*root);
            (void)MindMap::layout(*root, [](const MindMapNode &node, bool isRoot) {
                return QSizeF(8.0 * node.title.size() + (isRoot ? 40 : 20), isRoot ? 40 : 28);
            });
        }
    }
    return 0;
}
