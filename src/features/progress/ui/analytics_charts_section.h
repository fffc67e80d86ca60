#pragma once

#include <QJsonObject>
#include <QWidget>

#include <optional>

class ChartLegend;
class LineChart;
class QGridLayout;
class QLabel;
class RadarChart;

// The dashboard's comparison of the learner with all learners: a radar of six answer aspects
// and the learning curve over the card positions P1 to P5, side by side on a tablet and
// stacked otherwise (the radar first), or one card asking for reviews while there is nothing
// to draw. Drawn through the app's chart mechanism.
class AnalyticsChartsSection : public QWidget
{
    Q_OBJECT
public:
    using Record = std::optional<QJsonObject>;

    explicit AnalyticsChartsSection(QWidget *parent = nullptr);

    void setInputs(Record allThemes, Record allPositions, Record averages, bool tablet);

    bool showsEmptyState() const;
    // Null while the chart's card shows "No data yet" in its place.
    RadarChart *radar() const;
    LineChart *line() const;
    QWidget *radarCard() const { return m_radarCard; }
    QWidget *lineCard() const { return m_lineCard; }

private:
    // What the section's cards are; the same shape keeps its charts and animates their data.
    struct Shape {
        bool empty, tablet, radar, line;
        bool operator==(const Shape &) const = default;
    };
    void rebuild(bool appearance);

    Record m_themes, m_positions, m_averages;
    bool m_tablet = false;
    QGridLayout *m_grid;
    QWidget *m_empty = nullptr;
    QWidget *m_radarCard = nullptr;
    QWidget *m_lineCard = nullptr;
    std::optional<Shape> m_shape;
};
