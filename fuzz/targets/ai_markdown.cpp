// AI text normalisation, the split into text and math blocks, the plain-text form and the
// reading direction, on any text in both markup levels.
#include "fuzz_app.h"

#include "utils/ai_markdown.h"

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
    for (const AiMarkup markup : {AiMarkup::conservative, AiMarkup::full}) {
        const QString normalized = AiMarkdown::normalize(text, markup);
        const QList<AiMarkdownBlock> blocks = AiMarkdown::splitBlocks(normalized);
        for (const AiMarkdownBlock &block : blocks)
            if (block.isMath)
                (void)texToUnicode(block.text);
        (void)AiMarkdown::toPlainText(text, markup);
    }
    (void)AiMarkdown::resolveDirection(text);
    return 0;
}
