#include "toolkit/web_pane.h"

#include "platform/modules.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWidget>

// QtGui's setter for the context every OpenGL surface shares with. The web engine sets one up
// through it when it is loaded with the process; loaded later, it expects one to be there.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

QOpenGLContext *g_shareContext = nullptr;

// What the web engine does at process start, done when the first page opens instead: its
// compositor and Qt's own GL widgets draw in contexts shared with this one.
void shareGlContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    g_shareContext = new QOpenGLContext;
    g_shareContext->create();
    qt_gl_set_global_share_context(g_shareContext);
    // Qt warns that the attribute belongs before the application; here it comes late on purpose.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
    qAddPostRoutine([] {
        if (QOpenGLContext::globalShareContext() == g_shareContext)
            qt_gl_set_global_share_context(nullptr);
        delete g_shareContext;
        g_shareContext = nullptr;
    });
}

// Stands in for the page when the web engine could not load, so the screen around it still
// works and can be left.
class BlankPane : public WebPane
{
public:
    explicit BlankPane(QWidget *parent) : m_widget(new QWidget(parent)) {}
    ~BlankPane() override { delete m_widget; }

    QWidget *widget() const override { return m_widget; }
    QUrl url() const override { return {}; }
    void load(const QUrl &) override {}
    void setHtml(const QString &, const QUrl &) override {}
    void runJavaScript(const QString &, std::function<void(const QVariant &)> done) override
    {
        if (done)
            done(QVariant());
    }

private:
    QWidget *m_widget;
};

} // namespace

std::unique_ptr<WebPane> WebPane::create(Setup setup, QWidget *parent)
{
    static const auto factory = [] {
        shareGlContexts();
        return reinterpret_cast<TavoraWebPaneFactory>(Modules::resolve(QStringLiteral("tavora_web"),
                                                                        "tavora_web_create_pane"));
    }();
    if (factory)
        return std::unique_ptr<WebPane>(factory(&setup, parent));
    return std::make_unique<BlankPane>(parent);
}
