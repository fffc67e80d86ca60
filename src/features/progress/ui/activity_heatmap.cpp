/*
 * Shows recent activity as a painted calendar grid with a streak footer. The constructor leaves an
 * empty layout and starts a detached coroutine that fetches the days and the streak, stores them
 * and then calls loaded(), which builds the card. The grid keeps no data of its own: it reads the
 * days from its ActivityHeatmap and works out its geometry from the row count and its width. Theme
 * and language are read at each paint, but the colours and texts of the footer are fixed when the
 * card is built.
 */
#include "features/progress/ui/activity_heatmap.h"

#include "features/progress/activity_calendar.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "toolkit/icons.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/dashboard_section_header.h"
#include "widgets/common/glass_container.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace {

const QColor kGreen(0xFF4ADE80);
const QColor kPaperPrimary(0xFFD9B204);
constexpr int kGap = 4;

bool papercraft() { return AppState::get<ThemeProvider>().currentTheme() == QLatin1String("papercraft"); }
QString language() { return AppState::get<LocaleProvider>().languageCode(); }

// The weekday header and the cells, painted at the size the width allows.
class HeatmapGrid : public QWidget
{
public:
    // The map is kept by reference, so it must outlive the grid; as an ancestor widget it owns the
    // grid through the card.
    explicit HeatmapGrid(const ActivityHeatmap &map, QWidget *parent)
        : QWidget(parent)
        , m_map(map)
    {
        setObjectName(QStringLiteral("heatmapGrid"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int rows = m_map.rows();
        const int s = heatmapCellSize(rows, width);
        // Weekday header, a gap, then the rows with gaps between them. Five rows of 30 px cells
        // need 16 + 4 + 150 + 16 = 186 px. paintEvent() places the cells by the same sums, so the
        // two must change together.
        return 16 + kGap + rows * s + (rows - 1) * kGap;
    }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

protected:
    // The cells grow with the width, so the height follows it.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Fixing the height can cause another resize, but the value depends only on the width, so
        // the second pass asks for the same height and it settles.
        setFixedHeight(heightForWidth(width()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = papercraft();
        const QString lang = language();
        const int first = ActivityCalendar::firstDayOfWeek(lang);
        // Empty entries are padding that keeps each day in its weekday column. They are skipped
        // when painting but still count in the index.
        const auto cells = ActivityCalendar::cells(m_map.days(), first);
        const int s = heatmapCellSize(m_map.rows(), width());
        const int gridWidth = 7 * s + 6 * kGap;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Centres the pixels left over from whole-number cells: with s = 30 the grid is 210 + 24 =
        // 234 px wide, so a 300 px widget starts it at 33.
        const double left = (width() - gridWidth) / 2.0;
        // The painter does not mirror itself for right-to-left layouts, so column 0 is moved to
        // slot 6 here, for header and cells alike.
        const auto column = [&](int i) { return left + (rtl ? 6 - i : i) * (s + kGap); };
        const QColor dim = paper ? QColor(0xFF8D6E63) : Colors::withOpacity(Qt::white, 0.5);
        QFont f = font();
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(dim);
        // The names start at the language's first weekday and wrap round: with first = 1 the
        // indices run 1 to 6 and then 0.
        for (int i = 0; i < 7; ++i)
            p.drawText(QRectF(column(i), 0, s, 16), Qt::AlignCenter, ActivityCalendar::narrowWeekdayName(lang, (first + i) % 7));
        const QString today = ClockUtil::localDate(Clock::instance().now());
        for (int index = 0; index < cells.size(); ++index) {
            if (!cells.at(index))
                continue;
            const ActivityDay &day = *cells.at(index);
            // Index 9 is column 2 of row 1; with s = 30 its top is 16 + 4 + 34 = 54.
            const QRectF cell(column(index % 7), 16 + kGap + (index / 7) * (s + kGap), s, s);
            QPainterPath path;
            path.addRoundedRect(cell, 4, 4);
            const QColor on = paper ? kPaperPrimary : kGreen;
            if (day.isActive) {
                p.fillPath(path, on);
                // The tick follows the cell within 10 to 14 px: a 30 px cell gives 10.5, a 50 px
                // one is held at 14.
                const double mark = std::clamp(s * 0.35, 10.0, 14.0);
                Icons::paint(p, QRectF(cell.center() - QPointF(mark / 2, mark / 2), QSizeF(mark, mark)), QStringLiteral("round/check"), Qt::white);
            } else {
                p.fillPath(path, paper ? Colors::withOpacity(QColor(0xFF8D6E63), 0.06) : Colors::withOpacity(Qt::white, 0.04));
                QFont n = font();
                n.setPixelSize(int(std::clamp(s * 0.3, 8.0, 12.0)));
                p.setFont(n);
                // The pen is set for each number because the outline drawn round today leaves its
                // own pen in the painter.
                p.setPen(dim);
                p.drawText(cell, Qt::AlignCenter, day.dayOfMonth());
            }
            // Drawn after the fill, so the outline stays visible on active and inactive days
            // alike.
            if (day.dateKey == today) {
                p.setPen(QPen(paper ? kPaperPrimary : QColor(0xFF60A5FA), 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawPath(path);
            }
        }
    }

private:
    const ActivityHeatmap &m_map;
};

} // namespace

ActivityHeatmap::ActivityHeatmap(bool isTablet, QWidget *parent)
    : QWidget(parent)
    , m_isTablet(isTablet)
{
    setObjectName(QStringLiteral("activityHeatmap"));
    // Nothing, not even its margins, until the days are in.
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The pointer goes in as a parameter, not a capture: a coroutine copies its parameters into
    // its frame, while captures would die with the temporary lambda at its first suspension.
    Detached::start(
        [](QPointer<ActivityHeatmap> self) -> QCoro::Task<> {
            const QList<ActivityDay> days = co_await ActivityStreakService::getLastNDays(30);
            const int current = co_await ActivityStreakService::getCurrentStreak();
            // The widget may be gone by now. Nothing is awaited after this check, so it holds
            // until loaded() returns.
            if (!self)
                co_return;
            // Everything is stored before loaded(), which reads the days and the streak while
            // building the card.
            self->m_days = days;
            self->m_current = current;
            self->m_loading = false;
            self->loaded();
        }(QPointer<ActivityHeatmap>(this)),
        QStringLiteral("[Heatmap] "));
}

int ActivityHeatmap::rows() const
{
    // Uses the same cells and first weekday as the painter, so the row count cannot differ from
    // what is drawn. Padding counts too: 30 days behind 6 empty cells would take 36 places and so
    // 6 rows.
    const auto cells = ActivityCalendar::cells(m_days, ActivityCalendar::firstDayOfWeek(language()));
    return int(cells.size() / 7);
}

int ActivityHeatmap::cellSize() const
{
    // Zero until loaded() has made the grid.
    return m_grid ? heatmapCellSize(rows(), m_grid->width()) : 0;
}

// Runs once, at the end of the constructor's coroutine; a second call would add a second card.
void ActivityHeatmap::loaded()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = papercraft();
    m_card = new GlassContainer(kGreen, QMargins(16, 16, 16, 16), this);
    m_card->content()->setSpacing(12);
    m_card->content()->addWidget(new DashboardSectionHeader(QStringLiteral("round/calendar_month"), t.dashActivityHeatmap(), QString(), kGreen, m_card));
    m_grid = new HeatmapGrid(*this, m_card);
    m_card->content()->addWidget(m_grid);
    m_footer = new QLabel(m_card);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setTextFormat(Qt::PlainText);
    const QString ink = paper ? QStringLiteral("#8D6E63") : QStringLiteral("rgba(255,255,255,0.5)");
    auto *footer = new QWidget(m_card);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *flame = new QLabel(footer);
    flame->setPixmap(Icons::pixmap(QStringLiteral("round/local_fire_department"), QSizeF(16, 16), QColor(0xFFF97316), devicePixelRatioF()));
    row->addWidget(flame);
    auto *streak = new QLabel(QString::number(m_current), footer);
    streak->setObjectName(QStringLiteral("streak"));
    streak->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(ink));
    row->addWidget(streak);
    row->addSpacing(12);
    auto *square = new QLabel(footer);
    square->setFixedSize(10, 10);
    square->setStyleSheet(QStringLiteral("background: #4ADE80; border-radius: 2px;"));
    row->addWidget(square);
    m_footer->setText(QString::number(ActivityCalendar::activeDays(m_days)) + QLatin1Char(' ') + t.dashActiveDays());
    m_footer->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ink));
    // Moves the label from the card into the footer row, whose layout places it after the green
    // square.
    m_footer->setParent(footer);
    row->addWidget(m_footer);
    row->addStretch(1);
    m_card->content()->addWidget(footer);
    // Brings in the margins that the constructor held at zero; on a tablet they stay zero.
    layout()->setContentsMargins(m_isTablet ? QMargins() : QMargins(16, 8, 16, 8));
    layout()->addWidget(m_card);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_card->show();
}
