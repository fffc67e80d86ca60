/*
 * Draws the dashboard's streak card by painting straight from the inputs the section holds.
 * setInputs stores a new set, starts or stops the flame's bounce, rebuilds the medal tiles and
 * repaints the stats row. That row keeps no copy of the data: on each paint it asks the section
 * for the streak, the days, the flame's scale and the ring's opacity. The two animation
 * controllers drive repaints of one piece of the row each, using areas the row noted when it last
 * painted. The tiles do hold copies of their medals, so they are made anew whenever inputs or
 * appearance change.
 */
#include "features/progress/ui/gamification_hero_section.h"

#include "features/progress/medal_catalogue.h"
#include "features/progress/ui/flame_icon_painter.h"
#include "features/progress/ui/medal_picture.h"
#include "config/app_themes.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/drag_scroll.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/sideways_wheel.h"
#include "utils/clock.h"
#include "widgets/common/theme_look.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr int kBounceMs = 800;
constexpr int kPulseMs = 1200;
const QColor kAccent(0xFFFBBF24);

// Takes the local calendar day from the app's clock and formats it through ActivityStreakService,
// so that it can be compared as text with the dateKey of an ActivityDay.
QString todayKey()
{
    return ActivityStreakService::formatDate(Clock::instance().now().toLocalTime().date());
}

