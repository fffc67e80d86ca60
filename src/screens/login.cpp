/*
 * Builds the sign-in screen as one column, plays a timed introduction above the buttons, and runs
 * the Google and Apple sign-ins as coroutines. The timeline starts animation controllers and sets
 * the "shown" flags. Flag changes go through relayout(), which picks introduction or finale for
 * the current window size, and controller changes go through applyAnimations(), which turns all
 * the controller values into opacities and offsets. Clicking a provider sets its running flag,
 * starts its flow and, on success, goes through openHome(). The controllers must exist before a
 * finale flag is set, and the links before anything enables or names them.
 */
#include "screens/login.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "services/database.h"
#include "services/legal_pages.h"
#include "services/session_cleanup.h"
#include "services/sign_in/apple_signin.h"
#include "services/sign_in/google_signin.h"
#include "services/toast.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/named_routes.h"
#include "toolkit/post_frame.h"
#include "toolkit/window_device_helper.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/login/apple_signin_webview.h"
#include "widgets/login/entry_art.h"
#include "widgets/login/login_finale.h"
#include "widgets/login/login_introduction.h"
#include "widgets/login/sign_in_button.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Login] ");

// Clamps first, so a value slightly outside 0 to 1 can't push an opacity or offset past its end.
// For 0.5, OutQuad gives 0.75, OutCubic 0.875 and InOutQuad 0.5.
double eased(QEasingCurve::Type type, double value)
{
    return QEasingCurve(type).valueForProgress(qBound(0.0, value, 1.0));
}

} // namespace

// Builds all the widgets first, then starts the document and Apple checks, creates the
// controllers, and fills in the texts last.
LoginScreen::LoginScreen(QWidget *parent)
    : QWidget(parent)
    , m_introduction(new LoginIntroduction(this))
    , m_finale(new LoginFinale(this))
    , m_signInBlock(new QWidget(this))
    , m_google(new SignInButton(SignInButton::Provider::google, m_signInBlock))
    , m_apple(new SignInButton(SignInButton::Provider::apple, m_signInBlock))
    , m_waiting(new QWidget(this))
    , m_waitingText(new QLabel(m_waiting))
    , m_cancelBrowser(new QPushButton(m_waiting))
    , m_skip(new QPushButton(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 30);
    column->setSpacing(0);
    column->addWidget(m_introduction, 1);
    // Introduction and finale have the same stretch and a hidden widget takes no room in the
    // layout, so swapping them leaves the buttons where they are.
    column->addWidget(m_finale, 1);
    m_finale->hide();

    auto *buttons = new QVBoxLayout(m_signInBlock);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(16);
    buttons->addWidget(m_google);
    buttons->addWidget(m_apple);
    // Stays hidden until _checkAppleSignInAvailability() has its answer.
    m_apple->hide();
    column->addWidget(m_signInBlock);
    connect(m_google, &SignInButton::clicked, this, &LoginScreen::_handleGoogleSignIn);
    connect(m_apple, &SignInButton::clicked, this, &LoginScreen::_handleAppleSignIn);

    // While Google's page is open in the browser: what to do there, and a way out here.
    auto *waitingRow = new QHBoxLayout(m_waiting);
    waitingRow->setContentsMargins(16, 14, 16, 0);
    waitingRow->setSpacing(10);
    waitingRow->addStretch();
    waitingRow->addWidget(m_waitingText);
    waitingRow->addWidget(m_cancelBrowser);
    waitingRow->addStretch();
    // Plain text keeps a translation from being read as rich text markup.
    m_waitingText->setTextFormat(Qt::PlainText);
    m_waitingText->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.75); background: transparent;"));
    m_cancelBrowser->setProperty("tavoraRole", QStringLiteral("plain"));
    m_cancelBrowser->setCursor(Qt::PointingHandCursor);
    m_cancelBrowser->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.15); border: none; border-radius: 14px;"
        " padding: 5px 14px; } QPushButton:hover { background: rgba(255,255,255,0.25); }"));
    // m_googleFlow is a QPointer, so a click after the attempt object is gone finds null and does
    // nothing.
    connect(m_cancelBrowser, &QPushButton::clicked, this, [this] {
        if (m_googleFlow)
            m_googleFlow->cancel();
    });
    m_waiting->hide();
    column->addWidget(m_waiting);

    column->addSpacing(20);
    auto *links = new QWidget(this);
    auto *linkRow = new QHBoxLayout(links);
    linkRow->setContentsMargins(16, 0, 16, 0);
    linkRow->setSpacing(2);
    linkRow->addStretch();
    // The position in m_links is the link's identity: it is used as the index into
    // LegalPages::entries(), compared with the page enum cast to int, and given its label in
    // reread(). Changing the order here means changing all of these together.
    for (int i = 0; i < 3; ++i) {
        auto *link = new QPushButton(links);
        link->setProperty("tavoraRole", QStringLiteral("plain"));
        link->setCursor(Qt::PointingHandCursor);
        link->setFlat(true);
        m_links << link;
        linkRow->addWidget(link);
        if (i < 2) {
            auto *separator = new QLabel(QStringLiteral(" • "), links);
            separator->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); background: transparent;"));
            m_separators << separator;
            linkRow->addWidget(separator);
        }
        // The link must already be in m_links, since setLinkEnabled() looks it up by index. It
        // starts disabled until its page is known to be cached.
        setLinkEnabled(i, false);
        // The title is read at the click, so it is in the language shown at that moment.
        connect(link, &QPushButton::clicked, this, [this, i] {
            const LegalPages::Entry entry = LegalPages::entries().at(i);
            _openLegalView(m_links.at(i)->text(), entry.address);
        });
    }
    linkRow->addStretch();
    column->addWidget(links);

    m_skip->setProperty("tavoraRole", QStringLiteral("plain"));
    m_skip->setCursor(Qt::PointingHandCursor);
    // As tall as twice its radius, whatever the app's button rules say: a radius beyond half
    // the height is drawn square.
    m_skip->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgba(255,255,255,0.7); background: rgba(255,255,255,0.15); border: none;"
        " border-radius: 20px; padding: 0 18px; min-height: 40px; max-height: 40px; }"
        " QPushButton:hover { color: white; }"));
    connect(m_skip, &QPushButton::clicked, this, &LoginScreen::_skipAnimations);
    m_skipVisible = introductionAvailable();

    // The block and the links fade in together; the block rises into place.
    m_signInBlock->setGraphicsEffect(new QGraphicsOpacityEffect(m_signInBlock));
    // A graphics effect belongs to a single widget, so the links get their own. applyAnimations()
    // finds this row again as the parent of the first link and sets both opacities to the same
    // value.
    links->setGraphicsEffect(new QGraphicsOpacityEffect(links));

    _cacheLegalDocuments();
    _checkCachedDocuments();
    _checkAppleSignInAvailability();
    _initAnimations();

    // The callback refreshes the screen later; the direct call below fills in the texts, which are
    // still empty at this point.
    Appearance::follow(this, [this] { reread(); });
    reread();
}

