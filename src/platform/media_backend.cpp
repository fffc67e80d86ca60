#include "platform/media_backend.h"

#include "platform/modules.h"

#include <QObject>
#include <QTimer>

namespace MediaBackend {

namespace {

const QString kUnavailable = QStringLiteral("Audio and video are unavailable: the media module did not load.");

// Fails every source it is given a turn later, as a player whose media cannot be read does.
class UnavailablePlayer : public QObject, public Player
{
public:
    explicit UnavailablePlayer(QObject *parent) : QObject(parent) {}

    QObject *object() override { return this; }
    void setEvents(Events events) override { m_events = std::move(events); }
    void setSource(const QUrl &url) override
    {
        // An empty URL only clears the source and reports no failure; a null device does the same
        // below.
        m_source = url;
        if (!url.isEmpty())
            failLater();
    }
    void setSourceDevice(QIODevice *device, const QUrl &url) override
    {
        m_source = device ? url : QUrl();
        if (device)
            failLater();
    }
    QUrl source() const override { return m_source; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setPosition(qint64) override {}
    void setPlaybackRate(double rate) override { m_rate = rate; }
    double playbackRate() const override { return m_rate; }
    bool isPlaying() const override { return false; }
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 0; }

private:
    void failLater()
    {
        // Waiting for the event loop lets setSource() return before the handlers run. With `this`
        // as context, the timer is dropped if the player is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // The handlers run from a copy, since one of them may call setEvents() or delete the
            // player while the other is still to be called.
            const Events events = m_events;
            if (events.error)
                events.error(kUnavailable);
            if (events.status)
                events.status(Status::invalid);
        });
    }

    Events m_events;
    QUrl m_source;
    double m_rate = 1.0;
};

class UnavailableBackend : public Backend
{
public:
    // The parent owns the player; with a null parent the caller has to delete it.
    Player *createPlayer(QObject *parent, Player::Options) override { return new UnavailablePlayer(parent); }
    // Never asked for: a recorder is refused at the reason first.
    std::unique_ptr<Recording> createRecording(const Recording::Settings &) override { return nullptr; }
    // Callers must check for null before playing an effect.
    std::unique_ptr<SoundEffect> createSoundEffect() override { return nullptr; }
    QString recordingUnavailableReason() override { return kUnavailable; }
    void watchAudioOutputs(QObject *, std::function<void()>) override {}
};

Modules::FaceSlot<Backend> &slot()
{
    static Modules::FaceSlot<Backend> slot(QStringLiteral("tavora_media"), "tavora_media_backend", QStringLiteral("MediaBackend"));
    return slot;
}

} // namespace

Backend &unavailable()
{
    static UnavailableBackend standIn;
    return standIn;
}

// The slot is asked on each call, so a reference kept from earlier does not follow a later
// setOverride().
Backend &backend()
{
    return slot().get(unavailable());
}

void setOverride(Backend *backend)
{
    slot().setOverride(backend);
}

} // namespace MediaBackend
