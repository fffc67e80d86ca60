#pragma once

// The AI room's declarations: the deadline of its requests (card generation, the tutor).
namespace AiInstall {

void install();

} // namespace AiInstall
