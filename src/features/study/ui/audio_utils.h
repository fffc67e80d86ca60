#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// One short sound, loaded once and played again from its start.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void setLowLatency(bool lowLatency) = 0;
    virtual void setSource(const QString &asset) = 0;
    virtual void stop() = 0;
    virtual void play() = 0;
};

// The session's sound effects and the taps that go with them: one player per effect, made
// when a session opens and released when it closes, the learner's sound setting read each
// time, and the paper variants in a papercraft test. A sound that cannot play gives the
// system's click; taps happen whether sounds are on or not.
class AudioUtils
{
public:
    // The effects under the app's resources, in the order they are prepared. Qt's short-sound
    // player plays WAV only, so the paper variants are WAV files too.
    static const QStringList &assets();
    static QString resourceUrl(const QString &asset);

    static QCoro::Task<> initSoundPlayer();
    static QCoro::Task<> playCorrectSound(QWidget *context, QString mode);
    static QCoro::Task<> playIncorrectSound(QWidget *context, QString mode);
    static QCoro::Task<> playCompletionSound();
    static void dispose();

    static bool soundEnabled();
    static bool _usePaperSounds(QWidget *context, const QString &mode);
    static void _play(const QString &asset);

    // Seams: the player made for an asset (the media backend's sound effect by default; an
    // empty maker brings it back) and the system's click.
    using Maker = std::function<std::unique_ptr<SoundPlayer>()>;
    static void setPlayerMaker(Maker maker);
    static void setClick(std::function<void()> click);
    static int playerCount();
};
