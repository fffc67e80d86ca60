/*
 * Checks how TtsUtils picks a voice, speaks a card side and keeps its speaking flag, using a fake
 * engine that logs what it is given. The fixture installs the fake, redirects the diagnostic lines
 * into a list and then runs initTts(), in that order. The task from speakText() stays pending for
 * as long as the utterance lasts, so a test starts it, waits for the flag or the log, ends the
 * speech through the engine or TtsUtils, and then waits for the task. The engine maker and the
 * diagnostic sink are global and are put back after each test.
 */
#include "features/study/tts_utils.h"

#include "features/study/fake_speech_engine.h"
#include "features/study/speech_languages.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A card side as compact JSON: side("Hello") gives {"text":"Hello"}, and the image key appears
// only when an image is named.
QString side(const QString &text, const QString &image = QString())
{
    QJsonObject o{{QStringLiteral("text"), text}};
    if (!image.isEmpty())
        o.insert(QStringLiteral("image"), image);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

class TtsUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log = FakeSpeechEngine::install();
        // Set before initTts(), because the line about available languages that a test looks for
        // is written during that call.
        Diag::setSink([this](const QString &line) { lines << line; });
        runTask(TtsUtils::initTts([this] { ++told; }));
    }
    void TearDown() override
    {
        // The sink captures the fixture, so it has to go before the fixture does.
        Diag::setSink(nullptr);
        SpeechEngine::setMaker({});
        TestEnv::resetAll();
    }
    // The cast is unchecked and holds only while the engine in use is the fake that SetUp()
    // installed.
    FakeSpeechEngine &engine() { return static_cast<FakeSpeechEngine &>(TtsUtils::engine()); }

    std::shared_ptr<SpeechLog> log;
    QStringList lines;
    // Raised by the listener given to initTts() and by a test that passes the same counter to
    // speakText(), so tests compare it with an earlier value and not with a fixed count.
    int told = 0;
};

} // namespace

TEST_F(TtsUtilsTest, TheSubjectPicksTheVoiceInLowerCaseAndOnlyTheSixteenAreOffered)
{
    struct Case {
        const char *subject;
        bool offered;
        const char *locale;
    };
    // Being offered and having a voice of its own are separate: "elvish" is offered yet falls back
    // to en-US, the same locale that "biology" gets without being offered.
    const Case cases[] = {
        {"english", true, "en-US"}, {"English", true, "en-US"}, {"FRENCH", true, "fr-FR"}, {"norsk", true, "no-NO"},
        {"korean", true, "ko-KR"},  {"elvish", true, "en-US"},  {"languages", false, "en-US"}, {"biology", false, "en-US"},
    };
    for (const Case &c : cases) {
        const QString subject = QString::fromLatin1(c.subject);
        EXPECT_EQ(TtsUtils::isLanguageSupported(subject), c.offered) << c.subject;
        EXPECT_EQ(SpeechLanguages::localeFor(subject), QString::fromLatin1(c.locale)) << c.subject;
    }
    EXPECT_EQ(SpeechLanguages::supported().size(), 16);
}

TEST_F(TtsUtilsTest, TheEngineSpeaksAtItsNormalRateAndPitchAndFullVolume)
{
    EXPECT_EQ(log->volume, 1.0);
    // For rate and pitch the normal setting is 0.0, while full volume is 1.0.
    EXPECT_EQ(log->rate, 0.0);
    EXPECT_EQ(log->pitch, 0.0);
    EXPECT_TRUE(lines.contains(QStringLiteral("[TTS] Available languages: 3")));
}

TEST_F(TtsUtilsTest, ASideIsSpokenWithoutItsTagsAndTheFlagFollowsTheUtterance)
{
    // Started and not run to its end, because the task finishes only after engine().finish()
    // further down.
    auto speaking = RunTask::startTask(TtsUtils::speakText(side(QStringLiteral("<b>Bonjour</b> le <i>monde</i>")), QStringLiteral("French"), [this] { ++told; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !log->spoken.isEmpty(); }));
    EXPECT_EQ(log->spoken, QStringList{QStringLiteral("Bonjour le monde")});
    EXPECT_EQ(log->locales, QStringList{QStringLiteral("fr-FR")});
    EXPECT_TRUE(TtsUtils::isSpeaking());
    // Starting to speak may already have told the listener, so only calls after this point count
    // for the finish.
    const int before = told;
    engine().finish();
    ASSERT_TRUE(RunTask::waitFor(speaking));
    EXPECT_FALSE(TtsUtils::isSpeaking());
    EXPECT_GT(told, before);
    EXPECT_TRUE(lines.contains(QStringLiteral("[TTS] Completion handler called")));
    // The state must have been cleared by the completion handler; the fallback line would show
    // that the handler never did it.
    EXPECT_FALSE(lines.contains(QStringLiteral("[TTS] Fallback: resetting state after speak completed")));
}

