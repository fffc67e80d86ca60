#pragma once

#include "models/cloud_file.h"

#include <QImage>
#include <QObject>
#include <QPointer>

class NetworkReply;

// Loads a cloud picture for a viewer: the cached copy when there is one, else the file's
// proxy address with the session's headers. Reports the bytes as they come and ends with
// `loaded` or `failed`, once. Deleting the loader abandons the request.
class ProxyImageLoader : public QObject
{
    Q_OBJECT
public:
    // A picture larger than this is not held in memory.
    static constexpr qint64 kMaxBytes = qint64(64) * 1024 * 1024;
    static constexpr int kDeadlineMs = 120'000;

    explicit ProxyImageLoader(QObject *parent = nullptr);
    ~ProxyImageLoader() override;

    // Where the picture comes from, chosen once per load.
    enum class Source { cache, server };
    Source start(const CloudFile &file);
    void startFromFile(const QString &path);
    void startFromServer(const QString &fileUgid);

    bool isDone() const { return m_done; }

Q_SIGNALS:
    // `total` is -1 while the server has not said how large the picture is.
    void progress(qint64 received, qint64 total);
    void loaded(const QImage &image);
    void failed();

private:
    void finish(const QImage &image);

    QPointer<NetworkReply> m_reply;
    bool m_done = false;
};