LoginScreen::~LoginScreen() = default;

bool LoginScreen::introductionAvailable()
{
    return true;
}

// Every controller reports to applyAnimations(), which reads all of them again, so animations that
// overlap need no coordination. The finale's controller has no place in the timeline: relayout()
// starts it when the finale first shows. The timeline itself waits for the first paint, so its
// delays count from when the screen is on view.
void LoginScreen::_initAnimations()
{
    auto make = [this](int ms) {
        auto *controller = new AnimationController(this, ms);
        connect(controller, &AnimationController::valueChanged, this, [this] { applyAnimations(); });
        return controller;
    };
    _monitorController = make(600);
    _mobileController = make(600);
    _tabletController = make(600);
    _buttonsController = make(900);
    _phase2FadeOutController = make(800);
    _phase3FadeOutController = make(800);
    _phase3SlideUpController = make(800);
    _phase4FadeOutController = make(800);
    _tabletFadeOutController = make(800);
    m_finaleController = make(800);
    applyAnimations();
    PostFrame::afterNextPaint(this, [this] { scheduleTimeline(); });
}

void LoginScreen::scheduleTimeline()
{
    if (!introductionAvailable()) {
        _skipAnimations();
        return;
    }
    // Every step is a one-shot delay owned by the timeline: closing the screen or skipping
    // drops the rest.
    const bool tablet = _isTablet();
    // All delays below count from this moment, not from the step before, so the order of the lines
    // doesn't matter. The steps run for both layouts whatever the window size, which keeps the
    // flags right for a window resized midway. Only the time of the buttons depends on the size,
    // and it is settled once, here.
    m_timeline = new QObject(this);
    auto at = [this](qint64 ms, std::function<void()> step) { ClockUtil::singleShot(ms, m_timeline, std::move(step)); };
    at(3500, [this] { _monitorController->forward(); });
    at(4000, [this] { _mobileController->forward(); });
    at(4500, [this] { _tabletController->forward(); });
    at(7500, [this] { _phase2FadeOutController->forward(); });
    // The next phase appears before the previous one has fully gone: the fade runs from 7500 to
    // 8300 and this comes at 8200.
    at(8200, [this] {
        m_phase3Shown = true;
        relayout();
    });
    at(13500, [this] { _tabletFadeOutController->forward(); });
    // The tablet fade started at 13500 takes 800, so it ends just as its finale takes over.
    at(14300, [this] {
        m_tabletFinaleShown = true;
        relayout();
    });
    // The buttons come together with the finale of the layout measured above: 14300 for a tablet,
    // 22200 for a phone.
    at(tablet ? 14300 : 22200, [this] {
        m_skipVisible = false;
        _buttonsController->forward();
        relayout();
    });
    at(15500, [this] {
        _phase3SlideUpController->forward();
        _phase3FadeOutController->forward();
    });
    // Phase 3 is still leaving, from 15500 to 16300, when phase 4 comes in at 15800.
    at(15800, [this] {
        m_phase4Shown = true;
        relayout();
    });
    at(21500, [this] { _phase4FadeOutController->forward(); });
    at(22200, [this] {
        m_finaleShown = true;
        relayout();
    });
}

