/*
 * Draws the focus timers' clock, round dots and ring, and supplies the palette and ticker hooks
 * their views share. The clock's and dots' setters return early when nothing changed and ask for a
 * new layout only when the size may differ, which keeps a tick down to repainting the row of
 * digits. The ring hands its scale to a clock child and centres the child again when its size
 * changes. A ticker attachment follows its view's visibility and tells the provider one event-loop
 * turn later.
 */
#include "features/productivity/focus/ui/focus_views.h"

#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/ui/focus_accessible.h"
#include "l10n/app_localizations.h"
#include "platform/reduce_motion.h"
#include "toolkit/animation_controller.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/post_frame.h"
#include "utils/app_state.h"
#include "widgets/common/cached_backdrop.h"
#include "widgets/common/theme_look.h"

#include <QConicalGradient>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <cmath>


// Reads the look in force at the time of the call and keeps nothing, so callers fetch a new
// palette after a theme change; followFocusLook is the hook for that.
FocusPalette focusPaletteOf()
{
    const ThemeLooks::ScreenLook look = ThemeLooks::screenLook(&FocusPalette::baseFont);
    FocusPalette p;
    p.paper = look.paper;
    p.rtl = look.rtl;
    p.font = look.font;
    return p;
}

void focusWrap(QWidget *widget, const FocusPalette &palette)
{
    ThemeLooks::wrapInLook(widget, palette.rtl, palette.font);
}

QString focusStateText(const AppLocalizations &t, const FocusTimer &timer)
{
    return focusStateLabel(t, timer);
}

void followFocusLook(QWidget *widget, std::function<void()> rebuild)
{
    ThemeLooks::followLook(widget, std::move(rebuild));
}

FocusTickerAttachment::FocusTickerAttachment(QWidget *view, bool countsAsScreen)
    : QObject(view)
    , m_view(view)
    , m_countsAsScreen(countsAsScreen)
{
    view->installEventFilter(this);
    // A view that is already visible sends no Show event, so its present state is taken as the
    // first wish.
    want(view->isVisible());
}

FocusTickerAttachment::~FocusTickerAttachment()
{
    // Follows what was really attached, not the last wish: a view that goes before its queued sync
    // ran has nothing to detach.
    if (!m_attached)
        return;
    m_attached = false;
    // A view that outlives the state (the app's end) has nothing left to tell.
    if (FocusProvider *focus = AppState::find<FocusProvider>()) {
        focus->detachTicker(this);
        if (m_countsAsScreen)
            FocusScreenPresence::set(*focus, this, false);
    }
}

bool FocusTickerAttachment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        want(event->type() == QEvent::Show);
    // The filter only watches; returning true would keep Show and Hide from the view itself.
    return false;
}

// Records the latest wish and queues at most one sync for it. A Hide followed by a Show in one
// turn sets m_enabled to false and then true, and the single sync finds it equal to m_attached and
// does nothing.
void FocusTickerAttachment::want(bool enabled)
{
    if (enabled == m_enabled && m_attached)
        return;
    m_enabled = enabled;
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    PostFrame::nextTurn(this, [this] {
        // Cleared before sync, so a wish raised while it runs can queue another turn.
        m_syncQueued = false;
        sync();
    });
}

void FocusTickerAttachment::sync()
{
    // The last wish of the turn wins: a view that left and came back is still attached.
    if (m_enabled == m_attached)
        return;
    // Attaching needs the provider, while detaching must cope with it being gone already, hence
    // the lookup that may return null.
    FocusProvider *focus = m_enabled ? &AppState::get<FocusProvider>() : AppState::find<FocusProvider>();
    // Set before the null check, so a detach without a provider still counts as done and the
    // destructor does not repeat it.
    m_attached = m_enabled;
    if (!focus)
        return;
    if (m_attached)
        focus->attachTicker(this);
    else
        focus->detachTicker(this);
    if (m_countsAsScreen)
        FocusScreenPresence::set(*focus, this, m_attached);
}

