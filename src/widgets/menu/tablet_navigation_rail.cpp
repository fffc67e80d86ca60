/*
 * Draws a vertical navigation strip with a logo, a column of items, a settings button and, while
 * offline, a marker at the foot, and turns clicks into two callbacks. The geometry methods are the
 * single source for painting, hit testing and tooltips, so a change there moves all three
 * together. A click only reports its target; the highlight moves when setSelectedPosition() is
 * called, which starts one fade per item that paintEvent() reads as a blend between the unselected
 * and selected looks. The theme name is kept in m_theme, and icons, decorations and colours are
 * worked out from it again at each paint.
 */
#include "widgets/menu/tablet_navigation_rail.h"

#include "config/app_themes.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"
#include "widgets/menu/menu_look.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

using namespace MenuStyle;
using Colors::lerp;
using Colors::withOpacity;

namespace {

const QString kPaper = QStringLiteral(":/assets/images/theme/papercraft/");
const QString kLogo = QStringLiteral(":/assets/logos/logo.svg");
const QColor kRed{0xFFF44336};
const QColor kRedAccent{0xFFFF5252};

// Side of the square item boxes, the settings button included. With the gap, neighbouring items
// start 64 px apart.
constexpr qreal kItem = 56;
constexpr qreal kItemGap = 8;

} // namespace

