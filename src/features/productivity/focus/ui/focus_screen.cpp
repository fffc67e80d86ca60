/*
 * Shows the list of focus timers, with the selected timer's face beside it in a wide window or on
 * a page of its own in a narrow one. FocusProvider owns the timers: its changed signal leads to
 * refresh, which rebuilds when the list key or the width class differs, while nowChanged goes
 * straight to the tiles, which update their own clocks. Tiles and face are made anew on each
 * rebuild, and m_selectedId carries the choice across. Taps, edits and deletions go back to the
 * provider or to dialogs as detached tasks, whose results return through the same signals.
 */
#include "features/productivity/focus/ui/focus_screen.h"

#include "features/productivity/common/sync_clock.h"
#include "features/productivity/focus/focus_alerts.h"
#include "features/productivity/focus/focus_engine.h"
#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_week.h"
#include "providers/locale.h"
#include "features/productivity/focus/ui/focus_accessible.h"
#include "features/productivity/focus/ui/focus_editor.h"
#include "features/productivity/focus/ui/focus_keep_screen.h"
#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_timer_face.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "features/productivity/focus/ui/focus_week_card.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "widgets/common/cached_backdrop.h"

#include <QAccessible>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QImage>
#include <QLineF>
#include <QStaticText>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

const QString kTag = QStringLiteral("[Focus] ");
// Measured from press to release: a release after 499 ms opens the timer, one after 500 ms edits
// it.
constexpr qint64 kLongPressMs = 500;

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