// Brings both layouts to their final state at once. Deleting the timeline drops its pending steps,
// and it may be null, in which case the delete does nothing. The fade-outs jump to their end,
// while the buttons still animate in. With both finale flags set, relayout() also finishes the
// introduction for good.
void LoginScreen::_skipAnimations()
{
    // What the timeline still holds would change nothing the user sees.
    delete m_timeline;
    m_finaleShown = true;
    m_tabletFinaleShown = true;
    m_skipVisible = false;
    m_phase3Shown = false;
    m_phase4Shown = false;
    for (AnimationController *c : {_phase2FadeOutController, _phase3FadeOutController, _phase3SlideUpController,
                                   _phase4FadeOutController, _tabletFadeOutController})
        c->setValue(1);
    _buttonsController->forward();
    relayout();
}

void LoginScreen::_cacheLegalDocuments()
{
    QPointer<LoginScreen> self(this);
    // The lambda is a coroutine and its closure is a temporary that dies before the coroutine
    // resumes, so captures would dangle. The pointer is passed as a parameter instead, which is
    // kept in the coroutine's own frame. It is a QPointer because the screen may be closed while
    // the pages load.
    Detached::start([](QPointer<LoginScreen> screen) -> QCoro::Task<> {
        // A named function: handing a coroutine a converted temporary trips GCC 12.
        const std::function<void(LegalPages::Page)> stored = [screen](LegalPages::Page page) {
            if (screen)
                screen->setLinkEnabled(static_cast<int>(page), true);
        };
        // Each link is enabled as soon as its own page is stored, so one failed page doesn't hold
        // back the others.
        const bool complete = co_await LegalPages::cacheAll(stored);
        if (!complete && screen)
            ToastService::showError(screen, CurrentTexts::of(screen).errorNoInternet(), 5000);
    }(self),
                    kTag);
}

// Answers at once from what is already stored, so those links work without waiting for cacheAll().
void LoginScreen::_checkCachedDocuments()
{
    for (const LegalPages::Entry &entry : LegalPages::entries())
        setLinkEnabled(static_cast<int>(entry.page), LegalPages::isCached(entry.page));
}

void LoginScreen::_checkAppleSignInAvailability()
{
    QPointer<LoginScreen> self(this);
    // The screen is passed as a parameter, not captured, for the same reason as in
    // _cacheLegalDocuments().
    Detached::start([](QPointer<LoginScreen> screen) -> QCoro::Task<> {
        const bool available = co_await AppleSignInService::isAvailable();
        if (!screen)
            co_return;
        screen->m_apple->setVisible(available);
    }(self),
                    kTag);
}

// Colour and font share one rule, so a change to either rewrites the whole sheet. applyFonts()
// relies on this and passes the link's present state to refresh only the font.
void LoginScreen::setLinkEnabled(int index, bool enabled)
{
    QPushButton *link = m_links.at(index);
    link->setEnabled(enabled);
    // The font goes into the link's own rules: the app's button rules would win over setFont.
    link->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,%1); background: transparent; border: none;"
                                       " padding: 4px 2px; font-family: \"%2\"; font-size: 12px; font-weight: 400; }"
                                       " QPushButton:hover { color: white; }")
                            .arg(enabled ? QStringLiteral("0.7") : QStringLiteral("0.3"),
                                 EntryArt::familyFor(LocaleProvider::currentLanguageCode())));
}

