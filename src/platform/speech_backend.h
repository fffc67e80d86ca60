#pragma once

#include <QLocale>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Qt's text to speech is a module of its own (tavora_speech, under src/speech/) that the first
// voice loads (platform/modules.h): a start that reads nothing aloud never maps it. This header
// is all the app and the module see of each other: no Qt TextToSpeech type crosses it. A voice
// is made, used and deleted on one thread, and its events come there.
namespace SpeechBackend {

enum class State { ready, speaking, paused, error };

// One text-to-speech engine, as Qt's reports it.
class Voice
{
public:
    struct Events
    {
        std::function<void(State)> stateChanged;
    };

    virtual ~Voice() = default;
    virtual void setEvents(Events events) = 0;
    virtual State state() const = 0;
    virtual QString errorString() const = 0;
    // Volume 0 to 1; rate and pitch -1 to 1.
    virtual void setVolume(double volume) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setPitch(double pitch) = 0;
    virtual QList<QLocale> availableLocales() const = 0;
    virtual void setLocale(const QLocale &locale) = 0;
    virtual void say(const QString &text) = 0;
    virtual void stop() = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;
    // An empty name takes the platform's default engine.
    virtual std::unique_ptr<Voice> createVoice(const QString &engineName) = 0;
};

// The module's backend, loaded on the first call from any thread. When the module cannot load,
// a stand-in whose voices are in the error state from the start: the readers' paths are those
// of a machine without a speech engine.
Backend &backend();
// The stand-in itself.
Backend &unavailable();
// Seam: tests put a backend of their own (the stand-in) in force; null brings back the module.
void setOverride(Backend *backend);

} // namespace SpeechBackend

// The module's one entry point, exported as "tavora_speech_backend", is a
// `SpeechBackend::Backend *()` (read through Modules::face).