QToolButton *barButton(QWidget *parent, const QString &key, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void setIcon(QToolButton *b, const QString &icon, const QColor &color)
{
    // Rendered at the button's own pixel ratio so that the icon stays sharp on dense screens.
    b->setIcon(QIcon(Icons::pixmap(icon, QSizeF(22, 22), color, b->devicePixelRatioF())));
}

// A tile's small ring with its clock: a widget of its own that paints opaquely over a picture
// of the tile under it, so a tick repaints just the ring.
class TileRing : public QWidget
{
public:
    explicit TileRing(QWidget *parent)
        : QWidget(parent)
        , m_backdrop(new CachedBackdrop(this))
    {
        // Presses on the ring go through to the tile, which would otherwise not open when tapped
        // there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Takes the new look and marks for repaint only what differs from the old one. A call with
    // nothing new returns without an update, so a paused timer costs no painting.
    void set(double value, QList<QColor> colors, QColor track, QString text, QColor textColor)
    {
        const bool sameLook = colors == m_colors && track == m_track && textColor == m_textColor;
        // qFuzzyCompare is relative and does not work against zero, so both values are shifted by
        // one; a ring staying at 0 then compares equal.
        if (sameLook && qFuzzyCompare(value + 1, m_value + 1) && text == m_text)
            return;
        // A tick that leaves the arc where it was repaints only the clock in the ring's hole.
        QRegion dirty;
        const bool smallStep = std::abs(value - m_value) < 0.05 && value > 0 && value < 1 && m_value > 0 && m_value < 1;
        if (!sameLook || (!qFuzzyCompare(value + 1, m_value + 1) && !smallStep)) {
            dirty = rect();
        } else {
            // Covers the box of the old clock as well as the new one. Going from 10:00 to 9:59
            // narrows the text, and the outer edges of the old one have to be painted over too.
            if (text != m_text)
                dirty += textRect(m_text) | textRect(text);
            // A moved arc can touch any part of the ring, so the whole widget is repainted.
            if (!qFuzzyCompare(value + 1, m_value + 1))
                dirty = rect();
        }
        // The members change only after the region is worked out, since that compares against the
        // old values and measures the old text.
        m_value = value;
        m_colors = std::move(colors);
        m_track = track;
        m_text = std::move(text);
        m_textColor = textColor;
        update(dirty);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // What lies behind with the track over it, kept as one picture: a tick draws only the
        // arc and the clock over it.
        const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
        // The base picture is good for one backdrop, one pixel size and one track colour; a change
        // in any of them draws it again. The arc's value is not among these, which is what lets
        // ticks reuse it.
        if (m_backdrop->stale() || m_baseTakes != m_backdrop->takes() || m_base.size() != pixels || m_baseTrack != m_track) {
            QImage base(pixels, QImage::Format_ARGB32_Premultiplied);
            base.setDevicePixelRatio(devicePixelRatioF());
            base.fill(Qt::transparent);
            QPainter bp(&base);
            m_backdrop->paint(bp);
            paintFocusProgressTrack(bp, ring(), m_track);
            bp.end();
            m_base = std::move(base);
            // Noted after the backdrop has been painted, so that a picture taken during that call
            // counts as the one in this base.
            m_baseTakes = m_backdrop->takes();
            m_baseTrack = m_track;
        }
        QPainter p(this);
        // Source mode replaces the pixels instead of blending over them, so nothing of the
        // previous clock shows through the new one.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect r = event->rect();
        // The target is in widget coordinates and the source in image pixels: at a ratio of 2, an
        // area at 10, 20 of size 30 by 14 is read from 20, 40 with size 60 by 28.
        p.drawImage(QRectF(r), m_base, QRectF(QPointF(r.topLeft()) * devicePixelRatioF(), QSizeF(r.size()) * devicePixelRatioF()));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing);
        // Inside the ring's hole only the clock changed.
        const double hole = (std::min(ring().width(), ring().height()) - 4) / 2 - 3;
        const QPointF c = ring().center();
        const auto inHole = [&](QPointF at) { return QLineF(c, at).length() < hole; };
        // The arc is skipped only when all four corners of the repainted area lie in the hole. For
        // a ring of 52 the hole's radius is (52 - 4) / 2 - 3 = 21. QRect's bottom right is the
        // last pixel inside, so one is added to reach the true corner.
        if (!(inHole(r.topLeft()) && inHole(r.topRight()) && inHole(r.bottomLeft()) && inHole(r.bottomRight() + QPointF(1, 1))))
            paintFocusProgressArc(p, ring(), m_value, m_colors);
        p.setPen(m_textColor);
        // Character by character, each laid out once: a new second shapes no text.
        const QFont f = clockFont();
        // Prepared glyphs belong to the font they were laid out with, so a font change empties the
        // store.
        if (f != m_glyphFont) {
            m_glyphFont = f;
            m_glyphs.clear();
        }
        double width = 0;
        // The full width is summed up first because the clock is centred and its starting point
        // depends on it. Each character then advances by its own width.
        for (QChar c : m_text)
            width += glyph(c).size().width();
        QPointF at(ring().center().x() - width / 2, 0);
        for (QChar c : m_text) {
            const QStaticText &g = glyph(c);
            at.setY(ring().center().y() - g.size().height() / 2);
            p.drawStaticText(at, g);
            at.rx() += g.size().width();
        }
    }

private:
    // The inset of 2 undoes the 2 that the tile's resizeEvent adds around ringRect, so the ring
    // lands on that rectangle with a small margin left for its edges.
    QRectF ring() const { return QRectF(rect()).adjusted(2, 2, -2, -2); }
    QFont clockFont() const
    {
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        return f;
    }
    // The box the clock takes when centred in the ring, widened by 2 on each side for smoothed
    // edges. It can be called before the first paint, so it brings the glyph store in line with
    // the font itself.
    QRect textRect(const QString &text)
    {
        if (clockFont() != m_glyphFont) {
            m_glyphFont = clockFont();
            m_glyphs.clear();
        }
        double width = 0;
        double height = 0;
        for (QChar c : text) {
            width += glyph(c).size().width();
            height = std::max(height, glyph(c).size().height());
        }
        const QPointF c = ring().center();
        return QRectF(c.x() - width / 2, c.y() - height / 2, width, height).toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    // Lays a character out on first use and keeps it. Use the returned reference before the next
    // call, since inserting another character may move the entries of the hash.
    const QStaticText &glyph(QChar c)
    {
        auto it = m_glyphs.find(c);
        if (it == m_glyphs.end()) {
            QStaticText laid{QString(c)};
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), m_glyphFont);
            it = m_glyphs.insert(c, laid);
        }
        return *it;
    }

    CachedBackdrop *m_backdrop;
    QImage m_base;
    int m_baseTakes = -1;
    QColor m_baseTrack;
    QFont m_glyphFont;
    QHash<QChar, QStaticText> m_glyphs;
    double m_value = 0;
    QList<QColor> m_colors;
    QColor m_track;
    QString m_text;
    QColor m_textColor;
};

} // namespace

