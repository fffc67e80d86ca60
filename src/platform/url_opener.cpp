/*
 * Sends each address to the installed handler, or to the desktop's browser when the handler is
 * empty.
 */
#include "platform/url_opener.h"

#include "utils/reset_registry.h"

#include <QDesktopServices>

namespace UrlOpener {

namespace {

Handler &handler()
{
    // The reset empties this static, so a handler does not outlast it.
    static Handler h;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("UrlOpener"), [] { h = nullptr; });
    return h;
}

} // namespace

bool open(const QUrl &url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace UrlOpener
