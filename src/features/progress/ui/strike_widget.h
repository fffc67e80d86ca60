#pragma once

#include "features/progress/strike_widget_state.h"
#include "features/progress/ui/activity_heatmap.h"
#include "features/progress/ui/activity_streak_widget.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class MedalsShowcase;
class QScrollArea;
class QVBoxLayout;
class StarsDisplay;
class ThemeSelection;

// The body of the gamification page: the floating stars card over a scrolling column of the
// medals, the streak calendar, the heatmap (beside the calendar on a wide window) and the
// theme selection. It loads the figures when made and again whenever the app comes back.
class StrikeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StrikeWidget(QWidget *parent = nullptr);

    StrikeWidgetState *state() const { return m_state; }
    StarsDisplay *starsDisplay() const { return m_stars; }
    MedalsShowcase *medals() const { return m_medals; }
    ActivityStreakWidget *streakCard() const { return m_streak; }
    ActivityHeatmap *heatmap() const { return m_heatmap; }
    ThemeSelection *themeSelection() const { return m_selection; }
    StrikeLayout::Kind layoutKind() const { return m_layout.kind; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyState();
    void arrange();
    // The calendars are made afresh: after a merge that brought days, or in another layout.
    void remakeCalendars();
    QCoro::Task<> showDownloadDialog(QString theme);

    StrikeWidgetState *m_state;
    StrikeLayout m_layout = StrikeLayout::of(0);
    bool m_arranged = false;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_column;
    StarsDisplay *m_stars;
    MedalsShowcase *m_medals;
    QPointer<ActivityStreakWidget> m_streak;
    QPointer<ActivityHeatmap> m_heatmap;
    ThemeSelection *m_selection;
};