// Title, label name, toggle icon and tips are set here once. retick later updates just the ring
// and its clock, so a change in the others shows only when FocusScreen::rebuild makes a new tile.
FocusTimerTile::FocusTimerTile(FocusTimer timer, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_timer(std::move(timer))
    , m_selected(selected)
    , m_ring(new TileRing(this))
    , m_toggle(new QToolButton(this))
    , m_menu(new QToolButton(this))
{
    FocusAccessible::install();
    setObjectName(QStringLiteral("tile-") + m_timer.timerUgid);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(72);
    m_palette = focusPaletteOf();
    const FocusPalette &palette = m_palette;
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *name = new QLabel(focusTimerTitle(m_timer), this);
    name->setObjectName(QStringLiteral("name"));
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 600;").arg(palette.text().name()));
    const std::optional<FocusLabel> label = focusState().labelOf(m_timer.timerUgid);
    auto *sub = new QLabel(label ? label->name : focusTimerTitle(m_timer) == m_timer.name ? QString() : QString(), this);
    sub->setTextFormat(Qt::PlainText);
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(palette.dim().name(QColor::HexArgb)));
    sub->setVisible(label.has_value());
    m_toggle->setObjectName(QStringLiteral("toggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setIconSize(QSize(26, 26));
    const bool running = m_timer.state == FocusState::running;
    // A running timer offers pause, a paused one resume, and any other state start. The same text
    // serves as the accessible name, since the button shows only an icon.
    m_toggle->setToolTip(running ? t.menuBarPause() : m_timer.state == FocusState::paused ? t.menuBarResume() : t.focusStart());
    m_toggle->setAccessibleName(m_toggle->toolTip());
    m_toggle->setIcon(QIcon(Icons::pixmap(running ? QStringLiteral("round/pause") : QStringLiteral("round/play_arrow"),
                                          QSizeF(26, 26), focusAccentOf(palette.paper, m_timer), devicePixelRatioF())));
    m_menu->setObjectName(QStringLiteral("menu"));
    m_menu->setAutoRaise(true);
    m_menu->setCursor(Qt::PointingHandCursor);
    m_menu->setPopupMode(QToolButton::InstantPopup);
    m_menu->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/more_vert"), QSizeF(20, 20), palette.dim(), devicePixelRatioF())));
    // The menu actions and the toggle only emit signals; the screen that made the tile decides
    // what happens, so the tile changes no timer itself.
    auto *menu = new QMenu(m_menu);
    menu->addAction(t.focusEditTimer(), this, [this] { Q_EMIT editRequested(); });
    menu->addAction(t.focusDeleteTimer(), this, [this] { Q_EMIT deleteRequested(); });
    m_menu->setMenu(menu);
    connect(m_toggle, &QToolButton::clicked, this, [this] { Q_EMIT toggled(); });

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(sub);
    auto *row = new QHBoxLayout(this);
    // The ring is placed by hand and not by this layout, so space is kept for it: left to right it
    // runs from 10 to 62, which leaves 8 before the text.
    row->setContentsMargins(70, 10, 10, 10);
    row->addLayout(texts, 1);
    row->addWidget(m_toggle);
    row->addWidget(m_menu);
    connect(&focusState(), &FocusProvider::nowChanged, this, [this] { retick(); });
    // Fills the clock and ring at once; otherwise they would stay blank until the next tick.
    retick();
}

QString FocusTimerTile::title() const
{
    return focusTimerTitle(m_timer);
}

QString FocusTimerTile::clockText() const
{
    return m_clockText;
}

QString FocusTimerTile::stateText() const
{
    return focusStateText(CurrentTexts::of(this), m_timer);
}

void FocusTimerTile::retick()
{
    // A timer that has been deleted is no longer found, and the tile then keeps its last copy
    // until the list is rebuilt without it.
    if (const std::optional<FocusTimer> now = focusState().timerById(m_timer.timerUgid))
        m_timer = *now;
    const QString clock = focusClockOf(m_timer, focusState().nowMs());
    // Assistive tools are told only when the clock's text really changes, and the event is not
    // built at all while none is listening.
    if (clock != m_clockText && QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, clock);
        QAccessible::updateAccessibility(&changed);
    }
    m_clockText = clock;
    // The constructor always puts a TileRing into m_ring, which is what the cast relies on. A
    // paused timer has a dimmed clock.
    static_cast<TileRing *>(m_ring)->set(focusRingValue(m_timer, focusState().nowMs()), focusRingColors(m_palette.paper, m_timer),
                                         m_palette.track(), clock, m_timer.state == FocusState::paused ? m_palette.dim() : m_palette.text());
}

void FocusTimerTile::resizeEvent(QResizeEvent *)
{
    // The ring's widget is 2 larger on every side than the ring itself; TileRing::ring takes the
    // same 2 off again, so the two have to be changed together.
    m_ring->setGeometry(ringRect().toAlignedRect().adjusted(-2, -2, 2, 2));
}

QRectF FocusTimerTile::ringRect() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a right-to-left layout the ring sits 10 from the right edge: a tile 300 wide puts it at
    // 238, ending at 290. With a height of 72 its top is at (72 - 52) / 2 = 10.
    return QRectF(rtl ? width() - 62 : 10, (height() - 52) / 2.0, 52, 52);
}

