// The card search on any text and query: the plain text of a stored side, the score, and the
// highlighted runs, which must stay inside the shown text, ascending and apart.
#include "fuzz_app.h"

#include "features/card_editing/card_search.h"
#include "features/card_editing/card_side.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    const QString input = FuzzApp::text(data, size);
    const qsizetype cut = input.indexOf(QLatin1Char('\n'));
    const QString query = cut < 0 ? input.left(8) : input.left(cut);
    const QString side = cut < 0 ? input : input.mid(cut + 1);
    (void)CardSide::decode(side);
    const QString plain = CardSearch::extractPlainText(side);
    const double score = CardSearch::fuzzyScore(plain.toLower(), query);
    if (score < 0 || score > 1)
        std::abort();
    if (const auto lit = CardSearch::highlight(side, query)) {
        int end = 0;
        for (const auto &run : lit->runs) {
            if (run.start < end || run.length <= 0 || run.start + run.length > lit->plain.size())
                std::abort();
            end = run.start + run.length;
        }
    }
    return 0;
}
