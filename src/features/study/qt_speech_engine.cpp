/*
 * Derives the start and end of an utterance from a voice that reports only its states. say() marks
 * an utterance as pending, onState() notes that speaking began and closes the utterance on the
 * following ready or on an error, and stop() closes it at once. Both flags are cleared before a
 * signal goes out, so a slot that calls say() again keeps the flags of its new utterance.
 */
#include "features/study/qt_speech_engine.h"

#include <QLocale>
#include <QTimer>

QtSpeechEngine::QtSpeechEngine(const QString &engineName, QObject *parent)
    : SpeechEngine(parent)
    , m_voice(SpeechBackend::backend().createVoice(engineName))
{
    m_voice->setEvents({.stateChanged = [this](SpeechBackend::State state) { onState(state); }});
}

// A voice going down may still report its state: not to an engine half gone.
QtSpeechEngine::~QtSpeechEngine()
{
    m_voice->setEvents({});
}

void QtSpeechEngine::setVolume(double volume)
{
    m_voice->setVolume(volume);
}

void QtSpeechEngine::setRate(double rate)
{
    m_voice->setRate(rate);
}

void QtSpeechEngine::setPitch(double pitch)
{
    m_voice->setPitch(pitch);
}

QStringList QtSpeechEngine::availableLocales() const
{
    QStringList out;
    for (const QLocale &locale : m_voice->availableLocales())
        out << locale.bcp47Name();
    return out;
}

bool QtSpeechEngine::setLocale(const QString &tag)
{
    // The exact match needs its own full pass: with en-GB offered before en-US, a single pass
    // accepting the language alone would pick en-GB for "en-US".
    const QLocale wanted(tag);
    const QList<QLocale> offered = m_voice->availableLocales();
    for (const QLocale &locale : offered) {
        if (locale.language() == wanted.language() && locale.territory() == wanted.territory()) {
            m_voice->setLocale(locale);
            return true;
        }
    }
    // Another country's voice of the same language reads it well enough.
    for (const QLocale &locale : offered) {
        if (locale.language() == wanted.language()) {
            m_voice->setLocale(locale);
            return true;
        }
    }
    return false;
}

void QtSpeechEngine::say(const QString &text)
{
    if (m_voice->state() == SpeechBackend::State::error) {
        // Deferred to the event loop so that failed() arrives after say() has returned; with this
        // as context, the call is dropped if the engine is destroyed first.
        QTimer::singleShot(0, this, [this] { Q_EMIT failed(QStringLiteral("the speech engine is not available")); });
        return;
    }
    m_utterance = true;
    m_speaking = false;
    m_voice->say(text);
}

void QtSpeechEngine::stop()
{
    // Remembered and cleared before the voice is stopped, so a ready state reported during the
    // stop is not taken for a finish, and stopping an idle engine emits nothing.
    const bool running = m_utterance;
    m_utterance = false;
    m_speaking = false;
    m_voice->stop();
    if (running)
        Q_EMIT cancelled();
}

void QtSpeechEngine::onState(SpeechBackend::State state)
{
    if (!m_utterance)
        return;
    if (state == SpeechBackend::State::speaking) {
        // Only a ready that follows speaking ends the utterance; one reported before speech begins
        // is ignored.
        m_speaking = true;
    } else if (state == SpeechBackend::State::ready && m_speaking) {
        m_utterance = false;
        m_speaking = false;
        Q_EMIT finished();
    } else if (state == SpeechBackend::State::error) {
        m_utterance = false;
        m_speaking = false;
        Q_EMIT failed(QStringLiteral("the speech engine reported an error: ") + m_voice->errorString());
    }
}