void FocusTimerTile::paintEvent(QPaintEvent *)
{
    const FocusPalette &palette = m_palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the border line on whole pixels, so it is drawn crisp and not
    // cut off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(path, palette.tile());
    p.setPen(QPen(m_selected ? focusAccentOf(palette.paper, m_timer) : palette.tileBorder(), m_selected ? 1.5 : 1));
    p.drawPath(path);
}

void FocusTimerTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = Clock::instance().nowMs();
}

void FocusTimerTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A negative m_pressedAt means no press is waiting. Letting go outside the tile opens nothing,
    // which is how a press can be called off.
    if (event->button() != Qt::LeftButton || m_pressedAt < 0 || !rect().contains(event->position().toPoint()))
        return;
    // The length is judged on release, so nothing happens while the button is still held.
    const bool longPress = Clock::instance().nowMs() - m_pressedAt >= kLongPressMs;
    m_pressedAt = -1;
    if (longPress)
        Q_EMIT editRequested();
    else
        Q_EMIT opened();
}

FocusScreen::FocusScreen(std::optional<QString> initialTimerId, QWidget *parent)
    : QWidget(parent)
    , m_selectedId(std::move(initialTimerId))
    , m_back(barButton(this, QStringLiteral("back"), QString()))
    , m_title(new QLabel(this))
    , m_reports(barButton(this, QStringLiteral("focus-reports"), QString()))
    , m_keepOn(new FocusKeepScreenOnButton(focusPaletteOf(), false, this))
    , m_edit(barButton(this, QStringLiteral("focus-edit"), QString()))
    , m_settings(barButton(this, QStringLiteral("focus-settings"), QString()))
    , m_main(new QWidget(this))
    , m_fab(new QPushButton(this))
{
    // The focus state's sync starts before the week card's first loads, which come next turn too.
    QPointer<FocusScreen> self(this);
    PostFrame::nextTurn(this, [self] {
        if (!self)
            return;
        FocusProvider &focus = focusState();
        // The provider outlives the screen, so a later visit finds it loaded and only needs a
        // sync; otherwise its data has to be loaded first.
        if (focus.loaded())
            Detached::start(focus.syncNow(true), kTag);
        else
            Detached::start(focus.initialize(), kTag);
    });
    // Made here rather than in the initializer list, so that the turn posted above is queued ahead
    // of the one the card posts for its own loads.
    m_week = new FocusWeekCard({}, this);
    setObjectName(QStringLiteral("focusScreen"));
    m_title->setTextFormat(Qt::PlainText);
    m_fab->setObjectName(QStringLiteral("focusNewTimer"));
    m_fab->setCursor(Qt::PointingHandCursor);
    m_main->setAttribute(Qt::WA_TranslucentBackground);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    // The cast gives all four entries of the list one pointer type, which the loop needs.
    for (QToolButton *b : {m_reports, static_cast<QToolButton *>(m_keepOn), m_edit, m_settings})
        bar->addWidget(b);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 0);
    column->addLayout(bar);
    column->addWidget(m_week, 0, Qt::AlignHCenter);
    column->addWidget(m_main, 1);
    // Passing m_main installs the layout on it. rebuild empties this layout and fills it again but
    // never replaces it.
    new QVBoxLayout(m_main);
    m_main->layout()->setContentsMargins(0, 8, 0, 0);

    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    connect(m_reports, &QToolButton::clicked, this, [this] { NamedRoutes::open(this, QStringLiteral("reports"), {}, kTag); });
    connect(m_edit, &QToolButton::clicked, this, [this] {
        // The selection is resolved at the click against the current timers, so the editor gets
        // the latest copy; with no timer left, nothing opens.
        if (const std::optional<QString> id = focusSelectedId(focusState().timers(), m_selectedId))
            if (const std::optional<FocusTimer> t = focusState().timerById(*id))
                Detached::start(showFocusEditor(this, *t), kTag);
    });
    connect(m_settings, &QToolButton::clicked, this, [this] { Detached::start(showFocusSettingsSheet(this), kTag); });
    connect(m_fab, &QPushButton::clicked, this, [this] { Detached::start(create(), kTag); });

    FocusProvider &focus = focusState();
    // Not forced: the provider also signals on ticks, and refresh lets through only those that
    // change what the list shows.
    connect(&focus, &FocusProvider::changed, this, [this] { refresh(); });
    // Forced, because a change of look leaves the timers and so the list key equal, and the
    // rebuild would otherwise be skipped.
    followFocusLook(this, [this] { refresh(true); });
    new FocusTickerAttachment(this, true);
    refresh(true);
}

