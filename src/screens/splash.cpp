/*
 * Draws the logo and app name, waits for the first paint, then asks a SplashRouter which route
 * should replace the screen. showEvent starts that check once, and route() awaits its outcome and
 * either navigates or calls showProblem. The problem is held in m_problem, which picks the message
 * and moves the painted block up; the retry button clears it and runs the check again. reread()
 * fetches the texts and fonts for both the painted title and the child widgets.
 */
#include "screens/splash.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "services/toast.h"
#include "toolkit/appearance.h"
#include "toolkit/named_routes.h"
#include "toolkit/post_frame.h"
#include "utils/detached.h"
#include "widgets/login/entry_art.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kTag = QStringLiteral("[Splash] ");
constexpr QSizeF kLogo(200, 140);

} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : SplashScreen(SplashSteps::standard(), parent)
{
}

SplashScreen::SplashScreen(SplashSteps steps, QWidget *parent)
    : QWidget(parent)
    , m_steps(std::move(steps))
{
    // The same refresh is registered with Appearance and run once directly, so the title and its
    // font are set before the first paint.
    Appearance::follow(this, [this] { reread(); });
    reread();
}

// The message and its button are made the first time a step fails: most starts never show them.
void SplashScreen::makeProblemWidgets()
{
    // A second failure reuses the pair, so the click stays connected once and one press starts one
    // check.
    if (m_problemText)
        return;
    m_problemText = new QLabel(this);
    m_retry = new QPushButton(this);
    m_problemText->setTextFormat(Qt::PlainText);
    m_problemText->setWordWrap(true);
    m_problemText->setAlignment(Qt::AlignCenter);
    m_problemText->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); background: transparent;"));
    m_retry->setProperty("tavoraRole", QStringLiteral("plain"));
    m_retry->setCursor(Qt::PointingHandCursor);
    // The height goes into the sheet too: the theme's button rule would otherwise lower it at polish
    // and the pill would lose its round ends.
    m_retry->setStyleSheet(QStringLiteral("QPushButton { background: #61E4DC; color: #00123E; border: none;"
                                          " border-radius: 22px; padding: 0 28px; min-height: 44px; max-height: 44px; }"
                                          "QPushButton:hover { background: #7BEAE3; }"));
    m_retry->setFixedHeight(44);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // Clearing the problem before the check lets the painted block return to the centre while
        // the new attempt runs.
        m_problem.reset();
        m_problemText->hide();
        m_retry->hide();
        update();
        checkAuthAndNavigate();
    });
}

QString SplashScreen::problem() const
{
    // The label keeps its old text after a retry has hidden it, so m_problem decides whether there
    // is one to report.
    return m_problem ? m_problemText->text() : QString();
}

void SplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reread();
    // A later show refreshes the texts but must not start a second check.
    if (!m_started) {
        m_started = true;
        // The logo shows first; the store, the keychain and the server are asked right after.
        PostFrame::afterNextPaint(this, [this] { checkAuthAndNavigate(); });
    }
}

void SplashScreen::reread()
{
    const AppLocalizations &l10n = CurrentTexts::of(this);
    m_title = l10n.appName();
    const QString language = LocaleProvider::currentLanguageCode();
    m_titleFont = EntryArt::font(language, 24, QFont::Bold);
    if (m_problemText) {
        m_problemText->setFont(EntryArt::font(language, 16, QFont::Normal));
        m_retry->setFont(EntryArt::font(language, 16, QFont::DemiBold));
        m_retry->setText(l10n.commonRetry());
    }
    // Reads m_problemText without a null test: m_problem is set only after makeProblemWidgets has
    // run.
    if (m_problem)
        m_problemText->setText(*m_problem == SplashDestination::storageUnavailable ? l10n.startupDatabaseError()
                                                                                  : l10n.startupKeychainError());
    setLayoutDirection(LocaleProvider::isRtlLanguage(language) ? Qt::RightToLeft : Qt::LeftToRight);
    // Comes after the fonts and texts, because the label's height and the button's width are
    // measured from them.
    layoutProblem();
    update();
}

void SplashScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutProblem();
}

void SplashScreen::layoutProblem()
{
    if (!m_problemText)
        return;
    // A 400 px wide screen gives a 352 px label with 24 px at each side; from 468 px on it stays
    // at 420.
    const int width = qMin(420, this->width() - 48);
    const int top = height() / 2 + 70;
    m_problemText->setGeometry((this->width() - width) / 2, top, width, m_problemText->heightForWidth(width));
    m_retry->adjustSize();
    m_retry->move((this->width() - m_retry->width()) / 2, m_problemText->geometry().bottom() + 24);
}

void SplashScreen::checkAuthAndNavigate()
{
    Detached::start(route(), kTag);
}

QCoro::Task<> SplashScreen::route()
{
    // The screen may be destroyed during the wait below, so no member is touched afterwards until
    // this pointer has been tested.
    QPointer<SplashScreen> self(this);
    if (m_router)
        m_router->deleteLater();
    m_router = new SplashRouter(m_steps, this);
    const std::optional<SplashOutcome> outcome = co_await m_router->checkAuthAndNavigate();
    if (!self || !outcome)
        co_return;

    switch (outcome->destination) {
    case SplashDestination::home:
        if (outcome->offlineNotice)
            ToastService::showError(this, CurrentTexts::of(this).offlineMode(), 3000);
        Detached::start(NamedRoutes::replace(this, QStringLiteral("home"), {{QStringLiteral("initialTab"), 2}}), kTag);
        break;
    case SplashDestination::login:
        Detached::start(NamedRoutes::replace(this, QStringLiteral("login")), kTag);
        break;
    case SplashDestination::languageSelection:
        Detached::start(NamedRoutes::replace(this, QStringLiteral("language")), kTag);
        break;
    case SplashDestination::storageUnavailable:
    case SplashDestination::keychainUnavailable:
        showProblem(outcome->destination);
        break;
    }
}

void SplashScreen::showProblem(SplashDestination destination)
{
    // The widgets must exist before m_problem is set and reread() fills them.
    makeProblemWidgets();
    m_problem = destination;
    reread();
    m_problemText->show();
    m_retry->show();
    layoutProblem();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EntryArt::paintBackground(p, rect());
    // Logo and name sit centred; a problem pushes them up to make room for its message.
    const double blockHeight = kLogo.height() + 20 + 32;
    // The block is 192 px high. On an 800 px screen it starts at 304 when centred and would end at
    // 496, over the message at 470; with a problem it starts at 248 and ends at 440.
    const double top = (m_problem ? height() / 2.0 - blockHeight + 40 : (height() - blockHeight) / 2.0);
    EntryArt::paintLogo(p, QRectF(QPointF((width() - kLogo.width()) / 2, top), kLogo));
    p.setPen(Qt::white);
    p.setFont(m_titleFont);
    p.drawText(QRectF(0, top + kLogo.height() + 20, width(), 32), Qt::AlignHCenter | Qt::AlignTop, m_title);
}
