#include "features/ai/ui/generation_presenter.h"

std::shared_ptr<GenerationPresenter> makeGenerationPresenter(QWidget *)
{
    return nullptr;
}
