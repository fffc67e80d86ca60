#pragma once

#include "toolkit/web_pane.h"

#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

// A web page that goes only where its rule lets it: every navigation, in any frame, is asked
// first; pop-up windows never open inside the app (a link meant for one opens in the browser
// when the rule says so). Permission requests are refused. It lives in the web engine module,
// so the browser and the log are reached through the pane's setup.
class RestrictedWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using Decision = WebPane::Decision;
    using Rule = WebPane::Rule;
    using OpenInBrowser = std::function<void(const QUrl &)>;
    using Log = std::function<void(const QString &)>;

    RestrictedWebPage(QWebEngineProfile *profile, Rule rule, OpenInBrowser openInBrowser, Log log,
                      QObject *parent = nullptr);

    // A profile that keeps nothing on disk, with file access, plugins and clipboard access off.
    static QWebEngineProfile *makeProfile(const QString &userAgent, QObject *parent);
    static void restrictSettings(QWebEnginePage *page, bool javaScript);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    Rule m_rule;
    OpenInBrowser m_openInBrowser;
    Log m_log;
};
