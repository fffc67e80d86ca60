#pragma once

#include <QUrl>

#include <functional>

// Opens an address in the user's own browser. Tests put a handler in place to see (or follow)
// what the app would have opened.
namespace UrlOpener {

using Handler = std::function<bool(const QUrl &)>;

// Answers whether the browser was asked to open the address.
bool open(const QUrl &url);

// nullptr (an empty handler) restores the desktop's browser.
void setHandler(Handler handler);

} // namespace UrlOpener
