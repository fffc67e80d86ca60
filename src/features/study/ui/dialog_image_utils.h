#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// A card image over the whole screen: fitted 40 pixels in from the edges, zoomed with the
// wheel or a pinch between half and `maxZoom` times its size and moved by dragging; a tap
// anywhere or the close button closes it.
class FullScreenImageView : public QWidget
{
    Q_OBJECT
public:
    FullScreenImageView(const QByteArray &bytes, double minZoom, double maxZoom, int inset, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    void setZoom(double zoom);
    QRectF pictureRect() const;
    QWidget *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPixmap m_pixmap;
    double m_minZoom;
    double m_maxZoom;
    int m_inset;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_pressAt;
    QPointF m_panAtPress;
    bool m_moved = false;
    QWidget *m_close = nullptr;
};

namespace DialogImageUtils {

// The viewer over the current screen; completes when it closes.
QCoro::Task<> showFullScreenImage(QWidget *context, QByteArray bytes);
// The viewer's look for the review player: a lighter backdrop and a deeper zoom.
QCoro::Task<> showImage(QWidget *context, QByteArray bytes, double barrierOpacity, double maxZoom, int inset, bool closeButton);
// The card editor for one card over the current screen, through the deck module host's
// "addedit" module; completes once the host has closed. `onSaved` runs after a save.
QCoro::Task<> openEditCard(QWidget *context, QString boxUgid, QString boxTheme, QString cardTop, QString cardBottom,
                           QString cardUgid, std::function<void()> onSaved);

} // namespace DialogImageUtils
