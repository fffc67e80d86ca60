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

namespace {

constexpr int kPad = 4;
constexpr int kGap = 2;
constexpr int kHeight = 36;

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
    for (const QString &action : TextSelectionActions::kActions) {
        auto *b = new QToolButton(this);
        b->setObjectName(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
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
    m_settings->setCursor(Qt::PointingHandCursor);
    connect(m_settings, &QToolButton::clicked, this, [this] {
        if (m_onSettings)
            m_onSettings();
    });
    reread();
    Appearance::follow(this, [this] { reread(); });
}

void TextSelectionBar::reread()
{
    const bool paper = ThemeLooks::papercraft();
    const QColor ink = paper ? QColor(0xFF5D4037) : QColor(Qt::white);
    const QString css = QStringLiteral("QToolButton { color: %1; border: none; padding: 4px 8px; border-radius: 8px; }"
                                       "QToolButton:hover { background: %2; }")
                            .arg(ink.name(), paper ? QStringLiteral("rgba(121,85,72,0.15)")
                                                   : QStringLiteral("rgba(255,255,255,0.12)"));
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton *b = m_buttons[i];
        const QString action = TextSelectionActions::kActions[i];
        b->setText(TextSelectionActions::labelOf(this, action));
        b->setIcon(QIcon(Icons::pixmap(QString::fromLatin1(iconOf(action)), QSizeF(18, 18), ink, devicePixelRatioF())));
        b->setFont(ThemeLooks::font(13, QFont::Medium));
        b->setStyleSheet(css);
    }
    m_settings->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/settings"), QSizeF(18, 18), ink, devicePixelRatioF())));
    m_settings->setToolTip(CurrentTexts::of(this).commonSettings());
    m_settings->setStyleSheet(css);
    setLayoutDirection(ThemeLooks::direction());
    arrange(width());
    update();
}

QSize TextSelectionBar::sizeWithin(QSize available) const
{
    const int limit = std::max(available.width(), 2 * kPad + kHeight);
    int x = kPad, rows = 1, widest = 0;
    QList<QToolButton *> all = m_buttons;
    all.append(m_settings);
    for (QToolButton *b : all) {
        const int w = std::min(b->sizeHint().width(), limit - 2 * kPad);
        if (x > kPad && x + w + kPad > limit) {
            widest = std::max(widest, x - kGap);
            x = kPad;
            ++rows;
        }
        x += w + kGap;
    }
    widest = std::max(widest, x - kGap);
    const int height = std::min(rows * kHeight + 2 * kPad, std::max(available.height(), kHeight));
    return QSize(std::min(widest + kPad, limit), height);
}

void TextSelectionBar::arrange(int width)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = kPad, y = kPad;
    QList<QToolButton *> all = m_buttons;
    all.append(m_settings);
    for (QToolButton *b : all) {
        const int w = std::min(b->sizeHint().width(), std::max(width - 2 * kPad, 1));
        if (x > kPad && x + w + kPad > width) {
            x = kPad;
            y += kHeight;
        }
        const int left = rtl ? width - x - w : x;
        b->setGeometry(left, y, w, kHeight - 2 * kGap);
        x += w + kGap;
    }
}

QToolButton *TextSelectionBar::button(const QString &action) const
{
    const qsizetype i = TextSelectionActions::kActions.indexOf(action);
    return i < 0 ? nullptr : m_buttons[i];
}

void TextSelectionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::papercraft();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    p.fillPath(path.translated(0, 1), QColor(0, 0, 0, 40));
    p.fillPath(path, paper ? QColor(0xFFFFF8E1) : QColor(0xF0101A2E));
    p.setPen(QPen(paper ? QColor(0x80CD853F) : QColor(0xFF1E3A5F), 1));
    p.drawPath(path);
}

void TextSelectionBar::resizeEvent(QResizeEvent *)
{
    arrange(width());
}

void TextSelectionBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        arrange(width());
    QWidget::changeEvent(event);
}
