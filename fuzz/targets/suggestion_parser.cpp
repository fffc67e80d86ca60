// The tutor's answers split into the text shown and the follow-up chips, over any answer.
#include "fuzz_app.h"

#include "features/ai/suggestion_parser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString content = FuzzApp::text(data, size);
    const SuggestionParser::Parsed parsed = SuggestionParser::parse(content);
    const bool block = content.contains(QStringLiteral("---SUGGESTIONS---"));
    // Without a block the answer comes back as it was; with one, no marker is left to show.
    if (!block && (parsed.text != content || !parsed.suggestions.isEmpty()))
        std::abort();
    if (block && parsed.text.contains(QStringLiteral("---SUGGESTIONS---")))
        std::abort();
    for (const QString &s : parsed.suggestions)
        if (s.isEmpty() || s.contains(u'\n'))
            std::abort();
    return 0;
}
