/*
 * Checks which sound effect, click and haptic tap an answer gives, and how effects and speech
 * behave when their modules are absent. The fixture hands AudioUtils a maker of recording players
 * that write into one shared log, and a click hook that only counts. initSoundPlayer() makes the
 * players and has to run before anything can play; the play calls then choose among them by theme,
 * mode and the sound preference. Tests clear the log after preparing, so that it holds only what
 * the plays did. The last two tests use the app's own player and speech engine in place of the
 * recorders, with the backends overridden.
 */
#include "features/study/ui/audio_utils.h"

#include "features/study/speech_engine.h"
#include "features/study/tts_utils.h"
#include "features/study/qt_speech_engine.h"
#include "features/study/ui/study_screens_fixture.h"
#include "platform/media_backend.h"
#include "platform/preferences.h"
#include "platform/speech_backend.h"
#include "providers/theme.h"
#include "support/fake_clock.h"

namespace {

struct PlayerLog {
    QStringList events; // "<asset> stop", "<asset> play", "<asset> low"
};

// Writes what it is told into the log shared by all players, prefixed with its own asset, so the
// order across players can be checked.
class RecordingPlayer : public SoundPlayer
{
public:
    explicit RecordingPlayer(std::shared_ptr<PlayerLog> log)
        : m_log(std::move(log))
    {
    }
    void setLowLatency(bool low) override { m_low = low; }
    void setSource(const QString &asset) override
    {
        m_asset = asset;
        // The mode is logged when the source is set, so a "low" event appears only if
        // setLowLatency(true) was called before setSource().
        if (m_low)
            m_log->events << asset + QStringLiteral(" low");
    }
    void stop() override { m_log->events << m_asset + QStringLiteral(" stop"); }
    void play() override { m_log->events << m_asset + QStringLiteral(" play"); }

private:
    std::shared_ptr<PlayerLog> m_log;
    QString m_asset;
    bool m_low = false;
};

class AudioUtilsTest : public StudyScreensTest
{
protected:
    void SetUp() override
    {
        StudyScreensTest::SetUp();
        AudioUtils::setPlayerMaker([this] { return std::make_unique<RecordingPlayer>(players); });
        AudioUtils::setClick([this] { ++clicks; });
    }
    // The assets that were played, in order, with the stop and low events left out.
    QStringList played() const
    {
        QStringList out;
        // chopped(5) removes " play", so "sounds/correct.wav play" becomes "sounds/correct.wav".
        for (const QString &e : players->events)
            if (e.endsWith(QStringLiteral(" play")))
                out << e.chopped(5);
        return out;
    }
    std::shared_ptr<PlayerLog> players = std::make_shared<PlayerLog>();
    int clicks = 0;
};

} // namespace

TEST_F(AudioUtilsTest, TheFiveEffectsArePreparedOnceAndAreWavResourcesOfTheApp)
{
    runTask(AudioUtils::initSoundPlayer());
    // The second call must find the players already there: the count stays at 5 and the "low"
    // event for correct.wav is logged once, not twice.
    runTask(AudioUtils::initSoundPlayer());
    EXPECT_EQ(AudioUtils::playerCount(), 5);
    for (const QString &asset : AudioUtils::assets()) {
        EXPECT_TRUE(asset.endsWith(QStringLiteral(".wav"))) << asset.toStdString();
        QFile file(QStringLiteral(":/assets/") + asset);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << asset.toStdString();
        // A WAV file begins with the four bytes RIFF, so this catches a file that carries the
        // right name but other content.
        EXPECT_TRUE(file.read(12).startsWith("RIFF")) << asset.toStdString();
    }
    EXPECT_EQ(players->events.count(QStringLiteral("sounds/completion.wav low")), 0) << "the fanfare plays in the ordinary mode";
    EXPECT_EQ(players->events.count(QStringLiteral("sounds/correct.wav low")), 1);
}

TEST_F(AudioUtilsTest, ThePaperVariantsPlayInAPapercraftTestOnly)
{
    struct Case {
        const char *theme;
        const char *mode;
        const char *correct;
        const char *incorrect;
    };
    const Case cases[] = {
        {"papercraft", "Start", "sounds/paper_correct.wav", "sounds/paper_incorrect.wav"},
        {"papercraft", "Continue", "sounds/paper_correct.wav", "sounds/paper_incorrect.wav"},
        {"papercraft", "Study", "sounds/correct.wav", "sounds/incorrect.wav"},
        {"default", "Start", "sounds/correct.wav", "sounds/incorrect.wav"},
    };
    // Prepared once for all cases, although the theme changes in the loop: the paper variants are
    // among the five players, and the choice falls at play time.
    runTask(AudioUtils::initSoundPlayer());
    for (const Case &c : cases) {
        runTask(AppState::get<ThemeProvider>().setTheme(QString::fromLatin1(c.theme)));
        // Drops the events of the preparation or of the case before, so played() holds exactly one
        // right and one wrong sound.
        players->events.clear();
        runTask(AudioUtils::playCorrectSound(screen, QString::fromLatin1(c.mode)));
        runTask(AudioUtils::playIncorrectSound(screen, QString::fromLatin1(c.mode)));
        EXPECT_EQ(played(), (QStringList{QString::fromLatin1(c.correct), QString::fromLatin1(c.incorrect)})) << c.theme << " " << c.mode;
    }
}

