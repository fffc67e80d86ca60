#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// Turns a card side's image value into the image's bytes: a memory cache of the 150 most
// recent images, one shared load per image, a store on disk in the app's private documents,
// and the server's image proxy. Nothing here is shown or logged on failure: a load that cannot
// be had gives nothing and the next call tries again.
class ImageLoaderService
{
public:
    static constexpr int kMemoryEntries = 150;
    static constexpr qint64 kTimeoutMs = 20'000;

    // Always completes on a later turn of the event loop, also on a memory hit.
    static QCoro::Task<std::optional<QByteArray>> loadImage(QString image, QString boxUgid);
    // Empties the memory cache and forgets the loads that run. Loads still running are aborted
    // and whatever they bring later is dropped, so nothing of an account outlives its wipe.
    static void clearMemoryCache();
    // Deletes the disk store; every failure is ignored.
    static QCoro::Task<> clearLocalStorage();

    // The disk store: a folder of its own inside the app's private documents.
    static QString storeFolder();
    // The file of one image: the SHA-256 of its load key, so no value reaches the file system.
    static QString filePathFor(const QString &image, const QString &boxUgid);
    static QString loadKey(const QString &image, const QString &boxUgid);
    // Non-empty bytes the image decoder recognises.
    static bool looksLikeImage(const QByteArray &bytes);

    static bool inMemory(const QString &image, const QString &boxUgid);
    static int memoryCount();
    static int inflightCount();
};