// Goes by the width of the window, not of the widget, so openFocusScreen can ask before a screen
// exists. Without a context the answer is narrow.
bool FocusScreen::isWide(const QWidget *context)
{
    const QWidget *w = context ? context->window() : nullptr;
    return w && focusScreenIsWide(DeviceHelper::isTablet(context), w->width());
}

Route *FocusScreen::route(std::optional<QString> initialTimerId)
{
    return new PageRoute(new FocusScreen(std::move(initialTimerId)), QStringLiteral("focus"));
}

std::optional<QString> FocusScreen::shownFaceId() const
{
    return m_face ? std::optional<QString>(m_face->timerId()) : std::nullopt;
}

QList<FocusTimerTile *> FocusScreen::tiles() const
{
    return m_main->findChildren<FocusTimerTile *>();
}

// The way to rebuild, which depends on the key stored here. Pass force when something outside the
// key has changed, such as the selection or the look.
void FocusScreen::refresh(bool force)
{
    FocusProvider &focus = focusState();
    FocusListKey key{focus.timers(), focus.loaded(), focus.labelRevision()};
    const bool wide = isWide(this);
    // An equal key in the same width class changes nothing visible here, so ticks and small
    // resizes end at this point and keep the tiles and the scroll position.
    if (!force && m_key == key && wide == m_wide)
        return;
    // Stored before rebuild, which reads the timers and the loaded flag from it. The key compared
    // above may still be empty on the first call, which is forced.
    m_key = std::move(key);
    m_wide = wide;
    rebuild();
}

