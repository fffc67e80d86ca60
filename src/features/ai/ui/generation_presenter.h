#pragma once

#include "features/ai/flashcard_generation_utils.h"

#include <QWidget>

#include <memory>

// The generation request's dialogs and toasts over a wizard's screen.
std::shared_ptr<GenerationPresenter> makeGenerationPresenter(QWidget *wizard);
