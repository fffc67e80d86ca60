/*
 * Signs a user in through a web pane under a black title bar and reports how it ended as a JSON
 * object or an exception. The flow object drives the page: it asks for loads, hears of each
 * finished load and runs scripts through a coroutine, and its end closes the route with a value.
 * The service awaits that value and either returns the session or throws. The back button and the
 * flow's end share one closed flag, so whichever comes first decides the result.
 */
#include "widgets/login/apple_signin_webview.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/url_opener.h"
#include "providers/locale.h"
#include "services/sign_in/apple_signin.h"
#include "services/sign_in/apple_signin_flow.h"
#include "services/sign_in/sign_in_request.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/web_pane.h"
#include "utils/deadline.h"
#include "utils/diag.h"
#include "widgets/login/entry_art.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The turning arc over the page while it loads.
class LoadingSpinner : public QWidget
{
public:
    explicit LoadingSpinner(QWidget *parent)
        : QWidget(parent)
        , m_turn(new QVariantAnimation(this))
    {
        // Clicks and scrolling over the disc reach the page beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(44, 44);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(1.0);
        m_turn->setDuration(900);
        // A loop count of -1 repeats the 900 ms turn for as long as the spinner exists.
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        m_turn->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawEllipse(rect());
        // Insetting the 44-pixel square by 10 on each side leaves 24 by 24 for the arc; the
        // animation's value, 0 to 1, is its place in the turn.
        EntryArt::paintSpinner(p, QRectF(rect()).adjusted(10, 10, -10, -10), Qt::white, 3,
                               m_turn->currentValue().toDouble());
    }

private:
    QVariantAnimation *m_turn;
};

WebPane::Decision decide(const QUrl &url, bool isMainFrame, bool userClicked)
{
    switch (AppleSignInService::navigationFor(url, isMainFrame, userClicked)) {
    case AppleSignInService::Navigation::allow: return WebPane::Decision::allow;
    case AppleSignInService::Navigation::openInBrowser: return WebPane::Decision::openInBrowser;
    case AppleSignInService::Navigation::refuse: break;
    }
    // Reached through the refuse case, and by a value matching no case, so a navigation passes
    // only when it is explicitly allowed.
    return WebPane::Decision::refuse;
}

} // namespace

// Members are built in declaration order, so makePane() runs before m_flow, m_bar and m_spinner
// have values. The pane's callbacks use them and must not fire until the constructor has set them.
AppleSignInWebView::AppleSignInWebView(QWidget *parent)
    : QWidget(parent)
    , m_view(makePane())
    , m_flow(new AppleSignInFlow([this](QString script) { return runScript(std::move(script)); }, this))
    , m_bar(new QWidget(this))
    , m_title(new QLabel(m_bar))
    , m_back(new QPushButton(m_bar))
    , m_spinner(new LoadingSpinner(this))
{
    m_bar->setObjectName(QStringLiteral("appleBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the black to the bar; a bare background rule would also reach the
    // label and button inside it.
    m_bar->setStyleSheet(QStringLiteral("#appleBar { background: black; }"));
    m_bar->setFixedHeight(56);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(8, 0, 16, 0);
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    m_back->setProperty("tavoraRole", QStringLiteral("plain"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setText(QStringLiteral("‹"));
    m_back->setFixedSize(40, 40);
    m_back->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: 30px; }"
                                         "QPushButton:hover { background: rgba(255,255,255,0.12); border-radius: 20px; }"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    const QString language = LocaleProvider::currentLanguageCode();
    m_title->setFont(EntryArt::font(language, 18, QFont::DemiBold));
    m_title->setText(CurrentTexts::of(this).loginSignInWithApple());
    m_back->setAccessibleName(CurrentTexts::of(this).commonBack());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_view->widget(), 1);

    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_closed)
            return;
        // Set before the route closes, so a second click, or a flow that finishes meanwhile,
        // cannot close it again. No value is handed over, and signIn() turns a result without
        // error text into a cancellation.
        m_closed = true;
        if (Route *route = Route::of(this))
            route->close();
    });
    connect(m_flow, &AppleSignInFlow::loadRequested, this, [this](const QUrl &url) { m_view->load(url); });
    connect(m_flow, &AppleSignInFlow::finished, this, &AppleSignInWebView::close);
    // Started last, once both signals are connected, so a load requested straight away is not
    // lost.
    m_flow->start();
}