namespace {

// The ring's circle in `square`: its stroke of 4 fits inside.
QRectF progressCircle(const QRectF &square)
{
    // The stroke lies half outside the circle, so its full width is taken off the side: a square
    // of 40 gives a radius of 18, and the stroke's outer edge meets the square at 20. A side of 4
    // or less leaves no positive width, which the painters test for.
    const double r = (std::min(square.width(), square.height()) - 4) / 2;
    const QPointF c = square.center();
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

} // namespace

void paintFocusProgressTrack(QPainter &painter, const QRectF &square, const QColor &track)
{
    const QRectF circle = progressCircle(square);
    if (circle.width() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, 4));
    painter.drawEllipse(circle);
    painter.restore();
}

void paintFocusProgressArc(QPainter &painter, const QRectF &square, double progress, const QList<QColor> &colors)
{
    const QRectF circle = progressCircle(square);
    // NaN would pass through clamp unchanged, so every value that is not finite counts as no
    // progress.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    if (circle.width() <= 0 || p <= 0 || colors.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Qt sweeps counter-clockwise; the stops go first, last, first, so it reads the same
    // clockwise from the top.
    QConicalGradient g(circle.center(), 90);
    g.setColorAt(0, colors.first());
    g.setColorAt(0.5, colors.last());
    g.setColorAt(1, colors.first());
    QPen pen(QBrush(g), 4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // A full turn is drawn as a closed ellipse, without caps. Otherwise drawArc counts in
    // sixteenths of a degree, starting at the top, with a negative span for clockwise: a progress
    // of 0.25 gives -1440, a quarter turn to the right.
    if (p >= 1)
        painter.drawEllipse(circle);
    else
        painter.drawArc(circle, 90 * 16, -int(std::lround(p * 360 * 16)));
    painter.restore();
}

void paintFocusProgressRing(QPainter &painter, const QRectF &square, double progress, const QList<QColor> &colors,
                            const QColor &track)
{
    // The track comes first so the arc lies on top of it.
    paintFocusProgressTrack(painter, square, track);
    paintFocusProgressArc(painter, square, progress, colors);
}

FocusClockText::FocusClockText(QWidget *parent)
    : QWidget(parent)
    , m_backdrop(new CachedBackdrop(this))
{
    FocusAccessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Cells have set widths instead of the glyphs' own, so the digits keep their places from tick to
// tick. At 100 pixels "12:34" takes four cells of 68 and one of 30, together 302.
double FocusClockText::cellWidth(QChar c, double pixelSize)
{
    return pixelSize * (c == QLatin1Char(':') ? 0.30 : 0.68);
}

double FocusClockText::rowWidth() const
{
    double w = 0;
    for (QChar c : m_text)
        w += cellWidth(c, m_pixelSize);
    return w;
}

double FocusClockText::rowHeight() const
{
    return m_pixelSize * 1.1;
}

QFont FocusClockText::captionFont() const
{
    QFont f = font();
    f.setPixelSize(13);
    return f;
}

// The size before scaling: sizeHint and paintEvent apply m_scale themselves, so it must not be
// included here.
QSizeF FocusClockText::contentSize() const
{
    if (m_caption.isEmpty())
        return QSizeF(rowWidth(), rowHeight());
    // Measured once per line and font: every tick asks for it.
    if (m_captionSize.isEmpty()) {
        const QFontMetricsF metrics(captionFont());
        m_captionSize = QSizeF(metrics.horizontalAdvance(m_caption), metrics.height());
    }
    return QSizeF(std::max(rowWidth(), m_captionSize.width()), rowHeight() + 4 + m_captionSize.height());
}

void FocusClockText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // An empty size marks the caption as unmeasured; contentSize measures it again with the
        // new font when next asked.
        m_captionSize = QSizeF();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void FocusClockText::setText(const QString &text)
{
    if (text == m_text)
        return;
    // The same length and number of colons mean the same row width. "09:59" to "10:00" repaints
    // the row only, while "59:59" to "1:00:00" goes from five cells to seven and needs a new
    // layout.
    const bool sameCells = text.size() == m_text.size() && text.count(QLatin1Char(':')) == m_text.count(QLatin1Char(':'));
    m_text = text;
    setAccessibleName(text);
    if (!sameCells) {
        updateGeometry();
        update();
        return;
    }
    // A tick: only the digits change.
    update(rowRect());
}

void FocusClockText::setLook(const QColor &color, double pixelSize)
{
    if (color == m_color && qFuzzyCompare(pixelSize, m_pixelSize))
        return;
    // Compared before m_pixelSize is overwritten; a change of colour alone needs no layout.
    const bool resized = !qFuzzyCompare(pixelSize, m_pixelSize);
    m_color = color;
    m_pixelSize = pixelSize > 0 ? pixelSize : 14;
    if (resized)
        updateGeometry();
    update();
}

void FocusClockText::setCaption(const QString &text, const QColor &color)
{
    if (text == m_caption && color == m_captionColor)
        return;
    const bool resized = text != m_caption;
    m_caption = text;
    m_captionColor = color;
    m_captionSize = QSizeF();
    setAccessibleDescription(text);
    if (resized)
        updateGeometry();
    update();
}

// The scale is part of sizeHint, so the parent has to be told of it; otherwise the enlarged digits
// would be cut at the old size.
void FocusClockText::setScale(double scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

QSize FocusClockText::sizeHint() const
{
    const QSizeF content = contentSize() * m_scale;
    return QSize(int(std::ceil(content.width())), int(std::ceil(content.height())));
}

// Gives the cell in unscaled coordinates, as paintEvent draws under its own transform. An index
// outside the text gives a null rectangle, by which paintEvent recognises an empty clock.
QRectF FocusClockText::cellRect(int index) const
{
    if (index < 0 || index >= m_text.size())
        return {};
    // Centred in the widget, whatever its layout direction.
    double x = (width() - rowWidth()) / 2;
    for (int i = 0; i < index; ++i)
        x += cellWidth(m_text[i], m_pixelSize);
    const double y = (height() - contentSize().height()) / 2;
    return QRectF(x, y, cellWidth(m_text[index], m_pixelSize), rowHeight());
}

// The area a tick must repaint, in widget coordinates. It applies the same scaling about the
// centre as paintEvent: at 1.07 an edge 100 pixels left of the centre moves to 107. The extra
// pixel on each side takes in smoothed edges.
QRect FocusClockText::rowRect() const
{
    const QPointF centre = QRectF(rect()).center();
    const QSizeF content = contentSize();
    const QRectF row((width() - rowWidth()) / 2, (height() - content.height()) / 2, rowWidth(), rowHeight());
    const QRectF scaled(centre + (row.topLeft() - centre) * m_scale, row.size() * m_scale);
    return scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void FocusClockText::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Painted before the scaling is set, as the event's rectangle is in widget coordinates, and
    // before the digits, which it would otherwise cover.
    m_backdrop->paint(p, event->rect());
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!qFuzzyCompare(m_scale, 1.0)) {
        const QPointF centre = QRectF(rect()).center();
        p.translate(centre);
        p.scale(m_scale, m_scale);
        p.translate(-centre);
    }
    QFont f = font();
    f.setPixelSize(std::max(1, int(std::lround(m_pixelSize))));
    f.setWeight(QFont::DemiBold);
    // The laid out glyphs belong to one font, so a new size or family empties the cache.
    if (f != m_glyphFont) {
        m_glyphFont = f;
        m_glyphs.clear();
    }
    p.setFont(f);
    p.setPen(m_color);
    // Each character laid out once for the font, so a tick only places glyphs.
    for (int i = 0; i < m_text.size(); ++i) {
        auto glyph = m_glyphs.find(m_text[i]);
        if (glyph == m_glyphs.end()) {
            QStaticText laid(QString(m_text[i]));
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), f);
            glyph = m_glyphs.insert(m_text[i], laid);
        }
        const QRectF cell = cellRect(i);
        const QSizeF size = glyph->size();
        p.drawStaticText(QPointF(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2), *glyph);
    }
    if (m_caption.isEmpty())
        return;
    // Without text there is no first cell to hang the caption from, so an empty row is put at the
    // same height and the caption keeps its place.
    const QRectF row = cellRect(0).isNull() ? QRectF(0, (height() - contentSize().height()) / 2, 0, rowHeight()) : cellRect(0);
    const QRectF line(0, row.bottom() + 4, width(), contentSize().height() - rowHeight() - 4);
    // A tick repaints the digits only: the line is not laid out again for it.
    if (!p.transform().mapRect(line).intersects(QRectF(event->rect())))
        return;
    p.setFont(captionFont());
    p.setPen(m_captionColor);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, m_caption);
}

