#pragma once

namespace TodoUiInstall {

// The dashboard's card, the todo page standalone and embedded, the editor and quick add, all
// by the names of todo_routes.h.
void install();

} // namespace TodoUiInstall
