#pragma once

#include <QWidget>

class QPainter;

// The monitor, tablet and phone of the sign-in introduction, the app's own drawings, each
// fading in on its own.
class DevicesPicture : public QWidget
{
    Q_OBJECT
public:
    explicit DevicesPicture(QWidget *parent = nullptr);

    void setScale(double scale);
    // Each 0..1; `overall` is laid over all three.
    void setOpacities(double monitor, double tablet, double mobile, double overall);

    static void paintMonitor(QPainter &p, const QRectF &box);
    static void paintTablet(QPainter &p, const QRectF &box);
    static void paintMobile(QPainter &p, const QRectF &box);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale = 1;
    double m_monitor = 0;
    double m_tablet = 0;
    double m_mobile = 0;
    double m_overall = 1;
};