TEST_F(AudioUtilsTest, ASecondQuickAnswerRestartsTheSoundFromItsStart)
{
    runTask(AudioUtils::initSoundPlayer());
    players->events.clear();
    runTask(AudioUtils::playCorrectSound(screen, QStringLiteral("Start")));
    runTask(AudioUtils::playCorrectSound(screen, QStringLiteral("Start")));
    // The stop before each play is what rewinds the player; the second pair shows it happens even
    // when the sound was started a moment ago.
    EXPECT_EQ(players->events, (QStringList{QStringLiteral("sounds/correct.wav stop"), QStringLiteral("sounds/correct.wav play"),
                                            QStringLiteral("sounds/correct.wav stop"), QStringLiteral("sounds/correct.wav play")}));
}

TEST_F(AudioUtilsTest, WithSoundsOffEveryTapStillHappensAndNothingPlays)
{
    // Turned off before the players are prepared, so the whole path runs with sounds disabled.
    Preferences::instance().setBool(QStringLiteral("sound_enabled"), false);
    runTask(AudioUtils::initSoundPlayer());
    EXPECT_FALSE(AudioUtils::soundEnabled());
    FakeClock clock;
    players->events.clear();
    taps.clear();
    runTask(AudioUtils::playCorrectSound(screen, QStringLiteral("Start")));
    runTask(AudioUtils::playIncorrectSound(screen, QStringLiteral("Start")));
    // The fanfare waits between its taps, so it is started as a task and moved along by the fake
    // clock.
    auto fanfare = RunTask::startTask(AudioUtils::playCompletionSound());
    // The pump lets the task reach its next delay before the clock passes it; up to four steps of
    // 300 ms are given, fewer if it ends sooner.
    for (int i = 0; i < 4 && !fanfare->done; ++i) {
        TestEnv::pump();
        clock.advance(300);
    }
    ASSERT_TRUE(RunTask::waitFor(fanfare));
    using K = Haptics::Kind;
    // Seven taps in one list: those of the right answer, then of the wrong one, then of the
    // fanfare. With sounds off no tap may be lost or change its place.
    EXPECT_EQ(taps, (QList<K>{K::light, K::medium, K::heavy, K::medium, K::light, K::heavy, K::medium}));
    EXPECT_TRUE(played().isEmpty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(AudioUtilsTest, WithoutPreparedPlayersARightAnswerClicksAndAWrongOneStaysSilent)
{
    // Leaves AudioUtils without players, and initSoundPlayer() is not called again, so each answer
    // takes the path for a missing effect.
    AudioUtils::dispose();
    runTask(AudioUtils::playCorrectSound(screen, QStringLiteral("Start")));
    EXPECT_EQ(clicks, 1);
    runTask(AudioUtils::playIncorrectSound(screen, QStringLiteral("Start")));
    // Still 1 from the right answer: the wrong answer adds no click.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(played().isEmpty());
}

// The app's own effects come from the media module; without it every effect is missing, and
// a right answer clicks.
TEST_F(AudioUtilsTest, TheEffectsComeFromTheMediaModuleAndWithoutItARightAnswerClicks)
{
    struct Case {
        const char *what;
        bool moduleLoads;
    };
    for (const Case c : {Case{"the module", true}, Case{"no module", false}}) {
        SCOPED_TRACE(c.what);
        // Players already made would be kept by initSoundPlayer(), so they are dropped first and
        // each case builds its own.
        AudioUtils::dispose();
        // An empty maker takes the recorder away, so the players come from the media backend.
        AudioUtils::setPlayerMaker({});
        // A null override leaves the real module in place; the other case puts in a backend that
        // is unavailable.
        MediaBackend::setOverride(c.moduleLoads ? nullptr : &MediaBackend::unavailable());
        clicks = 0;
        runTask(AudioUtils::initSoundPlayer());
        EXPECT_EQ(AudioUtils::playerCount(), c.moduleLoads ? int(AudioUtils::assets().size()) : 0);
        runTask(AudioUtils::playCorrectSound(screen, QStringLiteral("Start")));
        // The click stands in for the effect, so exactly one of the two is expected: no click with
        // the module, one without it.
        EXPECT_EQ(clicks, c.moduleLoads ? 0 : 1);
    }
}

TEST_F(AudioUtilsTest, TheAppSpeaksOrFailsQuietlyWithoutASpeechPlugin)
{
    struct Case
    {
        const char *what;
        bool moduleLoads;
    };
    for (const Case c : {Case{"no speech plugin", true}, Case{"no speech module", false}}) {
        SCOPED_TRACE(c.what);
        SpeechBackend::setOverride(c.moduleLoads ? nullptr : &SpeechBackend::unavailable());
        // Built after the override, and with an engine name that no plugin carries, so neither
        // case finds a voice.
        QtSpeechEngine engine(QStringLiteral("no-such-engine"));
        EXPECT_FALSE(engine.setLocale(QStringLiteral("en-US")));
        EXPECT_TRUE(engine.availableLocales().isEmpty());
        // Both cases have to end the same way, with the utterance failing and the wait coming to
        // an end, so the caller need not know what was absent.
        EXPECT_EQ(runTask(TtsUtils::sayAndWait(engine, QStringLiteral("hello")), 5000), 2);
    }
}