TEST_F(TtsUtilsTest, TappingWhileSpeakingStopsTheSpeechAndTellsTheListener)
{
    int tapped = 0;
    auto first = RunTask::startTask(TtsUtils::speakText(side(QStringLiteral("Hello")), QStringLiteral("english"), [&] { ++tapped; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return TtsUtils::isSpeaking(); }));
    const int before = tapped;
    // This call can be run to its end because it stops the current speech and starts none of its
    // own.
    runTask(TtsUtils::speakText(side(QStringLiteral("Hello")), QStringLiteral("english"), [&] { ++tapped; }));
    EXPECT_FALSE(TtsUtils::isSpeaking());
    EXPECT_GT(tapped, before);
    EXPECT_EQ(log->spoken.size(), 1) << "the second tap does not speak again";
    // The first task holds a reference to `tapped`, so it has to end before the test does.
    EXPECT_TRUE(RunTask::waitFor(first));
}

TEST_F(TtsUtilsTest, NothingIsSpokenForSidesWithoutText)
{
    // A picture without text, a string that is not JSON at all, and a text that is empty once its
    // tag is removed.
    const QString sides[] = {side(QString(), QStringLiteral("img-1")), QString(), side(QStringLiteral("<br>"))};
    for (const QString &s : sides) {
        runTask(TtsUtils::speakText(s, QStringLiteral("english"), {}));
        EXPECT_FALSE(TtsUtils::isSpeaking()) << s.toStdString();
    }
    EXPECT_TRUE(log->spoken.isEmpty());
}

TEST_F(TtsUtilsTest, FailuresClearTheFlagAndAreOnlyLogged)
{
    // An engine error ends the utterance.
    auto speaking = RunTask::startTask(TtsUtils::speakText(side(QStringLiteral("Hallo")), QStringLiteral("german"), {}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return TtsUtils::isSpeaking(); }));
    engine().fail(QStringLiteral("audio device gone"));
    ASSERT_TRUE(RunTask::waitFor(speaking));
    EXPECT_FALSE(TtsUtils::isSpeaking());
    EXPECT_TRUE(lines.contains(QStringLiteral("[TTS] Error handler called: audio device gone")));
    // A side that is no JSON object.
    int told2 = 0;
    runTask(TtsUtils::speakText(QStringLiteral("plain words"), QStringLiteral("german"), [&] { ++told2; }));
    EXPECT_FALSE(TtsUtils::isSpeaking());
    // The listener is told once even though nothing was spoken; the log still holds only the
    // "Hallo" from above.
    EXPECT_EQ(told2, 1);
    EXPECT_EQ(log->spoken.size(), 1);
}

TEST_F(TtsUtilsTest, AVoiceTheEngineLacksIsLoggedOnceAndSpeakingGoesOn)
{
    // Each round finishes before the next begins, since a call made during speech would stop it
    // and not speak again.
    for (int i = 0; i < 3; ++i) {
        auto speaking = RunTask::startTask(TtsUtils::speakText(side(QStringLiteral("Hej")), QStringLiteral("swedish"), {}));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return TtsUtils::isSpeaking(); }));
        engine().finish();
        ASSERT_TRUE(RunTask::waitFor(speaking));
    }
    EXPECT_EQ(log->spoken.size(), 3);
    // Three utterances, one line: the missing voice is not reported again for the same language.
    EXPECT_EQ(lines.count(QStringLiteral("[TTS] Language set error: no voice for sv-SE")), 1);
}

TEST_F(TtsUtilsTest, StopClearsTheFlagAndTellsTheLatestListener)
{
    int latest = 0;
    auto speaking = RunTask::startTask(TtsUtils::speakText(side(QStringLiteral("Ciao")), QStringLiteral("italian"), [&] { ++latest; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return TtsUtils::isSpeaking(); }));
    const int before = latest;
    runTask(TtsUtils::stop());
    EXPECT_FALSE(TtsUtils::isSpeaking());
    EXPECT_GT(latest, before);
    EXPECT_TRUE(RunTask::waitFor(speaking));
}

TEST(SilentSpeechEngine, WithoutAnEngineEveryUtteranceFailsAtOnce)
{
    SpeechEngine::setMaker({});
    // With an empty maker make() still returns an engine, so callers need no null check.
    std::unique_ptr<SpeechEngine> engine = SpeechEngine::make();
    EXPECT_FALSE(engine->setLocale(QStringLiteral("en-US")));
    // That runTask() returns at all shows the failure ends the wait; nothing here calls finish or
    // fail from outside.
    EXPECT_EQ(runTask(TtsUtils::sayAndWait(*engine, QStringLiteral("hello"))), 2);
}
