// The speech module's entry: Qt's text to speech behind the app's speech face
// (platform/speech_backend.h).
#include "platform/speech_backend.h"

#include <QTextToSpeech>

namespace {

using SpeechBackend::State;

// Any engine state without a case of its own leaves the switch and comes out as error, so callers
// handle just these four states.
State stateOf(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Ready:
        return State::ready;
    case QTextToSpeech::Speaking:
        return State::speaking;
    case QTextToSpeech::Paused:
        return State::paused;
    case QTextToSpeech::Error:
        break;
    }
    return State::error;
}

class QtVoice : public SpeechBackend::Voice
{
public:
    // An empty engine name leaves the choice of engine to Qt; any other name is passed on as
    // given.
    explicit QtVoice(const QString &engineName)
        : m_tts(engineName.isEmpty() ? new QTextToSpeech : new QTextToSpeech(engineName))
    {
        // The engine is also the context of the connection, so the captured `this` is not used
        // once the engine is gone.
        QObject::connect(m_tts.get(), &QTextToSpeech::stateChanged, m_tts.get(), [this](QTextToSpeech::State state) {
            // A copy: the event may replace the events.
            const Events events = m_events;
            if (events.stateChanged)
                events.stateChanged(stateOf(state));
        });
    }

    void setEvents(Events events) override { m_events = std::move(events); }
    State state() const override { return stateOf(m_tts->state()); }
    QString errorString() const override { return m_tts->errorString(); }
    void setVolume(double volume) override { m_tts->setVolume(volume); }
    void setRate(double rate) override { m_tts->setRate(rate); }
    void setPitch(double pitch) override { m_tts->setPitch(pitch); }
    QList<QLocale> availableLocales() const override { return m_tts->availableLocales(); }
    void setLocale(const QLocale &locale) override { m_tts->setLocale(locale); }
    void say(const QString &text) override { m_tts->say(text); }
    void stop() override { m_tts->stop(); }

private:
    // Declared before the engine and so destroyed after it: a state change sent while the engine
    // is torn down still finds valid events to copy.
    Events m_events;
    std::unique_ptr<QTextToSpeech> m_tts;
};

class QtSpeechBackend : public SpeechBackend::Backend
{
public:
    std::unique_ptr<SpeechBackend::Voice> createVoice(const QString &engineName) override
    {
        // Each voice owns an engine of its own, and the caller owns the voice.
        return std::make_unique<QtVoice>(engineName);
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that exact string. The
// backend is a static of this module: callers must not delete it, and the pointer is valid only
// while the module stays loaded.
extern "C" Q_DECL_EXPORT SpeechBackend::Backend *tavora_speech_backend()
{
    static QtSpeechBackend backend;
    return &backend;
}
