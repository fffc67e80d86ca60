#pragma once

#include "features/productivity/review/review_api.h"
#include "features/productivity/review/review_history.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class Route;

// Earlier weeks and months: by week, the last 26 weeks from the review history, one row per
// week with something in it; by month, the last 12 months of the main planner calendar with
// the change against the month before. Picking a week closes the sheet with its first day.
class ReviewHistorySheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "reviewHistory";

    ReviewHistorySheet(ReviewApi api, QString start, std::optional<QString> current, QWidget *parent = nullptr);
    // Shows the sheet over `context`; answers the picked week's first day.
    static QCoro::Task<std::optional<QString>> show(QWidget *context, ReviewApi api, QString start,
                                                    std::optional<QString> current);
    // The sheet as a route of its own (the "reviewHistory" route); it closes with the picked
    // week's first day.
    static Route *route(ReviewApi api, QString start, std::optional<QString> current);

    bool byMonth() const { return m_byMonth; }
    void setByMonth(bool byMonth);
    int monthLoads() const { return m_monthLoads; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> loadMonths();
    void rebuild();
    void pick(const QString &week);

    ReviewApi m_api;
    QString m_start;
    std::optional<QString> m_current;
    std::optional<QList<ReviewHistoryWeek>> m_weeks;
    bool m_weeksFailed = false;
    bool m_byMonth = false;
    std::optional<QList<ReviewMonth>> m_months;
    bool m_monthsFailed = false;
    int m_monthLoads = 0;
    bool m_narrow = false;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_bodyContent = nullptr;
};