TabletNavigationRail::TabletNavigationRail(int selectedPosition, std::function<void(int)> onPositionTapped,
                                           std::function<void()> onSettingsTapped, bool isOnline, QWidget *parent)
    : QWidget(parent)
    , m_selectedPosition(selectedPosition)
    , m_onPositionTapped(std::move(onPositionTapped))
    , m_onSettingsTapped(std::move(onSettingsTapped))
    , m_isOnline(isOnline)
{
    // The geometry methods centre their boxes in kWidth and not in width(), so the widget has to
    // keep exactly this width.
    setFixedWidth(kWidth);
    // Without tracking, move events arrive only while a button is held, and hovering would neither
    // highlight an item nor change the cursor.
    setMouseTracking(true);
    for (auto &c : m_selection) {
        c = new AnimationController(this, 200);
        // The empty qOverload picks the update() without arguments, so a step of any fade repaints
        // the whole rail.
        connect(c, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    Appearance::follow(this, [this] { reread(); });
    reread();
    // Has to follow the loop that creates the controllers. Setting the values directly lets the
    // first paint show the selection in place, with no fade in.
    animateSelection(false);
}

void TabletNavigationRail::reread()
{
    m_theme = ThemeLooks::currentThemeName();
    update();
}

void TabletNavigationRail::setSelectedPosition(int position)
{
    // Setting the same position again leaves a running fade alone.
    if (position == m_selectedPosition)
        return;
    m_selectedPosition = position;
    animateSelection(true);
}

void TabletNavigationRail::setIsOnline(bool online)
{
    if (online == m_isOnline)
        return;
    // Going offline also moves the settings button, because settingsRect() depends on this flag;
    // hence the repaint of the whole rail.
    m_isOnline = online;
    update();
}

// Sends the selected item's value towards 1 and the others towards 0. Going from 0 to 2, item 0
// fades out while item 2 fades in, and the rest stay at 0. A position outside the items matches
// none, so nothing is highlighted.
void TabletNavigationRail::animateSelection(bool animated)
{
    for (int i = 0; i < kItemCount; ++i) {
        const double target = i == m_selectedPosition ? 1.0 : 0.0;
        if (animated)
            m_selection[i]->animateTo(target, 200);
        else
            m_selection[i]->setValue(target);
    }
}

// What each position shows ------------------------------------------------------------------

std::optional<QString> TabletNavigationRail::_getIconData(int position, const QString &themeName)
{
    const ThemeLook look = ThemeLooks::of(themeName);
    switch (position) {
    case 0:
        if (look == ThemeLook::fantasy)
            return QStringLiteral("round/rocket_launch");
        if (look == ThemeLook::anime)
            return QStringLiteral("filled/catching_pokemon");
        if (look == ThemeLook::papercraft)
            return QStringLiteral("round/home");
        // The standard look has no entry here for position 0, since _buildIcon() answers that case
        // before it asks.
        return std::nullopt;
    case 1:
        if (look == ThemeLook::fantasy)
            return QStringLiteral("filled/history_edu");
        if (look == ThemeLook::anime)
            return QStringLiteral("filled/edit_note");
        return QStringLiteral("round/menu_book");
    case 2:
        return QStringLiteral("filled/style");
    case 3:
        return QStringLiteral("round/cloud");
    case 4:
        return look == ThemeLook::fantasy ? QStringLiteral("round/task_alt") : QStringLiteral("round/checklist");
    }
    return std::nullopt;
}

// Yields a picture only in the papercraft look; an empty result sends _buildIcon() on to the named
// icons.
std::optional<QString> TabletNavigationRail::_getSvgPath(int position, const QString &themeName)
{
    if (ThemeLooks::of(themeName) != ThemeLook::papercraft)
        return std::nullopt;
    switch (position) {
    case 0:
        return kPaper + QStringLiteral("bird-origami-paper.svg");
    case 1:
        return kPaper + QStringLiteral("horse-origami-paper.svg");
    case 2:
        return kPaper + QStringLiteral("butterfly-origami-paper.svg");
    case 3:
        return kPaper + QStringLiteral("cloud-origami-paper.svg");
    case 4:
        return kPaper + QStringLiteral("checklist-origami-paper.svg");
    }
    return std::nullopt;
}

QString TabletNavigationRail::_getLabel(int position, const AppLocalizations &t)
{
    switch (position) {
    case 0:
        return t.navHome();
    case 1:
        return t.navNotebooks();
    case 2:
        return t.navFlashcards();
    case 3:
        return t.navMyCloud();
    case 4:
        return t.navTodos();
    }
    return QString();
}

// Describes the box behind an item without painting it. The corner shape is set for both states,
// while fill, gradient, border and glow are set only for the selected one, so the fade in
// paintEvent() is what brings them in.
TabletNavigationRail::Decoration TabletNavigationRail::_getDecoration(bool selected, const QString &themeName)
{
    Decoration d;
    switch (ThemeLooks::of(themeName)) {
    case ThemeLook::standard:
        d.radius = 12;
        if (selected) {
            d.fill = withOpacity(Qt::white, 0.1);
            d.border = withOpacity(Qt::white, 0.2);
            d.borderWidth = 1.5;
        }
        break;
    case ThemeLook::fantasy:
        d.circle = true;
        if (selected) {
            // Gradient stops are pairs of a place from 0 to 1 and a colour; diagonal makes them
            // run from corner to corner instead of from top to bottom.
            d.gradient = {{0, QColor(0xFFFF6B9D)}, {1, QColor(0xFFFECA57)}};
            d.diagonal = true;
            d.glow = BoxShadow{withOpacity(QColor(0xFFA29BFE), 0.3), QPointF(), 8, 1};
        }
        break;
    case ThemeLook::anime:
        d.radius = 8;
        if (selected) {
            d.gradient = {{0, navy}, {0.6, navy2}, {1, indigo}};
            d.glow = BoxShadow{withOpacity(indigo, 0.6), QPointF(), 15, 2};
        }
        break;
    case ThemeLook::papercraft:
        d.radius = 6;
        if (selected) {
            d.border = withOpacity(PapercraftPalette::primary, 0.4);
            d.borderWidth = 2;
        }
        break;
    }
    return d;
}

// Chooses name, size and colour in order: papercraft picture, the home icon of the standard look,
// then the named icon. Name and size do not depend on selected, only the colour does; paintEvent()
// relies on this when it blends the two states.
std::optional<TabletNavigationRail::IconSpec> TabletNavigationRail::_buildIcon(int position, const QString &themeName,
                                                                                bool selected)
{
    const ThemeLook look = ThemeLooks::of(themeName);
    if (const auto svg = _getSvgPath(position, themeName); look == ThemeLook::papercraft && svg)
        return IconSpec{*svg, 28, selected ? PapercraftPalette::primary : ThemeLooks::brown800};
    if (look == ThemeLook::standard && position == 0)
        return IconSpec{QStringLiteral("round/home"), 26, withOpacity(Qt::white, selected ? 0.95 : 0.7)};
    const auto icon = _getIconData(position, themeName);
    if (!icon)
        return std::nullopt;
    QColor color = Qt::white;
    if (!selected)
        color = look == ThemeLook::anime ? withOpacity(animePurple, 0.9) : withOpacity(Qt::white, 0.6);
    // The first item gets a larger icon than the others, 28 against 24.
    return IconSpec{*icon, position == 0 ? 28.0 : 24.0, color};
}

// Geometry -----------------------------------------------------------------------------------

QRectF TabletNavigationRail::logoRect() const
{
    return QRectF((kWidth - 48) / 2.0, 16, 48, 48);
}

QRectF TabletNavigationRail::itemRect(int position) const
{
    if (position < 0 || position >= kItemCount)
        return QRectF();
    // The logo ends at 16 + 48 = 64, so the first item starts at 88 and position 4 at 88 + 4 * 64
    // = 344, ending at 400.
    const qreal top = logoRect().bottom() + 24 + position * (kItem + kItemGap);
    return QRectF((kWidth - kItem) / 2.0, top, kItem, kItem);
}

QRectF TabletNavigationRail::offlineMarkerRect() const
{
    // An empty rectangle stands for "no marker"; paintEvent() tests for it.
    if (m_isOnline)
        return QRectF();
    return QRectF((kWidth - 36) / 2.0, height() - 16 - 36, 36, 36);
}

QRectF TabletNavigationRail::settingsRect() const
{
    // The button hangs from the foot of the rail, or from the marker while offline. At a height of
    // 800 its top is 800 - 8 - 56 = 736 online; offline the marker starts at 748 and the top
    // becomes 684. At 470 online the result would be 406, but with position 4 ending at 400 the
    // lower limit of 408 wins.
    const qreal foot = m_isOnline ? height() : offlineMarkerRect().top();
    // The settings item never climbs over the last navigation item in a short window.
    const qreal top = qMax(foot - 8 - kItem, itemRect(kItemCount - 1).bottom() + kItemGap);
    return QRectF((kWidth - kItem) / 2.0, top, kItem, kItem);
}

// Targets are the numbers hit() returns: item positions, then kItemCount for the settings button.
QRectF TabletNavigationRail::targetRect(int target) const
{
    return target == kItemCount ? settingsRect() : itemRect(target);
}

// Returns the item position, kItemCount for settings, or -1 for the logo, the marker and the gaps
// between items. m_pressed and m_hovered hold the same numbers.
int TabletNavigationRail::hit(const QPointF &pos) const
{
    for (int i = 0; i < kItemCount; ++i) {
        if (itemRect(i).contains(pos))
            return i;
    }
    return settingsRect().contains(pos) ? kItemCount : -1;
}

QString TabletNavigationRail::tooltipAt(const QPoint &pos) const
{
    const int target = hit(pos);
    if (target < 0)
        return QString();
    const AppLocalizations &t = CurrentTexts::of(this);
    return target == kItemCount ? t.commonSettings() : _getLabel(target, t);
}

// Input --------------------------------------------------------------------------------------

bool TabletNavigationRail::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int target = hit(help->pos());
        if (target < 0) {
            QToolTip::hideText();
            // Ignoring the event while returning true tells Qt that the request was handled here
            // but no tip is wanted at this spot.
            event->ignore();
            return true;
        }
        // Above the item, where the pointer does not cover it.
        const QRectF box = targetRect(target);
        const QPoint anchor = mapToGlobal(QPointF(box.center().x(), box.top() - 34).toPoint());
        // The rectangle ties the tip to the item: Qt hides it once the pointer leaves that box.
        QToolTip::showText(anchor, tooltipAt(help->pos()), this, box.toRect());
        return true;
    }
    return QWidget::event(event);
}

