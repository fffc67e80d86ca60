/*
 * Asks a caller's rule about navigations: an address loads in the page, goes to the browser
 * callback, or is refused and logged. Pop-ups get a catcher page that applies the same rule to its
 * first address. Feature permission requests are denied. makeProfile() and restrictSettings()
 * prepare the profile and settings separately; the constructor applies neither, so the caller
 * must.
 */
#include "toolkit/restricted_web_page.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// Stands in for a pop-up: hands its first address to the rule and closes itself.
class PopupCatcher : public QWebEnginePage
{
public:
    PopupCatcher(QWebEngineProfile *profile, RestrictedWebPage::Rule rule, RestrictedWebPage::OpenInBrowser openInBrowser,
                 QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_rule(std::move(rule))
        , m_openInBrowser(std::move(openInBrowser))
    {
    }

protected:
    // The pop-up itself loads nothing: an https address the rule does not refuse, even one it
    // would allow in the page, goes to the browser callback.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (!m_done) {
            // deleteLater() acts only once control is back in the event loop, so the flag keeps a
            // second request in the meantime from being handled too.
            m_done = true;
            if (m_rule(url, true, true) != RestrictedWebPage::Decision::refuse && url.scheme() == QLatin1String("https"))
                m_openInBrowser(url);
            deleteLater();
        }
        return false;
    }

private:
    RestrictedWebPage::Rule m_rule;
    RestrictedWebPage::OpenInBrowser m_openInBrowser;
    bool m_done = false;
};

} // namespace

RestrictedWebPage::RestrictedWebPage(QWebEngineProfile *profile, Rule rule, OpenInBrowser openInBrowser, Log log,
                                     QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_rule(std::move(rule))
    , m_openInBrowser(std::move(openInBrowser))
    , m_log(std::move(log))
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                // Answered at once, without asking the user; left unanswered, the request would
                // stay pending for the page.
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

QWebEngineProfile *RestrictedWebPage::makeProfile(const QString &userAgent, QObject *parent)
{
    auto *profile = new QWebEngineProfile(parent); // no storage name: off the record
    profile->setHttpUserAgent(userAgent);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    return profile;
}

void RestrictedWebPage::restrictSettings(QWebEnginePage *page, bool javaScript)
{
    QWebEngineSettings *s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, javaScript);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
}

bool RestrictedWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    switch (m_rule(url, isMainFrame, type == NavigationTypeLinkClicked)) {
    case Decision::allow:
        return true;
    case Decision::openInBrowser:
        m_openInBrowser(url);
        return false;
    case Decision::refuse:
        break;
    }
    // Only the host is logged, so the path and query of a refused address stay out of the log.
    m_log(QStringLiteral("[WebView] refused a navigation to ") + url.host());
    return false;
}

QWebEnginePage *RestrictedWebPage::createWindow(WebWindowType)
{
    // The catcher shares this page's profile and holds copies of its callbacks; as a child of this
    // page it goes with it if no navigation ever reaches it.
    return new PopupCatcher(profile(), m_rule, m_openInBrowser, this);
}
