#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class SpeechEngine;

// Reading one side of a card aloud in the language of the deck's subject, for the session
// screen: one engine client for the process, a speaking flag the toolbar shows, and the
// listener of the latest speakText told after each change of it. Failures are logged, never
// shown.
class TtsUtils
{
public:
    using Listener = std::function<void()>;

    static QCoro::Task<> initTts(Listener listener);
    // A second call while speaking stops the speech instead.
    static QCoro::Task<> speakText(QString side, QString language, Listener listener);
    static QCoro::Task<> stop();
    static void dispose();

    static bool isLanguageSupported(const QString &language);
    static bool isSpeaking();

    // The process's engine client, made on first use.
    static SpeechEngine &engine();
    // Waits for one utterance: 0 finished, 1 stopped, 2 failed.
    static QCoro::Task<int> sayAndWait(SpeechEngine &engine, const QString &text);
    // Sets the voice; a voice the engine lacks is logged once per locale under `tag`.
    static bool setVoice(SpeechEngine &engine, const QString &locale, const QString &tag);
};
