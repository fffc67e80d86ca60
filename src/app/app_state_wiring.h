#pragma once

#include "config/app_fonts.h"

#include <QString>

// What start-up read before the first screen.
struct StartValues {
    QString languageCode = QStringLiteral("en");
    QString themeName = QStringLiteral("default");
    AppFontChoice fontChoice = AppFontChoice::tavora;
};

// The eleven app-wide state objects, declared in the app's order. Each factory makes its
// object and wires it to its neighbours, once, when something first asks for it.
namespace AppStateWiring {

// The step the connection monitor runs first each time the app comes back online.
constexpr const char *kBackOnlineLine = "[Connection] back online → outbox+mirror+tabs";

void declareAll(const StartValues &values);

} // namespace AppStateWiring