void TabletNavigationRail::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = hit(event->position());
    update();
}

void TabletNavigationRail::mouseMoveEvent(QMouseEvent *event)
{
    const int over = hit(event->position());
    // Sliding off the pressed target cancels the press for good; coming back before the release
    // does not restore it.
    if (m_pressed >= 0 && over != m_pressed)
        m_pressed = -1;
    // Repaints and cursor changes happen only when the pointer crosses into another target, not on
    // each move.
    if (over != m_hovered) {
        m_hovered = over;
        setCursor(over >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void TabletNavigationRail::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is cleared before a callback runs, so code called from there finds the rail with
    // no press pending. The release must land on the target that was pressed.
    const int pressed = std::exchange(m_pressed, -1);
    update();
    if (pressed < 0 || hit(event->position()) != pressed)
        return;
    if (pressed == kItemCount) {
        if (m_onSettingsTapped)
            m_onSettingsTapped();
    } else if (m_onPositionTapped) {
        m_onPositionTapped(pressed);
    }
}

// Clears both marks, since no further move event would come to remove the highlight once the
// pointer is outside.
void TabletNavigationRail::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    m_pressed = -1;
    update();
    QWidget::leaveEvent(event);
}

// Painting -----------------------------------------------------------------------------------

void TabletNavigationRail::paintDecoration(QPainter &p, const QRectF &box, const Decoration &d)
{
    // For a circle the radius is half the box, 28 for an item of 56, which turns the rounded
    // rectangle into a round one.
    const qreal radius = d.circle ? box.width() / 2 : d.radius;
    // The glow goes first so that the fill and border lie over it.
    if (d.glow)
        PaintEffects::paintShadow(p, box, radius, *d.glow);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.setPen(Qt::NoPen);
    if (d.fill.alpha() > 0) {
        p.setBrush(d.fill);
        p.drawPath(shape);
    }
    if (!d.gradient.isEmpty()) {
        QLinearGradient g(box.topLeft(), d.diagonal ? box.bottomRight() : box.bottomLeft());
        g.setStops(d.gradient);
        p.setBrush(g);
        p.drawPath(shape);
    }
    if (d.borderWidth > 0 && d.border.alpha() > 0) {
        // A pen is centred on its path, so the path moves in by half the pen width to keep the
        // border inside the box. For a width of 2 and a radius of 6, the path is inset by 1 and
        // its radius becomes 5, which keeps the corners concentric.
        const qreal inset = d.borderWidth / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(d.border, d.borderWidth));
        p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), qMax<qreal>(0, radius - inset),
                          qMax<qreal>(0, radius - inset));
    }
}