std::array<bool, 3> LoginScreen::legalLinksEnabled() const
{
    return {m_links.at(0)->isEnabled(), m_links.at(1)->isEnabled(), m_links.at(2)->isEnabled()};
}

// False between attempts too, because the pointer is null once the attempt's object has been
// deleted.
bool LoginScreen::isWaitingForBrowser() const
{
    return m_googleFlow && m_googleFlow->isWaitingForBrowser();
}

void LoginScreen::_openLegalView(const QString &title, const QString &address)
{
    NamedRoutes::open(this, QStringLiteral("legal"), {{QStringLiteral("title"), title}, {QStringLiteral("address"), address}},
                      kTag);
}

void LoginScreen::_handleGoogleSignIn()
{
    // Both flags are tested in both handlers, so one sign-in at a time can run, whichever button
    // is clicked.
    if (m_googleRunning || m_appleRunning)
        return;
    // Set before the flow starts, since a QCoro task runs straight away up to its first
    // suspension. The flow clears it when it ends.
    m_googleRunning = true;
    m_google->setBusy(true);
    Detached::start(googleFlow(), kTag);
}

void LoginScreen::_handleAppleSignIn()
{
    if (m_googleRunning || m_appleRunning)
        return;
    m_appleRunning = true;
    m_apple->setBusy(true);
    Detached::start(appleFlow(), kTag);
}

// The screen can be destroyed during any co_await, so `self` is tested before members are used
// afterwards. Failures are kept as text and dealt with at the end, so sign-in and opening Home
// share one way of reporting.
QCoro::Task<> LoginScreen::googleFlow()
{
    QPointer<LoginScreen> self(this);
    QString error;
    bool signedIn = false;
    try {
        auto *google = new GoogleSignIn(GoogleSignInConfig::fromAppConfig(), this);
        // Lets the cancel button and isWaitingForBrowser() reach this attempt.
        m_googleFlow = google;
        connect(google, &GoogleSignIn::waitingForBrowser, this, [this] {
            m_waiting->show();
        });
        connect(google, &GoogleSignIn::browserDone, this, [this] { m_waiting->hide(); });
        const std::optional<GoogleAccount> account = co_await google->signIn();
        // No account (the user stopped) or no identity token: nothing to say.
        if (account && account->idToken) {
            // An exception from the server check skips the next line, so Home opens only after the
            // check has returned.
            co_await GoogleSignIn::verifyWithServer(*account->idToken);
            signedIn = true;
        }
    } catch (...) {
        error = Detached::describe(std::current_exception());
    }
    // A failed sign-in goes as well; each attempt makes its own.
    if (self && m_googleFlow)
        m_googleFlow->deleteLater();
    if (self && signedIn) {
        // Has its own try block, so a failure after a successful sign-in also reaches the log and
        // the message below.
        try {
            co_await openHome(QStringLiteral("Google"));
        } catch (...) {
            error = Detached::describe(std::current_exception());
        }
    }
    if (!error.isEmpty())
        Diag::line(QStringLiteral("[Login][Google] ") + error);
    // The log line above needs no screen and is written even if it has closed; everything below
    // uses members.
    if (!self)
        co_return;
    if (!error.isEmpty())
        showFailure(SignInFailure::forGoogle(error));
    // Reached after success, failure and cancellation alike, so the buttons can be used again if
    // the screen is still there.
    m_googleRunning = false;
    m_google->setBusy(false);
    // Covers an attempt that ended without the browserDone signal, for instance through an
    // exception.
    m_waiting->hide();
}

// Follows the same pattern as googleFlow(), but signIn() gives no result to test: returning counts
// as signed in, so anything else has to arrive as an exception.
QCoro::Task<> LoginScreen::appleFlow()
{
    QPointer<LoginScreen> self(this);
    QString error;
    bool signedIn = false;
    try {
        co_await AppleSignInWebViewService::signIn(this);
        signedIn = true;
    } catch (...) {
        error = Detached::describe(std::current_exception());
    }
    if (self && signedIn) {
        try {
            co_await openHome(QStringLiteral("Apple"));
        } catch (...) {
            error = Detached::describe(std::current_exception());
        }
    }
    if (!error.isEmpty())
        Diag::line(QStringLiteral("[Login][Apple] ") + error);
    if (!self)
        co_return;
    if (!error.isEmpty())
        showFailure(SignInFailure::forApple(error));
    m_appleRunning = false;
    m_apple->setBusy(false);
}