void FocusScreen::rebuild()
{
    ++m_rebuilds;
    const FocusPalette palette = focusPaletteOf();
    focusWrap(this, palette);
    const AppLocalizations &t = CurrentTexts::of(this);
    // Refers into m_key, so nothing below may lead to a refresh that replaces the key while the
    // loops still run over it.
    const QList<FocusTimer> &timers = m_key->timers;
    const bool loaded = m_key->loaded;

    m_title->setText(t.focusTitle());
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(palette.text().name()));
    QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(22, 22), palette.text(), devicePixelRatioF());
    if (palette.rtl)
        arrow = QPixmap::fromImage(arrow.toImage().mirrored(true, false));
    m_back->setIcon(QIcon(arrow));
    // Hidden when there is no page beneath this one to go back to.
    m_back->setVisible(Navigator::of(this) && Navigator::of(this)->canPop());
    setIcon(m_reports, QStringLiteral("round/bar_chart"), palette.text());
    m_reports->setToolTip(t.reportsTitle());
    m_keepOn->setLook(palette, m_wide);
    setIcon(m_edit, QStringLiteral("round/edit"), palette.text());
    m_edit->setToolTip(t.focusEditTimer());
    // Editing from the bar acts on the selected timer, and only the wide layout shows a selection.
    m_edit->setVisible(m_wide && !timers.isEmpty());
    setIcon(m_settings, QStringLiteral("round/settings"), palette.text());
    m_settings->setToolTip(t.focusSettingsTitle());
    m_fab->setText(QStringLiteral("+  ") + t.focusNewTimer());
    m_fab->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 24px; padding: 12px 20px;"
                                        " font-weight: 700; }")
                             .arg(palette.brand().name()));
    // The empty page has its own button for a new timer, and before loading it is not known which
    // of the two pages applies.
    m_fab->setVisible(loaded && !timers.isEmpty());

    // The main area anew; the face is kept out of it and made again for a new selection.
    QLayout *main = m_main->layout();
    // A tile's own signal can lead here, by way of open and refresh, so the old widgets are hidden
    // now and deleted once that signal has been handled.
    while (QLayoutItem *item = main->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The old face lives on until the event loop deletes it. Clearing the pointer first makes its
    // closing callback fail the check below, so it cannot reset the new selection.
    m_face.clear();
    // The area stays blank until the timers are loaded, so a user who has some does not see the
    // empty page flash up first.
    if (!loaded) {
        m_fab->raise();
        return;
    }
    if (timers.isEmpty()) {
        auto *empty = new QWidget(m_main);
        empty->setObjectName(QStringLiteral("focusEmpty"));
        auto *col = new QVBoxLayout(empty);
        col->addStretch();
        auto *text = new QLabel(t.focusEmptyTimers(), empty);
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(palette.dim().name(QColor::HexArgb)));
        col->addWidget(text);
        auto *fun = new QPushButton(t.focusStartPomodoro(), empty);
        fun->setObjectName(QStringLiteral("focusStartFun"));
        auto *make = new QPushButton(t.focusNewTimer(), empty);
        make->setObjectName(QStringLiteral("focusCreate"));
        for (QPushButton *b : {fun, make}) {
            b->setCursor(Qt::PointingHandCursor);
            col->addWidget(b, 0, Qt::AlignHCenter);
        }
        fun->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 20px; padding: 10px 20px;"
                                          " font-weight: 700; }").arg(palette.brand().name()));
        make->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                           " border-radius: 20px; padding: 10px 20px; }")
                                .arg(palette.text().name(), palette.tileBorder().name(QColor::HexArgb)));
        connect(fun, &QPushButton::clicked, this, [this] { Detached::start(startFun(), kTag); });
        connect(make, &QPushButton::clicked, this, [this] { Detached::start(create(), kTag); });
        col->addStretch();
        main->addWidget(empty);
        return;
    }

    // In the narrow layout no tile is marked, since none has its face beside the list. An empty
    // optional equals no timer id in the loop below.
    const std::optional<QString> selected = m_wide ? focusSelectedId(timers, m_selectedId) : std::nullopt;
    auto *listBody = new QWidget;
    listBody->setAttribute(Qt::WA_TranslucentBackground);
    auto *list = new QVBoxLayout(listBody);
    // The narrow layout leaves 80 at the bottom so that the last tile can be scrolled clear of the
    // new timer button floating over the list.
    list->setContentsMargins(4, 4, 4, m_wide ? 4 : 80);
    list->setSpacing(10);
    for (const FocusTimer &timer : timers) {
        auto *tile = new FocusTimerTile(timer, selected == timer.timerUgid, listBody);
        const QString id = timer.timerUgid;
        connect(tile, &FocusTimerTile::opened, this, [this, id] { open(id); });
        connect(tile, &FocusTimerTile::toggled, this, [id] {
            Haptics::lightImpact();
            Detached::start(focusState().toggle(id), kTag);
        });
        connect(tile, &FocusTimerTile::editRequested, this, [this, id] {
            // Looked up when the signal comes, so the editor starts from the current values; a
            // timer deleted since then opens nothing.
            if (const std::optional<FocusTimer> t = focusState().timerById(id))
                Detached::start(showFocusEditor(this, *t), kTag);
        });
        connect(tile, &FocusTimerTile::deleteRequested, this, [this, id] {
            if (const std::optional<FocusTimer> t = focusState().timerById(id))
                Detached::start(deleteFocusTimerAsking(this, focusPaletteOf(), *t), kTag);
        });
        list->addWidget(tile);
    }
    // Takes up the spare height, so a few tiles stay together at the top.
    list->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The list is transparent down to its body so that the gradient painted by the screen shows
    // through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(listBody);
    if (!m_wide) {
        main->addWidget(scroll);
        m_fab->raise();
        return;
    }
    auto *split = new QWidget(m_main);
    split->setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The list gets 36 percent of the window within bounds: a width of 1000 gives 360, 800 gives
    // 288 and is raised to 332, and 1200 gives 432 and is cut to 400.
    scroll->setFixedWidth(std::clamp(int(0.36 * window()->width()), 332, 400));
    row->addWidget(scroll);
    auto *divider = new QWidget(split);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(palette.tileBorder().name(QColor::HexArgb)));
    row->addWidget(divider);
    QPointer<FocusScreen> self(this);
    // Taking the value relies on focusSelectedId naming a timer whenever the list is not empty;
    // the empty list has already returned above.
    const QString shownId = *selected;
    m_face = new FocusTimerFace(*selected, [self, shownId] {
        // Only the face on show speaks for the selection; one being replaced says nothing.
        if (self && self->m_face && self->m_face->timerId() == shownId) {
            // Dropping the own choice leaves the next one to focusSelectedId. The rebuild has to
            // be forced, as the timers may be the same as before.
            self->m_selectedId.reset();
            self->refresh(true);
        }
    }, split);
    m_face->setObjectName(QStringLiteral("face-") + *selected);
    row->addWidget(m_face, 1);
    main->addWidget(split);
    m_fab->raise();
}