void TabletNavigationRail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const ThemeLook look = ThemeLooks::of(m_theme);

    QColor background = withOpacity(navy, 0.95);
    QColor edge = withOpacity(Qt::white, 0.1);
    if (look == ThemeLook::papercraft) {
        background = withOpacity(PapercraftPalette::paper2, 0.95);
        edge = withOpacity(PapercraftPalette::fold, 0.3);
    } else if (look == ThemeLook::anime) {
        background = withOpacity(animeNight, 0.95);
    }
    p.fillRect(rect(), background);
    // A line one pixel wide along the right side, painted over the background.
    p.fillRect(QRectF(width() - 1, 0, 1, height()), edge);

    Icons::paintPicture(p, logoRect(), kLogo);

    const QColor hoverInk = look == ThemeLook::papercraft ? withOpacity(PapercraftPalette::primary, 0.08)
                          : look == ThemeLook::anime      ? withOpacity(QColor(0xFFFF1493), 0.08)
                                                         : withOpacity(Qt::white, 0.06);
    for (int i = 0; i < kItemCount; ++i) {
        const QRectF box = itemRect(i);
        const qreal s = m_selection[i]->value();
        // Cross-fades the two decorations: at s = 0.25 the unselected one is painted at 0.75 and
        // the selected one at 0.25. At rest only one of them is drawn. Save and restore keep the
        // opacity from reaching the highlight and icon that follow.
        if (s < 1) {
            p.save();
            p.setOpacity(1 - s);
            paintDecoration(p, box, _getDecoration(false, m_theme));
            p.restore();
        }
        if (s > 0) {
            p.save();
            p.setOpacity(s);
            paintDecoration(p, box, _getDecoration(true, m_theme));
            p.restore();
        }
        if (m_hovered == i || m_pressed == i) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_pressed == i ? withOpacity(hoverInk, 2.0) : hoverInk);
            p.drawRoundedRect(box, 12, 12);
        }
        const auto off = _buildIcon(i, m_theme, false);
        const auto on = _buildIcon(i, m_theme, true);
        if (off && on) {
            // Size and name are the same in both states, so one icon is painted and only its
            // colour moves with s, in step with the decoration.
            const qreal size = off->size;
            const QRectF iconBox(box.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
            Icons::paint(p, iconBox, on->name, lerp(off->color, on->color, s));
        }
    }

    // The settings button has hover and press marks but no selected state, so it takes no part in
    // the fades.
    const QRectF settings = settingsRect();
    if (m_hovered == kItemCount || m_pressed == kItemCount) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_pressed == kItemCount ? withOpacity(hoverInk, 2.0) : hoverInk);
        p.drawRoundedRect(settings, 12, 12);
    }
    if (look == ThemeLook::papercraft) {
        Icons::paint(p, QRectF(settings.center() - QPointF(14, 14), QSizeF(28, 28)),
                     kPaper + QStringLiteral("tulip-origami-paper.svg"), ThemeLooks::brown800);
    } else {
        const QString icon = look == ThemeLook::fantasy ? QStringLiteral("round/palette") : QStringLiteral("round/settings");
        const QColor color = look == ThemeLook::anime ? withOpacity(animePurple, 0.9) : withOpacity(Qt::white, 0.6);
        Icons::paint(p, QRectF(settings.center() - QPointF(12, 12), QSizeF(24, 24)), icon, color);
    }

    const QRectF marker = offlineMarkerRect();
    if (!marker.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(kRed, 0.2));
        p.drawRoundedRect(marker, 8, 8);
        // The inset of 8 on each side leaves a 20 px icon in the 36 px marker.
        Icons::paint(p, marker.adjusted(8, 8, -8, -8), QStringLiteral("round/wifi_off"), kRedAccent);
    }
}
