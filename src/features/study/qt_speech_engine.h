#pragma once

#include "features/study/speech_engine.h"
#include "platform/speech_backend.h"

#include <memory>

// The speech engine on Qt's text to speech (speech-dispatcher on Linux), which the speech
// module brings with the first engine made (platform/speech_backend.h). Qt 6.4 reports no
// utterance events, so an utterance ends when the engine goes from speaking back to ready,
// is cancelled by our own stop, and fails when the engine reports its error state.
class QtSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    // An empty name takes the platform's default engine.
    explicit QtSpeechEngine(const QString &engineName = QString(), QObject *parent = nullptr);
    ~QtSpeechEngine() override;

    void setVolume(double volume) override;
    void setRate(double rate) override;
    void setPitch(double pitch) override;
    QStringList availableLocales() const override;
    bool setLocale(const QString &tag) override;
    void say(const QString &text) override;
    void stop() override;

private:
    void onState(SpeechBackend::State state);

    std::unique_ptr<SpeechBackend::Voice> m_voice;
    bool m_utterance = false;
    bool m_speaking = false;
};
