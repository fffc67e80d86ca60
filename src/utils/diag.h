#pragma once

#include <QString>

#include <functional>

// Diagnostic lines. Every line starts with its source's bracketed tag ("[DB] ", "[Outbox] ").
// There are no levels; the release app turns lines off at start-up, tests capture them.
namespace Diag {

void line(const QString &text);

void setEnabled(bool enabled);
bool isEnabled();

// A sink sees every line while it is installed (tests assert on lines); nullptr restores stderr.
using Sink = std::function<void(const QString &)>;
void setSink(Sink sink);

} // namespace Diag
