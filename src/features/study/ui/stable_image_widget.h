#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

// A card image that keeps its place: while it loads it holds a box of the width it may take,
// and once the picture's size is read from its header the box changes to the final size in one
// step. It loads once per instance; another image makes another instance.
class StableImageWidget : public QWidget
{
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<std::optional<QByteArray>>()>;
    enum class Phase { loading, failed, shown };

    static constexpr int kSizeEntries = 300;
    static constexpr int kPadding = 20;

    // `cached` is what the session's cache holds for the image when the view starts.
    StableImageWidget(QString image, std::optional<QByteArray> cached, double maxWidth, double maxHeight, Loader loader,
                      std::function<void(const QByteArray &)> onTap, QWidget *parent = nullptr);

    Phase phase() const;
    QSizeF boxSize() const { return m_box; }
    // The picture's drawn size inside the box, once known.
    QSizeF drawnSize() const;

    // The bound the picture is fitted into, from its pixel size (none: the whole box).
    static QSizeF displaySize(std::optional<QSize> pixels, double maxWidth, double maxHeight);
    // The pixel size scaled to fit whole into the bound, keeping its proportions.
    static QSizeF fitted(QSize pixels, QSizeF bound);
    // The bytes decoded at width × dpr device pixels, kept in the toolkit's pixmap cache by the
    // image value and that width, so a picture decoded ahead is found when it is shown.
    static QPixmap provider(const QString &image, const QByteArray &bytes, double width, double devicePixelRatio);
    static QString providerKey(const QString &image, int pixelWidth);
    // The pixel size from the header (cached per image value, oldest out past 300).
    static std::optional<QSize> readSize(const QString &image, const QByteArray &bytes);
    static std::optional<QSize> cachedSize(const QString &image);
    static int sizeCacheCount();
    static void clearSizeCache();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> load();
    void showWhenSized(const QByteArray &bytes);
    void settleBox();
    // How much of the box fits in `width` (1 when all of it does).
    double scaleAt(int width) const;

    QString m_image;
    double m_maxWidth;
    double m_maxHeight;
    Loader m_loader;
    std::function<void(const QByteArray &)> m_onTap;
    std::optional<QByteArray> m_bytes;
    std::optional<QSize> m_imageSize;
    bool m_loading = false;
    bool m_error = false;
    QSizeF m_box;
    QVariantAnimation *m_spin = nullptr;
};