// `provider` is taken by value because the coroutine uses it after suspending, when a reference to
// the caller's temporary could be dead. The database is opened before the local data's owner is
// settled, and both are done before Home replaces this screen.
QCoro::Task<> LoginScreen::openHome(QString provider)
{
    QPointer<LoginScreen> self(this);
    co_await DatabaseService::instance().database();
    if (!self)
        co_return;
    Diag::line(kTag + QStringLiteral("navigating to Home (%1), DB ready").arg(provider));
    co_await SessionCleanupService::ensureLocalDataOwner(this);
    if (!self)
        co_return;
    // Not awaited: the flow goes on without waiting for the route change, and a later failure
    // there is not shown as a failed sign-in.
    Detached::start(NamedRoutes::replace(this, QStringLiteral("home"), {{QStringLiteral("initialTab"), 2}}), kTag);
}

void LoginScreen::showFailure(SignInMessage message)
{
    const AppLocalizations &l10n = CurrentTexts::of(this);
    QString text;
    switch (message) {
    // Returns before the toast, so a cancelled sign-in stays silent.
    case SignInMessage::none: return;
    case SignInMessage::noInternet: text = l10n.errorNoInternet(); break;
    case SignInMessage::unableGoogle: text = l10n.loginUnableToSignIn(); break;
    case SignInMessage::unableApple: text = l10n.loginUnableApple(); break;
    case SignInMessage::appleReconnect: text = l10n.loginAppleReconnect(); break;
    case SignInMessage::appleNotAvailable: text = l10n.loginAppleNotAvailable(); break;
    }
    ToastService::showError(this, text);
}

bool LoginScreen::_isTablet() const
{
    return DeviceHelper::isTablet(QSizeF(size()));
}

double LoginScreen::_getScale() const
{
    // Uses the layout stored by relayout(), so m_tablet must be refreshed before this is called.
    return m_tablet ? 1.4 : 1.0;
}

// The order matters at the end: the skip button's width depends on its text and font, and its
// corner on the layout direction, so relayout() comes after all of them.
void LoginScreen::reread()
{
    const QString language = LocaleProvider::currentLanguageCode();
    const AppLocalizations &l10n = CurrentTexts::of(this);
    m_google->setText(l10n.loginContinueGoogle());
    m_apple->setText(l10n.loginContinueApple());
    m_links.at(0)->setText(l10n.loginPrivacyPolicy());
    m_links.at(1)->setText(l10n.loginTermsConditions());
    m_skip->setText(l10n.commonSkip());
    m_waitingText->setText(l10n.loginBrowserWaiting());
    m_cancelBrowser->setText(l10n.commonCancel());
    m_finale->setTexts(l10n.closingMessage(), l10n.appName(), language);
    m_links.at(2)->setText(QStringLiteral("EULA"));
    applyFonts();
    m_introduction->setLanguage(language);
    setLayoutDirection(LocaleProvider::isRtlLanguage(language) ? Qt::RightToLeft : Qt::LeftToRight);
    relayout();
}

void LoginScreen::applyFonts()
{
    const QString language = LocaleProvider::currentLanguageCode();
    for (SignInButton *button : {m_google, m_apple})
        button->setFont(EntryArt::font(language, 16, QFont::DemiBold));
    // Goes through setLinkEnabled() with the state unchanged, because a link's font is part of its
    // style sheet.
    for (int i = 0; i < m_links.size(); ++i)
        setLinkEnabled(i, m_links.at(i)->isEnabled());
    for (QLabel *separator : m_separators)
        separator->setFont(EntryArt::font(language, 12, QFont::Normal));
    m_skip->setFont(EntryArt::font(language, 14, QFont::Normal));
    m_waitingText->setFont(EntryArt::font(language, 13, QFont::Normal));
    m_cancelBrowser->setFont(EntryArt::font(language, 13, QFont::DemiBold));
}

void LoginScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new app style sheet gives each widget back the font it had when first styled, which
    // drops the screen's own; they go back on once every child has been styled again.
    if (event->type() == QEvent::StyleChange && !m_fontsPending) {
        // Several style changes before the event loop gets to the queued call share that one call.
        m_fontsPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_fontsPending = false;
                applyFonts();
            },
            Qt::QueuedConnection);
    }
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Brings the widgets in line with the flags and the window size. It runs on every resize and
// timeline flag change, so it must be harmless to repeat.
void LoginScreen::relayout()
{
    m_tablet = _isTablet();
    // Each layout reaches its finale at its own time. At 16000, for example, a tablet-sized window
    // shows the finale, while the same window made narrow goes back to the introduction's phase 4.
    const bool finale = m_tablet ? m_tabletFinaleShown : m_finaleShown;
    m_introduction->setVisible(!finale);
    // Once both layouts are on their finale the introduction never shows again: its modules go,
    // and their loops with them.
    if (m_finaleShown && m_tabletFinaleShown)
        m_introduction->finish();
    m_finale->setVisible(finale);
    m_finale->setScale(_getScale());
    // Starts the finale once: later calls find it running or past 0 and leave it alone.
    if (finale && m_finaleController->value() == 0 && !m_finaleController->isAnimating())
        m_finaleController->forward();

    // On a phone the margin is 17% of the width, kept within 16 to 65: a width of 360 gives 61,
    // 400 would give 68 and is cut to 65, and 80 would give 14 and is raised to 16.
    const int margin = m_tablet ? 150 : qBound(16, qRound(width() * 0.17), 65);
    // Resets the top margin to 0; applyAnimations() at the end puts the current rise back.
    m_signInBlock->layout()->setContentsMargins(margin, 0, margin, 0);

    m_skip->setVisible(m_skipVisible);
    // The button is in no layout, so it has to be sized before its position can be worked out from
    // its width.
    m_skip->adjustSize();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Stays 16 from the top and from the trailing edge. In a 400 wide window a 90 wide button goes
    // to x = 294, or to 16 when the language reads right to left.
    m_skip->move(rtl ? 16 : width() - 16 - m_skip->width(), 16);
    // Keeps it above the introduction and finale, which cover the same area.
    m_skip->raise();
    applyAnimations();
}

void LoginScreen::applyAnimations()
{
    // A relayout that comes before _initAnimations() has no controllers to read and stops here.
    if (!_buttonsController)
        return;
    const double buttons = eased(QEasingCurve::OutCubic, _buttonsController->value());
    for (QWidget *faded : {m_signInBlock, m_links.first()->parentWidget()})
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(faded->graphicsEffect()))
            effect->setOpacity(buttons);
    // The block rises by 0.4 of its own height into place.
    const int rise = qRound(0.4 * m_signInBlock->sizeHint().height() * (1 - buttons));
    const QMargins margins = m_signInBlock->layout()->contentsMargins();
    // Changes only the vertical part; left and right stay as relayout() set them.
    m_signInBlock->layout()->setContentsMargins(margins.left(), rise, margins.right(), 0);
    // Keeps clicks from reaching buttons that can't be seen yet. OutCubic rises fast, so a
    // controller value of 0.01 already gives about 0.03 and lets them through.
    const bool enabled = buttons > 0.01;
    m_signInBlock->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    m_finale->setProgress(eased(QEasingCurve::OutCubic, m_finaleController->value()));

    LoginIntroduction::State state;
    state.tablet = m_tablet;
    state.phase3Shown = m_phase3Shown;
    state.phase4Shown = m_phase4Shown;
    state.monitor = eased(QEasingCurve::OutQuad, _monitorController->value());
    state.mobile = eased(QEasingCurve::OutQuad, _mobileController->value());
    state.tabletPicture = eased(QEasingCurve::OutQuad, _tabletController->value());
    // Turns progress into remaining opacity: 1 at the start, 0.875 at a quarter, 0 at the end.
    auto fadeOut = [](AnimationController *c) { return 1 - eased(QEasingCurve::InOutQuad, c->value()); };
    state.phase2FadeOut = fadeOut(_phase2FadeOutController);
    state.phase3FadeOut = fadeOut(_phase3FadeOutController);
    // Runs from 0 to -1.5, passing -0.75 halfway.
    state.phase3SlideUp = -1.5 * eased(QEasingCurve::InOutQuad, _phase3SlideUpController->value());
    state.phase4FadeOut = fadeOut(_phase4FadeOutController);
    state.tabletFadeOut = fadeOut(_tabletFadeOutController);
    // A hidden introduction still gets its state while the finale isn't due, so it is right when
    // the window first appears. A finished one gets nothing more.
    if (!m_introduction->isFinished() && (m_introduction->isVisible() || !finaleShown()))
        m_introduction->setState(state);
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EntryArt::paintBackground(p, rect());
}
