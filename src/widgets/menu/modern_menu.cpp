/*
 * Draws a floating navigation bar with four items, a round centre button and an offline chip, in
 * one of four looks. Mouse events do not reach the widget directly: an application-wide filter
 * decides what the menu takes and calls its handlers with local positions. A tap only calls the
 * callback; the selection moves when setCurrentIndex is called, which starts the animations whose
 * ticks repaint. Changes of theme or language go through reread, which refreshes the cached look,
 * direction and labels. Painting and hit testing build on the same rectangle methods, so a change
 * of geometry moves both.
 */
#include "widgets/menu/modern_menu.h"

#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/paint_effects.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"
#include "widgets/menu/menu_look.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace MenuStyle;
using Colors::lerp;
using Colors::withOpacity;

namespace {

constexpr qreal kBarSide = 20;
constexpr qreal kBarBottom = 25;
constexpr qreal kBarHeight = 56;
constexpr qreal kRowPadding = 8;
constexpr qreal kCentreGap = 70;
// Measured from the widget's bottom, like the bar's 25. A button of 56 therefore spans 101 to 45
// above the bottom, while the bar spans 81 to 25: the button rises 20 above the bar.
constexpr qreal kCentreBottom = 45;
constexpr qreal kChipRight = 40;

const QString kPaper = QStringLiteral(":/assets/images/theme/papercraft/");

// One item of the bar: the tab number handed to the callback, and its icon in each look. The
// papercraft entry is a resource path to a picture, the others are icon names; both kinds are
// drawn through Icons.
struct ItemSpec {
    int tab;
    QString standardIcon;
    QString fantasyIcon;
    QString animeIcon;
    QString paperPicture;
};

// Left to right in a left-to-right language; the gap between the second and the third item
// holds the centre button.
const std::array<ItemSpec, 4> &itemSpecs()
{
    // The tab numbers are not positions: the order here places the items. m_items runs parallel to
    // this table, so index i means the same item in both.
    static const std::array<ItemSpec, 4> specs = {{
        {5, QStringLiteral("round/menu_book"), QStringLiteral("filled/history_edu"), QStringLiteral("filled/edit_note"),
         kPaper + QStringLiteral("horse-origami-paper.svg")},
        {3, QStringLiteral("filled/style"), QStringLiteral("filled/style"), QStringLiteral("filled/style"),
         kPaper + QStringLiteral("butterfly-origami-paper.svg")},
        {1, QStringLiteral("round/cloud"), QStringLiteral("round/cloud"), QStringLiteral("round/cloud"),
         kPaper + QStringLiteral("cloud-origami-paper.svg")},
        {6, QStringLiteral("round/checklist"), QStringLiteral("round/task_alt"), QStringLiteral("round/checklist"),
         kPaper + QStringLiteral("checklist-origami-paper.svg")},
    }};
    return specs;
}

// Without a default branch, a compiler can warn about a look that was added but not handled here.
QString iconFor(const ItemSpec &spec, ThemeLook look)
{
    switch (look) {
    case ThemeLook::fantasy:
        return spec.fantasyIcon;
    case ThemeLook::anime:
        return spec.animeIcon;
    case ThemeLook::papercraft:
        return spec.paperPicture;
    case ThemeLook::standard:
        break;
    }
    return spec.standardIcon;
}

// A tab without a case gives an empty label, so an item added to itemSpecs needs its own case here
// too.
QString labelOf(const AppLocalizations &t, int tab)
{
    switch (tab) {
    case 5:
        return t.navNotebooks();
    case 3:
        return t.navFlashcards();
    case 1:
        return t.navCloudShort();
    case 6:
        return t.navTodos();
    }
    return QString();
}

// Linear and not clamped: mix(20, 24, 0.25) is 21, and a t beyond 0 to 1 runs past the ends.
qreal mix(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

// Colours of the looks.
const QColor kFantasyPink{0xFFFF6B9D};
const QColor kFantasyYellow{0xFFFECA57};
const QColor kFantasyGlow{0xFFA29BFE};
const QColor kAnimePink{0xFFFF1493};

// The shared mouse route: the bar draws over the tab content but leaves its empty corners to
// it, so presses are taken only where the bar, its button or its chip actually are.
class MenuInput : public QObject
{
public:
    // As a child of the menu, the filter is deleted with it, which keeps m_menu valid for as long
    // as events can arrive. The handler's result is the filter's: true stops the event before its
    // target sees it.
    explicit MenuInput(ModernMenu *menu, std::function<bool(QEvent *, const QPointF &)> handle)
        : QObject(menu)
        , m_menu(menu)
        , m_handle(std::move(handle))
    {
        qApp->installEventFilter(this);
    }
    ~MenuInput() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees every event of the application's GUI thread, so anything but these four
        // mouse types leaves at once.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return false;
        }
        // Qt delivers a mouse event to the window object before the widget under the pointer. The
        // cast drops that first delivery, so the event is not handled twice, and the window test
        // drops other windows.
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target || !m_menu->isVisible() || target->window() != m_menu->window())
            return false;
        // Only events aimed at the menu's parent or at something inside it are considered. Widgets
        // elsewhere in the same window keep their input, even where the menu's rectangles would
        // match.
        QWidget *scope = m_menu->parentWidget() ? m_menu->parentWidget() : m_menu;
        if (target != scope && !scope->isAncestorOf(target))
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The target may be any widget in the scope, so its local position means nothing here; the
        // global one is mapped into the menu's coordinates.
        return m_handle(event, m_menu->mapFromGlobal(mouse->globalPosition()));
    }

