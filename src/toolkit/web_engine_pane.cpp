// The web engine module's side of WebPane: a QWebEngineView over a restricted page in a profile
// of its own. Built into the module only (it includes the web engine), never into the app.

#include "toolkit/web_pane.h"
#include "toolkit/restricted_web_page.h"

#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

class WebEnginePane : public WebPane
{
public:
    WebEnginePane(Setup setup, QWidget *parent)
        : m_profile(RestrictedWebPage::makeProfile(setup.userAgent, nullptr))
        , m_view(new QWebEngineView(parent))
    {
        auto *page = new RestrictedWebPage(m_profile, std::move(setup.rule), std::move(setup.openInBrowser),
                                           std::move(setup.log), m_view);
        RestrictedWebPage::restrictSettings(page, setup.javaScript);
        m_view->setPage(page);
        if (setup.loadProgress)
            QObject::connect(page, &QWebEnginePage::loadProgress, m_view, std::move(setup.loadProgress));
        if (setup.loadFinished)
            QObject::connect(page, &QWebEnginePage::loadFinished, m_view, std::move(setup.loadFinished));
    }

    ~WebEnginePane() override
    {
        // The page goes before its profile.
        delete m_view.data();
        delete m_profile;
    }

    QWidget *widget() const override { return m_view; }
    QUrl url() const override { return m_view ? m_view->url() : QUrl(); }
    void load(const QUrl &url) override { m_view->load(url); }
    void setHtml(const QString &html, const QUrl &baseUrl) override { m_view->setHtml(html, baseUrl); }

    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    }

private:
    QWebEngineProfile *m_profile;
    QPointer<QWebEngineView> m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT WebPane *tavora_web_create_pane(WebPane::Setup *setup, QWidget *parent)
{
    return new WebEnginePane(std::move(*setup), parent);
}
