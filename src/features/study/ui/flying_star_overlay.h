#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// Paints one rounded star from its kind's colours (the first three).
class RoundedStarPainter
{
public:
    explicit RoundedStarPainter(QList<QColor> colors);
    static QList<QColor> colorsFor(bool isKnow);
    // The star's outline in a box of the given size.
    static QPainterPath outline(QSizeF size);
    void paint(QPainter &painter, QSizeF size) const;

private:
    QList<QColor> m_colors;
};

// One star's 750 ms flight; it removes itself through onComplete when it lands.
class FlyingStarWidget : public QWidget
{
    Q_OBJECT
public:
    FlyingStarWidget(bool isKnow, std::function<void()> onComplete, QPointF startPosition, QWidget *parent = nullptr);
    bool isKnow() const { return m_isKnow; }
    double progress() const;
    QPointF startPosition() const { return m_start; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isKnow;
    std::function<void()> m_onComplete;
    QPointF m_start;
    QVariantAnimation *m_controller;
};

// The layer over the test view that holds the stars in flight, newest on top.
class FlyingStarOverlay : public QWidget
{
    Q_OBJECT
public:
    struct StarData {
        int id;
        bool isKnow;
        QPointF position;
    };

    explicit FlyingStarOverlay(QWidget *child, QWidget *parent = nullptr);

    // `position` in screen coordinates.
    void showStar(bool isKnow, QPointF position);
    const QList<StarData> &stars() const { return m_stars; }
    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _removeStar(int id);

    QPointer<QWidget> m_child;
    QList<StarData> m_stars;
    int m_nextId = 0;
};
