#include "app/tavora_app.h"

#include "config/app_themes.h"
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/ui/mini_player_bar.h"
#include "features/cloud_files/ui/mini_video_overlay.h"
#include "l10n/localization_scope.h"
#include "l10n/qt_translations.h"
#include "platform/app_lifecycle.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/splash.h"
#include "services/api.h"
#include "services/open_with.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/lifecycle_adapter.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/theme_applier.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "widgets/common/overlay_toast_presenter.h"

#include <QLocale>

namespace {

// The catalogue of the language, or the English one for a language it does not have (a code
// stored by an older version, or a legacy code mapped to a language outside the sixteen).
AppLocale catalogueLocale(const QString &languageCode)
{
    const bool supported = AppLocalizations::supportedLanguageCodes().contains(languageCode);
    return AppLocale(supported ? languageCode : QStringLiteral("en"));
}

} // namespace

TavoraApp::TavoraApp(QWidget *parent)
    : QWidget(parent)
    , m_lifecycle(new LifecycleAdapter(this))
    , m_theme(&AppState::get<ThemeProvider>())
    , m_font(&AppState::get<FontProvider>())
    , m_locale(&AppState::get<LocaleProvider>())
    , m_audio(nullptr)
    , m_navigator(new Navigator(this))
    , m_overlay(new OverlayHost(this))
    , m_localizations(new LocalizationScope(this, catalogueLocale(m_locale->languageCode())))
{
    setWindowTitle(QStringLiteral("Tavora"));
    setMinimumSize(360, 560);
    resize(1200, 800);
    // Screens that show right-to-left text set their own direction from the language.
    setLayoutDirection(Qt::LeftToRight);
    m_localizations->makeRoot();
    Navigator::setRoot(m_navigator);
    OverlayHost::setRoot(m_overlay);
    new OverlayToastPresenter(this);
    // The splash asks the server once it shows; TLS gets ready meanwhile, off this thread.
    AppLifecycle::instance().afterFirstFrame(this, [] { ApiService::prepareTls(); });
    // The icons this first frame drew are the ones the next start draws ahead.
    AppLifecycle::instance().afterFirstFrame(this, [] { Icons::keepForNextStart(); });

    connect(m_theme, &ThemeProvider::changed, this, &TavoraApp::build);
    connect(m_font, &FontProvider::changed, this, &TavoraApp::build);
    connect(m_locale, &LocaleProvider::changed, this, &TavoraApp::build);
    build();

    // The root builder: it follows only whether the audio player has a current file.
    m_audio = &AppState::get<AudioPlayerProvider>();
    connect(m_audio, &AudioPlayerProvider::changed, this, &TavoraApp::layoutStack);
    m_overlay->insert(new MiniPlayerBar, [](const QSize &size) { return QRect(0, 0, size.width(), kMiniPlayerBand); },
                      OverlayHost::players);
    m_overlay->setRouteStack(m_navigator);
    m_overlay->insert(new MiniVideoOverlay, [](const QSize &size) { return QRect(QPoint(0, 0), size); },
                      OverlayHost::floating);
    layoutStack();

    // A PDF opened with the app goes on top of whatever screen shows.
    connect(&OpenWithService::instance(), &OpenWithService::openPdf, this, [](const QString &path, const QString &name) {
        const QVariantMap args{{QStringLiteral("localFile"), path}, {QStringLiteral("localName"), name}};
        NamedRoutes::open(nullptr, QStringLiteral("pdf_editor"), args, QStringLiteral("[OpenWith] "));
    });

    Detached::start(m_navigator->push(new PageRoute(new SplashScreen, QStringLiteral("splash"))), QStringLiteral("[App] "));
}

TavoraApp::~TavoraApp()
{
    if (Navigator::root() == m_navigator)
        Navigator::setRoot(nullptr);
    if (OverlayHost::root() == m_overlay)
        OverlayHost::setRoot(nullptr);
}

QString TavoraApp::identityKeyFor(const QString &languageCode, const QString &themeName, AppFontChoice font)
{
    return LocaleProvider::canonicalLanguageCode(languageCode) + QLatin1Char('_') + themeName + QLatin1Char('_')
        + AppFontChoices::name(font);
}

void TavoraApp::build()
{
    const QString language = m_locale->languageCode();
    LocaleProvider::setCurrentLanguageCode(language);
    AppFonts::choice = m_font->choice();
    m_identityKey = identityKeyFor(language, m_theme->currentTheme(), m_font->choice());

    ThemeApplier::apply(AppThemes::getTheme(m_theme->currentTheme(), language));
    QLocale::setDefault(QLocale(language));
    QtTranslations::install(language);
    m_localizations->setLocale(catalogueLocale(language));
    // Qt's translations may flip the application to right to left; the stack stays left to right.
    setLayoutDirection(Qt::LeftToRight);

    Appearance::instance().notifyChanged();
}

void TavoraApp::layoutStack()
{
    m_topPadding = m_audio && m_audio->hasCurrentFile() ? kMiniPlayerBand : 0;
    m_navigator->setGeometry(0, m_topPadding, width(), qMax(0, height() - m_topPadding));
}

void TavoraApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutStack();
}