private:
    ModernMenu *m_menu;
    std::function<bool(QEvent *, const QPointF &)> m_handle;
};

} // namespace

// The 200 ms controller drives the centre button's press, the 2000 ms one the rocket, and the 400
// ms one the change of the centre button between resting and current.
ModernMenu::ModernMenu(int currentIndex, std::function<void(int)> onItemTapped, bool isOnline, QWidget *parent)
    : QWidget(parent)
    , m_currentIndex(currentIndex)
    , m_onItemTapped(std::move(onItemTapped))
    , m_isOnline(isOnline)
    , m_animationController(new AnimationController(this, 200))
    , m_missileAnimationController(new AnimationController(this, 2000))
    , m_centreCurrent(new AnimationController(this, 400))
    , m_loops(new IdlePausableLoops(this))
{
    // Qt's normal delivery passes over this widget to what lies beneath. The handlers below run
    // only because MenuInput calls them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedHeight(kHeight);
    // The looks read different controllers: the standard, fantasy and papercraft items follow
    // selection, while the anime item follows tile for its background and glow for its icon.
    for (ItemState &item : m_items) {
        item.selection = new AnimationController(this, 200);
        item.tile = new AnimationController(this, 600);
        item.glow = new AnimationController(this, 400);
        for (AnimationController *c : {item.selection, item.tile, item.glow})
            connect(c, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    for (AnimationController *c : {m_animationController, m_centreCurrent})
        connect(c, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // The rocket loops for as long as the app is in use: repaint only its button, and only on the
    // tab where it moves, so the frosted glass of the whole bar is not rendered again each frame.
    connect(m_missileAnimationController, &AnimationController::valueChanged, this, [this] {
        if (m_currentIndex == kCentreTab)
            update(rocketArea());
    });

    new MenuInput(this, [this](QEvent *event, const QPointF &pos) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Other buttons start nothing, but over the bar they are swallowed so that the content
            // underneath does not react to them.
            if (mouse->button() != Qt::LeftButton)
                return hitItem(pos) >= 0 || hitCentre(pos) || barRect().contains(pos);
            // A double click is passed on as a plain press, so the second of two quick clicks
            // counts as a press of its own.
            QMouseEvent local(QEvent::MouseButtonPress, pos, mouse->globalPosition(), mouse->button(),
                              mouse->buttons(), mouse->modifiers());
            // Empty parts of the bar and the chip are taken as well, although mousePressEvent
            // finds no target there; otherwise the press would fall through to the content behind.
            if (hitCentre(pos) || hitItem(pos) >= 0 || barRect().contains(pos) || offlineChipRect().contains(pos)) {
                mousePressEvent(&local);
                return true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QMouseEvent local(QEvent::MouseMove, pos, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                              mouse->modifiers());
            // Read before the move is handled, because mouseMoveEvent may cancel the press. The
            // move that leaves the target is thus still consumed, while moves without a press only
            // set the cursor and travel on.
            const bool tracking = m_pressedItem >= 0 || m_centrePressed;
            mouseMoveEvent(&local);
            return tracking;
        }
        case QEvent::MouseButtonRelease: {
            // A release belongs to the menu only while a press is being tracked. After cancelPress
            // it goes to the widget underneath.
            if (m_pressedItem < 0 && !m_centrePressed)
                return false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            QMouseEvent local(QEvent::MouseButtonRelease, pos, mouse->globalPosition(), mouse->button(),
                              mouse->buttons(), mouse->modifiers());
            mouseReleaseEvent(&local);
            return true;
        }
        default:
            return false;
        }
    });

    Appearance::follow(this, [this] { reread(); });
    reread();
    // Jumps to the end values, so the first frame already shows the current tab as selected
    // instead of animating towards it.
    animateSelection(false);
}

ModernMenu::~ModernMenu() = default;

QString ModernMenu::centreIcon() const
{
    switch (m_look) {
    case ThemeLook::fantasy:
        return QStringLiteral("round/rocket_launch");
    case ThemeLook::anime:
        return QStringLiteral("filled/catching_pokemon");
    case ThemeLook::papercraft:
        return kPaper + QStringLiteral("bird-origami-paper.svg");
    case ThemeLook::standard:
        break;
    }
    return QStringLiteral("round/home");
}

// Refreshes everything derived from theme, direction and language. Painting and geometry use these
// cached values, so a change that does not lead here stays invisible. It may run any number of
// times: syncRocketLoop copes with repeated calls.
void ModernMenu::reread()
{
    m_look = ThemeLooks::current();
    m_rtl = AppFonts::_rtl();
    QStringList icons{centreIcon()};
    for (const ItemSpec &spec : itemSpecs())
        icons << iconFor(spec, m_look);
    // Hands over the five icons of this look, the centre one and the four items', ahead of the
    // paint that needs them.
    Icons::prepare(icons);
    const AppLocalizations &t = CurrentTexts::of(this);
    for (int i = 0; i < int(m_items.size()); ++i)
        m_items[i].label = labelOf(t, itemSpecs()[i].tab);
    syncRocketLoop();
    update();
}

// Keeps the rocket's loop registered exactly while the look is fantasy. The flag makes repeated
// calls harmless: only a change into or out of that look registers or cancels. On the way out the
// controller is also stopped, so it sends no more ticks.
void ModernMenu::syncRocketLoop()
{
    if (m_look == ThemeLook::fantasy && !m_rocketRegistered) {
        m_rocketRegistered = true;
        m_loops->idleLoop(
            m_missileAnimationController, [c = m_missileAnimationController] { c->repeat(true); }, 0.5);
    } else if (m_look != ThemeLook::fantasy && m_rocketRegistered) {
        m_rocketRegistered = false;
        m_loops->cancelIdleLoop(m_missileAnimationController);
        m_missileAnimationController->stop();
    }
}

// Taps do not change the index themselves, so the code behind the callback has to call this for
// the selection to move. The same index again returns early and leaves running animations alone.
void ModernMenu::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    animateSelection(true);
    update();
}

