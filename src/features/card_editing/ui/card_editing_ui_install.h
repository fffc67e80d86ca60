#pragma once

// The card list ("manage") and the card editor ("addedit") as bodies of the deck's module host.
namespace CardEditingUiInstall {
void install();
}
