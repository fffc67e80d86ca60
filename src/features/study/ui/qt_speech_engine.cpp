/*
 * Plays text through QTextToSpeech and turns its state changes into the finished, failed and
 * cancelled signals. say() marks an utterance as open, and onState() or stop() closes it. States
 * that arrive while none is open are ignored.
 */
#include "features/study/ui/qt_speech_engine.h"

#include <QLocale>
#include <QTimer>

QtSpeechEngine::QtSpeechEngine(const QString &engineName, QObject *parent)
    : SpeechEngine(parent)
    , m_tts(engineName.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(engineName, this))
{
    connect(m_tts, &QTextToSpeech::stateChanged, this, &QtSpeechEngine::onState);
}

void QtSpeechEngine::setVolume(double volume)
{
    m_tts->setVolume(volume);
}

void QtSpeechEngine::setRate(double rate)
{
    m_tts->setRate(rate);
}

void QtSpeechEngine::setPitch(double pitch)
{
    m_tts->setPitch(pitch);
}

QStringList QtSpeechEngine::availableLocales() const
{
    QStringList out;
    for (const QLocale &locale : m_tts->availableLocales())
        out << locale.bcp47Name();
    return out;
}

bool QtSpeechEngine::setLocale(const QString &tag)
{
    // QLocale fills in a default territory for a bare language, so "en" looks for a United States
    // voice first.
    const QLocale wanted(tag);
    const QList<QLocale> offered = m_tts->availableLocales();
    for (const QLocale &locale : offered) {
        if (locale.language() == wanted.language() && locale.territory() == wanted.territory()) {
            m_tts->setLocale(locale);
            return true;
        }
    }
    // Another country's voice of the same language reads it well enough.
    for (const QLocale &locale : offered) {
        if (locale.language() == wanted.language()) {
            m_tts->setLocale(locale);
            return true;
        }
    }
    return false;
}

void QtSpeechEngine::say(const QString &text)
{
    if (m_tts->state() == QTextToSpeech::Error) {
        // Sent from the event loop, so a caller that starts listening right after say() still gets
        // it.
        QTimer::singleShot(0, this, [this] { Q_EMIT failed(QStringLiteral("the speech engine is not available")); });
        return;
    }
    m_utterance = true;
    m_speaking = false;
    m_tts->say(text);
}

void QtSpeechEngine::stop()
{
    // The flags are cleared before the engine stops, so a Ready state it then reports is not taken
    // for a finish.
    const bool running = m_utterance;
    m_utterance = false;
    m_speaking = false;
    m_tts->stop();
    if (running)
        Q_EMIT cancelled();
}

void QtSpeechEngine::onState(QTextToSpeech::State state)
{
    if (!m_utterance)
        return;
    if (state == QTextToSpeech::Speaking) {
        m_speaking = true;
    } else if (state == QTextToSpeech::Ready && m_speaking) {
        // Ready ends the utterance only after Speaking was seen. The flags drop before the signal,
        // so a slot may call say() again.
        m_utterance = false;
        m_speaking = false;
        Q_EMIT finished();
    } else if (state == QTextToSpeech::Error) {
        m_utterance = false;
        m_speaking = false;
        Q_EMIT failed(QStringLiteral("the speech engine reported an error: ") + m_tts->errorString());
    }
}