// The flame, the streak, a divider and the week's circles, painted as one row.
class HeroStatsRow : public QWidget
{
public:
    explicit HeroStatsRow(const GamificationHeroSection *hero, QWidget *parent)
        : QWidget(parent)
        , m_hero(hero)
    {
        setObjectName(QStringLiteral("heroStats"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

    // The height leaves room for today's ring: a circle of 20 with a repaint margin of 5 on both
    // sides makes 30, and one of 24 makes 34 within 36. The width is only a starting wish, as
    // minimumSizeHint lets the row shrink to nothing.
    QSize sizeHint() const override { return {200, m_hero->inputs().tablet ? 36 : 30}; }

    // A frame of the flame's bounce or of today's ring repaints that piece alone: the row is
    // translucent, so all beneath it would be painted again with it.
    void updateFlame() { updatePiece(m_flameArea); }
    void updateRing() { updatePiece(m_ringArea); }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool tablet = m_hero->inputs().tablet;
        const bool paper = ThemeLooks::papercraft();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QSizeF flame = tablet ? QSizeF(26, 30) : QSizeF(20, 24);
        const double mid = height() / 2.0;
        // Laid out from the reading start: each piece takes the next room along the line.
        double x = 0;
        // Hands out the next box along the line, centred vertically, and moves x past it. From
        // right to left the same x is measured from the right edge: in a row 200 wide the first
        // box of 20 starts at 180. Gaps are added to x by hand between the calls, so the order of
        // calls is the order on screen.
        const auto box = [&](double w, double h) {
            const double left = rtl ? width() - x - w : x;
            x += w;
            return QRectF(left, mid - h / 2, w, h);
        };

        const QRectF flameBox = box(flame.width(), flame.height());
        // The bounce grows the flame upwards from its foot, by at most a third.
        m_flameArea = flameBox.adjusted(-flameBox.width() / 3, -flameBox.height() / 2, flameBox.width() / 3, 0).toAlignedRect();
        // Scales about the middle of the flame's foot: that point is moved to the origin, scaled,
        // and moved back. Without the two translations the flame would drift across the row as it
        // grows.
        p.save();
        const double scale = m_hero->flameScale();
        p.translate(flameBox.center().x(), flameBox.bottom());
        p.scale(scale, scale);
        p.translate(-flameBox.center().x(), -flameBox.bottom());
        FlameIconPainter::paint(p, flameBox, paper);
        p.restore();

        x += 8;
        QFont number = ThemeLooks::font(tablet ? 22 : 18, QFont::Bold);
        p.setFont(number);
        const QString streak = m_hero->streakText();
        // One pixel more than the measured advance, so that a fractional width does not clip the
        // last digit.
        const QRectF numberBox = box(QFontMetricsF(number).horizontalAdvance(streak) + 1, height());
        p.setPen(paper ? QColor(0xFF4E342E) : QColor(Qt::white));
        p.drawText(numberBox, Qt::AlignCenter, streak);

        x += 12;
        const QRectF divider = box(1, height() * 0.6);
        p.fillRect(divider, paper ? QColor(0x5D, 0x40, 0x37, 50) : QColor(255, 255, 255, 40));
        x += 12;

        const double circle = tablet ? 24 : 20;
        const double gap = tablet ? 6 : 4;
        const int today = m_hero->todayIndex();
        const QList<ActivityDay> &days = m_hero->inputs().last7Days;
        for (int i = 0; i < days.size(); ++i) {
            if (i > 0)
                x += gap;
            const QRectF c = box(circle, circle);
            const bool isToday = i == today;
            // Today's dot gives up a pixel on every side to set it off from its ring: on a phone
            // the dot is 18 wide and the ring 26.
            const QRectF dot = isToday ? c.adjusted(1, 1, -1, -1) : c;
            if (isToday) {
                // Must cover the ring with its stroke, which reaches 3 + 0.75 pixels beyond the
                // circle; a smaller area would leave stale edges behind as the pulse changes the
                // opacity.
                m_ringArea = c.adjusted(-5, -5, 5, 5).toAlignedRect();
                QColor ring = paper ? PapercraftPalette::primary : QColor(0xFFFDBA74);
                ring.setAlphaF(m_hero->todayRingOpacity());
                p.setPen(QPen(ring, 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(c.adjusted(-3, -3, 3, 3));
            }
            p.setPen(Qt::NoPen);
            if (days.at(i).isActive) {
                if (paper) {
                    p.setBrush(PapercraftPalette::primary);
                } else {
                    QLinearGradient g(dot.topLeft(), dot.bottomRight());
                    g.setColorAt(0, QColor(0xFFFB923C));
                    g.setColorAt(1, QColor(0xFFF59E0B));
                    p.setBrush(g);
                }
                p.drawEllipse(dot);
                // The tick takes 55 % of the dot, so 9.9 pixels in a dot of 18, centred on it.
                const double check = dot.width() * 0.55;
                Icons::paint(p, QRectF(dot.center() - QPointF(check / 2, check / 2), QSizeF(check, check)), QStringLiteral("round/check"), Qt::white);
            } else {
                p.setBrush(paper ? QColor(0x5D, 0x40, 0x37, 26) : QColor(255, 255, 255, 26));
                p.drawEllipse(dot);
            }
        }
    }

private:
    // The areas are empty until the first paint has set them, and QWidget::update with an empty
    // rectangle would repaint nothing, so the whole row is asked for instead.
    void updatePiece(const QRect &area)
    {
        if (area.isEmpty())
            update();
        else
            update(area);
    }

    // Not owned. The section is also this row's parent, so it outlives the row in normal use.
    const GamificationHeroSection *m_hero;
    // Both areas are in the row's own coordinates, as the last paint laid them out.
    QRect m_flameArea;
    QRect m_ringArea;
};

// One medal of the row: its picture on a faint tile and its name under it.
class HeroMedalTile : public QWidget
{
public:
    HeroMedalTile(HeroMedal medal, bool tablet, QWidget *parent)
        : QWidget(parent)
        , m_medal(std::move(medal))
        , m_tablet(tablet)
    {
        setObjectName(QStringLiteral("heroMedal_") + m_medal.key);
        setAttribute(Qt::WA_TranslucentBackground);
        // The 20 pixels under the tile hold the name, which is drawn 2 below it and 18 high. The
        // sizes 72 and 68 appear again in paintEvent and in relayout, which fixes the scroll row's
        // height; they have to change together.
        const int tile = m_tablet ? 72 : 68;
        setFixedSize(tile, tile + 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = ThemeLooks::papercraft();
        const double tile = m_tablet ? 72 : 68;
        const double picture = m_tablet ? 64 : 60;
        const QRectF box(0, 0, tile, tile);
        // Set on the painter, so it fades tile, picture and name alike. MedalPicture::paint
        // multiplies its own opacity into the painter's, which is why the style below leaves that
        // at 1.
        p.setOpacity(m_medal.earned ? 1.0 : 0.25);
        p.setPen(Qt::NoPen);
        p.setBrush(paper ? QColor(0x5D, 0x40, 0x37, 15) : QColor(255, 255, 255, 15));
        p.drawRoundedRect(box, 14, 14);
        MedalPicture::Style style;
        style.greyscale = !m_medal.earned;
        style.fallbackIcon = QStringLiteral("round/emoji_events");
        style.iconShare = 0.6;
        // Shows only when the medal has no image; for an unearned medal MedalPicture turns this
        // colour to grey as well.
        style.iconColor = kAccent;
        const QRectF pictureBox(box.center().x() - picture / 2, box.center().y() - picture / 2, picture, picture);
        MedalPicture::paint(p, pictureBox, m_medal.key, style);
        const QFont font = ThemeLooks::font(10, m_medal.earned ? QFont::DemiBold : QFont::Normal);
        p.setFont(font);
        p.setPen(paper ? QColor(0xFF4E342E) : QColor(255, 255, 255, 220));
        // Looked up at each paint rather than stored, so a repaint is enough to pick up another
        // language.
        const QString name = MedalCatalogue::displayName(CurrentTexts::of(this), m_medal.key);
        p.drawText(QRectF(0, tile + 2, width(), 18), Qt::AlignCenter, QFontMetricsF(font).elidedText(name, Qt::ElideRight, width()));
    }

private:
    HeroMedal m_medal;
    bool m_tablet;
};

} // namespace

// The medal layout is built on m_medalStrip in the initialiser list, which works because the
// header declares the strip before it. The stats row is made in the body, once the other members
// exist. Signals are connected before relayout and rebuildMedals give the empty card its first
// shape.
GamificationHeroSection::GamificationHeroSection(QWidget *parent)
    : GlassContainer(kAccent, QMargins(16, 12, 16, 12), parent)
    , m_stats(nullptr)
    , m_medalRow(new QScrollArea(this))
    , m_medalStrip(new QWidget)
    , m_medalLayout(new QHBoxLayout(m_medalStrip))
    , m_fireBounce(new AnimationController(this, kBounceMs))
    , m_todayPulse(new AnimationController(this, kPulseMs))
    , m_loops(new IdlePausableLoops(this))
{
    setObjectName(QStringLiteral("gamificationHero"));
    m_stats = new HeroStatsRow(this, this);
    m_medalRow->setObjectName(QStringLiteral("heroMedalRow"));
    m_medalRow->setFrameShape(QFrame::NoFrame);
    m_medalRow->setWidgetResizable(true);
    m_medalRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_medalRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_medalRow->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_medalStrip->setAttribute(Qt::WA_TranslucentBackground);
    m_medalLayout->setContentsMargins(0, 0, 0, 0);
    // The scroll area takes ownership of the strip, which was made without a parent.
    m_medalRow->setWidget(m_medalStrip);
    // With both scroll bars off, the wheel and dragging are what is left to move the row.
    SidewaysWheel::install(m_medalRow);
    DragScroll::install(m_medalRow);
    content()->setSpacing(12);
    content()->addWidget(m_stats);
    content()->addWidget(m_medalRow);

    // The member is a plain QWidget because HeroStatsRow is known in this file alone, hence the
    // cast. Naming m_stats as the context ends the connection when the row is destroyed.
    connect(m_fireBounce, &AnimationController::valueChanged, m_stats, [this] { static_cast<HeroStatsRow *>(m_stats)->updateFlame(); });
    connect(m_todayPulse, &AnimationController::valueChanged, m_stats, [this] { static_cast<HeroStatsRow *>(m_stats)->updateRing(); });
    // The pulse always runs while the user is active; it rests on the full ring.
    m_loops->idleLoop(m_todayPulse, [c = m_todayPulse] { c->repeat(true); }, 1.0);
    Appearance::follow(this, [this] {
        rebuildMedals();
        update();
    });
    relayout();
    rebuildMedals();
}

// Starts or stops the bounce only when the streak begins or ends. Going from 0 to 3 registers the
// loop, 3 to 4 leaves it running without a jump, and 4 to 0 cancels it.
void GamificationHeroSection::setInputs(Inputs inputs)
{
    // Has to be compared before the move below replaces the old inputs.
    const bool tabletChanged = inputs.tablet != m_inputs.tablet;
    m_inputs = std::move(inputs);
    const bool streak = m_inputs.currentStreak > 0;
    if (streak && !m_bouncing) {
        m_bouncing = true;
        m_loops->idleLoop(m_fireBounce, [c = m_fireBounce] { c->repeat(true); }, 0.0);
    } else if (!streak && m_bouncing) {
        m_bouncing = false;
        m_loops->cancelIdleLoop(m_fireBounce);
        // Cancelling may leave the controller at any point of its run; at value 0 flameScale gives
        // exactly 1, the flame at rest.
        m_fireBounce->setValue(0);
    }
    if (tabletChanged)
        relayout();
    rebuildMedals();
    // The row's size hint depends on the tablet flag, so the layout must ask for it again.
    m_stats->updateGeometry();
    m_stats->update();
}

QString GamificationHeroSection::streakText() const
{
    return MedalRules::formatNumber(m_inputs.currentStreak);
}

// Compares against the clock on every call, so a paint after midnight moves the ring to the new
// day, or drops it when that day is not in the list. If a date occurs twice, the first one counts.
int GamificationHeroSection::todayIndex() const
{
    const QString today = todayKey();
    for (int i = 0; i < m_inputs.last7Days.size(); ++i) {
        if (m_inputs.last7Days.at(i).dateKey == today)
            return i;
    }
    return -1;
}

double GamificationHeroSection::flameScale() const
{
    return 1.0 + 0.2 * QEasingCurve(QEasingCurve::OutElastic).valueForProgress(m_fireBounce->value());
}

// Runs from 0.4 to 1: a pulse value of 0 gives 0.4, 0.5 gives 0.7 and 1 gives the full ring.
double GamificationHeroSection::todayRingOpacity() const
{
    return 0.4 + 0.6 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_todayPulse->value());
}

void GamificationHeroSection::relayout()
{
    setPadding(m_inputs.tablet ? QMargins(20, 16, 20, 16) : QMargins(16, 12, 16, 12));
    m_medalLayout->setSpacing(m_inputs.tablet ? 12 : 8);
    // Matches the fixed height of a HeroMedalTile, 92 on a tablet and 88 on a phone, so nothing is
    // cut off or scrolls vertically.
    m_medalRow->setFixedHeight((m_inputs.tablet ? 72 : 68) + 20);
}

// Throws all tiles away and makes new ones, since a tile fixes its medal and size when it is
// built.
void GamificationHeroSection::rebuildMedals()
{
    m_medals = MedalRules::heroMedals(m_inputs.stars, m_inputs.currentStreak, m_inputs.medals);
    // takeAt hands over the layout item but not its widget, so both are deleted here. The stretch
    // at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_medalLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const HeroMedal &medal : m_medals)
        m_medalLayout->addWidget(new HeroMedalTile(medal, m_inputs.tablet, m_medalStrip));
    // Keeps the tiles together at the reading start when they do not fill the row.
    m_medalLayout->addStretch();
}
