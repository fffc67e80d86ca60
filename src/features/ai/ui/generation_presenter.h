#pragma once

#include "features/ai/flashcard_generation_utils.h"

#include <QWidget>

#include <memory>

// The generation request's dialogs and toasts over a wizard's screen. It holds on to the
// wizard's route and navigator, not to the widget alone, so a wizard that rebuilds its layout
// (phone and tablet) mid-request keeps the request's dialogs and its "mounted" answer.
std::shared_ptr<GenerationPresenter> makeGenerationPresenter(QWidget *wizard);

// Route names of the two dialogs.
inline constexpr const char *kGeneratingRouteName = "ai_generating";
inline constexpr const char *kGenerationSuccessRouteName = "ai_generation_success";
