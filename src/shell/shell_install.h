#pragma once

#include "config/app_fonts.h"

#include <QString>

// What start-up read before the first screen.
struct StartValues {
    QString languageCode = QStringLiteral("en");
    QString themeName = QStringLiteral("default");
    AppFontChoice fontChoice = AppFontChoice::tavora;
};

// The shell's own declarations, like every room's: the connection monitor, theme, font and
// language states with the monitor's back-online step, the answer queue's and the cloud-file
// queue's part of the wipes, their tables and deadlines, and the account's profile keys.
namespace ShellInstall {

// The step the connection monitor runs first each time the app comes back online.
constexpr const char *kBackOnlineLine = "[Connection] back online → outbox+mirror+tabs";

void install(const StartValues &values);

} // namespace ShellInstall
