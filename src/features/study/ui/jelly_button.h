#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class UnboundedAnimation;

// The squashy round answer button: a press flattens and widens it, a release springs it back
// past its rest so it wobbles taller before it settles.
class JellyButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDiameter = 64;
    // Room around the circle for its glow and its squash.
    static constexpr int kMargin = 24;
    static constexpr int kPressMs = 110;
    static constexpr double kStiffness = 180;
    static constexpr double kDamping = 12;

    JellyButton(QString icon, QColor color, std::function<void()> onTap, QWidget *parent = nullptr);

    // The press amount v: 0 at rest, 1 pressed, below 0 while it overshoots.
    double press() const;
    static double glow(double v);
    static double spread(double v);

    void _onTapDown();
    void _onTap();
    void _onTapCancel();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void springBack();

    QString m_icon;
    QColor m_color;
    std::function<void()> m_onTap;
    UnboundedAnimation *m_ctrl;
};
