#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

// A web page inside a screen. The web engine (Chromium and its OpenGL share context) is a
// separate module that the first pane loads: a start that shows no web page never pays for it.
// The pane goes only where its rule lets it, keeps nothing on disk and refuses every permission
// request; pop-up windows never open inside the app.
//
// The module sees the app only through this header: everything it calls back is a function in
// the setup, so it links against Qt alone.
class WebPane
{
public:
    enum class Decision { allow, refuse, openInBrowser };
    using Rule = std::function<Decision(const QUrl &url, bool isMainFrame, bool userClicked)>;

    // Every pane needs the rule, the browser and the log; the two load reports are optional.
    struct Setup
    {
        QString userAgent;
        bool javaScript = false;
        Rule rule;
        std::function<void(const QUrl &)> openInBrowser;
        std::function<void(const QString &)> log;
        std::function<void(int percent)> loadProgress;
        std::function<void(bool ok)> loadFinished;
    };

    // The pane's widget is made a child of `parent`. The pane owns it: deleting the pane deletes
    // the page before the profile it runs in.
    static std::unique_ptr<WebPane> create(Setup setup, QWidget *parent);

    virtual ~WebPane() = default;
    virtual QWidget *widget() const = 0;
    virtual QUrl url() const = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    // Runs in the page's isolated script world; `done` gets the script's value.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) = 0;
};

// The module's one entry point, exported as "tavora_web_create_pane".
using TavoraWebPaneFactory = WebPane *(*)(WebPane::Setup *setup, QWidget *parent);
