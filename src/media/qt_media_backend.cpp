// The media module's entry: Qt Multimedia behind the app's media face (platform/media_backend.h).
#include "media/qt_media_player.h"
#include "media/qt_media_recording.h"
#include "media/qt_sound_effect.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaFormat>

namespace {

// Creates the Qt implementations behind the backend interface. Ownership differs: a player is
// handed out as a raw pointer with a QObject parent, while recordings and sound effects belong to
// the caller through unique_ptr.
class QtMediaBackend : public MediaBackend::Backend
{
public:
    MediaBackend::Player *createPlayer(QObject *parent, MediaBackend::Player::Options options) override
    {
        return new QtMediaPlayer(parent, options);
    }

    std::unique_ptr<MediaBackend::Recording> createRecording(const MediaBackend::Recording::Settings &settings) override
    {
        return std::make_unique<QtMediaRecording>(settings);
    }

    std::unique_ptr<MediaBackend::SoundEffect> createSoundEffect() override { return std::make_unique<QtSoundEffect>(); }

    // Returns the first obstacle found, the microphone before the encoder; an empty string means
    // neither check failed.
    QString recordingUnavailableReason() override
    {
        if (QMediaDevices::audioInputs().isEmpty())
            return QStringLiteral("No microphone was found.");
        QMediaFormat mp4(QMediaFormat::Mpeg4Audio);
        if (!mp4.supportedAudioCodecs(QMediaFormat::Encode).contains(QMediaFormat::AudioCodec::AAC))
            return QStringLiteral("No AAC audio encoder is installed.");
        return {};
    }

    void watchAudioOutputs(QObject *context, std::function<void()> changed) override
    {
        // The context is both parent and receiver, so its destruction ends the watch. Each call
        // adds another independent watcher.
        auto *devices = new QMediaDevices(context);
        QObject::connect(devices, &QMediaDevices::audioOutputsChanged, context, std::move(changed));
    }
};

} // namespace

// C linkage keeps the symbol's name unmangled. The object is static, so callers must not delete
// the pointer.
extern "C" Q_DECL_EXPORT MediaBackend::Backend *tavora_media_backend()
{
    static QtMediaBackend backend;
    return &backend;
}