void ModernMenu::setIsOnline(bool online)
{
    if (online == m_isOnline)
        return;
    m_isOnline = online;
    update();
}

void ModernMenu::setBackdropSource(QWidget *source)
{
    m_backdrop = source;
    update();
}

void ModernMenu::animateSelection(bool animated)
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        // Each item heads for 1 when its tab is current and for 0 otherwise. An index that belongs
        // to neither an item nor the centre leaves everything unselected.
        const double target = itemSpecs()[i].tab == m_currentIndex ? 1.0 : 0.0;
        ItemState &item = m_items[i];
        if (animated) {
            item.selection->animateTo(target, 200, QEasingCurve::Linear);
            item.tile->animateTo(target, 600, QEasingCurve::Linear);
            item.glow->animateTo(target, 400, QEasingCurve::InOutCubic);
        } else {
            item.selection->setValue(target);
            item.tile->setValue(target);
            item.glow->setValue(target);
        }
    }
    const double centre = m_currentIndex == kCentreTab ? 1.0 : 0.0;
    if (animated)
        m_centreCurrent->animateTo(centre, 400, QEasingCurve::InOutCubic);
    else
        m_centreCurrent->setValue(centre);
}

// Geometry -----------------------------------------------------------------------------------

QRectF ModernMenu::barRect() const
{
    // Anchored to the widget's bottom. A widget 400 wide gives a bar from 20 to 380; one narrower
    // than 40 gives a width of 0 rather than a negative one.
    return QRectF(kBarSide, kHeight - kBarBottom - kBarHeight, qMax(0.0, width() - 2 * kBarSide), kBarHeight);
}

qreal ModernMenu::itemWidth() const
{
    switch (m_look) {
    case ThemeLook::anime:
        return 40;
    case ThemeLook::papercraft:
        return 36;
    case ThemeLook::standard:
    case ThemeLook::fantasy:
        break;
    }
    // Shares what the padding and the centre gap leave. A widget 400 wide has a bar of 360 and
    // room for 274, so an item gets 274 / 4 - 8 = 60.5; at 500 the result of 85.5 is capped at 76.
    const qreal room = barRect().width() - 2 * kRowPadding - kCentreGap;
    return qBound<qreal>(36, room / 4 - 8, 76);
}

QRectF ModernMenu::itemVisualRect(int i) const
{
    // With a widget 400 wide and items of 60.5, the space is (344 - 242 - 70) / 5 = 6.4. The slots
    // start at 31.2, 98.1, 241.4 and 308.3, which leaves the gap centred on 200. Right to left,
    // item 0 takes the slot at 308.3.
    const QRectF bar = barRect();
    const qreal w = itemWidth();
    const qreal inner = bar.width() - 2 * kRowPadding;
    const qreal space = qMax<qreal>(0, inner - 4 * w - kCentreGap) / 5;
    // Equal space around each of the five children: four items and the centre gap.
    const int slot = m_rtl ? 3 - i : i;
    qreal x = bar.left() + kRowPadding + space / 2 + slot * (w + space);
    if (slot >= 2)
        x += kCentreGap + space; // past the gap and its own share of the space
    return QRectF(x, bar.top(), w, bar.height());
}

QRectF ModernMenu::itemRect(int tab) const
{
    if (tab == kCentreTab)
        return centreButtonRect();
    // For an unknown tab the result is a null rectangle, which contains no point, so hit tests
    // simply fail.
    const int i = itemIndexOf(tab);
    if (i < 0)
        return QRectF();
    const QRectF bar = barRect();
    const qreal w = itemWidth();
    // The same formula as in itemVisualRect; the two must change together. Half the space goes to
    // each side, so neighbours in a pair meet without a dead strip: in the example of 400, the
    // first ends and the second begins at 94.9.
    const qreal space = qMax<qreal>(0, bar.width() - 2 * kRowPadding - 4 * w - kCentreGap) / 5;
    return itemVisualRect(i).adjusted(-space / 2, 0, space / 2, 0);
}

QRectF ModernMenu::centreButtonRect() const
{
    // Outside the standard look the button grows from 56 to 60 as it becomes current. Its bottom
    // edge stays put, so it grows upwards and sideways.
    const qreal d = m_look == ThemeLook::standard ? 56 : mix(56, 60, m_centreCurrent->value());
    const qreal bottom = kHeight - kCentreBottom;
    return QRectF(width() / 2.0 - d / 2, bottom - d, d, d);
}

QRect ModernMenu::rocketArea() const
{
    const QRectF button = centreButtonRect();
    const QPointF centre = button.center();
    const qreal s = centreScale();
    // Repeats the scaling that paintCentre applies, with a pixel added on each side for the
    // smoothed edge. The rocket's 28 box moves up by 3 at most, so it stays within the button and
    // this area covers it.
    const QRectF scaled(centre - QPointF(button.width(), button.height()) * s / 2, button.size() * s);
    return scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
}