// The pane goes with the members, before QWidget deletes the children it holds.
AppleSignInWebView::~AppleSignInWebView() = default;

std::unique_ptr<WebPane> AppleSignInWebView::makePane()
{
    WebPane::Setup setup;
    setup.userAgent = QStringLiteral("TavoApp/1.0 WebView");
    setup.javaScript = true;
    setup.rule = decide;
    setup.openInBrowser = [](const QUrl &url) { UrlOpener::open(url); };
    setup.log = &Diag::line;
    setup.loadProgress = [this](int progress) {
        // The spinner shows up to 99 and hides at 100; a new page reporting a lower figure brings
        // it back.
        m_loading = progress < 100;
        m_spinner->setVisible(m_loading);
    };
    // The success flag is dropped: the flow is told of failed loads too and has just the pane's
    // current address to go by.
    setup.loadFinished = [this](bool) { m_flow->pageFinished(m_view->url()); };
    return WebPane::create(std::move(setup), this);
}

void AppleSignInWebView::close(const QJsonObject &value)
{
    if (m_closed)
        return;
    m_closed = true;
    if (Route *route = Route::of(this))
        route->close(QVariant(value.toVariantMap()));
}

// Turns the pane's callback into an awaitable answer. The string is shared because the callback
// may outlive this coroutine, and the guarded pointer reads null once the signal is destroyed, so
// a late answer writes its text and touches nothing else. If the signal settles without an answer,
// the result is an empty string.
QCoro::Task<QString> AppleSignInWebView::runScript(QString script)
{
    auto result = std::make_shared<QString>();
    auto signal = std::make_unique<DeadlineSignal>();
    QPointer<DeadlineSignal> done(signal.get());
    m_view->runJavaScript(script, [result, done](const QVariant &value) {
        *result = value.toString();
        // The text is stored before settling, since settling can resume the coroutine that reads
        // it.
        if (done)
            done->settle();
    });
    co_await qCoro(signal.get(), &DeadlineSignal::settled);
    co_return *result;
}

void AppleSignInWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centres the spinner in the area below the bar. At 400 by 800 with a 56-pixel bar it lands at
    // x = (400 - 44) / 2 = 178 and y = 56 + (800 - 56 - 44) / 2 = 406.
    m_spinner->move((width() - m_spinner->width()) / 2, m_bar->height() + (height() - m_bar->height() - m_spinner->height()) / 2);
    m_spinner->raise();
}

void AppleSignInWebView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

QCoro::Task<QJsonObject> AppleSignInWebViewService::signIn(QWidget *context)
{
    Navigator *navigator = Navigator::of(context);
    const QVariant value = co_await navigator->push(new PageRoute(new AppleSignInWebView, QStringLiteral("apple-signin")));
    // An empty result becomes an empty object, which falls through to the exception below.
    const QJsonObject result = QJsonObject::fromVariantMap(value.toMap());
    // Success must be the JSON boolean true; a string "true" or a number 1 counts as failure. Just
    // the three named keys are passed on, whatever else the flow returned.
    if (result.value(QStringLiteral("success")) == QJsonValue(true))
        co_return QJsonObject{{QStringLiteral("success"), true},
                              {QStringLiteral("token"), result.value(QStringLiteral("token"))},
                              {QStringLiteral("user"), result.value(QStringLiteral("user"))}};
    const QString error = result.value(QStringLiteral("error")).toString();
    throw SignInException(error.isEmpty() ? QStringLiteral("Sign in cancelled") : error);
}
