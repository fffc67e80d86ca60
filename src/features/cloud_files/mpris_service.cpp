/*
 * Answers desktop media controls over D-Bus from the attached audio player and passes their
 * commands on to it. Each change of the player runs announce(), which compares a fresh snapshot
 * with the last one and signals the differences. Commands come in through the player adaptor,
 * which hands the player's tasks to Detached and does not wait for their outcome. The player
 * counts in milliseconds and the bus in microseconds, so times are multiplied or divided by 1000
 * where they cross.
 */
#include "features/cloud_files/mpris_service.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/background_audio.h"
#include "utils/detached.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QWindow>

namespace {

const QString kTag = QStringLiteral("[AudioPlayer] ");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

MprisService::MprisService(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // As children of the service the adaptors are found by Qt D-Bus when the object is registered,
    // and are deleted with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

void MprisService::attach(AudioPlayerProvider &audio)
{
    // The former player is cut off first, so its changes no longer announce; attaching the same
    // player again also leaves one connection, not two.
    if (m_audio)
        m_audio->disconnect(this);
    m_audio = &audio;
    connect(&audio, &AudioPlayerProvider::changed, this, &MprisService::announce);
    announce();
}

// A player without a current track counts as stopped, so "Paused" means that a track is there but
// not running.
QString MprisService::playbackStatus() const
{
    if (!m_audio || !m_audio->current())
        return QStringLiteral("Stopped");
    return m_audio->isPlaying() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

// An identifier "a-1" gives a path ending in t612d31. With an empty identifier the leading t still
// fills the last element, which D-Bus does not allow to be empty.
QDBusObjectPath MprisService::trackId() const
{
    if (!m_audio || !m_audio->current())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Path elements take letters, digits and "_" only; the identifier goes in as hex.
    return QDBusObjectPath(QStringLiteral("/app/tavora/track/t") + QString::fromLatin1(m_audio->current()->fileUgid.toUtf8().toHex()));
}

QVariantMap MprisService::metadata() const
{
    if (!m_audio || !m_audio->current())
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId())}};
    QVariantMap data{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId())},
        {QStringLiteral("xesam:title"), m_audio->current()->originalFilename},
        {QStringLiteral("xesam:album"), QStringLiteral("Tavo Cloud")},
    };
    // The length is left out while the duration is unknown; 180,000 ms goes out as 180,000,000.
    if (m_audio->duration() > 0)
        data.insert(QStringLiteral("mpris:length"), qlonglong(m_audio->duration()) * 1000);
    return data;
}

void MprisService::announce()
{
    // The keys must match the adaptor's property names, and the values must follow the same
    // conditions as its getters, or clients would be told one thing and read another.
    const QVariantMap now{
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Rate"), m_audio ? m_audio->speed() : 1.0},
        {QStringLiteral("CanGoNext"), m_audio && m_audio->hasNext()},
        {QStringLiteral("CanGoPrevious"), m_audio && m_audio->hasPrevious()},
        {QStringLiteral("CanPlay"), m_audio && m_audio->current().has_value()},
        {QStringLiteral("CanPause"), m_audio && m_audio->current().has_value()},
        {QStringLiteral("CanSeek"), m_audio && m_audio->current().has_value()},
    };
    // Position changes are not announced (clients ask); the rest only when it changed.
    QVariantMap changed;
    // The snapshot holds the same eight keys each time, so walking it alone misses no property
    // that went away.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    if (changed.isEmpty())
        return;
    m_announced = now;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The signal's three arguments are the interface, the changed properties with their values,
    // and the names of those changed without a value, of which there are none.
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service)
{
}

QString MprisRootAdaptor::identity() const
{
    return BackgroundAudio::kChannelName;
}

void MprisRootAdaptor::Raise()
{
    // A window that is hidden without being minimised stays hidden. The others are restored before
    // they are raised, since a minimised window cannot come to the front.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() || window->windowState() == Qt::WindowMinimized) {
            window->showNormal();
            window->raise();
            window->requestActivate();
        }
    }
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
    // Seeked is emitted by this adaptor itself, so no signal of the service has to be relayed.
    setAutoRelaySignals(false);
}

double MprisPlayerAdaptor::rate() const
{
    return m_service->audio() ? m_service->audio()->speed() : 1.0;
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_service->audio() ? qlonglong(m_service->audio()->position()) * 1000 : 0;
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_service->audio() && m_service->audio()->hasNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_service->audio() && m_service->audio()->hasPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_service->audio() && m_service->audio()->current().has_value();
}

void MprisPlayerAdaptor::Next()
{
    if (AudioPlayerProvider *audio = m_service->audio())
        Detached::start(audio->next(), kTag);
}

void MprisPlayerAdaptor::Previous()
{
    if (AudioPlayerProvider *audio = m_service->audio())
        Detached::start(audio->previous(), kTag);
}

void MprisPlayerAdaptor::Pause()
{
    if (AudioPlayerProvider *audio = m_service->audio())
        Detached::start(audio->pause(), kTag);
}

void MprisPlayerAdaptor::PlayPause()
{
    // Without a current track there is nothing to toggle, and the call is dropped.
    if (AudioPlayerProvider *audio = m_service->audio(); audio && audio->current())
        Detached::start(audio->toggle(), kTag);
}

void MprisPlayerAdaptor::Stop()
{
    if (AudioPlayerProvider *audio = m_service->audio())
        Detached::start(audio->stop(), kTag);
}

void MprisPlayerAdaptor::Play()
{
    // toggle() would pause a running track, while MPRIS wants Play to change nothing then.
    if (AudioPlayerProvider *audio = m_service->audio(); audio && audio->current() && !audio->isPlaying())
        Detached::start(audio->toggle(), kTag);
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    if (AudioPlayerProvider *audio = m_service->audio(); audio && audio->current()) {
        // The division drops parts of a millisecond: an offset of 1,500 moves by 1 ms, and -1,500
        // by -1 ms.
        audio->seekBy(offset / 1000);
        Q_EMIT Seeked(qlonglong(audio->position()) * 1000 + offset);
    }
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    AudioPlayerProvider *audio = m_service->audio();
    // The client names the track it means; when the player has moved on since, the position
    // belongs to another track and is ignored.
    if (!audio || !audio->current() || trackId != m_service->trackId() || position < 0)
        return;
    // The comparison is in whole milliseconds: for a track of 180,000 ms, 180,000,999 still passes
    // and 180,001,000 is refused. With an unknown duration there is no upper bound.
    if (audio->duration() > 0 && position / 1000 > audio->duration())
        return;
    audio->seekTo(position / 1000);
    Q_EMIT Seeked(position);
}
