/*
 * Draws a card's colour tags as the fill of a round-cornered button and runs the dropdown that
 * toggles them. A click puts a ColorTagPanel on the window's overlay host, and from then until
 * closing begins an application-wide event filter watches for presses elsewhere. The panel keeps
 * no tags of its own: it paints from the button's list and hands a tapped colour back to the
 * button, which repaints both and reports the new list. A non-null m_panel means open, and the
 * "closing" property marks the stretch in which the panel still exists but is fading out.
 */
#include "features/study/ui/color_tag_button.h"

#include "features/study/color_tags.h"
#include "toolkit/animation_controller.h"
#include "toolkit/curves.h"
#include "toolkit/icons.h"
#include "toolkit/overlay_host.h"
#include "toolkit/paint_effects.h"

#include <QApplication>
#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// A tag that does not parse as a colour shows as grey instead of failing, so a bad entry still
// takes up its slice of the fill.
QColor tagColor(const QString &tag)
{
    return ColorTags::hexToColor(tag).value_or(QColor(0xFF9E9E9E));
}

constexpr int kPadding = 8;
constexpr int kGap = 3;

} // namespace

ColorTagButton::ColorTagButton(QStringList currentCardColors, std::function<void(QStringList)> onColorsChanged, bool isPapercraft,
                               QWidget *parent)
    : QAbstractButton(parent)
    , m_colors(std::move(currentCardColors))
    , m_onColorsChanged(std::move(onColorsChanged))
    , m_papercraft(isPapercraft)
    , m_animCtrl(new AnimationController(this, kAnimMs))
{
    setObjectName(QStringLiteral("colorTagButton"));
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ColorTagButton::_toggleDropdown);
    // The controller runs linearly as far as this class is concerned; easing is applied only on
    // the way to the panel, so dropdownValue() returns the uneased value.
    connect(m_animCtrl, &AnimationController::valueChanged, this, [this](double v) {
        if (m_panel)
            m_panel->setProgress(Curves::easeOut().valueForProgress(v));
    });
}

ColorTagButton::~ColorTagButton()
{
    // The panel is created without the button as its parent and holds a plain pointer back to it,
    // so it has to go now, without an animation that would end after the button is gone.
    _closeDropdown(false);
}

double ColorTagButton::dropdownValue() const
{
    return m_animCtrl->value();
}

// Replaces the list without calling m_onColorsChanged, so an owner that pushes a new card's tags
// in does not get them reported back as an edit.
void ColorTagButton::setCurrentCardColors(const QStringList &colors)
{
    m_colors = colors;
    update();
    if (m_panel)
        m_panel->update();
}

void ColorTagButton::_toggleDropdown()
{
    if (m_panel)
        _closeDropdown();
    else
        _openDropdown();
}

// The panel's top-left corner sits 4 pixels below the 40 pixel button, in window coordinates. The
// host's size is ignored, so nothing here keeps the panel inside a small window.
QRect ColorTagButton::panelPlace(const QSize &) const
{
    QWidget *win = window();
    const QPoint at = mapTo(win, QPoint(-2, 44));
    return QRect(at, ColorTagPanel::panelSize());
}

void ColorTagButton::_openDropdown()
{
    if (m_panel)
        return;
    OverlayHost *host = OverlayHost::of(this);
    m_panel = new ColorTagPanel(this, m_papercraft);
    QPointer<ColorTagButton> self(this);
    // The host keeps this placement function, so it holds a guarded pointer and gives an empty
    // rectangle once the button is gone.
    host->insert(m_panel, [self](const QSize &size) { return self ? self->panelPlace(size) : QRect(); });
    // A button that is hidden when the dropdown opens gets a hidden panel, which showEvent reveals
    // later.
    m_panel->setVisible(isVisible());
    qApp->installEventFilter(this);
    // Clears a mark left by an earlier close; with it still set, the next animated close would
    // return early and the panel would stay.
    setProperty("closing", false);
    m_animCtrl->setValue(0);
    m_animCtrl->forward();
    update();
}