// In a wide window the tap only moves the selection, and the forced rebuild marks the tile and
// makes the face. In a narrow one it pushes the face as a page and leaves the list as it is.
void FocusScreen::open(const QString &id)
{
    Haptics::selectionClick();
    if (m_wide) {
        m_selectedId = id;
        refresh(true);
        return;
    }
    if (Navigator *nav = Navigator::of(this))
        Detached::start(nav->push(FocusFaceScreen::route(id)), kTag);
}

QCoro::Task<> FocusScreen::create()
{
    QPointer<FocusScreen> self(this);
    Haptics::lightImpact();
    QSet<QString> before;
    // The editor answers only whether it saved, not which timer, so the new one is found by
    // comparing ids. With a and b noted here and a, b and c afterwards, c becomes the selection.
    for (const FocusTimer &t : focusState().timers())
        before.insert(t.timerUgid);
    const bool saved = co_await showFocusEditor(this) == FocusEditor::Result::saved;
    // The screen may have been closed while the editor was open. An editor that was dismissed
    // gives an empty result, which does not equal saved.
    if (!self || !saved)
        co_return;
    for (const FocusTimer &t : focusState().timers())
        if (!before.contains(t.timerUgid)) {
            self->m_selectedId = t.timerUgid;
            self->refresh(true);
            break;
        }
}

QCoro::Task<> FocusScreen::startFun()
{
    QPointer<FocusScreen> self(this);
    const std::optional<FocusTimer> made = co_await startFunPomodoro(this);
    // Here the new timer itself comes back, so no ids need comparing. When none was made the
    // selection stays as it was.
    if (self && made) {
        self->m_selectedId = made->timerUgid;
        self->refresh(true);
    }
}

QPushButton *FocusScreen::weekCard() const
{
    return m_week;
}

int FocusScreen::weekLoads() const
{
    return m_week->loads();
}

void FocusScreen::paintEvent(QPaintEvent *)
{
    const FocusPalette palette = focusPaletteOf();
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, palette.backgroundTop());
    g.setColorAt(1, palette.backgroundBottom());
    p.fillRect(rect(), g);
}

