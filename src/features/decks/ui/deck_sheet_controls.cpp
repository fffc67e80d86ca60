/*
 * Draws the parts of the deck sheets: the frame, the gradient or outlined buttons, and a slider
 * that snaps to fixed values. DeckSheetLook::of() turns a theme name into colours and sizes, which
 * the frame, the button row and the slider then read. SheetButtonRow::add() wires Cancel to close
 * the sheet's route but leaves Save for the caller to connect. In BalanceStops, presses and drags
 * both end in pickAt(), which emits picked(); stopX() places the track, thumb and labels and also
 * finds the nearest stop.
 */
#include "features/decks/ui/deck_sheet_controls.h"

#include "features/decks/test_countdown.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "toolkit/route_context.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Replaces the alpha instead of multiplying it: a colour at 0.9 passed with 0.5 comes out at 0.5.
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}
} // namespace

DeckSheetLook DeckSheetLook::of(const QString &themeName)
{
    DeckSheetLook l;
    l.papercraft = ThemeLooks::of(themeName) == ThemeLook::papercraft;
    if (l.papercraft) {
        l.frame = QColor(0xFFF8E1);
        l.border = alpha(QColor(0xCD853F), 0.7);
        l.shadow = alpha(QColor(0x8B7355), 0.4);
        l.title = QColor(0x8B4513);
        l.subtitle = alpha(QColor(0x8B4513), 0.7);
        l.accent = QColor(0xCD853F);
        l.borderWidth = 2;
        l.radius = 15;
    } else {
        // This branch leaves shadow unset, since paintFrame() reads it for papercraft alone.
        l.frame = QColor(0x0A1628);
        l.border = alpha(QColor(0x1E3A5F), 0.3);
        l.title = Qt::white;
        l.subtitle = alpha(Qt::white, 0.5);
        l.accent = QColor(0x42EAD8);
        l.borderWidth = 1;
        l.radius = 20;
    }
    return l;
}

// Leaves its pen, brush and antialiasing set on the caller's painter.
void DeckSheetLook::paintFrame(QPainter &p, const QRect &sheet) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(sheet).adjusted(4, 4, -4, -4);
    if (papercraft)
        PaintEffects::paintShadow(p, r, radius, BoxShadow{shadow, QPointF(0, 4), 10, 0});
    p.setPen(QPen(border, borderWidth));
    p.setBrush(frame);
    p.drawRoundedRect(r, radius, radius);
}

SheetButtonRow SheetButtonRow::add(QVBoxLayout *column, const DeckSheetLook &look, QWidget *sheet)
{
    const AppLocalizations &l = CurrentTexts::of(sheet);
    const ThemeLook theme = look.papercraft ? ThemeLook::papercraft : ThemeLook::standard;
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The empty colours are not drawn: setOutlined() on the next line makes paintEvent() skip the
    // gradient.
    auto *cancel = new GradientButton(QColor(), QColor(), sheet);
    cancel->setOutlined(look.papercraft ? alpha(QColor(0x8B7355), 0.5) : alpha(Qt::white, 0.3), look.title);
    cancel->setText(l.commonCancel());
    cancel->setFont(ThemeLooks::labelFont(theme, 15, QFont::Medium));
    QObject::connect(cancel, &QAbstractButton::clicked, sheet, [sheet] { closeOwnRoute(sheet); });
    auto *save = look.papercraft ? new GradientButton(QColor(0xCD853F), QColor(0xDEB887), sheet)
                                 : new GradientButton(alpha(QColor(0x42EAD8), 0.9), alpha(QColor(0x3B82F6), 0.9), sheet);
    save->setText(l.testSaveSettings());
    save->setFont(ThemeLooks::labelFont(theme, 15, QFont::DemiBold));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(save, 1);
    column->addLayout(buttons);
    return {cancel, save};
}

GradientButton::GradientButton(QColor from, QColor to, QWidget *parent)
    : QAbstractButton(parent)
    , m_from(from)
    , m_to(to)
{
    setCursor(Qt::PointingHandCursor);
    setFont(ThemeLooks::labelFont(ThemeLook::standard, 16, QFont::DemiBold));
}

void GradientButton::setColors(QColor from, QColor to)
{
    m_from = from;
    m_to = to;
    update();
}

// Changes just the painting; a busy button still takes clicks unless the caller disables it.
void GradientButton::setBusy(bool busy)
{
    m_busy = busy;
    update();
}

void GradientButton::setOutlined(QColor border, QColor text)
{
    m_outline = border;
    m_text = text;
    update();
}

QSize GradientButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 48, 48};
}

void GradientButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom gets 4 px instead of 2 to leave room for the shadow, which is shifted down by 3.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -4);
    if (m_shadow.isValid() && !m_outline)
        PaintEffects::paintShadow(p, r, 12, BoxShadow{m_shadow, QPointF(0, 3), 8, 0});
    if (m_outline) {
        p.setPen(QPen(*m_outline, 1.5));
        p.setBrush(Qt::NoBrush);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, isEnabled() ? m_from : alpha(m_from, 0.5));
        g.setColorAt(1, isEnabled() ? m_to : alpha(m_to, 0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
    }
    p.drawRoundedRect(r, 12, 12);
    if (m_busy) {
        const QRectF spin(r.center() - QPointF(10, 10), QSizeF(20, 20));
        p.setPen(QPen(m_text, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise when positive: this one
        // starts at 12 o'clock and runs clockwise for 270 degrees, to 9 o'clock.
        p.drawArc(spin, 90 * 16, -270 * 16);
        return;
    }
    p.setPen(m_text);
    p.setFont(font());
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const qreal iconSide = m_icon.isEmpty() ? 0 : 22;
    const qreal gap = m_icon.isEmpty() ? 0 : 8;
    // Icon, gap and text are centred as one block. With a 100 px text, an icon and the centre at
    // 100, the block is 130 wide and starts at 35: the icon is at 35 and the text at 65, or right
    // to left, the text at 35 and the icon at 143.
    const qreal start = r.center().x() - (textWidth + iconSide + gap) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (!m_icon.isEmpty()) {
        const qreal x = rtl ? start + textWidth + gap : start;
        Icons::paint(p, QRectF(x, r.center().y() - iconSide / 2, iconSide, iconSide), m_icon, m_text);
    }
    const qreal tx = rtl ? start : start + iconSide + gap;
    p.drawText(QRectF(tx, r.top(), textWidth + 1, r.height()), Qt::AlignCenter, text());
}

// The first value is the starting one, or 0 for an empty list. It is read from m_values because
// values has already been moved from.
BalanceStops::BalanceStops(QList<int> values, const DeckSheetLook &look, bool persianDigits, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_look(look)
    , m_persian(persianDigits)
    , m_value(m_values.value(0))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
}

// Does not emit picked(). A value that is not in the list puts the thumb on the first stop and
// highlights no label.
void BalanceStops::setValue(int value)
{
    m_value = value;
    update();
}

qreal BalanceStops::stopX(int index) const
{
    const qreal left = 16, right = width() - 16;
    // At width 332, four values stand at 16, 116, 216 and 316. A single value takes 0, which
    // avoids dividing by zero.
    const qreal t = m_values.size() > 1 ? qreal(index) / (m_values.size() - 1) : 0;
    // The lowest value stands at the start of the row, on the right in a right-to-left sheet.
    return layoutDirection() == Qt::RightToLeft ? right - t * (right - left) : left + t * (right - left);
}

QPoint BalanceStops::labelCentre(int value) const
{
    return QPoint(int(stopX(std::max<qsizetype>(0, m_values.indexOf(value)))), 48);
}

// Takes the stop nearest in x; on a tie the lower index stays, as the comparison is strict. With
// stops at 116 and 216, x 170 picks 216. labelsOnly ignores positions above y 34, where the track
// lies.
void BalanceStops::pickAt(QPointF pos, bool labelsOnly)
{
    if (labelsOnly && pos.y() < 34)
        return;
    int best = 0;
    for (int i = 1; i < m_values.size(); ++i) {
        if (std::abs(stopX(i) - pos.x()) < std::abs(stopX(best) - pos.x()))
            best = i;
    }
    // A drag within one stop's reach therefore emits nothing more.
    if (m_values.value(best) == m_value)
        return;
    m_value = m_values.value(best);
    update();
    Q_EMIT picked(m_value);
}

void BalanceStops::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->position(), false);
}

void BalanceStops::mouseMoveEvent(QMouseEvent *event)
{
    // The y of 0 has no effect, as labelsOnly is false. Dragging past either end keeps the end
    // stop.
    if (event->buttons() & Qt::LeftButton)
        pickAt(QPointF(event->position().x(), 0), false);
}

void BalanceStops::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int index = std::max<qsizetype>(0, m_values.indexOf(m_value));
    const qreal y = 16;
    const QColor inactive = m_look.papercraft ? alpha(QColor(0x8B7355), 0.3) : QColor(0x1E3A5F);
    const QColor thumb = m_look.papercraft ? QColor(0xDEB887) : QColor(0x42EAD8);
    p.setPen(Qt::NoPen);
    p.setBrush(inactive);
    p.drawRoundedRect(QRectF(16, y - 3, width() - 32, 6), 3, 3);
    p.setBrush(m_look.accent);
    const qreal a = stopX(0), b = stopX(index);
    // Right to left, b lies left of a, so min and abs keep the width positive.
    p.drawRoundedRect(QRectF(std::min(a, b), y - 3, std::abs(b - a), 6), 3, 3);
    PaintEffects::paintShadow(p, QRectF(b - 12, y - 12, 24, 24), 12, BoxShadow{QColor(0, 0, 0, 60), QPointF(0, 1), 4, 0});
    p.setBrush(thumb);
    p.drawEllipse(QPointF(b, y), 12, 12);
    for (int i = 0; i < m_values.size(); ++i) {
        const bool on = m_values[i] == m_value;
        QString text = QString::number(m_values[i]);
        if (m_persian)
            text = TestCountdown::toPersianNumbers(text);
        p.setFont(ThemeLooks::labelFont(m_look.papercraft ? ThemeLook::papercraft : ThemeLook::standard, on ? 13 : 11,
                                        on ? QFont::DemiBold : QFont::Normal));
        p.setPen(on ? m_look.accent : (m_look.papercraft ? alpha(QColor(0x8B4513), 0.5) : alpha(Qt::white, 0.4)));
        // The 32 px box is centred on its stop; with the 16 px margin in stopX(), the outer labels
        // just fit inside the widget.
        p.drawText(QRectF(stopX(i) - 16, 38, 32, 20), Qt::AlignCenter, text);
    }
}