QRectF ModernMenu::offlineChipRect() const
{
    // The empty rectangle does double duty while online: no press hits the chip, and
    // paintOfflineChip draws nothing.
    if (m_isOnline)
        return QRectF();
    const QFont font = ThemeLooks::labelFont(m_look, 10, QFont::Medium);
    const QFontMetricsF fm(font);
    const QString text = CurrentTexts::of(this).navOffline();
    // Padding 8, icon 12, gap 4, text, padding 8: a text 40 wide gives a chip of 72.
    // paintOfflineChip uses the same numbers and font, so the text gets exactly its measured
    // width.
    const qreal w = 8 + 12 + 4 + fm.horizontalAdvance(text) + 8;
    const qreal h = qMax<qreal>(12, fm.height()) + 6;
    return QRectF(width() - kChipRight - w, 0, w, h);
}

QList<int> ModernMenu::itemTabsLeftToRight() const
{
    QList<QPair<qreal, int>> placed;
    // Sorts by the actual positions rather than by the table, so the result follows the reading
    // direction: 5, 3, 1, 6 from left to right, and 6, 1, 3, 5 when mirrored.
    for (int i = 0; i < int(m_items.size()); ++i)
        placed.append({itemVisualRect(i).left(), itemSpecs()[i].tab});
    std::sort(placed.begin(), placed.end());
    QList<int> out;
    for (const auto &p : placed)
        out << p.second;
    return out;
}

int ModernMenu::itemIndexOf(int tab) const
{
    for (int i = 0; i < int(itemSpecs().size()); ++i) {
        if (itemSpecs()[i].tab == tab)
            return i;
    }
    return -1;
}

bool ModernMenu::isItemSelected(int tab) const
{
    return tab == m_currentIndex && (tab == kCentreTab || itemIndexOf(tab) >= 0);
}

QString ModernMenu::labelFor(int tab) const
{
    const int i = itemIndexOf(tab);
    return i >= 0 ? m_items[i].label : QString();
}

// The factor by which a settled label is shrunk, worked out as paintLabel does it: a label 80 wide
// in an item of 60.5 gives about 0.76. The anime and papercraft looks paint no labels, so they
// report 1, as does an unknown tab.
qreal ModernMenu::labelFit(int tab) const
{
    const int i = itemIndexOf(tab);
    if (i < 0 || m_look == ThemeLook::anime || m_look == ThemeLook::papercraft)
        return 1.0;
    const bool selected = isItemSelected(tab);
    const QFont font = ThemeLooks::labelFont(m_look, selected ? 9 : 8, selected ? QFont::DemiBold : QFont::Normal);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(m_items[i].label);
    return natural <= itemWidth() ? 1.0 : itemWidth() / natural;
}

double ModernMenu::centreScale() const
{
    // Goes from 1 at rest to 0.92 when fully pressed, eased at both ends.
    return 1.0 - 0.08 * QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(m_animationController->value());
}

// Returns an index into itemSpecs, not a tab number, or -1 when no item is hit.
int ModernMenu::hitItem(const QPointF &pos) const
{
    for (int i = 0; i < int(itemSpecs().size()); ++i) {
        if (itemRect(itemSpecs()[i].tab).contains(pos))
            return i;
    }
    return -1;
}

bool ModernMenu::hitCentre(const QPointF &pos) const
{
    const QRectF c = centreButtonRect();
    const QPointF d = pos - c.center();
    // Tests a circle, not the button's square, with 2 px to spare: a button of 56 reacts within 30
    // of its centre.
    const qreal r = c.width() / 2 + 2;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

// Input --------------------------------------------------------------------------------------

void ModernMenu::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    m_pressPos = pos;
    // The centre button is asked first, so it wins where an item's area reaches under it. A press
    // that hits neither leaves m_pressedItem at -1.
    if (hitCentre(pos)) {
        m_centrePressed = true;
        m_animationController->forward();
    } else {
        m_pressedItem = hitItem(pos);
    }
    update();
}

void ModernMenu::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // Leaving the target ends the press for good: moving back does not resume it, and the later
    // release calls nothing.
    if (m_centrePressed && !hitCentre(pos)) {
        cancelPress();
    } else if (m_pressedItem >= 0 && !itemRect(itemSpecs()[m_pressedItem].tab).contains(pos)) {
        cancelPress();
    }
    const bool over = hitCentre(pos) || hitItem(pos) >= 0;
    // The cursor is set on the window because the menu itself is passed over by the mouse, so a
    // cursor of its own would not show. On the way out only a pointing hand is taken back, which
    // leaves other shapes on the window alone.
    if (over)
        window()->setCursor(Qt::PointingHandCursor);
    else if (window()->cursor().shape() == Qt::PointingHandCursor)
        window()->unsetCursor();
}

void ModernMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (m_centrePressed) {
        // The press is cleared before the callback runs, so a callback that switches tabs or
        // themes finds the menu at rest.
        m_centrePressed = false;
        m_animationController->reverse();
        if (hitCentre(pos) && m_onItemTapped)
            m_onItemTapped(kCentreTab);
    } else if (m_pressedItem >= 0) {
        const int tab = itemSpecs()[m_pressedItem].tab;
        m_pressedItem = -1;
        // Tested again at the release position, so the tab is chosen only if the pointer is still
        // on the item that was pressed.
        if (itemRect(tab).contains(pos) && m_onItemTapped)
            m_onItemTapped(tab);
    }
    update();
}

