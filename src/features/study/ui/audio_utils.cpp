/*
 * Keeps one player per sound asset in a shared map and plays from it. initSoundPlayer reads the
 * sound setting and fills the gaps in the map, the play methods look their asset up, and dispose
 * empties the map, so initSoundPlayer has to run before the first sound and again after dispose.
 * Each of the three sound methods gives its haptic tap before it checks the setting.
 */
#include "features/study/ui/audio_utils.h"

#include "platform/haptics.h"
#include "platform/media_backend.h"
#include "platform/preferences.h"
#include "utils/clock.h"
#include "utils/reset_registry.h"
#include "widgets/common/theme_look.h"

#include <QApplication>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

const QString kCorrect = QStringLiteral("sounds/correct.wav");
const QString kIncorrect = QStringLiteral("sounds/incorrect.wav");
const QString kPaperCorrect = QStringLiteral("sounds/paper_correct.wav");
const QString kPaperIncorrect = QStringLiteral("sounds/paper_incorrect.wav");
const QString kCompletion = QStringLiteral("sounds/completion.wav");

// Adapts the media backend's effect to SoundPlayer and owns it.
class EffectPlayer : public SoundPlayer
{
public:
    explicit EffectPlayer(std::unique_ptr<MediaBackend::SoundEffect> effect) : m_effect(std::move(effect)) {}

    // The effect keeps its sound loaded after it ends and always plays with little latency.
    void setLowLatency(bool) override {}
    void setSource(const QString &asset) override { m_effect->setSource(QUrl(AudioUtils::resourceUrl(asset))); }
    void stop() override { m_effect->stop(); }
    void play() override { m_effect->play(); }

private:
    std::unique_ptr<MediaBackend::SoundEffect> m_effect;
};

// None where the media module could not load: the sound then gives the system's click.
std::unique_ptr<SoundPlayer> makeEffectPlayer()
{
    std::unique_ptr<MediaBackend::SoundEffect> effect = MediaBackend::backend().createSoundEffect();
    return effect ? std::make_unique<EffectPlayer>(std::move(effect)) : nullptr;
}

struct AudioState {
    // An asset has no entry until initSoundPlayer has made its player, nor when the making gave
    // null.
    std::map<QString, std::unique_ptr<SoundPlayer>> players;
    bool soundEnabled = true;
    AudioUtils::Maker maker;
    std::function<void()> click;
};

AudioState &state()
{
    static AudioState s;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("AudioUtils"), [] {
        s.players.clear();
        s.soundEnabled = true;
        s.maker = {};
        s.click = {};
    });
    return s;
}

// Beeps unless setClick has put another function in its place.
void click()
{
    if (state().click)
        state().click();
    else
        QApplication::beep();
}

} // namespace

const QStringList &AudioUtils::assets()
{
    static const QStringList list{kCorrect, kIncorrect, kPaperCorrect, kPaperIncorrect, kCompletion};
    return list;
}

QString AudioUtils::resourceUrl(const QString &asset)
{
    // For example, "sounds/correct.wav" becomes "qrc:/assets/sounds/correct.wav".
    return QStringLiteral("qrc:/assets/") + asset;
}

void AudioUtils::setPlayerMaker(Maker maker)
{
    state().maker = std::move(maker);
}

void AudioUtils::setClick(std::function<void()> c)
{
    state().click = std::move(c);
}

int AudioUtils::playerCount()
{
    return int(state().players.size());
}

bool AudioUtils::soundEnabled()
{
    return state().soundEnabled;
}

QCoro::Task<> AudioUtils::initSoundPlayer()
{
    AudioState &s = state();
    // A setting that was never stored counts as on. The play methods use this copy, so a changed
    // setting takes effect at the next initSoundPlayer.
    s.soundEnabled = Preferences::instance().getBool(QStringLiteral("sound_enabled")).value_or(true);
    for (const QString &asset : assets()) {
        // Existing players stay loaded; a repeated call makes only the missing ones, and so
        // retries those that failed before.
        if (s.players.count(asset))
            continue;
        std::unique_ptr<SoundPlayer> player = s.maker ? s.maker() : makeEffectPlayer();
        if (!player)
            continue;
        // Taken before the move, which leaves player empty.
        SoundPlayer *p = player.get();
        s.players[asset] = std::move(player);
        // Asks for low latency on the answer sounds but not on the completion sound. EffectPlayer
        // ignores the request, so it matters only to players from a custom maker.
        p->setLowLatency(asset != kCompletion);
        p->setSource(asset);
    }
    co_return;
}

void AudioUtils::_play(const QString &asset)
{
    const auto it = state().players.find(asset);
    if (it == state().players.end()) {
        click();
        return;
    }
    // Stopping first makes a sound that is still running start over when answers follow quickly.
    it->second->stop();
    it->second->play();
}

// Paper sounds need a visible context, the papercraft theme and a mode other than "Study". A null
// or hidden context gives the standard ones, whatever the theme.
bool AudioUtils::_usePaperSounds(QWidget *context, const QString &mode)
{
    if (!context || !context->isVisible())
        return false;
    return ThemeLooks::currentThemeName() == QLatin1String("papercraft") && mode != QLatin1String("Study");
}

QCoro::Task<> AudioUtils::playCorrectSound(QWidget *context, QString mode)
{
    Haptics::lightImpact();
    if (!state().soundEnabled)
        co_return;
    _play(_usePaperSounds(context, mode) ? kPaperCorrect : kCorrect);
}

QCoro::Task<> AudioUtils::playIncorrectSound(QWidget *context, QString mode)
{
    Haptics::mediumImpact();
    if (!state().soundEnabled)
        co_return;
    const QString asset = _usePaperSounds(context, mode) ? kPaperIncorrect : kIncorrect;
    // A missing player stays silent here; only the right answer clicks.
    const auto it = state().players.find(asset);
    if (it == state().players.end())
        co_return;
    it->second->stop();
    it->second->play();
}

QCoro::Task<> AudioUtils::playCompletionSound()
{
    Haptics::heavyImpact();
    if (state().soundEnabled)
        _play(kCompletion);
    // The taps fall at 0, 200, 400, 700 and 800 in sleep's units: heavy, medium, light, heavy,
    // medium. They run with sounds off too, and a caller that awaits this method waits for the
    // whole pattern.
    co_await ClockUtil::sleep(200);
    Haptics::mediumImpact();
    co_await ClockUtil::sleep(200);
    Haptics::lightImpact();
    co_await ClockUtil::sleep(300);
    Haptics::heavyImpact();
    co_await ClockUtil::sleep(100);
    Haptics::mediumImpact();
}

// Keeps the setting, the maker and the click. Until the next initSoundPlayer, with sounds on, a
// right answer or a completion clicks and a wrong answer is silent.
void AudioUtils::dispose()
{
    state().players.clear();
}
