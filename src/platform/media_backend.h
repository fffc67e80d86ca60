#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;
class QObject;

// Qt Multimedia, with the sound server and the codecs it brings, is a module of its own
// (tavora_media, under src/media/) that the first player, recording or sound effect loads
// (platform/modules.h): a start that plays nothing never pays for it. This header is all the app
// and the module see of each other: no Qt Multimedia type crosses it, so the module links Qt
// alone. Everything here is made, used and deleted on the GUI thread, and its events come there.
namespace MediaBackend {

// What a player's source has come to, as Qt Multimedia reports it.
enum class Status { noMedia, loading, loaded, stalled, buffering, buffered, endOfMedia, invalid };

// One decoded picture of a video; converted to an image only when it is drawn.
class Frame
{
public:
    virtual ~Frame() = default;
    virtual QImage toImage() const = 0;
};
using FramePtr = std::shared_ptr<const Frame>;

// A media player. Any event may be left empty; setEvents replaces them all, also from inside one.
class Player
{
public:
    struct Options
    {
        bool audio = true; // to the default output; without it the player is silent
        bool video = false; // frames and the picture's size reported
        bool loop = false; // starts again at every end
    };
    struct Events
    {
        std::function<void(Status)> status;
        // Any error but none; the text may be empty.
        std::function<void(const QString &text)> error;
        std::function<void(qint64 ms)> position;
        std::function<void(qint64 ms)> duration;
        std::function<void(bool playing)> playingChanged;
        std::function<void(const FramePtr &frame)> frame;
        // Queued after the frame that changed it.
        std::function<void(QSize size)> videoSize;
    };

    virtual ~Player() = default;
    // The player as a Qt object, a child of the parent it was made with: its parent deletes
    // it, or deleteLater() lets it go on the next turn (never inside its own event).
    virtual QObject *object() = 0;
    virtual void setEvents(Events events) = 0;
    virtual void setSource(const QUrl &url) = 0;
    // Reads `device`, which it does not own; `url` names the media. Null lets go of the source.
    virtual void setSourceDevice(QIODevice *device, const QUrl &url) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual void setPlaybackRate(double rate) = 0;
    virtual double playbackRate() const = 0;
    virtual bool isPlaying() const = 0;
    // Where the backend stands now and the file's length, in ms; 0 while unknown.
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
};

// One take of the default microphone into an MPEG-4 file with AAC.
class Recording
{
public:
    struct Settings
    {
        QString path;
        // Zero leaves a figure to the encoder.
        int bitRate = 0;
        int sampleRate = 0;
        int channels = 0;
    };
    struct Events
    {
        std::function<void(qint64 ms)> duration;
        // The text is never empty.
        std::function<void(const QString &text)> error;
        // The file's end is written.
        std::function<void()> stopped;
    };

    virtual ~Recording() = default;
    virtual void setEvents(Events events) = 0;
    virtual void record() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isStopped() const = 0;
    // Recorded time, pauses not counted.
    virtual qint64 duration() const = 0;
    // Where the backend says it wrote; empty until it says.
    virtual QString writtenPath() const = 0;
};

// A short sound, loaded once and played again from its start.
class SoundEffect
{
public:
    virtual ~SoundEffect() = default;
    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;
    // Made as a child of `parent`.
    virtual Player *createPlayer(QObject *parent, Player::Options options) = 0;
    virtual std::unique_ptr<Recording> createRecording(const Recording::Settings &settings) = 0;
    virtual std::unique_ptr<SoundEffect> createSoundEffect() = 0;
    // Why this machine cannot record AAC, or empty when it can.
    virtual QString recordingUnavailableReason() = 0;
    // `changed` runs whenever the audio outputs change, for as long as `context` lives.
    virtual void watchAudioOutputs(QObject *context, std::function<void()> changed) = 0;
};

// The module's backend, loaded on the first call. When the module cannot load, a stand-in
// whose players fail to load every source, whose recordings are refused and which makes no
// sound effects: the users' error paths are those of media that cannot play.
Backend &backend();
// The stand-in itself.
Backend &unavailable();
// Seam: tests put a backend of their own (the stand-in) in force; null brings back the module.
void setOverride(Backend *backend);

} // namespace MediaBackend

// The module's one entry point, exported as "tavora_media_backend", is a
// `MediaBackend::Backend *()` (read through Modules::face).