void ModernMenu::cancelPress()
{
    // Ends a press without calling the callback; a pressed centre button grows back to full size.
    if (m_centrePressed) {
        m_centrePressed = false;
        m_animationController->reverse();
    }
    m_pressedItem = -1;
    update();
}

void ModernMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the first paint is worth readying: a window dragged to new sizes would queue a
    // picture per size that no paint ever takes.
    if (!m_painted)
        prepareShadows();
    update();
}

// Painting -----------------------------------------------------------------------------------

void ModernMenu::paintEvent(QPaintEvent *event)
{
    // From here on resizeEvent prepares no more shadows.
    m_painted = true;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The order is the stacking: items over the bar, the centre button over both, the chip on top.
    paintBar(p, event->rect());
    for (int i = 0; i < int(m_items.size()); ++i)
        paintItem(p, i);
    paintCentre(p);
    paintOfflineChip(p);
}

// The bar's radius, shadows and fill for the current look. paintBar and prepareShadows both take
// them from here, so what is prepared matches what is painted.
ModernMenu::Panel ModernMenu::barPanel() const
{
    switch (m_look) {
    case ThemeLook::anime:
        return {16,
                {{withOpacity(kAnimePink, 0.2), QPointF(0, 8), 25, 2},
                 {withOpacity(animePurple, 0.1), QPointF(0, 12), 35, 1},
                 {QColor(0, 0, 0, 77), QPointF(0, 10), 20, 0}},
                withOpacity(animeNight, 0.7)};
    case ThemeLook::papercraft:
        return {8,
                {{withOpacity(PapercraftPalette::shadow, 0.15), QPointF(2, 4), 12, 0},
                 {withOpacity(PapercraftPalette::fold, 0.1), QPointF(1, 2), 8, 0}},
                withOpacity(PapercraftPalette::paper2, 0.9)};
    case ThemeLook::standard:
    case ThemeLook::fantasy:
        break;
    }
    return {30, {{QColor(0, 0, 0, 51), QPointF(0, 10), 20, 0}}, withOpacity(Qt::white, 0.08)};
}

ModernMenu::Panel ModernMenu::centrePanel() const
{
    // The result depends on the running animation: in the standard look the white shadow's opacity
    // goes from 0.05 to 0.15, and in the others the radius follows the button from 28 to 30. No
    // fill is given because paintCentre paints its own layers.
    const qreal c = m_centreCurrent->value();
    const qreal half = centreButtonRect().width() / 2;
    switch (m_look) {
    case ThemeLook::standard:
        return {28,
                {{withOpacity(Qt::white, mix(0.05, 0.15, c)), QPointF(), mix(15, 20, c), c},
                 {QColor(0, 0, 0, 38), QPointF(0, 4), 12, 0}},
                QColor()};
    case ThemeLook::fantasy:
        return {half, {{withOpacity(QColor(0xFFFFA500), 0.35), QPointF(0, 4), 14, 0}}, QColor()};
    case ThemeLook::anime:
        return {half, {{withOpacity(kAnimePink, 0.25), QPointF(0, 4), 16, 0}}, QColor()};
    case ThemeLook::papercraft:
        break;
    }
    return {half, {{withOpacity(PapercraftPalette::shadow, 0.18), QPointF(2, 3), 8, 0}}, QColor()};
}

void ModernMenu::prepareShadows()
{
    // Before the widget has a width there is no bar to prepare for.
    if (width() <= 0)
        return;
    const Panel bar = barPanel();
    PaintEffects::prepareShadows(barRect().size(), bar.radius, bar.shadows, devicePixelRatioF());
    const Panel centre = centrePanel();
    PaintEffects::prepareShadows(centreButtonRect().size(), centre.radius, centre.shadows, devicePixelRatioF());
}

void ModernMenu::paintBar(QPainter &p, const QRect &dirty)
{
    const QRectF bar = barRect();
    const Panel panel = barPanel();
    const qreal radius = panel.radius;
    const QList<BoxShadow> &shadows = panel.shadows;
    const QColor &fill = panel.fill;

    QPainterPath shape;
    shape.addRoundedRect(bar, radius, radius);
    // Frosted glass: what lies behind, blurred, under the bar's own colour.
    // Only the part being repainted is rendered and blurred; the blur reads beyond it, so the
    // part matches the same place of the whole.
    const QRectF glass = bar.intersected(QRectF(dirty));
    // Without a source, or when the repaint misses the bar, the blur is skipped. The tint below is
    // drawn all the same, so the bar stays visible without its glass.
    if (m_backdrop && !glass.isEmpty()) {
        const QImage behind = PaintEffects::backdrop(this, m_backdrop, glass, 20, devicePixelRatioF());
        if (!behind.isNull()) {
            p.save();
            // The blurred image is a plain rectangle; the clip gives it the bar's round corners.
            p.setClipPath(shape);
            p.drawImage(glass.topLeft(), behind);
            p.restore();
        }
    }
    PaintEffects::paintShadows(p, bar, radius, shadows);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);

    if (m_look == ThemeLook::anime) {
        QLinearGradient inner(bar.topLeft(), bar.bottomRight());
        inner.setColorAt(0, withOpacity(QColor(0xFFFF69B4), 0.05));
        inner.setColorAt(0.5, Qt::transparent);
        inner.setColorAt(1, withOpacity(animePurple, 0.03));
        p.setBrush(inner);
        p.drawPath(shape);
    } else if (m_look == ThemeLook::papercraft) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(PapercraftPalette::fold, 0.3), 1));
        // Half a pixel inwards puts the 1 px line wholly inside the bar instead of straddling its
        // edge.
        p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        // A hairline of light along the glass's edge.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(Qt::white, 0.06), 1));
        p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
}

