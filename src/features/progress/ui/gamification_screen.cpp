/*
 * Frames the StrikeWidget with a back button, a title and a themed background. The content lives
 * in that body, and the accessors for the theme selection and the medals pass straight through to
 * it. Whatever depends on theme, language or direction is set in reread, which runs once at
 * construction and again on each change of appearance, theme or locale. The background is chosen
 * at paint time from the same theme test.
 */
#include "features/progress/ui/gamification_screen.h"

#include "features/progress/ui/strike_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

const QColor kBrown(0xFF5D4E37);

bool isPapercraft() { return AppState::get<ThemeProvider>().currentTheme() == QLatin1String("papercraft"); }

} // namespace

GamificationScreen::GamificationScreen(QWidget *parent)
    : QWidget(parent)
    , m_back(new QToolButton(this))
    , m_title(new QLabel(this))
    , m_body(new StrikeWidget(this))
{
    setObjectName(QStringLiteral("gamificationScreen"));
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setIconSize(QSize(24, 24));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, [this] {
        // Without a navigator above this page the click does nothing.
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("title"));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 16, 0);
    bar->setSpacing(8);
    bar->addWidget(m_back);
    bar->addWidget(m_title);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    // The stretch of 1 gives the body all the height the bar leaves.
    layout->addWidget(m_body, 1);

    // Three sources can alter what reread sets, and each calls it in full. It only overwrites
    // properties, so being called twice for one change does no harm.
    Appearance::follow(this, [this] { reread(); });
    connect(&AppState::get<ThemeProvider>(), &ThemeProvider::changed, this, [this] { reread(); });
    connect(&AppState::get<LocaleProvider>(), &LocaleProvider::changed, this, [this] { reread(); });
    reread();
}

ThemeSelection *GamificationScreen::themeSelection() const
{
    return m_body->themeSelection();
}

MedalsShowcase *GamificationScreen::medals() const
{
    return m_body->medals();
}

void GamificationScreen::reread()
{
    const bool rtl = AppState::get<LocaleProvider>().isRTL();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const QColor ink = isPapercraft() ? kBrown : QColor(Qt::white);
    // Drawn for the screen's device pixel ratio, so the arrow stays sharp on dense displays.
    QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(24, 24), ink, devicePixelRatioF());
    // The way back points to the start of the line.
    if (rtl)
        arrow = QPixmap::fromImage(arrow.toImage().mirrored(true, false));
    m_back->setIcon(QIcon(arrow));
    m_title->setText(CurrentTexts::of(this).gamificationScreenTitle());
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(ink.name()));
    // Flat on the page; a soft round tint in the ink under the pointer or when pressed, not the
    // platform's light panel.
    QColor hover = ink;
    // The alpha must survive into the style sheet, so the tints are written below as HexArgb; the
    // plain name() used for the title drops it.
    hover.setAlphaF(0.12);
    QColor pressed = ink;
    pressed.setAlphaF(0.2);
    // The radius is half the button's side, an icon of 24 plus padding of 8 on both sides making
    // 40, which turns the tint into a circle.
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 20px; padding: 8px; }"
                                         "QToolButton:hover { background: %1; } QToolButton:pressed { background: %2; }")
                              .arg(hover.name(QColor::HexArgb), pressed.name(QColor::HexArgb)));
    // The background depends on the theme too and is painted by this widget itself, so it needs
    // its own repaint.
    update();
}

// Covers the whole page, flat in papercraft and otherwise as a gradient spanning the current
// height.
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
