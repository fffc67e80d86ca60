#pragma once

#include "widgets/common/charts/ring_chart.h"

#include <QColor>
#include <QJsonObject>
#include <QWidget>

class QLabel;

// The papercraft theme's chart of a deck's cards by level: paper slices over a cream disc, the
// five level sections and the long-term one, drawn by the shared ring chart. A tap on a slice
// opens its details.
class PapercraftChartWidget : public QWidget
{
    Q_OBJECT
public:
    PapercraftChartWidget(QJsonObject sections, int size, QWidget *parent = nullptr);
    void setSections(QJsonObject sections);

    // The slice's label of a section key.
    QString labelFor(const QString &key) const;
    QSize sizeHint() const override { return {m_size, m_size}; }

    // Paints the pie into a square `size` wide (nothing when the deck has no cards).
    static void paintPie(QPainter &painter, const QJsonObject &sections, qreal size);
    // The wedges as the ring chart draws them.
    static RingChartSpec ringSpec(const QJsonObject &sections, qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QJsonObject m_sections;
    int m_size;
};

// The paper dialog of one slice: its label, its cards, its share and the total.
class PapercraftSectionDetails : public QWidget
{
    Q_OBJECT
public:
    PapercraftSectionDetails(QString label, qint64 count, qint64 total, QColor colour, QWidget *parent = nullptr);
    QString title() const;
    // The value column, in the order shown: cards, percentage, total.
    QStringList values() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QList<QLabel *> m_values;
};
