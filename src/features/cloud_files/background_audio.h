#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QString>

class AudioPlayerProvider;

// Playback under the desktop's media controls: the audio player as an MPRIS2 media player on
// the session bus (play, pause, next, previous, stop, seeks, the current file's
// title). Started once after the first frame; without a session bus it logs one line and the
// app plays on without media controls.
namespace BackgroundAudio {

// The media channel's identifier and name.
inline const QString kChannelId = QStringLiteral("app.tavora.Tavora.audio");
inline const QString kChannelName = QStringLiteral("Tavora Audio");

QCoro::Task<> init();
// init() on a given connection; false when it is not connected or the object cannot be
// registered.
bool initOn(QDBusConnection bus);
// The bus name taken, empty while none.
QString serviceName();
// Links the media controls to the player; a player linked before init() is linked once it
// finds the bus, and nothing happens while it found none.
void attach(AudioPlayerProvider &audio);

} // namespace BackgroundAudio
