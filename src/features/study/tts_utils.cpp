/*
 * Speaks card text through one engine kept in a function-local state and keeps a speaking flag in
 * step with the engine's signals. speakText turns a side into plain text, sets the voice, raises
 * the flag and awaits sayAndWait, while the handlers connected by initTts lower the flag through
 * settle when the engine reports an outcome. Both paths hear the same outcome, so the code after
 * the wait acts only if the flag is still up.
 */
#include "features/study/tts_utils.h"

#include "features/study/speech_engine.h"
#include "features/study/speech_languages.h"
#include "utils/completer.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QPointer>
#include <QSet>

#include <memory>

namespace {

const QString kTag = QStringLiteral("[TTS] ");

struct TtsState {
    std::unique_ptr<SpeechEngine> engine;
    bool speaking = false;
    TtsUtils::Listener onStateChanged;
    // The connections initTts made, kept so that a repeated initTts or a reset can drop them.
    QList<QMetaObject::Connection> handlers;
    QSet<QString> missingLocales;
};

TtsState &state()
{
    static TtsState s;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("TtsUtils"), [] {
        // Handlers are dropped before the engine is destroyed, so an outcome it emits on its way
        // out does not reach settle.
        for (const auto &c : s.handlers)
            QObject::disconnect(c);
        s.handlers.clear();
        s.engine.reset();
        s.speaking = false;
        s.onStateChanged = {};
        s.missingLocales.clear();
    });
    return s;
}

// The flag falls before the listeners run, so they read isSpeaking() as false. A function given to
// both speakText and initTts is called twice here.
void settle(const TtsUtils::Listener &listener)
{
    TtsState &s = state();
    s.speaking = false;
    if (s.onStateChanged)
        s.onStateChanged();
    if (listener)
        listener();
}

} // namespace

SpeechEngine &TtsUtils::engine()
{
    TtsState &s = state();
    if (!s.engine)
        s.engine = SpeechEngine::make();
    return *s.engine;
}

// The links are made before say, so an outcome emitted inside that call is not missed. An engine
// destroyed during the wait counts as stopped (1), which keeps the caller from waiting forever.
QCoro::Task<int> TtsUtils::sayAndWait(SpeechEngine &engine, const QString &text)
{
    Completer<int> done;
    QPointer<SpeechEngine> guard(&engine);
    QList<QMetaObject::Connection> links{
        QObject::connect(&engine, &SpeechEngine::finished, &engine, [done]() mutable { done.complete(0); }),
        QObject::connect(&engine, &SpeechEngine::cancelled, &engine, [done]() mutable { done.complete(1); }),
        QObject::connect(&engine, &SpeechEngine::failed, &engine, [done](const QString &) mutable { done.complete(2); }),
        QObject::connect(&engine, &QObject::destroyed, [done]() mutable { done.complete(1); }),
    };
    engine.say(text);
    const int result = co_await done.wait();
    for (const auto &link : links)
        QObject::disconnect(link);
    co_return result;
}

bool TtsUtils::setVoice(SpeechEngine &engine, const QString &locale, const QString &tag)
{
    if (engine.setLocale(locale))
        return true;
    // The set is shared by all tags: a locale already logged under one tag is not logged again
    // under another.
    if (!state().missingLocales.contains(locale)) {
        state().missingLocales.insert(locale);
        Diag::line(tag + QStringLiteral("Language set error: no voice for ") + locale);
    }
    return false;
}

QCoro::Task<> TtsUtils::initTts(Listener listener)
{
    TtsState &s = state();
    SpeechEngine &e = engine();
    // Without this a second initTts would leave two sets of handlers, and each outcome would
    // settle twice.
    for (const auto &c : s.handlers)
        QObject::disconnect(c);
    s.handlers = {
        QObject::connect(&e, &SpeechEngine::finished, &e, [listener] {
            Diag::line(kTag + QStringLiteral("Completion handler called"));
            settle(listener);
        }),
        QObject::connect(&e, &SpeechEngine::cancelled, &e, [listener] {
            Diag::line(kTag + QStringLiteral("Cancel handler called"));
            settle(listener);
        }),
        QObject::connect(&e, &SpeechEngine::failed, &e, [listener](const QString &message) {
            Diag::line(kTag + QStringLiteral("Error handler called: ") + message);
            settle(listener);
        }),
    };
    // The engine's own scale: rate and pitch 0 are its normal voice.
    e.setVolume(1.0);
    e.setRate(0.0);
    e.setPitch(0.0);
    Diag::line(kTag + QStringLiteral("Available languages: ") + QString::number(e.availableLocales().size()));
    co_return;
}

QCoro::Task<> TtsUtils::speakText(QString side, QString language, Listener listener)
{
    TtsState &s = state();
    s.onStateChanged = listener;
    // The new text is not spoken, even if it differs from the one being read. The flag is lowered
    // here so the listener hears of it at once; a cancelled signal may tell it again through
    // settle.
    if (s.speaking) {
        Diag::line(kTag + QStringLiteral("Stopping current speech"));
        engine().stop();
        s.speaking = false;
        if (listener)
            listener();
        co_return;
    }
    bool decoded = true;
    const QString text = SpeechLanguages::spokenText(side, &decoded);
    if (!decoded) {
        Diag::line(kTag + QStringLiteral("Error: the side is not a JSON object"));
        s.speaking = false;
        if (listener)
            listener();
        co_return;
    }
    // The flag is already down at this point, so there is no change to report to the listener.
    if (text.trimmed().isEmpty()) {
        Diag::line(kTag + QStringLiteral("Text is empty, returning"));
        co_return;
    }
    Diag::line(kTag + QStringLiteral("Speaking text: ") + text.left(50) + QStringLiteral("..."));
    const QString locale = SpeechLanguages::localeFor(language);
    SpeechEngine &e = engine();
    if (setVoice(e, locale, kTag))
        Diag::line(kTag + QStringLiteral("Language set to: ") + locale);
    // Raised before say, because a failure reported inside that call must find the flag up and
    // lower it; raised afterwards, it would stay up.
    s.speaking = true;
    if (listener)
        listener();
    Diag::line(kTag + QStringLiteral("Starting speak..."));
    const int result = co_await sayAndWait(e, text);
    Diag::line(kTag + QStringLiteral("Speak result: ") + QString::number(result));
    // If initTts has connected its handlers, settle has normally lowered the flag already; if it
    // never ran, this is what lowers it.
    if (state().speaking) {
        Diag::line(kTag + QStringLiteral("Fallback: resetting state after speak completed"));
        state().speaking = false;
        if (listener)
            listener();
    }
}

// Makes the engine if there is none yet, and tells the listener even when nothing was being
// spoken.
QCoro::Task<> TtsUtils::stop()
{
    engine().stop();
    TtsState &s = state();
    s.speaking = false;
    if (s.onStateChanged)
        s.onStateChanged();
    co_return;
}

// Keeps the engine and the initTts handlers for later use. The listener goes after the stop, so an
// outcome reported inside that call still reaches it.
void TtsUtils::dispose()
{
    TtsState &s = state();
    if (s.engine)
        s.engine->stop();
    s.onStateChanged = {};
}

bool TtsUtils::isLanguageSupported(const QString &language)
{
    return SpeechLanguages::isSupported(language);
}

bool TtsUtils::isSpeaking()
{
    return state().speaking;
}