void ModernMenu::paintItem(QPainter &p, int i)
{
    // The press mark comes first so that icon and label stay on top of it.
    paintInk(p, i);
    switch (m_look) {
    case ThemeLook::standard:
        paintDefaultItem(p, i, false);
        break;
    case ThemeLook::fantasy:
        paintDefaultItem(p, i, true);
        break;
    case ThemeLook::anime:
        paintAnimeItem(p, i);
        break;
    case ThemeLook::papercraft:
        paintPaperItem(p, i);
        break;
    }
}

void ModernMenu::paintInk(QPainter &p, int i)
{
    // The mark exists only while this item is held: releasing or cancelling resets m_pressedItem,
    // and the next paint leaves it out.
    if (m_pressedItem != i)
        return;
    const QRectF cell = itemVisualRect(i);
    QRectF area;
    qreal radius = 20;
    QColor splash = withOpacity(Qt::white, 0.10), highlight = withOpacity(Qt::white, 0.05);
    switch (m_look) {
    case ThemeLook::anime:
        area = QRectF(cell.center() - QPointF(18, 18), QSizeF(36, 36));
        radius = 8;
        splash = withOpacity(kAnimePink, 0.3);
        highlight = withOpacity(kAnimePink, 0.1);
        break;
    case ThemeLook::papercraft:
        area = QRectF(cell.center() - QPointF(20, 20), QSizeF(40, 40));
        radius = 12;
        splash = withOpacity(PapercraftPalette::primary, 0.1);
        highlight = withOpacity(PapercraftPalette::primary, 0.05);
        break;
    case ThemeLook::standard:
    case ThemeLook::fantasy:
        // Wider than the item by 4 on each side and 6 short at top and bottom, which makes it 44
        // high in the bar of 56.
        area = cell.adjusted(-4, 6, 4, -6);
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(highlight);
    p.drawRoundedRect(area, radius, radius);
    // Both layers cover the same area, so they add up: white at 0.05 and then at 0.10 looks like
    // about 0.145.
    p.setBrush(splash);
    p.drawRoundedRect(area, radius, radius);
}

void ModernMenu::paintLabel(QPainter &p, int i, const QRectF &area, qreal s, qreal unselectedOpacity)
{
    // Size and colour blend with s, but the weight has no steps between and switches halfway.
    const bool selected = s >= 0.5;
    const QFont font = ThemeLooks::labelFont(m_look, mix(8, 9, s), selected ? QFont::DemiBold : QFont::Normal);
    const QFontMetricsF fm(font);
    const QString &label = m_items[i].label;
    const qreal natural = fm.horizontalAdvance(label);
    // Long labels (German, Greek) shrink to fit on one line instead of wrapping or being cut.
    const qreal fit = natural > area.width() ? area.width() / natural : 1.0;
    p.save();
    p.setFont(font);
    p.setPen(lerp(withOpacity(Qt::white, unselectedOpacity), Qt::white, s));
    // The origin moves to the middle of the label's top edge before scaling, so a shrunk label
    // stays centred. The box is 1 wider than the text on each side so that rounding does not cut
    // it.
    p.translate(area.center().x(), area.top());
    p.scale(fit, fit);
    const QRectF box(-natural / 2 - 1, 0, natural + 2, fm.height());
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label);
    p.restore();
}

void ModernMenu::paintDefaultItem(QPainter &p, int i, bool fantasy)
{
    const ItemSpec &spec = itemSpecs()[i];
    const qreal s = m_items[i].selection->value();
    const QRectF cell = itemVisualRect(i);
    // Measured with the selected font whatever the state, so the label's share of the column stays
    // constant while the item animates.
    const qreal labelHeight = QFontMetricsF(ThemeLooks::labelFont(m_look, 9, QFont::DemiBold)).height();
    const qreal iconBox = fantasy ? mix(20, 24, s) : mix(20, 22, s);
    const qreal column = iconBox + 2 + labelHeight;
    // Centres icon, gap and label as one block. An icon of 20 and a label 11 high make a column of
    // 33, which starts 11.5 below the bar's top.
    const qreal top = cell.center().y() - column / 2;
    const QRectF box(cell.center().x() - iconBox / 2, top, iconBox, iconBox);

    if (fantasy) {
        // The round badge fades in with the selection and is not drawn at all at rest.
        if (s > 0) {
            p.save();
            p.setOpacity(s);
            PaintEffects::paintShadow(p, box, iconBox / 2, {withOpacity(kFantasyGlow, 0.3), QPointF(), 8, 1});
            QLinearGradient g(box.topLeft(), box.bottomRight());
            g.setColorAt(0, kFantasyPink);
            g.setColorAt(1, kFantasyYellow);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(box);
            p.restore();
        }
        const qreal icon = mix(14, 16, s);
        Icons::paint(p, QRectF(box.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)), iconFor(spec, m_look),
                     lerp(withOpacity(Qt::white, 0.6), Qt::white, s));
        paintLabel(p, i, QRectF(cell.left(), box.bottom() + 2, cell.width(), labelHeight), s, 0.6);
    } else {
        Icons::paint(p, box, iconFor(spec, m_look), lerp(withOpacity(Qt::white, 0.4), Qt::white, s));
        paintLabel(p, i, QRectF(cell.left(), box.bottom() + 2, cell.width(), labelHeight), s, 0.4);
    }
}

