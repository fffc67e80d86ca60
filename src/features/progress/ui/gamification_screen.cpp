#include "features/progress/ui/gamification_screen.h"

#include "features/progress/activity_streak.h"
#include "features/progress/ui/medals_showcase.h"
#include "features/progress/ui/theme_download_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/app_lifecycle.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "services/theme_download.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Gamification] ");
const QColor kBrown(0xFF5D4E37);

bool isPapercraft() { return AppState::get<ThemeProvider>().currentTheme() == QLatin1String("papercraft"); }

} // namespace

GamificationScreen::GamificationScreen(QWidget *parent)
    : QWidget(parent)
    , m_back(new QToolButton(this))
    , m_title(new QLabel(this))
    , m_stars(new QLabel(this))
    , m_medals(nullptr)
    , m_selection(nullptr)
{
    setObjectName(QStringLiteral("gamificationScreen"));
    m_back->setIconSize(QSize(24, 24));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    m_title->setTextFormat(Qt::PlainText);
    m_stars->setObjectName(QStringLiteral("stars"));
    m_stars->setAlignment(Qt::AlignCenter);
    m_stars->setTextFormat(Qt::PlainText);
    m_stars->setStyleSheet(QStringLiteral("color: #FBBF24; font-size: 40px; font-weight: 700;"));
    m_medals = new MedalsShowcase(int(Preferences::instance().getInt(QStringLiteral("user_stars")).value_or(0)), false);
    m_selection = new ThemeSelection({}, [this](QWidget *, const QString &theme) {
        Detached::start(showDownloadDialog(theme), kTag);
    });
    rereadStars();

    // The sections keep their own heights; what is left stays below them.
    m_stars->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_medals->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_selection->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_stars);
    column->addWidget(m_medals);
    column->addWidget(m_selection);
    column->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(content);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_title);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->addLayout(bar);
    layout->addWidget(scroll);

    Appearance::follow(this, [this] { reread(); });
    connect(&AppState::get<ThemeProvider>(), &ThemeProvider::changed, this, [this] { reread(); });
    reread();
    Detached::start(checkDownloadStatus(), kTag);
    Detached::start(loadStreakData(), kTag);
    // Back in the foreground: the figures may have moved meanwhile; the pack flags have not.
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        if (state == AppLifecycleState::resumed) {
            rereadStars();
            Detached::start(loadStreakData(), kTag);
        }
    });
}

void GamificationScreen::rereadStars()
{
    const int stars = int(Preferences::instance().getInt(QStringLiteral("user_stars")).value_or(0));
    m_stars->setText(QStringLiteral("★ %1").arg(stars));
    if (m_medals)
        m_medals->setStars(stars);
    setInputs([stars](ThemeSelection::Inputs &in) { in.stars = stars; });
}

void GamificationScreen::reread()
{
    const bool rtl = AppState::get<LocaleProvider>().isRTL();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const QColor ink = isPapercraft() ? kBrown : QColor(Qt::white);
    QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(24, 24), ink, devicePixelRatioF());
    // The way back points to the start of the line.
    if (rtl)
        arrow = QPixmap::fromImage(arrow.toImage().mirrored(true, false));
    m_back->setIcon(QIcon(arrow));
    m_title->setText(CurrentTexts::of(this).gamificationScreenTitle());
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(ink.name()));
    update();
}

void GamificationScreen::setInputs(const std::function<void(ThemeSelection::Inputs &)> &change)
{
    ThemeSelection::Inputs inputs = m_selection->inputs();
    change(inputs);
    m_selection->setInputs(inputs);
}

QCoro::Task<> GamificationScreen::loadStreakData()
{
    QPointer<GamificationScreen> self(this);
    try {
        const int longest = co_await ActivityStreakService::getLongestStreak();
        if (!self)
            co_return;
        setInputs([longest](ThemeSelection::Inputs &in) { in.longestStreak = longest; });
        if (!AppState::get<ConnectionProvider>().isOnline())
            co_return;
        const bool merged = co_await ActivityStreakService::fetchAndMergeFromServer();
        if (!merged || !self)
            co_return;
        const int again = co_await ActivityStreakService::getLongestStreak();
        if (self)
            setInputs([again](ThemeSelection::Inputs &in) { in.longestStreak = again; });
    } catch (const std::exception &e) {
        // The page keeps the figures it had.
        Diag::line(kTag + QStringLiteral("streak not read: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> GamificationScreen::checkDownloadStatus()
{
    QPointer<GamificationScreen> self(this);
    const bool fantasy = co_await ThemeDownloadService::isThemeDownloaded(QStringLiteral("fantasy"));
    const bool anime = co_await ThemeDownloadService::isThemeDownloaded(QStringLiteral("anime"));
    const bool papercraft = co_await ThemeDownloadService::isThemeDownloaded(QStringLiteral("papercraft"));
    if (self)
        setInputs([=](ThemeSelection::Inputs &in) {
            in.fantasyDownloaded = fantasy;
            in.animeDownloaded = anime;
            in.papercraftDownloaded = papercraft;
        });
}

QCoro::Task<> GamificationScreen::showDownloadDialog(QString theme)
{
    QPointer<GamificationScreen> self(this);
    DialogOptions options;
    options.barrierDismissible = false;
    options.name = QStringLiteral("themeDownload");
    const QVariant result = co_await showAppDialog(this, new ThemeDownloadDialog(theme), options);
    // A pack that arrived is not applied: the learner taps its tile again.
    if (self && result.toBool())
        co_await checkDownloadStatus();
}

void GamificationScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool tablet = width() > 600;
    m_medals->setTablet(tablet);
    if (m_selection->inputs().isTablet != tablet)
        setInputs([tablet](ThemeSelection::Inputs &in) { in.isTablet = tablet; });
}

void GamificationScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (isPapercraft()) {
        p.fillRect(rect(), QColor(0xFFF5F0E8));
        return;
    }
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF00123E));
    g.setColorAt(1, QColor(0xFF011A53));
    p.fillRect(rect(), g);
}
