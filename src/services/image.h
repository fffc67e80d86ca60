#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QSize>
#include <QString>

#include <optional>

// Turns any picture put on a card into a bounded JPEG before it is previewed and uploaded.
// Decoding, resizing and encoding run on a worker; the file is written on the caller's thread.
// Failures are std::runtime_error: "Failed to decode image" for bytes that hold no picture,
// otherwise the file system's or the codec's own message.
class ImageService
{
public:
    static constexpr int kMaxWidth = 800;
    static constexpr int kMaxHeight = 1600;
    static constexpr int kQuality = 85;

    struct Compressed {
        QString file;            // the JPEG just written to the app's temporary folder
        QByteArray previewBytes; // the same bytes the file holds
    };

    static QCoro::Task<Compressed> compressImage(QString path);
    static QCoro::Task<Compressed> compressBytes(QByteArray bytes);
    // Scales until one side touches the 800 × 1600 box, larger or smaller; never below 1.
    static QSize fitSize(int width, int height);
    // The worker's body: the JPEG bytes, or none when nothing decodes. The picture's own
    // orientation is applied and transparency lies on white. Throws when the encoder fails.
    static std::optional<QByteArray> _resizeToJpeg(const QByteArray &bytes);
};
