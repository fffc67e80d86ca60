/*
 * Splits the media player's bus object into a service that holds the state and two adaptors that
 * give it its interfaces. The adaptors store no playback state: their getters return constants or
 * ask the service and its player anew at each read. The properties have READ functions only, so a
 * client cannot set rate or volume over the bus. Clients learn of changes through the service's
 * announce(), and of jumps in position through the Seeked signal.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class AudioPlayerProvider;

// The objects behind the MPRIS2 name: the media player itself and its player interface, both
// on /org/mpris/MediaPlayer2, answering for whichever audio player is attached.
class MprisService : public QObject
{
    Q_OBJECT
public:
    // announce() sends its signal from this path, so the service has to be registered here for
    // clients to connect the two.
    static inline const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

    explicit MprisService(QDBusConnection bus, QObject *parent = nullptr);

    void attach(AudioPlayerProvider &audio);
    // Null before attach() and again once the player is destroyed, so callers check it at each
    // use.
    AudioPlayerProvider *audio() const { return m_audio; }
    QDBusConnection bus() const { return m_bus; }

    QString playbackStatus() const;
    QVariantMap metadata() const;
    QDBusObjectPath trackId() const;

    // Tells the bus which player properties changed.
    void announce();

private:
    QDBusConnection m_bus;
    // Not owned; the QPointer clears itself when the player goes, and the status then reads as
    // stopped.
    QPointer<AudioPlayerProvider> m_audio;
    // The values of the last announcement, empty before the first; announce() measures changes
    // against it.
    QVariantMap m_announced;
};

// The class info names the interface on the bus, and the property and slot names are its members
// there, so renaming one changes what clients see.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService *service);

    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const { return QStringLiteral("tavora"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    // A click on the media controls brings the app forward.
    void Raise();
    // Does nothing, in keeping with CanQuit being false.
    void Quit() {}
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(MprisService *service);

    QString playbackStatus() const { return m_service->playbackStatus(); }
    double rate() const;
    QVariantMap metadata() const { return m_service->metadata(); }
    // A constant: the player's own volume is not offered on the bus.
    double volume() const { return 1.0; }
    qlonglong position() const;
    double minimumRate() const { return 0.5; }
    double maximumRate() const { return 2.0; }
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    // Pausing and seeking need just what playing needs, a current track.
    bool canPause() const { return canPlay(); }
    bool canSeek() const { return canPlay(); }
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Offsets and positions in microseconds, as the bus counts them.
    void Seek(qlonglong offset);
    // Ignored when trackId is not the current track or the position lies outside it.
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    // Accepts the call the interface demands and opens nothing, as the empty scheme and type lists
    // say.
    void OpenUri(const QString &) {}

Q_SIGNALS:
    // Carries the new position in microseconds. Position is not part of the announcements, so this
    // is how clients hear of a jump.
    void Seeked(qlonglong position);

private:
    // Also the adaptor's parent, so it outlives the adaptor and is not checked for null.
    MprisService *m_service;
};
