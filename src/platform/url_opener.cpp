#include "platform/url_opener.h"

#include <QDesktopServices>

namespace UrlOpener {

namespace {

Handler &handler()
{
    static Handler h;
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
