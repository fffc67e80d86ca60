#pragma once

#include <QJsonObject>
#include <QWidget>

// Six stars for the highest level any card of the deck has reached.
class StarsBox : public QWidget
{
    Q_OBJECT
public:
    explicit StarsBox(QJsonObject sections, QWidget *parent = nullptr);
    void setSections(QJsonObject sections);
    static int calculateFilledStars(const QJsonObject &sections);
    int filledStars() const { return calculateFilledStars(m_sections); }
    QSize sizeHint() const override { return {6 * 33, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QJsonObject m_sections;
};

// The middle of a deck's screen: the empty-deck state for a deck without cards, else the stars
// over the level chart, which on phone fantasy and anime stands before the subject's clip.
class MainContentWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Content { empty, papercraftChart, pieChart, artStack };

    MainContentWidget(QJsonObject boxData, QJsonObject boxInfo, QJsonObject boxStatus, QWidget *parent = nullptr);
    void setInputs(QJsonObject boxData, QJsonObject boxInfo, QJsonObject boxStatus);

    Content content() const { return m_content; }
    // The chart's side for a chart area of `side`.
    static int chartSize(qreal side, bool tablet, const QString &theme);
    int shownChartSize() const { return m_size; }
    QWidget *chartArea() const { return m_area; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    QJsonObject m_boxData;
    QJsonObject m_boxInfo;
    QJsonObject m_boxStatus;
    Content m_content = Content::empty;
    int m_size = 0;
    QString m_builtKey;
    QWidget *m_empty = nullptr;
    StarsBox *m_stars = nullptr;
    QWidget *m_area = nullptr;
    QWidget *m_chart = nullptr;
};
