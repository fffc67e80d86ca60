#include "screens/splash.h"

#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "l10n/localization_scope.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"

#include <QLinearGradient>
#include <QPainter>

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
{
    Appearance::follow(this, [this] { reread(); });
}

void SplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reread();
}

void SplashScreen::reread()
{
    LocalizationScope *scope = LocalizationScope::nearest(this);
    if (!scope)
        scope = LocalizationScope::root();
    m_title = scope ? scope->localizations().appName() : QStringLiteral("Tavora");

    const QString language = LocaleProvider::currentLanguageCode();
    const auto family = AppThemes::getFontFamily(language, AppFonts::_pick(AppFonts::_rtl() ? QStringLiteral("Vazirmatn") : QStringLiteral("LexendDeca")));
    m_titleFont = font();
    if (family)
        m_titleFont.setFamily(*family);
    m_titleFont.setPixelSize(24);
    m_titleFont.setBold(true);
    update();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xFF00123E));
    gradient.setColorAt(1, QColor(0xFF011A53));
    p.fillRect(rect(), gradient);
    p.setPen(Qt::white);
    p.setFont(m_titleFont);
    p.drawText(rect(), Qt::AlignCenter, m_title);
}
