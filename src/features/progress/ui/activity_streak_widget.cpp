/*
 * Builds the streak card: a title, three figures and a calendar that is either a one-row strip or
 * an expanded grid. ActivityStreakCardState holds the data and the expanded flag; its changed()
 * signal leads to refresh(), which updates the figures, swaps spinner and calendar and replays the
 * tile entrance. Three animation controllers drive the painting: pulse and turn for the toggle,
 * entrance for the tiles. The painted children own neither state nor controllers and just repaint
 * as values change. A side panel, when given, takes half the width and leaves the card without its
 * toggle.
 */
#include "features/progress/ui/activity_streak_widget.h"

#include "features/progress/activity_calendar.h"
#include "features/progress/activity_streak_card_state.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/colors.h"
#include "widgets/common/arc_spinner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPulseMs = 1500;
constexpr int kTurnMs = 300;

bool papercraft() { return AppState::get<ThemeProvider>().currentTheme() == QLatin1String("papercraft"); }
QString language() { return AppState::get<LocaleProvider>().languageCode(); }

// The toggle: a calendar icon in a rounded box that turns half a turn when expanded and pulses.
class ToggleButton : public QAbstractButton
{
public:
    // The controllers belong to the streak widget. The button only listens, and each new value
    // asks for a repaint.
    ToggleButton(AnimationController *pulse, AnimationController *turn, QWidget *parent)
        : QAbstractButton(parent)
        , m_pulse(pulse)
        , m_turn(turn)
    {
        setObjectName(QStringLiteral("toggle"));
        setCursor(Qt::PointingHandCursor);
        // Larger than the 36 px box drawn inside, which at its widest reaches 36 * 1.05 = 37.8 px,
        // so the pulse is not clipped.
        setFixedSize(44, 44);
        connect(pulse, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        connect(turn, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Swings between 0.95 and 1.05 of the size; halfway through the pulse the easing gives 0.5
        // and the scale is exactly 1.
        const double scale = 0.95 + 0.1 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_pulse->value());
        // The origin moves to the centre first, so that scaling and turning happen about the
        // middle of the button.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(papercraft() ? QColor(0x33D2691E) : QColor(0x333B82F6));
        p.drawRoundedRect(QRectF(-18, -18, 36, 36), 10, 10);
        // Turned only after the box is drawn, so the box stays level and the icon alone rotates,
        // by 180 degrees when fully expanded.
        p.rotate(180 * m_turn->value());
        Icons::paint(p, QRectF(-11, -11, 22, 22), QStringLiteral("round/calendar_month"), papercraft() ? QColor(0xFFD2691E) : QColor(0xFF93C5FD));
    }

private:
    AnimationController *m_pulse;
    AnimationController *m_turn;
};

// The strip or the grid of day tiles, each growing in while turning upright.
class CalendarView : public QWidget
{
public:
    // The state is held by reference and must outlive this view; the streak widget owns both.
    CalendarView(const ActivityStreakCardState &state, bool tablet, AnimationController *entrance, QWidget *parent)
        : QWidget(parent)
        , m_state(state)
        , m_tablet(tablet)
        , m_entrance(entrance)
    {
        setObjectName(QStringLiteral("calendar"));
        connect(entrance, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    int tile() const { return m_tablet ? 50 : 35; }
    bool hasHeightForWidth() const override { return true; }
    // The width is ignored because tiles have a fixed size. The strip is the weekday line, a gap
    // and one tile: 18 + 6 + 35 = 59 px on a phone. Expanded adds 22 px for the month, so five
    // tablet rows take 22 + 18 + 6 + 250 + 24 = 320 px. These figures must match the y steps in
    // paintEvent().
    int heightForWidth(int) const override
    {
        if (!m_state.isExpanded())
            return 18 + 6 + tile();
        const int rows = int(ActivityCalendar::cells(m_state.days(), ActivityCalendar::firstDayOfWeek(language())).size() / 7);
        return 22 + 18 + 6 + rows * tile() + std::max(0, rows - 1) * 6;
    }
    // Seven tiles and six gaps of 6 px, 281 px on a phone.
    QSize sizeHint() const override { return {7 * tile() + 36, heightForWidth(0)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString lang = language();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int s = tile();
        const double gap = std::max(2.0, (width() - 7.0 * s) / 6.0);
        // Spare width goes into the gaps, but only up to 12 px each; the rest becomes equal side
        // margins. At 320 px with 35 px tiles the gap would be 12.5, so the step is held at 47 and
        // the left margin is (320 - 317) / 2 = 1.5.
        const double step = std::min(s + gap, s + 12.0);
        const double left = (width() - (6 * step + s)) / 2.0;
        // Mirrors the columns by hand for right-to-left layouts, since the painter does not.
        const auto x = [&](int i) { return left + (rtl ? 6 - i : i) * step; };
        const QColor muted = papercraft() ? QColor(0xFF8D6E63) : Colors::withOpacity(Qt::white, 0.55);
        QFont small = font();
        small.setPixelSize(11);
        double y = 0;
        QList<std::optional<ActivityDay>> cells;
        QStringList heads;
        if (m_state.isExpanded()) {
            const int first = ActivityCalendar::firstDayOfWeek(lang);
            cells = ActivityCalendar::cells(m_state.days(), first);
            // The month is named after the first day in the list, so there must be one.
            if (!m_state.days().isEmpty()) {
                QFont month = font();
                month.setPixelSize(14);
                month.setWeight(QFont::DemiBold);
                p.setFont(month);
                p.setPen(papercraft() ? QColor(0xFF5D4037) : QColor(Qt::white));
                p.drawText(QRectF(0, 0, width(), 20), Qt::AlignCenter, ActivityCalendar::monthYear(lang, m_state.days().first().date));
            }
            // Moves on even without a month title, because heightForWidth() reserves this space
            // whenever the card is expanded.
            y = 22;
            for (int i = 0; i < 7; ++i)
                heads << ActivityCalendar::narrowWeekdayName(lang, (first + i) % 7);
        } else {
            // The strip takes the days as they come, without padding, so each column is headed by
            // the weekday of its own day and not by the language's first weekday.
            for (const ActivityDay &d : m_state.days()) {
                cells.append(d);
                heads << ActivityCalendar::narrowWeekdayName(lang, ActivityCalendar::weekdayIndex(d.date));
            }
        }
        p.setFont(small);
        p.setPen(muted);
        // There is one line of headings while tiles wrap after seven, so headings past the seventh
        // are left out.
        for (int i = 0; i < heads.size() && i < 7; ++i)
            p.drawText(QRectF(x(i), y, s, 18), Qt::AlignCenter, heads.at(i));
        // 18 px of headings and a 6 px gap.
        y += 24;
        // One controller drives all tiles: its value from 0 to 1 is turned back into milliseconds.
        // The 1800 must stay equal to the duration given in refresh(), or the tiles run at another
        // speed than tileEntranceMs() asks.
        const qint64 elapsed = qint64(m_entrance->value() * 1800);
        const QDate today = Clock::instance().now().date();
        for (int index = 0; index < cells.size(); ++index) {
            if (!cells.at(index))
                continue;
            const ActivityDay &day = *cells.at(index);
            // Each tile has its own duration and stays at 1 once that has passed. For a tile of
            // 600 ms, 300 ms gives t = 0.5: half size and still turned by -45 degrees.
            const double t = std::clamp(double(elapsed) / ActivityCalendar::tileEntranceMs(index), 0.0, 1.0);
            if (t <= 0)
                continue;
            // Rows are always 6 px apart, as heightForWidth() counts them; only the columns spread
            // with the width.
            const QRectF cell(x(index % 7), y + (index / 7) * (s + 6), s, s);
            // Paired with the restore() below, so that one tile's shift, turn and scale do not
            // carry over to the next.
            p.save();
            p.translate(cell.center());
            p.rotate(-90 * (1 - t));
            p.scale(t, t);
            // Centred on the origin, which now lies in the middle of the tile, so the tile grows
            // and turns in place.
            const QRectF r(-s / 2.0, -s / 2.0, s, s);
            QPainterPath path;
            path.addRoundedRect(r, s * 0.28, s * 0.28);
            const bool isToday = day.date == today;
            if (day.isActive) {
                QLinearGradient g(r.topLeft(), r.bottomRight());
                g.setColorAt(0, QColor(0xFF4ADE80));
                g.setColorAt(1, QColor(0xFF16A34A));
                p.fillPath(path, g);
            } else {
                p.fillPath(path, papercraft() ? QColor(0x33D7CCC8) : Colors::withOpacity(Qt::white, 0.06));
            }
            const double border = isToday ? (m_tablet ? 2.5 : 2) : (m_tablet ? 1.5 : 1);
            p.setPen(QPen(isToday ? (papercraft() ? QColor(0xFFFF8C00) : QColor(0xFF7DD3FC)) : Colors::withOpacity(muted, 0.4), border));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            QFont n = font();
            n.setPixelSize(m_tablet ? 16 : 13);
            n.setWeight(isToday ? QFont::Bold : QFont::Normal);
            p.setFont(n);
            p.setPen(day.isActive ? QColor(Qt::white) : muted);
            p.drawText(r, Qt::AlignCenter, day.dayOfMonth());
            if (day.isActive) {
                const double d = s * 0.34;
                // The badge sticks out of the top right corner by a fifth of its size: a 50 px
                // tile has a 17 px disc that overhangs by 3.4 px, which fits in the 6 px gap
                // above.
                const QRectF disc(r.right() - d * 0.8, r.top() - d * 0.2, d, d);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawEllipse(disc);
                Icons::paint(p, disc.adjusted(1.5, 1.5, -1.5, -1.5), QStringLiteral("round/check"), QColor(0xFF16A34A));
            }
            p.restore();
        }
    }

private:
    const ActivityStreakCardState &m_state;
    bool m_tablet;
    AnimationController *m_entrance;
};

} // namespace

ActivityStreakWidget::ActivityStreakWidget(bool isTablet, QWidget *sidePanel, QWidget *parent)
    : QWidget(parent)
    , m_isTablet(isTablet)
    , m_state(new ActivityStreakCardState(this))
    , m_pulse(new AnimationController(this, kPulseMs))
    , m_turn(new AnimationController(this, kTurnMs))
    , m_entrance(new AnimationController(this, 1800))
    , m_loops(new IdlePausableLoops(this))
{
    setObjectName(QStringLiteral("activityStreak"));
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = papercraft();
    const QString ink = paper ? QStringLiteral("#3E2723") : QStringLiteral("white");

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("streakCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card, so its border and background are not inherited by the labels
    // inside.
    card->setStyleSheet(paper ? QStringLiteral("QWidget#streakCard { background: rgba(255,248,225,0.92); border: 1px solid rgba(141,110,99,0.3); border-radius: 20px; }")
                              : QStringLiteral("QWidget#streakCard { background: rgba(255,255,255,0.06); border: 1px solid rgba(255,255,255,0.12); border-radius: 20px; }"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(t.activityStreak(), card);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;").arg(ink).arg(isTablet ? 20 : 17));
    header->addWidget(title, 1);
    // Beside a panel there is neither toggle nor pulse, so nothing in this widget changes the
    // expanded flag.
    if (!sidePanel) {
        m_toggle = new ToggleButton(m_pulse, m_turn, card);
        connect(m_toggle, &QAbstractButton::clicked, this, [this] {
            // The flag is flipped first, since the turn below takes its target from the new value.
            // With animations off the duration is 0.
            m_state->toggleExpanded();
            m_turn->animateTo(m_state->isExpanded() ? 1.0 : 0.0, Route::animationsEnabled() ? kTurnMs : 0);
        });
        header->addWidget(m_toggle);
        m_loops->idleLoop(m_pulse, [c = m_pulse] { c->repeat(true); }, 0.5);
    }
    column->addLayout(header);

    auto *stats = new QHBoxLayout;
    stats->setSpacing(0);
    // The order is tied to the stats array in refresh(), which finds boxes and values by the same
    // index: current, best, days.
    const struct {
        QString icon;
        QString label;
    } items[] = {{QStringLiteral("round/local_fire_department"), t.streakCurrent()},
                 {QStringLiteral("round/emoji_events"), t.streakBest()},
                 {QStringLiteral("round/calendar_month"), t.streakDays()}};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            auto *divider = new QWidget(card);
            divider->setFixedSize(1, 40);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(paper ? QStringLiteral("rgba(141,110,99,0.3)") : QStringLiteral("rgba(255,255,255,0.12)")));
            stats->addWidget(divider, 0, Qt::AlignVCenter);
        }
        auto *item = new QVBoxLayout;
        item->setSpacing(4);
        auto *box = new QLabel(card);
        box->setFixedSize(36, 36);
        box->setAlignment(Qt::AlignCenter);
        // The icon name is kept on the label because refresh() draws the pixmap anew in the colour
        // of the moment.
        box->setProperty("icon", items[i].icon);
        m_boxes << box;
        item->addWidget(box, 0, Qt::AlignHCenter);
        auto *value = new QLabel(card);
        value->setObjectName(QStringLiteral("stat%1").arg(i));
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(ink));
        m_values << value;
        item->addWidget(value);
        auto *label = new QLabel(items[i].label, card);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(paper ? QStringLiteral("#8D6E63") : QStringLiteral("rgba(255,255,255,0.6)")));
        item->addWidget(label);
        // Equal stretch gives the three figures the same width whatever their labels need.
        stats->addLayout(item, 1);
    }
    column->addLayout(stats);

