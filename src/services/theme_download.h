#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class NetworkReply;

// Downloads, locates and deletes the theme packs (fantasy, anime, papercraft): single image and
// clip files kept in <documents>/themes/<theme>. One download runs at a time in the process; its
// progress is published here for a download dialog to listen to.
//
// A download fetches into a staging folder and moves its files over the pack only when it
// counts, so a failed or cut download leaves the pack and its flag as they were.
class ThemeDownloadService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kRequestDeadlineMs = 120 * 1000;
    static constexpr qint64 kMaxFileBytes = qint64(64) * 1024 * 1024;

    static ThemeDownloadService &instance();

    // The three themes that have a pack; any other name has no folder and no flag.
    static bool isPackTheme(const QString &theme);
    // The 44 subject keys, in download order.
    static const QStringList &packSubjects();
    // The pack's files in download order: the theme's preview, then each subject's picture
    // and (not for papercraft) its clip.
    static QStringList packFileNames(const QString &theme);
    static QString serverFolder(const QString &theme);
    static QString flagKey(const QString &theme);

    static QCoro::Task<bool> isThemeDownloaded(QString theme);
    // Makes the folder when missing; "" for a theme without a pack or a folder that cannot be made.
    static QCoro::Task<QString> getThemeDirectory(QString theme);
    static QCoro::Task<bool> downloadTheme(QString theme);
    static QCoro::Task<> setThemeDownloaded(QString theme, bool value);
    // Also ends a download of that theme first, so the pack cannot come back after it.
    static QCoro::Task<> deleteTheme(QString theme);
    // Ends the download that runs, if any: the file in flight is cut off, the staging goes, and
    // the pack and its flag stay as they were. Answers once the download has ended (logout
    // awaits it before it empties the documents folder).
    static QCoro::Task<> stopDownload();

    // The pack folder's path without making it ("" for a theme without a pack).
    static QString themeDirectoryPath(const QString &theme);
    // Where `fileName` lies inside `packDir` when it is one plain path segment naming an
    // existing file there; nothing for names like "../x", "a/b" or "", which count as missing.
    static std::optional<QString> packFilePath(const QString &packDir, const QString &fileName);

    // Tests make a rename fail here, to see a move into the pack break off half-way.
    using Rename = std::function<bool(const QString &from, const QString &to)>;
    static void setRenameForTests(Rename rename);

    bool isDownloading() const { return m_isDownloading; }
    double downloadProgress() const { return m_downloadProgress; }
    QString downloadStatus() const { return m_downloadStatus; }

Q_SIGNALS:
    void isDownloadingChanged(bool value);
    void downloadProgressChanged(double value);
    void downloadStatusChanged(const QString &value);

private:
    ThemeDownloadService() = default;
    void setDownloading(bool value);
    void setProgress(double value);
    void setStatus(const QString &value);
    QCoro::Task<bool> runDownload(QString theme);
    friend struct ThemePackFetchScope;

    bool m_isDownloading = false;
    double m_downloadProgress = 0.0;
    QString m_downloadStatus;
    QString m_downloadingTheme;
    bool m_stopping = false;
    QPointer<NetworkReply> m_inFlight;
};