FocusRoundDots::FocusRoundDots(QWidget *parent)
    : QWidget(parent)
{
    FocusAccessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The dots wrap in a narrow widget, so the height depends on the width and layouts must ask
    // heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FocusRoundDots::setRounds(int count, int done, std::optional<int> ringed, const QColor &accent, const QColor &track)
{
    // Clamped before the comparison, so repeated negative counts match the stored 0 and cause no
    // repaint.
    count = std::max(0, count);
    if (count == m_count && done == m_done && ringed == m_ringed && accent == m_accent && track == m_track)
        return;
    const bool resized = count != m_count;
    m_count = count;
    m_done = done;
    m_ringed = ringed;
    m_accent = accent;
    m_track = track;
    if (resized)
        updateGeometry();
    update();
}

int FocusRoundDots::perLine(int width) const
{
    // A line of n dots has only n - 1 gaps, so one gap is added to the width before dividing. If a
    // dot were 10 and a gap 5, a width of 40 would give 45 / 15 = 3 dots, which fill it exactly.
    // At least 1 is returned, because callers divide by it.
    return std::max(1, (width + kGap) / (kDot + kGap));
}

QSize FocusRoundDots::sizeHint() const
{
    return QSize(m_count > 0 ? m_count * kDot + (m_count - 1) * kGap : 0, kDot);
}

int FocusRoundDots::heightForWidth(int width) const
{
    if (m_count <= 0)
        return 0;
    // Rounds up, so a part-filled line counts: 7 dots at 3 per line give (7 + 2) / 3 = 3 lines.
    const int lines = (m_count + perLine(width) - 1) / perLine(width);
    return lines * kDot + (lines - 1) * kGap;
}

QPointF FocusRoundDots::dotCentre(int index) const
{
    const int per = perLine(width());
    const int line = index / per;
    // The last line may hold fewer dots and is centred by its own number: of 7 dots at 3 per line,
    // the third has min(3, 7 - 6) = 1.
    const int onLine = std::min(per, m_count - line * per);
    const double lineWidth = onLine * kDot + (onLine - 1) * kGap;
    // The first round on the reading side, as the label reads it.
    double x = (width() - lineWidth) / 2 + (index % per) * (kDot + kGap) + kDot / 2.0;
    if (layoutDirection() == Qt::RightToLeft)
        x = width() - x;
    const double top = (height() - heightForWidth(width())) / 2.0;
    return QPointF(x, top + line * (kDot + kGap) + kDot / 2.0);
}

void FocusRoundDots::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_count; ++i) {
        const QPointF c = dotCentre(i);
        p.setPen(Qt::NoPen);
        p.setBrush(i < m_done ? m_accent : m_track);
        p.drawEllipse(c, kDot / 2.0, kDot / 2.0);
        // An empty optional equals no index, so no dot is ringed then. The outline is drawn inward
        // by half its 1.6 pen and stays within the dot.
        if (m_ringed == i) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(m_accent, 1.6));
            p.drawEllipse(c, kDot / 2.0 - 0.8, kDot / 2.0 - 0.8);
        }
    }
}

