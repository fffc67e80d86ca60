/*
 * Lays out and paints a bar of tool buttons by hand, without a layout object. The owner asks
 * sizeWithin for a size and resizes the bar; resizeEvent then calls arrange, which decides from
 * the width alone between labels and icons and places every button. reread takes texts, icons and
 * colours from the current language and theme and arranges again, as both can change the width
 * needed. paintEvent draws the panel and the divider at the place arrange left in m_dividerX.
 */
#include "widgets/common/text_selection_bar.h"

#include "widgets/common/text_selection_actions.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "widgets/common/theme_look.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int kPad = 4;
constexpr int kGap = 2;
constexpr int kHeight = 36;
constexpr int kIcon = 15;
constexpr int kDivider = 9;

const char *iconOf(const QString &action)
{
    if (action == QLatin1String("explain"))
        return "round/lightbulb";
    if (action == QLatin1String("translate"))
        return "round/translate";
    if (action == QLatin1String("makeCards"))
        return "round/style";
    return "round/add_box";
}

} // namespace

TextSelectionBar::TextSelectionBar(std::function<void(const QString &)> onAction, std::function<void()> onSettings,
                                   QWidget *parent)
    : QWidget(parent), m_onAction(std::move(onAction)), m_onSettings(std::move(onSettings))
{
    setObjectName(QStringLiteral("textSelectionBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // m_buttons gets the same order as kActions; reread, arrange and button() pair the two by
    // index.
    for (const QString &action : TextSelectionActions::kActions) {
        auto *b = new QToolButton(this);
        b->setObjectName(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // Without focus a click leaves the keyboard focus with the view that holds the selection.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [this, action] {
            if (m_onAction)
                m_onAction(action);
        });
        m_buttons.append(b);
    }
    m_settings = new QToolButton(this);
    m_settings->setObjectName(QStringLiteral("settings"));
    m_settings->setAutoRaise(true);
    m_settings->setFocusPolicy(Qt::NoFocus);
    m_settings->setCursor(Qt::PointingHandCursor);
    connect(m_settings, &QToolButton::clicked, this, [this] {
        if (m_onSettings)
            m_onSettings();
    });
    // Comes after all buttons exist, because reread and arrange touch both the action buttons and
    // the settings button.
    reread();
    Appearance::follow(this, [this] { reread(); });
}

void TextSelectionBar::reread()
{
    const bool paper = ThemeLooks::papercraft();
    const QColor ink = paper ? QColor(0xFF5D4037) : QColor(Qt::white);
    const QString css = QStringLiteral("QToolButton { color: %1; border: none; padding: 0px 10px; border-radius: 8px; }"
                                       "QToolButton:hover { background: %2; }")
                            .arg(ink.name(), paper ? QStringLiteral("rgba(121,85,72,0.15)")
                                                   : QStringLiteral("rgba(255,255,255,0.12)"));
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton *b = m_buttons[i];
        const QString action = TextSelectionActions::kActions[i];
        b->setText(TextSelectionActions::labelOf(this, action));
        // The ink is baked into the pixmap, so a change of theme needs new icons, not just a new
        // style sheet. They are made at 18 px and shown at the size arrange sets, 15 px or less.
        b->setIcon(QIcon(Icons::pixmap(QString::fromLatin1(iconOf(action)), QSizeF(18, 18), ink, devicePixelRatioF())));
        b->setFont(ThemeLooks::font(12.5, QFont::Medium));
        b->setStyleSheet(css);
    }
    m_settings->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/settings"), QSizeF(18, 18), ink, devicePixelRatioF())));
    // Set before arrange, which copies this tooltip into the button's accessible name.
    m_settings->setToolTip(CurrentTexts::of(this).commonSettings());
    m_settings->setStyleSheet(css);
    setLayoutDirection(ThemeLooks::direction());
    // New texts alone cause no resize event, so the buttons are placed again here.
    arrange(width());
    update();
}

