#pragma once

// The AI room's screens: the card generation wizard as the deck module "ai_pdf".
namespace AiUiInstall {

void install();

} // namespace AiUiInstall
