#pragma once

#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

// A web page that goes only where its rule lets it: every navigation, in any frame, is asked
// first; pop-up windows never open inside the app (a link meant for one opens in the browser
// when the rule says so). Permission requests are refused.
class RestrictedWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    enum class Decision { allow, refuse, openInBrowser };
    using Rule = std::function<Decision(const QUrl &url, bool isMainFrame, bool userClicked)>;

    RestrictedWebPage(QWebEngineProfile *profile, Rule rule, QObject *parent = nullptr);

    // A profile that keeps nothing on disk, with file access, plugins and clipboard access off.
    static QWebEngineProfile *makeProfile(const QString &userAgent, QObject *parent);
    static void restrictSettings(QWebEnginePage *page, bool javaScript);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    Rule m_rule;
};
