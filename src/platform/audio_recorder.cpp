#include "platform/audio_recorder.h"

namespace {

// Stands in until the device recorder is built: every start fails with a reason.
class UnavailableRecorder : public AudioRecorder
{
public:
    using AudioRecorder::AudioRecorder;
    QCoro::Task<> open() override
    {
        throw AudioRecorderError("no audio recorder on this system");
        co_return;
    }
    QCoro::Task<> start(QString, Settings) override
    {
        throw AudioRecorderError("no audio recorder on this system");
        co_return;
    }
    QCoro::Task<> pause() override { co_return; }
    QCoro::Task<> resume() override { co_return; }
    QCoro::Task<QString> stop() override { co_return QString(); }
    bool isRecording() const override { return false; }
    bool isPaused() const override { return false; }
    qint64 duration() const override { return 0; }
    void close() override {}
};

AudioRecorder::Factory &factory()
{
    static AudioRecorder::Factory f;
    return f;
}

std::function<MicrophonePermission::Status()> &statusOverride()
{
    static std::function<MicrophonePermission::Status()> f;
    return f;
}

std::function<QCoro::Task<MicrophonePermission::Status>()> &requestOverride()
{
    static std::function<QCoro::Task<MicrophonePermission::Status>()> f;
    return f;
}

} // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::create(QObject *parent)
{
    if (factory())
        return factory()(parent);
    return std::make_unique<UnavailableRecorder>(parent);
}

void AudioRecorder::setFactory(Factory f)
{
    factory() = std::move(f);
}

namespace MicrophonePermission {

Status status()
{
    return statusOverride() ? statusOverride()() : Status::granted;
}

QCoro::Task<Status> request()
{
    if (requestOverride())
        co_return co_await requestOverride()();
    co_return Status::granted;
}

void setOverride(std::function<Status()> s, std::function<QCoro::Task<Status>()> r)
{
    statusOverride() = std::move(s);
    requestOverride() = std::move(r);
}

} // namespace MicrophonePermission