int TextSelectionBar::labelledWidth() const
{
    // 36, then each action's label at 12.5 px medium plus 40 (icon, gap and padding).
    QFont font = ThemeLooks::font(12.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    qreal needed = kHeight;
    for (const QString &action : TextSelectionActions::kActions)
        needed += metrics.horizontalAdvance(TextSelectionActions::labelOf(const_cast<TextSelectionBar *>(this), action)) + 40;
    return int(std::ceil(needed));
}

int TextSelectionBar::compactWidth() const
{
    // With four actions this is 2 * 4 + 5 * 33 + 9 = 182 px: the padding, five icon buttons of 15
    // px with 9 px on either side, and the divider.
    return 2 * kPad + int(m_buttons.size() + 1) * (kIcon + 2 * 9) + kDivider;
}

QSize TextSelectionBar::sizeWithin(QSize available) const
{
    // Labels adding up to 250 px need 36 + 250 + 4 * 40 = 446, and with divider and settings
    // button 446 + 42 = 488 px. arrange works out the same sum to decide on labels; if only one of
    // them changes, a bar sized for labels may come up with icons, or the other way round.
    const int labelled = labelledWidth() + kDivider + kIcon + 2 * 9;
    if (labelled <= available.width())
        return QSize(labelled, kHeight);
    const int compact = compactWidth();
    if (compact <= available.width())
        return QSize(compact, kHeight);
    // Scaled down as a whole to what is free.
    const qreal scale = std::max(0.4, qreal(available.width()) / compact);
    // With 91 px free the scale is 91 / 182 = 0.5 and the bar becomes 91 by 18. The scale stops at
    // 0.4, so the smallest answer is 72 by 15.
    return QSize(int(compact * scale), int(std::ceil(kHeight * scale)));
}

bool TextSelectionBar::showsLabels() const
{
    return m_labels;
}

// x runs from the leading edge in both directions, and right to left mirrors each place as width -
// x - w. In a bar 182 px wide the first button, 33 px wide, starts at 4, or at 182 - 4 - 33 = 145
// when mirrored.
void TextSelectionBar::arrange(int width)
{
    const int labelled = labelledWidth() + kDivider + kIcon + 2 * 9;
    m_labels = width >= labelled;
    // Capped at 1: a bar wider than the compact one but too narrow for labels keeps its icons at
    // full size.
    const qreal scale = m_labels ? 1.0 : std::min(1.0, qreal(width) / compactWidth());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int iconSize = std::max(8, int(kIcon * scale));
    int x = int(kPad * scale);
    // At the full height of 36 this gives 32 px, with 2 px free above and below; the lower bound
    // keeps a height of at least 1.
    const int h = std::max(1, int(height() - 2 * kGap * scale));
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton *b = m_buttons[i];
        const QString label = TextSelectionActions::labelOf(this, TextSelectionActions::kActions[i]);
        b->setToolButtonStyle(m_labels ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        // The label goes into the tooltip only while it is not on the button; the accessible name
        // carries it in both forms.
        b->setToolTip(m_labels ? QString() : label);
        b->setAccessibleName(label);
        b->setIconSize(QSize(iconSize, iconSize));
        // The size hint depends on the button style and icon size, so both are set before it is
        // read.
        const int w = m_labels ? b->sizeHint().width() : int((kIcon + 2 * 9) * scale);
        b->setGeometry(rtl ? width - x - w : x, int(kGap * scale), w, h);
        x += w;
    }
    // At 182 px the four buttons end at 4 + 4 * 33 = 136, the line stands at 140 and the settings
    // button starts at 145.
    m_dividerX = rtl ? width - x - kDivider / 2 : x + kDivider / 2;
    x += int(kDivider * scale);
    const int w = int((kIcon + 2 * 9) * scale);
    m_settings->setIconSize(QSize(iconSize, iconSize));
    m_settings->setGeometry(rtl ? width - x - w : x, int(kGap * scale), w, h);
    m_settings->setAccessibleName(m_settings->toolTip());
    update();
}

QToolButton *TextSelectionBar::button(const QString &action) const
{
    const qsizetype i = TextSelectionActions::kActions.indexOf(action);
    // An unknown action gives null, which callers have to check.
    return i < 0 ? nullptr : m_buttons[i];
}

void TextSelectionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::papercraft();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    // The same shape 1 px lower, painted first, shows below the panel as a thin shadow.
    p.fillPath(path.translated(0, 1), QColor(0, 0, 0, 40));
    p.fillPath(path, paper ? QColor(0xFFFFF8E1) : QColor(0xF0101A2E));
    p.setPen(QPen(paper ? QColor(0x80CD853F) : QColor(0xFF1E3A5F), 1));
    p.drawPath(path);
    p.setPen(QPen(paper ? QColor(0x60795548) : QColor(0x40FFFFFF), 1));
    // The line covers the middle half of the height, from 9 to 27 in a bar of 36.
    p.drawLine(QPointF(m_dividerX, height() * 0.25), QPointF(m_dividerX, height() * 0.75));
}

void TextSelectionBar::resizeEvent(QResizeEvent *)
{
    arrange(width());
}

void TextSelectionBar::changeEvent(QEvent *event)
{
    // The places are computed by hand, so Qt does not mirror the buttons itself when the direction
    // changes.
    if (event->type() == QEvent::LayoutDirectionChange)
        arrange(width());
    QWidget::changeEvent(event);
}