void ModernMenu::paintAnimeItem(QPainter &p, int i)
{
    const ItemSpec &spec = itemSpecs()[i];
    // Two clocks: d runs for 600 ms and fades the tile, t runs for 400 ms with easing and drives
    // the icon, so the icon settles first.
    const qreal d = m_items[i].tile->value();
    const qreal t = m_items[i].glow->value();
    const QRectF cell = itemVisualRect(i);
    const QRectF tile(cell.center() - QPointF(18, 18), QSizeF(36, 36));
    const qreal r = 8;

    // The resting and the selected decoration, cross-faded over 600 ms.
    if (d < 1) {
        p.save();
        // The two opacities add up to 1: at d = 0.25 the resting tile has 0.75 and the selected
        // one 0.25. Once settled, only one of them is drawn.
        p.setOpacity(1 - d);
        PaintEffects::paintShadows(p, tile, r,
                                   {{withOpacity(Qt::white, 0.1), QPointF(-2, -2), 4, -1},
                                    {QColor(0, 0, 0, 51), QPointF(3, 3), 6, 0},
                                    {withOpacity(indigo, 0.3), QPointF(), 8, 0}});
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, navy);
        g.setColorAt(1, navy2);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(tile, r, r);
        p.restore();
    }
    if (d > 0) {
        p.save();
        p.setOpacity(d);
        PaintEffects::paintShadows(p, tile, r,
                                   {{withOpacity(Qt::white, 0.3), QPointF(-2, -2), 4, -1},
                                    {withOpacity(indigo, 0.6), QPointF(), 15, 2},
                                    {withOpacity(navy2, 0.4), QPointF(), 25, 1},
                                    {QColor(0, 0, 0, 102), QPointF(3, 3), 12, 1}});
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, navy);
        g.setColorAt(0.6, navy2);
        g.setColorAt(1, indigo);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(tile, r, r);
        // Comes to 28.8 for the tile of 36. The corners lie about 25.5 from the centre, so the
        // fully transparent end falls just outside the tile.
        QRadialGradient sheen(tile.center(), 0.8 * tile.width() / 2 * 2);
        sheen.setColorAt(0, withOpacity(Qt::white, 0.3));
        sheen.setColorAt(0.3, withOpacity(Qt::white, 0.1));
        sheen.setColorAt(0.6, withOpacity(indigo, 0.1));
        sheen.setColorAt(1, Qt::transparent);
        p.setBrush(sheen);
        p.drawRoundedRect(tile, r, r);
        p.restore();
    }

    const QRectF icon(tile.center() - QPointF(12, 12), QSizeF(24, 24));
    const QString name = iconFor(spec, m_look);
    // This shadow widens from 3 to 6 with t and turns from indigo to white. The offset one below
    // joins it only in the second half.
    Icons::paintShadow(p, icon, name, {lerp(withOpacity(indigo, 0.4), withOpacity(Qt::white, 0.8), t), QPointF(), 3 + 3 * t, 0});
    if (t > 0.5)
        Icons::paintShadow(p, icon, name, {withOpacity(indigo, 0.6 * t), QPointF(1, 1), 8 * t, 0});
    Icons::paint(p, icon, name, lerp(withOpacity(animePurple, 0.9), Qt::white, t));
}

void ModernMenu::paintPaperItem(QPainter &p, int i)
{
    const ItemSpec &spec = itemSpecs()[i];
    const qreal s = m_items[i].selection->value();
    const QRectF cell = itemVisualRect(i);
    const QRectF box(cell.center() - QPointF(18, 18), QSizeF(36, 36));
    // A sheet of paper fades in behind the selected picture. Its outline is inset by 1, half the
    // pen's width, and so stays within the box of 36.
    if (s > 0) {
        p.save();
        p.setOpacity(s);
        PaintEffects::paintShadow(p, box, 6, {withOpacity(PapercraftPalette::primary, 0.25), QPointF(0, 2), 8, 0});
        p.setBrush(withOpacity(PapercraftPalette::paper2, 1.0));
        p.setPen(QPen(withOpacity(PapercraftPalette::primary, 0.4), 2));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
        p.restore();
    }
    const QRectF picture(box.center() - QPointF(13, 13), QSizeF(26, 26));
    Icons::paint(p, picture, iconFor(spec, m_look), lerp(ThemeLooks::brown800, PapercraftPalette::primary, s));
}

