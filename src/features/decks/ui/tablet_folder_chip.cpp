/*
 * Draws a pill-shaped chip for a folder, or for no folder at all, and turns presses on it into
 * select or edit calls. An animation value from 0 to 1 blends the unselected colours into the
 * selected ones. A left press on a folder chip starts a hold timer; if it fires, editing begins
 * and the following release is ignored, otherwise the release decides by button and position. The
 * size hint, the edit circle's rectangle and the painting share the same measures and must change
 * together.
 */
#include "features/decks/ui/tablet_folder_chip.h"

#include "features/decks/ui/tablet_deck_list.h"
#include "platform/haptics.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Takes the place of the folder's colour on a chip without a folder.
const QColor kShowAllGreen(0xFF22C55E);
const QColor kAmber(0xFFFFBF00);

} // namespace

TabletFolderChip::TabletFolderChip(std::optional<Folder> folder, const QString &label, bool selected, bool wasSelected,
                                   const QFont &font, std::function<void()> onSelect, std::function<void()> onEdit,
                                   QWidget *parent)
    : QWidget(parent)
    , m_folder(std::move(folder))
    , m_label(label)
    , m_selected(selected)
    , m_onSelect(std::move(onSelect))
    , m_onEdit(std::move(onEdit))
    , m_look(new AnimationController(this, kLookMs))
{
    // The chip starts in the look given by wasSelected and then runs to the new one, so a chip
    // created anew can still show the change. The value is set before the signal is connected,
    // which is why the property is filled by hand below. With animations off the duration is 0.
    m_look->setValue(wasSelected ? 1.0 : 0.0);
    connect(m_look, &AnimationController::valueChanged, this, [this](double v) {
        setProperty("selectedLook", v);
        update();
    });
    setProperty("selectedLook", m_look->value());
    m_look->animateTo(selected ? 1.0 : 0.0, Route::animationsEnabled() ? kLookMs : 0);
    setCursor(Qt::PointingHandCursor);
    setFont(font);
    setFixedHeight(34);
    m_hold.setSingleShot(true);
    m_hold.setInterval(TabletDeckList::kLongPressMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        Haptics::mediumImpact();
        if (m_onEdit)
            m_onEdit();
    });
    // The width is fixed once, from the font set above, so the font has to be in place first.
    setFixedWidth(sizeHint().width());
}

// Measured in DemiBold even when the label is painted lighter, so selecting a chip does not change
// its width. A 60 px label alone gives 88; a folder adds 42 for the dot, the edit circle and their
// gaps, making 130; a 20 px count adds 24 more, making 154.
QSize TabletFolderChip::sizeHint() const
{
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    int w = 14 + QFontMetrics(f).horizontalAdvance(m_label) + 14;
    if (m_folder) {
        w += 8 + 6 + 22 + 6;
        if (m_folder->boxesCount > 0)
            w += QFontMetrics(f).horizontalAdvance(countText()) + 4;
    }
    return QSize(w, 34);
}

QRect TabletFolderChip::editRect() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Without a folder the rectangle is null and contains no point.
    return m_folder ? QRect(rtl ? 6 : width() - 28, 6, 22, 22) : QRect();
}

QString TabletFolderChip::countText() const
{
    return m_folder ? QStringLiteral("(%1)").arg(m_folder->boxesCount) : QString();
}

void TabletFolderChip::mousePressEvent(QMouseEvent *event)
{
    // Each press begins with a clean flag, or an earlier hold would swallow this press's release.
    m_held = false;
    if (event->button() == Qt::LeftButton && m_folder)
        m_hold.start();
}

void TabletFolderChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopping the timer first keeps a short press from turning into a hold afterwards. A release
    // outside the chip cancels the click.
    m_hold.stop();
    if (m_held || !rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::RightButton) {
        if (m_folder && m_onEdit)
            m_onEdit();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    Haptics::lightImpact();
    // The edit circle lies inside the chip, so it is tested before the press counts as a
    // selection.
    if (m_folder && editRect().contains(event->position().toPoint())) {
        if (m_onEdit)
            m_onEdit();
    } else if (m_onSelect) {
        m_onSelect();
    }
}

void TabletFolderChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pc = ThemeLooks::current() == ThemeLook::papercraft;
    const QColor colour = m_folder ? m_folder->color() : kShowAllGreen;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal t = m_look->value();
    // The fade starts from the same colour at zero opacity, so the hue holds while the fill
    // appears.
    p.setBrush(Colors::lerp(Colors::withOpacity(colour, 0), Colors::withOpacity(colour, 0.15), t));
    p.setPen(QPen(Colors::lerp(pc ? Colors::withOpacity(QColor(0xFFBEB5A0), 0.4) : Colors::withOpacity(Qt::white, 0.15),
                               Colors::withOpacity(colour, 0.6), t),
                  1));
    p.drawRoundedRect(box, 17, 17);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = rtl ? width() - 14 : 14;
    // Hands out the next full-height slot in reading direction and moves x past it. Right to left
    // in a 154 px chip, x starts at 140, the dot's slot is 132 to 140, and x is then 132. Calls
    // that ignore the result just leave a gap.
    auto advance = [&](qreal w) {
        const QRectF r(rtl ? x - w : x, 0, w, height());
        x = rtl ? x - w : x + w;
        return r;
    };
    if (m_folder) {
        const QRectF dot = advance(8);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(dot.center().x(), height() / 2.0), 4, 4);
        advance(6);
    }
    QFont f = font();
    // The weight switches at once with the selection, while the colours follow the animation.
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    const QFontMetricsF m(f);
    p.setPen(Colors::lerp(pc ? Colors::withOpacity(QColor(0xFF8B4513), 0.8) : Colors::withOpacity(Qt::white, 0.7), colour, t));
    p.drawText(advance(m.horizontalAdvance(m_label) + 1), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    if (m_folder && m_folder->boxesCount > 0) {
        advance(4);
        p.setPen(Colors::lerp(pc ? Colors::withOpacity(QColor(0xFF8B4513), 0.5) : Colors::withOpacity(Qt::white, 0.4),
                              Colors::withOpacity(colour, 0.7), t));
        p.drawText(advance(m.horizontalAdvance(countText()) + 1), Qt::AlignCenter | Qt::TextSingleLine, countText());
    }
    if (m_folder) {
        const QRectF edit = editRect();
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(kAmber, 0.15));
        p.drawEllipse(edit);
        // An inset of 5 on each side leaves a 12 px icon in the 22 px circle.
        Icons::paint(p, edit.adjusted(5, 5, -5, -5), QStringLiteral("round/edit"), kAmber);
    }
}
