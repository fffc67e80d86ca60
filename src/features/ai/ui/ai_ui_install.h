#pragma once

// The AI room's screens others open by name: the tutor's sheet ("ai_tutor").
namespace AiUiInstall {

void install();

} // namespace AiUiInstall
