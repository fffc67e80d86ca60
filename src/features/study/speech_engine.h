#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the app needs of a speech engine, so the readers work the same on a machine without
// one and tests drive a fake. Volume runs 0 to 1; rate and pitch -1 to 1 with 0 the engine's
// normal voice.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setVolume(double volume) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setPitch(double pitch) = 0;
    // Locale tags such as "en-US".
    virtual QStringList availableLocales() const = 0;
    // Answers false (and keeps the previous language) when the engine has no voice for it.
    virtual bool setLocale(const QString &tag) = 0;
    // Starts one utterance; finished, cancelled or failed follows.
    virtual void say(const QString &text) = 0;
    // Ends the utterance; cancelled follows when one was running.
    virtual void stop() = 0;

    // The engine a new speech client gets; without a maker a silent engine that fails each
    // utterance, as the app runs where no speech plugin is installed.
    using Maker = std::function<std::unique_ptr<SpeechEngine>()>;
    static void setMaker(Maker maker);
    static std::unique_ptr<SpeechEngine> make();

Q_SIGNALS:
    void finished();
    void cancelled();
    void failed(const QString &message);
};
