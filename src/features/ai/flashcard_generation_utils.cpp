#include "features/ai/flashcard_generation_utils.h"

namespace FlashcardGenerationUtils {

QCoro::Task<> generateFlashcards(GenerationRequest, std::shared_ptr<GenerationPresenter>)
{
    co_return;
}

QCoro::Task<> _syncCardsToLocalDatabase(QString)
{
    co_return;
}

} // namespace FlashcardGenerationUtils