void ModernMenu::paintCentre(QPainter &p)
{
    const qreal c = m_centreCurrent->value();
    const QRectF button = centreButtonRect();
    const QPointF centre = button.center();
    const Panel shadow = centrePanel();
    p.save();
    // Moving to the centre, scaling and moving back makes the button shrink around its own middle.
    // Everything up to the last restore() is drawn under this scale.
    p.translate(centre);
    p.scale(centreScale(), centreScale());
    p.translate(-centre);

    QPainterPath circle;
    circle.addEllipse(button);
    switch (m_look) {
    case ThemeLook::standard: {
        PaintEffects::paintShadows(p, button, shadow.radius, shadow.shadows);
        if (m_backdrop) {
            const QImage behind = PaintEffects::backdrop(this, m_backdrop, button, 12, devicePixelRatioF());
            if (!behind.isNull()) {
                p.save();
                // Cuts the square blurred image to the round button.
                p.setClipPath(circle);
                p.drawImage(button.topLeft(), behind);
                p.restore();
            }
        }
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(Qt::white, mix(0.05, 0.08, c)));
        p.drawPath(circle);
        // The radius is 44.8 for a button of 56, so the rim at 28 lies at 0.625 of the gradient,
        // just past the middle stop. The last stop therefore barely shows.
        QRadialGradient sheen(centre, 0.8 * button.width());
        sheen.setColorAt(0, withOpacity(Qt::white, mix(0.06, 0.15, c)));
        sheen.setColorAt(0.6, withOpacity(Qt::white, mix(0.04, 0.08, c)));
        sheen.setColorAt(1, withOpacity(Qt::white, mix(0.02, 0.03, c)));
        p.setBrush(sheen);
        p.drawPath(circle);
        QLinearGradient diagonal(button.topLeft(), button.bottomRight());
        diagonal.setColorAt(0, withOpacity(Qt::white, mix(0.08, 0.12, c)));
        diagonal.setColorAt(0.5, Qt::transparent);
        diagonal.setColorAt(1, withOpacity(Qt::white, mix(0.02, 0.04, c)));
        p.setBrush(diagonal);
        p.drawPath(circle);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(Qt::white, 0.2), 1.2));
        // Inset by half of the 1.2 pen, so the ring stays inside the button.
        p.drawEllipse(button.adjusted(0.6, 0.6, -0.6, -0.6));
        Icons::paint(p, QRectF(centre - QPointF(13, 13), QSizeF(26, 26)), centreIcon(),
                     withOpacity(Qt::white, mix(0.7, 0.95, c)));
        break;
    }
    case ThemeLook::fantasy: {
        PaintEffects::paintShadows(p, button, shadow.radius, shadow.shadows);
        QLinearGradient g(button.topLeft(), button.bottomRight());
        g.setColorAt(0, QColor(0xFFFFD700));
        g.setColorAt(1, QColor(0xFFFFA500));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(circle);
        p.save();
        p.translate(centre);
        // Matches the condition on the rocket's ticks in the constructor: on other tabs nothing
        // repaints for it, so it is drawn still.
        if (m_currentIndex == kCentreTab) {
            const qreal v = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(m_missileAnimationController->value());
            // As v goes from 0 to 1 the rocket drifts from 1 left to 1 right and rises by 3, while
            // its tilt goes from about -1.4 to 1.4 degrees.
            p.translate(2 * v - 1, -3 * v);
            p.rotate(qRadiansToDegrees(0.05 * v - 0.025));
        }
        Icons::paint(p, QRectF(-14, -14, 28, 28), centreIcon(), Qt::white);
        p.restore();
        break;
    }
    case ThemeLook::anime: {
        if (c > 0) {
            QRadialGradient halo(centre, 30);
            halo.setColorAt(0, withOpacity(Qt::white, 0.3 * c));
            halo.setColorAt(0.5, withOpacity(Qt::white, 0.1 * c));
            halo.setColorAt(1, Qt::transparent);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(centre, 30, 30);
        }
        PaintEffects::paintShadows(p, button, shadow.radius, shadow.shadows);
        QLinearGradient g(button.topLeft(), button.bottomRight());
        g.setColorAt(0, QColor(0xFF0F172A));
        g.setColorAt(0.5, indigo);
        g.setColorAt(1, QColor(0xFF4B0082));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(circle);
        Icons::paint(p, QRectF(centre - QPointF(16, 16), QSizeF(32, 32)), centreIcon(), Qt::white);
        break;
    }
    case ThemeLook::papercraft: {
        PaintEffects::paintShadows(p, button, shadow.radius, shadow.shadows);
        p.setPen(Qt::NoPen);
        // The paper colour goes down first because the tint above it is translucent; the tint then
        // turns from grey to the primary colour as c grows.
        p.setBrush(PapercraftPalette::paper2);
        p.drawPath(circle);
        p.setBrush(lerp(withOpacity(ThemeLooks::grey600, 0.7), withOpacity(PapercraftPalette::primary, 0.4), c));
        p.drawPath(circle);
        Icons::paint(p, QRectF(centre - QPointF(18, 18), QSizeF(36, 36)), centreIcon(),
                     lerp(PapercraftPalette::primary, Qt::white, c));
        break;
    }
    }
    p.restore();
}

void ModernMenu::paintOfflineChip(QPainter &p)
{
    const QRectF chip = offlineChipRect();
    if (chip.isEmpty())
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 204));
    // Half the height gives fully round ends; the cap of 20 matters only for a chip taller than
    // 40.
    p.drawRoundedRect(chip, qMin<qreal>(20, chip.height() / 2), qMin<qreal>(20, chip.height() / 2));
    const QColor ink = withOpacity(Qt::white, 0.9);
    const QRectF icon(chip.left() + 8, chip.center().y() - 6, 12, 12);
    Icons::paint(p, icon, QStringLiteral("round/wifi_off"), ink);
    p.setFont(ThemeLooks::labelFont(m_look, 10, QFont::Medium));
    p.setPen(ink);
    p.drawText(QRectF(icon.right() + 4, chip.top(), chip.right() - icon.right() - 4 - 8, chip.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, CurrentTexts::of(this).navOffline());
}