    m_calendar = new CalendarView(*m_state, isTablet, m_entrance, card);
    column->addWidget(m_calendar);
    // Shares its place with the calendar; refresh() shows one and hides the other.
    m_spinner = new QWidget(card);
    m_spinner->setObjectName(QStringLiteral("spinner"));
    auto *spin = new QVBoxLayout(m_spinner);
    spin->addWidget(new ArcSpinner(paper ? QColor(0xFFD2691E) : QColor(0xFF60A5FA), 28, 3, 2, m_spinner), 0, Qt::AlignCenter);
    column->addWidget(m_spinner);
    // Beside the heatmap the card is as tall as it: the room left goes below the calendar.
    column->addStretch(1);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(isTablet ? QMargins() : QMargins(16, 8, 16, 8));
    outer->setSpacing(16);
    outer->addWidget(card, 1);
    if (sidePanel) {
        // The widget becomes the panel's parent and from then on deletes it with itself.
        sidePanel->setParent(this);
        outer->addWidget(sidePanel, 1, Qt::AlignTop);
    }

    // Connected before load(), so that no change is missed. The refresh() in between fills in
    // figures, icons and spinner, which have no content until then.
    connect(m_state, &ActivityStreakCardState::changed, this, &ActivityStreakWidget::refresh);
    refresh();
    m_state->load();
}

// Safe to repeat: it only updates widgets made in the constructor and reads everything afresh from
// the state, so it serves for loading, loaded and toggled alike.
void ActivityStreakWidget::refresh()
{
    const bool paper = papercraft();
    const ActivityCalendar::Stat stats[] = {ActivityCalendar::currentStat(m_state->currentStreak()),
                                            ActivityCalendar::bestStat(m_state->bestStreak()),
                                            ActivityCalendar::daysStat(m_state->isExpanded())};
    for (int i = 0; i < 3; ++i) {
        m_values.at(i)->setText(QString::number(stats[i].value));
        const bool lit = stats[i].highlighted;
        const QColor iconColour = lit ? (paper ? QColor(0xFFFF8C00) : QColor(0xFF60A5FA)) : (paper ? QColor(0xFF8D6E63) : QColor(255, 255, 255, 150));
        // The cast relies on the constructor putting nothing but labels into the list.
        auto *box = static_cast<QLabel *>(m_boxes.at(i));
        box->setProperty("highlighted", lit);
        box->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                               .arg(lit ? (paper ? QStringLiteral("rgba(255,140,0,0.22)") : QStringLiteral("rgba(30,64,175,0.55)")) : (paper ? QStringLiteral("rgba(141,110,99,0.1)") : QStringLiteral("rgba(255,255,255,0.06)"))));
        box->setPixmap(Icons::pixmap(box->property("icon").toString(), QSizeF(20, 20), iconColour, devicePixelRatioF()));
    }
    // The spinner's height depends on the mode, so that the card keeps a larger space while an
    // expanded calendar loads.
    m_spinner->setFixedHeight(m_state->isExpanded() ? 200 : 80);
    m_spinner->setVisible(m_state->isLoading());
    m_calendar->setVisible(!m_state->isLoading());
    if (!m_state->isLoading()) {
        // The calendar's height depends on its days and on the expanded flag, which the layout
        // cannot notice by itself; this makes it ask again.
        m_calendar->updateGeometry();
        // Going back to 0 replays the entrance on every change that finds the data loaded; without
        // it the value would already stand at 1 after the first run.
        m_entrance->setValue(0);
        m_entrance->animateTo(1.0, Route::animationsEnabled() ? 1800 : 0);
    }
}