// The new timer button floats above the layout, so it is placed by hand 16 from the bottom and
// from the end side: 800 wide with a button of 140 puts it at 644, right to left at 16.
void FocusScreen::resizeEvent(QResizeEvent *)
{
    m_fab->adjustSize();
    const int x = layoutDirection() == Qt::RightToLeft ? 16 : width() - m_fab->width() - 16;
    m_fab->move(x, height() - m_fab->height() - 16);
    m_fab->raise();
    // Not forced, so dragging the window's edge rebuilds only when it crosses between narrow and
    // wide.
    refresh();
}

namespace FocusFaceScreen {

namespace {

// One timer's face on a page of its own, for windows too narrow to show it beside the list. The
// back button and the face's callback both end it by closing its route.
class FacePage : public QWidget
{
public:
    explicit FacePage(const QString &timerId)
    {
        setObjectName(QStringLiteral("focusFaceScreen"));
        auto *back = barButton(this, QStringLiteral("back"), QString());
        const FocusPalette palette = focusPaletteOf();
        QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(22, 22), palette.text(), devicePixelRatioF());
        if (palette.rtl)
            arrow = QPixmap::fromImage(arrow.toImage().mirrored(true, false));
        back->setIcon(QIcon(arrow));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        auto *bar = new QHBoxLayout;
        bar->addWidget(back);
        bar->addStretch();
        bar->addWidget(new FocusKeepScreenOnButton(palette, false, this));
        column->addLayout(bar);
        QPointer<FacePage> self(this);
        // The callback is held by the face and can be called late, so it checks that the page
        // still exists and has a route before closing.
        face = new FocusTimerFace(timerId, [self] {
            if (self)
                if (Route *r = Route::of(self))
                    r->close();
        }, this);
        column->addWidget(face, 1);
        connect(back, &QToolButton::clicked, this, [this] {
            if (Route *r = Route::of(this))
                r->close();
        });
        focusWrap(this, palette);
    }
    FocusTimerFace *face;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Read at each paint, so the background follows a change of look without being rebuilt.
        const FocusPalette palette = focusPaletteOf();
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, palette.backgroundTop());
        g.setColorAt(1, palette.backgroundBottom());
        p.fillRect(rect(), g);
    }
};

} // namespace

Route *route(const QString &timerId)
{
    return new PageRoute(new FacePage(timerId), QStringLiteral("focus-face"));
}

} // namespace FocusFaceScreen

QCoro::Task<QVariant> openFocusScreen(QWidget *context, std::optional<QString> timerId)
{
    Navigator *nav = Navigator::of(context);
    if (!nav)
        co_return QVariant();
    // Asked before anything is pushed, with the caller's widget, because the new screen is not in
    // a window yet.
    const bool wide = FocusScreen::isWide(context);
    // The task is kept instead of awaited at once, since awaiting it here would hold back the face
    // page until the list had closed.
    QCoro::Task<QVariant> screen = nav->push(FocusScreen::route(timerId));
    // In a narrow window the face goes on top of the list, so going back from it lands on the
    // list. In a wide one the screen already shows that timer through its initial selection.
    if (timerId && !wide)
        Detached::start(nav->push(FocusFaceScreen::route(*timerId)), kTag);
    // The caller's wait ends when the list screen closes, not when the face page on top of it
    // does.
    co_return co_await std::move(screen);
}

QCoro::Task<std::optional<FocusTimer>> startFunPomodoro(QWidget *context)
{
    FocusProvider &focus = focusState();
    const AppLocalizations &t = CurrentTexts::of(context);
    QStringList names;
    for (const FocusTimer &timer : focus.timers())
        names << timer.name;
    // The names in use are handed over along with the choices, so the pick can take them into
    // account.
    const FocusFunName fun = pickFocusFunName(t.focusFunNames(), t.focusKindPomodoro(), names);
    Haptics::mediumImpact();
    FocusTimerOptions options;
    // The timer is started as part of its creation, so no separate toggle follows. An empty result
    // is passed on to the caller as it is.
    options.start = true;
    co_return co_await focus.createTimer(fun.emoji, fun.name, options);
}
