/*
 * Builds the document and the clean-up script for a legal page, and decides for each address the
 * page view wants to open whether it is shown, handed to the browser or refused. The decision
 * rests on comparing scheme, host and effective port with those of the site.
 */
#include "features/settings/legal_document.h"

#include "platform/network_backend.h"

namespace LegalDocument {

namespace {

bool isLoopbackHost(const QString &host)
{
    return host == QLatin1String("localhost") || NetworkBackend::backend().isLoopbackAddress(host);
}

bool isSecureOrLocal(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

// Fills in the scheme's default port, so an https address without a port and one that names 443
// compare as equal. The 80 is meant for http, the one other scheme that passes isSecureOrLocal
// before judge compares origins.
int portOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && portOf(a) == portOf(b);
}

} // namespace

QString wrappedDocument(const QString &pageHtml)
{
    // The policy tag has to stand ahead of the page's HTML, because a policy given in a meta
    // element does not govern scripts that come before it.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'\">"
               "<style>"
               "body { font-family: system-ui, -apple-system, sans-serif; padding: 16px; color: #FFFFFF;"
               " background: #2A1862; line-height: 1.6; }"
               "a { color: #C4B5FD; }"
               "[class*=\"cookie\"], [id*=\"cookie\"], [class*=\"consent\"], [id*=\"consent\"],"
               " [class*=\"gdpr\"], [id*=\"gdpr\"], .fixed, .sticky {"
               " display: none !important; opacity: 0 !important; visibility: hidden !important;"
               " pointer-events: none !important; }"
               "</style></head><body>")
        + pageHtml + QStringLiteral("</body></html>");
}

QString cleanupScript()
{
    // Works in three passes. Each selector removes its first match only; the added style then
    // hides further elements by parts of their class or id; last, the computed position catches
    // fixed and sticky elements whatever they are called.
    return QStringLiteral(
        "(function () {"
        "  var selectors = ['header', 'nav', '.sticky-header', '.fixed-header', '.site-header', 'footer',"
        "    '.cookie-banner', '.cookie-notice', '#cookie-law-info-bar', '.cookie-consent', '.cookies-popup',"
        "    '.gdpr', '.cc-window'];"
        "  selectors.forEach(function (s) { var e = document.querySelector(s); if (e) e.remove(); });"
        "  var style = document.createElement('style');"
        "  style.textContent = '[class*=\"header\"], [class*=\"nav\"], [class*=\"menu\"], [class*=\"cookie\"],"
        " [class*=\"gdpr\"], [class*=\"consent\"], [id*=\"cookie\"], [id*=\"gdpr\"] { display: none !important; }"
        " body { margin-top: 0 !important; padding-top: 0 !important; }';"
        "  (document.head || document.documentElement).appendChild(style);"
        "  Array.prototype.slice.call(document.querySelectorAll('*')).forEach(function (e) {"
        "    var position = window.getComputedStyle(e).position;"
        "    if (position === 'fixed' || position === 'sticky') e.remove();"
        "  });"
        "  window.scrollTo(0, 30);"
        "  return true;"
        "})();");
}

Navigation judge(const QUrl &site, const QUrl &url, bool isMainFrame, bool userClicked)
{
    const QString scheme = url.scheme();
    // These schemes have no host to compare, so they are settled first: shown when the app itself
    // loads the main frame, refused for a followed link or a subframe.
    if (scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return isMainFrame && !userClicked ? Navigation::show : Navigation::refuse;
    if (isSecureOrLocal(site) && isSecureOrLocal(url) && sameOrigin(site, url))
        return Navigation::show;
    // With an https site, a clicked http link to the same host fails the origin test and lands
    // here. A clicked mailto link has neither scheme and is refused below.
    if (isMainFrame && userClicked && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        return Navigation::openInBrowser;
    return Navigation::refuse;
}

} // namespace LegalDocument