FocusCalmRing::FocusCalmRing(double size, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_child(child)
    , m_breath(new AnimationController(this, 6000))
    , m_loops(new IdlePausableLoops(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    if (m_child)
        m_child->setParent(this);
    connect(m_breath, &AnimationController::valueChanged, this, [this] {
        if (m_state == FocusState::running)
            update();
    });
}

void FocusCalmRing::setRingSize(double size)
{
    m_size = size;
    setFixedSize(sizeHint());
    update();
}

void FocusCalmRing::setScale(double scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    // The clock and its line grow with the circle.
    if (auto *clock = qobject_cast<FocusClockText *>(m_child))
        clock->setScale(scale);
    update();
}

// A running timer under reduced motion does not breathe; paintEvent passes this on to
// breathStrength along with the animation's value.
bool FocusCalmRing::breathing() const
{
    return m_state == FocusState::running && !ReduceMotion::isOn();
}

void FocusCalmRing::setLook(FocusState state, const QColor &accent, const QColor &track)
{
    const bool same = state == m_state && accent == m_accent && track == m_track;
    m_state = state;
    m_accent = accent;
    m_track = track;
    // Called even for an unchanged look, since breathing also depends on ReduceMotion, which may
    // have changed since the last call.
    redecide();
    if (!same)
        update();
}

void FocusCalmRing::redecide()
{
    if (breathing()) {
        // An animation already going is left alone; repeated setLook calls would otherwise restart
        // the breath.
        if (!m_breath->isAnimating())
            m_loops->idleLoop(m_breath, [this] { m_breath->repeat(); });
    } else {
        // The loop's entry is cancelled as well as the animation stopped, because its callback is
        // what calls repeat.
        m_loops->cancelIdleLoop(m_breath);
        m_breath->stop();
    }
}

void FocusCalmRing::resizeEvent(QResizeEvent *)
{
    placeChild();
}

bool FocusCalmRing::event(QEvent *event)
{
    // A child whose size changed (a longer clock) is centred again.
    if (event->type() == QEvent::LayoutRequest)
        placeChild();
    return QWidget::event(event);
}

void FocusCalmRing::placeChild()
{
    if (!m_child)
        return;
    // Only as large as it needs, so repainting the child leaves the rest of the ring alone.
    const QSize hint = m_child->sizeHint().boundedTo(size());
    // Centred by hand, as the ring has no layout of its own; bounding the hint by the ring's size
    // keeps the offsets from going negative.
    m_child->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
}

void FocusCalmRing::paintEvent(QPaintEvent *)
{
    // The glow's pen is six strokes wide and reaches three beyond the circle, which is the margin
    // kept below. With a stroke of 4 in a 240 square the radius is (240 - 24) / 2 = 108, and the
    // glow ends at 120, right at the edge. Scaled by 1.07 the radius is 115.56, and the main
    // stroke ends at 117.56, still inside.
    const double s = stroke();
    // The pop grows the circle into the glow's margin.
    const double r = m_scale * (std::min(width(), height()) - 6 * s) / 2;
    if (r <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QPointF c = QRectF(rect()).center();
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    auto at = [](QColor col, double opacity) {
        col.setAlphaF(float(opacity));
        return col;
    };
    switch (m_state) {
    case FocusState::running: {
        // The strength moves both opacities together: at 0 the glow has 0.04 and the stroke 0.5,
        // at 1 they have 0.14 and 0.8. The wide glow is painted first so the stroke stays crisp
        // above it.
        const double strength = FocusFaceLayout::breathStrength(m_breath->value(), !breathing());
        p.setPen(QPen(at(m_accent, 0.1 * strength + 0.04), 6 * s));
        p.drawEllipse(circle);
        p.setPen(QPen(at(m_accent, 0.3 * strength + 0.5), s));
        p.drawEllipse(circle);
        break;
    }
    // The accent at 0.35 goes over the full track, so a paused ring keeps a faint tint that an
    // idle one lacks.
    case FocusState::paused:
        p.setPen(QPen(m_track, s));
        p.drawEllipse(circle);
        p.setPen(QPen(at(m_accent, 0.35), s));
        p.drawEllipse(circle);
        break;
    case FocusState::idle:
        p.setPen(QPen(m_track, s));
        p.drawEllipse(circle);
        break;
    }
}