// Without animation the panel is deleted on the spot, and m_panel, being a QPointer, turns null by
// itself. With animation it lives on until the reverse run completes, so isDropdownOpen() stays
// true during the fade.
void ColorTagButton::_closeDropdown(bool animate)
{
    if (!m_panel)
        return;
    if (!animate) {
        qApp->removeEventFilter(this);
        m_animCtrl->stop();
        delete m_panel.data();
        return;
    }
    // A click or outside press during the fade lands here and is ignored, which also keeps a
    // second completion handler from being connected.
    if (property("closing").toBool())
        return;
    setProperty("closing", true);
    qApp->removeEventFilter(this);
    QPointer<ColorTagButton> self(this);
    // Connected before reverse() starts, so the end of the run cannot be missed, and single-shot,
    // so the completion of the next opening does not delete the new panel.
    connect(
        m_animCtrl, &AnimationController::completed, this,
        [this] {
            setProperty("closing", false);
            delete m_panel.data();
            if (isVisible())
                update();
        },
        Qt::SingleShotConnection);
    m_animCtrl->reverse();
}

void ColorTagButton::_handleColorTap(const QString &tag)
{
    // The own list is updated and both widgets are marked for repaint before the callback runs, so
    // a callback that reads colors() sees the new state.
    m_colors = ColorTags::toggled(m_colors, tag);
    update();
    if (m_panel)
        m_panel->update();
    if (m_onColorsChanged)
        m_onColorsChanged(m_colors);
}

bool ColorTagButton::eventFilter(QObject *watched, QEvent *event)
{
    // A tap outside the dropdown closes it and still reaches what lies beneath.
    if (event->type() == QEvent::MouseButtonPress && m_panel && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // The button itself is left out because its own click already toggles the dropdown;
        // closing on the press as well could let the click reopen it once the fade was over.
        if (w != this && w != m_panel && !m_panel->isAncestorOf(w))
            _closeDropdown();
    }
    return false;
}

// Hiding the button only hides the panel; the dropdown counts as open and comes back with the
// button.
void ColorTagButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    if (m_panel)
        m_panel->hide();
}

void ColorTagButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    if (m_panel) {
        // The button may have moved while it was hidden, so the panel is placed again before it is
        // shown.
        OverlayHost::of(this)->relayout(m_panel);
        m_panel->show();
    }
}

// Needs at least one colour, since the last slice reads colors[n - 1]; paintEvent handles the
// empty list before calling this. One colour fills flat, two blend diagonally, and three or more
// become slices.
QBrush ColorTagButton::_buildColorDecoration(const QStringList &colors, const QRectF &box)
{
    if (colors.size() == 1)
        return tagColor(colors[0]);
    if (colors.size() == 2) {
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, tagColor(colors[0]));
        g.setColorAt(1, tagColor(colors[1]));
        return g;
    }
    // Hard-edged slices, a full turn from the right-hand side, clockwise on screen.
    const int n = std::min<int>(int(colors.size()), 4);
    QConicalGradient g(box.center(), 0);
    for (int i = 0; i < n; ++i) {
        // Qt's conical gradient runs counter-clockwise; clockwise slice i sits at 1 - stops.
        const QColor c = tagColor(colors[i]);
        // With three colours, slice 0 covers stops 1.0 down to 0.6668 and slice 1 covers 0.6667
        // down to 0.3334. The 1e-4 offset keeps neighbours from sharing a stop, where the later
        // colour would replace the earlier one.
        const double from = 1.0 - double(i) / n;
        const double to = 1.0 - double(i + 1) / n;
        g.setColorAt(std::min(1.0, from), c);
        g.setColorAt(std::max(0.0, to + 1e-4), c);
    }
    // The last slice ends at 0.0001, so stop 0 is set to its colour to close the turn.
    g.setColorAt(0, tagColor(colors[n - 1]));
    return g;
}

void ColorTagButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_colors.isEmpty()) {
        p.setPen(QPen(m_papercraft ? QColor(0xFFA1887F) : alpha(Qt::white, 0.15), 1));
        p.setBrush(m_papercraft ? QColor(0xFFD7CCC8) : alpha(Qt::white, 0.1));
        p.drawRoundedRect(box, 10, 10);
        Icons::paint(p, QRectF(10, 10, 20, 20), QStringLiteral("round/label"), m_papercraft ? QColor(0xFF6D4C41) : alpha(Qt::white, 0.7));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(_buildColorDecoration(m_colors, box));
    p.drawRoundedRect(box, 10, 10);
}

ColorTagPanel::ColorTagPanel(ColorTagButton *button, bool papercraft, QWidget *parent)
    : QWidget(parent)
    , m_button(button)
    , m_papercraft(papercraft)
{
    setObjectName(QStringLiteral("colorTagDropdown"));
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ColorTagPanel::panelSize()
{
    // The extra 12 in each direction is room for the shadow: 6 on both sides and 12 below. The
    // height fits exactly five rows, 16 + 5 * 34 + 2 + 12 = 200, so a longer palette needs a
    // change here.
    return QSize(kPadding * 2 + kCircle + 2 + 12, kPadding * 2 + 5 * (kCircle + 2 * kGap) + 2 + 12);
}

QRect ColorTagPanel::circleRect(int index) const
{
    return QRect(6 + 1 + kPadding, 1 + kPadding + kGap + index * (kCircle + 2 * kGap), kCircle, kCircle);
}

void ColorTagPanel::setProgress(double value)
{
    m_progress = value;
    update();
}

void ColorTagPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_progress);
    const QRectF panel(6, 0, width() - 12, height() - 12);
    // The panel drops into place as it fades in: at progress 0 it sits 15% of its height too high,
    // about 28 of 188 pixels, and at 1 the offset is zero.
    p.translate(0, -0.15 * panel.height() * (1 - m_progress));
    PaintEffects::paintShadow(p, panel, 14, BoxShadow{alpha(Qt::black, 0.35), QPointF(0, 4), 10, 0});
    p.setPen(QPen(m_papercraft ? QColor(0xFFA1887F) : alpha(Qt::white, 0.15), 1));
    p.setBrush(m_papercraft ? QColor(0xFFFAF8F3) : QColor(0xFF1E293B));
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function.
    const QStringList &held = m_button ? m_button->colors() : QStringList();
    const QStringList &palette = ColorTags::palette();
    for (int i = 0; i < palette.size(); ++i) {
        const QRectF c = circleRect(i);
        const QColor color = tagColor(palette[i]);
        const bool on = held.contains(palette[i]);
        if (on)
            PaintEffects::paintShadow(p, c, kCircle / 2.0, BoxShadow{alpha(color, 0.5), QPointF(), 8, 0});
        p.setBrush(color);
        p.setPen(on ? QPen(m_papercraft ? QColor(0xFF4E342E) : QColor(Qt::white), 2.5) : QPen(alpha(Qt::white, 0.25), 1));
        p.drawEllipse(c.adjusted(1, 1, -1, -1));
        if (on)
            Icons::paint(p, QRectF(c.center() - QPointF(7, 7), QSizeF(14, 14)), QStringLiteral("round/check"),
                         m_papercraft ? QColor(0xFF3E2723) : QColor(Qt::white));
    }
}

void ColorTagPanel::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from passing to the parent widget and makes the panel receive
    // the matching release.
    event->accept();
}

// Only the release position counts. The hit area of a circle is widened to 32 by 34 pixels, so the
// rows touch and a tap between two circles still picks one; a release elsewhere does nothing.
void ColorTagPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const QStringList &palette = ColorTags::palette();
    for (int i = 0; i < palette.size(); ++i)
        if (circleRect(i).adjusted(-2, -kGap, 2, kGap).contains(event->position().toPoint())) {
            if (m_button)
                m_button->_handleColorTap(palette[i]);
            return;
        }
}
