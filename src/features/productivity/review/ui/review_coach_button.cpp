/*
 * Paints a push button whose label breaks into lines and whose height follows them. readLabel()
 * fetches the text, labelLines() breaks it for a width, and the height, the size hint and the
 * painting all build on those lines, so they agree with each other. The lines are cached for one
 * width only: whatever else changes the breaks, such as the text, the font or the direction, has
 * to set m_linesWidth back to -1.
 */
#include "features/productivity/review/ui/review_coach_button.h"

#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/review/ui/review_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The floor for the height. With a line spacing of 19, one line needs 19 + 16 = 35 and the button
// stays at 52; two lines need 38 + 16 = 54 and it grows.
constexpr int kMinHeight = 52;
// The two paddings are repeated as numbers in the constructor's style sheet; change both together.
constexpr int kPadX = 16;
constexpr int kPadY = 8;
constexpr int kIcon = 18;
constexpr int kGap = 8;
constexpr int kMaxLines = 2;

} // namespace

ReviewCoachButton::ReviewCoachButton(qreal fontSize, std::function<void()> onPressed, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("review-coach-button"));
    setCursor(Qt::PointingHandCursor);
    // The label is painted here, in lines; the style draws only the panel.
    readLabel();
    // Another room may keep the button across a change of language.
    Appearance::follow(this, [this] { readLabel(); });
    // The button only stores the icon; paintEvent() places it next to the wrapped lines.
    setIcon(QIcon(Icons::pixmap(QStringLiteral("round/auto_awesome"), QSizeF(kIcon, kIcon), Qt::white, 2.0)));
    setIconSize(QSize(kIcon, kIcon));
    setFont(ThemeLooks::font(fontSize, QFont::Bold));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setStyleSheet(QStringLiteral("QPushButton { color: white; background: #6366F1; border: none; border-radius: 14px; padding: 8px 16px; }"));
    connect(this, &QPushButton::clicked, this, [this, onPressed] {
        if (onPressed)
            onPressed();
        else
            openThisWeek(this);
    });
}

void ReviewCoachButton::openThisWeek(QWidget *context)
{
    QPointer<QWidget> ctx(context);
    // The pointer is passed as a parameter, not captured: parameters are kept in the coroutine's
    // frame, while the captures of this temporary lambda would be gone after the first suspension.
    Detached::start([](QPointer<QWidget> ctx) -> QCoro::Task<> {
        PlannerProvider &planner = AppState::get<PlannerProvider>();
        const QString code = LocaleProvider::currentLanguageCode();
        co_await planner.ensureLoaded();
        if (!ctx)
            co_return;
        // Read only after ensureLoaded(), so the stored settings count. The remainder turns Qt's
        // Sunday, 7, into 0 and leaves Monday at 1.
        const int first = planner.settingsFor(code, int(QLocale(code).firstDayOfWeek()) % 7).weekStart;
        const QDate week = QDate::fromString(startOfWeek(todayIso(), first), Qt::ISODate);
        if (Navigator *nav = Navigator::of(ctx))
            co_await nav->push(ReviewScreen::route(week));
    }(ctx), QStringLiteral("[Review] "));
}

void ReviewCoachButton::readLabel()
{
    m_label = CurrentTexts::of(this).reviewLookBackWithCoach();
    setText(m_label);
    setToolTip(m_label);
    m_linesWidth = -1;
    updateGeometry();
    update();
}

// What padding, icon and gap leave for the text: 200 wide gives 200 - 32 - 18 - 8 = 142. At least
// 1, so a very narrow button still gives the layout a positive line width.
int ReviewCoachButton::textWidth(int width) const
{
    return std::max(1, width - 2 * kPadX - kIcon - kGap);
}

QStringList ReviewCoachButton::labelLines(int width) const
{
    if (width == m_linesWidth)
        return m_lines;
    const int available = textWidth(width);
    const QFontMetricsF metrics(font());
    QStringList lines;
    QTextLayout layout(m_label, font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's start and length are read, since this call is
        // what fits text into the line.
        line.setLineWidth(available);
        if (lines.size() == kMaxLines - 1) {
            // The last line takes the rest of the text, cut with an ellipsis.
            const QString rest = m_label.mid(line.textStart()).trimmed();
            lines << metrics.elidedText(rest, Qt::ElideRight, available);
            break;
        }
        lines << m_label.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    m_linesWidth = width;
    m_lines = lines;
    return lines;
}

int ReviewCoachButton::heightForWidth(int width) const
{
    const int lines = std::max<qsizetype>(1, labelLines(width).size());
    const int text = int(std::ceil(QFontMetricsF(font()).lineSpacing() * lines));
    return std::max(kMinHeight, text + 2 * kPadY);
}

// The width asked for is that of the whole label on one line plus 58 for padding, icon and gap.
QSize ReviewCoachButton::sizeHint() const
{
    const int one = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_label))) + 2 * kPadX + kIcon + kGap;
    // As tall as the label's lines at the width it has: a fixed height follows its hint.
    return QSize(one, heightForWidth(width() > 1 ? width() : one));
}

void ReviewCoachButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // A new hint is announced only when the number of lines changes the height, which spares the
    // layout a pass on every other resize.
    if (heightForWidth(event->size().width()) != heightForWidth(event->oldSize().width()))
        updateGeometry();
}

// Room for about four characters, far less than sizeHint() asks, so a layout may squeeze the
// button until the label wraps.
QSize ReviewCoachButton::minimumSizeHint() const
{
    return QSize(2 * kPadX + kIcon + kGap + QFontMetrics(font()).averageCharWidth() * 4, kMinHeight);
}

void ReviewCoachButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        m_linesWidth = -1;
        updateGeometry();
    }
    QPushButton::changeEvent(event);
}

void ReviewCoachButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are taken out of the option, or the style would draw them a second time under
    // the lines below.
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButton, &option, &p, this);

    const QStringList lines = labelLines(width());
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const qreal lineHeight = metrics.lineSpacing();
    const qreal block = lineHeight * qreal(lines.size());
    const qreal group = kIcon + kGap + widest;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The icon and the lines together, centred; the icon at the reading start.
    const qreal start = (width() - group) / 2;
    // In a button 300 wide with a widest line of 120, the group is 146 and starts at 77. Left to
    // right the icon stands at 77 and the text at 103; right to left the text stands at 77 and the
    // icon at 205.
    const qreal iconX = rtl ? start + group - kIcon : start;
    const qreal textLeft = rtl ? start : start + kIcon + kGap;
    icon().paint(&p, QRect(int(std::round(iconX)), (height() - kIcon) / 2, kIcon, kIcon));
    p.setFont(font());
    p.setPen(Qt::white);
    qreal y = (height() - block) / 2;
    for (const QString &line : lines) {
        p.drawText(QRectF(textLeft, y, widest, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}
