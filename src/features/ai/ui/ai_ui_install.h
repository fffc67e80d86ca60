#pragma once

// The AI room's screens others open by name: the tutor's sheet ("ai_tutor") and the card
// generation wizard as the deck module "ai_pdf".
namespace AiUiInstall {

void install();

} // namespace AiUiInstall
