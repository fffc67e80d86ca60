#pragma once

#include "features/cloud_files/image_zoom.h"
#include "features/cloud_files/proxy_image_loader.h"
#include "models/cloud_file.h"

#include <QImage>
#include <QWidget>

class LoadRing;
class QLabel;

// The picture of an image viewer: fitted and centred, zoomed by a double click, Ctrl and the
// wheel or a pinch, and moved by dragging while zoomed.
class ZoomableImage : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomableImage(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const ImageZoom &zoom() const { return m_zoom; }
    // Where the image is drawn at the zoom in force.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF fittedRect() const;

    QImage m_image;
    ImageZoom m_zoom;
    std::optional<QPointF> m_dragFrom;
};

// One cloud picture full screen on black, its name and a close button over the top edge. The
// cached copy when there is one, else the server's.
class ImageViewerScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "image_viewer";

    // Pushes the viewer as a full page.
    static void open(QWidget *context, const CloudFile &file);

    explicit ImageViewerScreen(CloudFile file, QWidget *parent = nullptr);

    ZoomableImage *image() const { return m_image; }
    ProxyImageLoader::Source source() const { return m_source; }
    // "wait", "image" or "broken".
    QString state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void setState(const QString &state);
    void close();

    CloudFile m_file;
    ZoomableImage *m_image;
    QWidget *m_bar;
    LoadRing *m_ring;
    QLabel *m_broken;
    ProxyImageLoader *m_loader;
    ProxyImageLoader::Source m_source = ProxyImageLoader::Source::server;
    QString m_state = QStringLiteral("wait");
};
