#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <memory>

class AppleSignInFlow;
class QLabel;
class QPushButton;
class WebPane;

// Sign in with Apple inside the app: Apple's pages in a web view that keeps nothing, may visit
// only Apple's sign-in hosts and the server, and closes with the session once the server's own
// callback page hands it over.
class AppleSignInWebView : public QWidget
{
    Q_OBJECT
public:
    explicit AppleSignInWebView(QWidget *parent = nullptr);
    ~AppleSignInWebView() override;

    WebPane *view() const { return m_view.get(); }
    bool isLoading() const { return m_loading; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<WebPane> makePane();
    void close(const QJsonObject &value);
    QCoro::Task<QString> runScript(QString script);

    std::unique_ptr<WebPane> m_view;
    AppleSignInFlow *m_flow;
    QWidget *m_bar;
    QLabel *m_title;
    QPushButton *m_back;
    QWidget *m_spinner;
    bool m_loading = true;
    bool m_closed = false;
};

class AppleSignInWebViewService
{
public:
    // Opens the web view over `context` and answers {success: true, token, user}; raises the
    // flow's failure text, or "Sign in cancelled" when the user closed the page.
    static QCoro::Task<QJsonObject> signIn(QWidget *context);
};
