#include "platform/speech_backend.h"

#include "platform/modules.h"

namespace SpeechBackend {

namespace {

class UnavailableVoice : public Voice
{
public:
    // The events are dropped: the state is error from construction and does not change, so there
    // is nothing to report later.
    void setEvents(Events) override {}
    State state() const override { return State::error; }
    QString errorString() const override { return QStringLiteral("the speech module did not load"); }
    void setVolume(double) override {}
    void setRate(double) override {}
    void setPitch(double) override {}
    QList<QLocale> availableLocales() const override { return {}; }
    void setLocale(const QLocale &) override {}
    void say(const QString &) override {}
    void stop() override {}
};

class UnavailableBackend : public Backend
{
public:
    std::unique_ptr<Voice> createVoice(const QString &) override { return std::make_unique<UnavailableVoice>(); }
};

Modules::FaceSlot<Backend> &slot()
{
    static Modules::FaceSlot<Backend> slot(QStringLiteral("tavora_speech"), "tavora_speech_backend", QStringLiteral("SpeechBackend"));
    return slot;
}

} // namespace

Backend &unavailable()
{
    static UnavailableBackend standIn;
    return standIn;
}

Backend &backend()
{
    return slot().get(unavailable());
}

void setOverride(Backend *backend)
{
    slot().setOverride(backend);
}

} // namespace SpeechBackend
