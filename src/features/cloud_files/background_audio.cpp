/*
 * Puts one media control service on the session bus and joins it to an audio player, whichever of
 * the two turns up first. attach() links the player at once or leaves it in g_waiting, where
 * initOn() picks it up after registering the object. forget() takes it all down again when the app
 * resets.
 */
#include "features/cloud_files/background_audio.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/mpris_service.h"
#include "platform/session_bus.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QPointer>

#include <utility>

namespace BackgroundAudio {

namespace {

const QString kTag = QStringLiteral("[AudioPlayer] ");
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.tavora");

QPointer<MprisService> g_service;
QString g_name;
// A player made before init() found the bus; linked once it does.
QPointer<AudioPlayerProvider> g_waiting;

void forget()
{
    if (g_service) {
        // Copied out first, since the service that supplies the connection is deleted below.
        QDBusConnection bus = g_service->bus();
        bus.unregisterObject(MprisService::kPath);
        if (!g_name.isEmpty())
            bus.unregisterService(g_name);
        delete g_service;
    }
    g_name.clear();
    g_waiting = nullptr;
}

const bool g_registered = [] {
    ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("BackgroundAudio"), forget);
    return true;
}();

} // namespace

QCoro::Task<> init()
{
    initOn(co_await SessionBus::connection());
}

bool initOn(QDBusConnection bus)
{
    if (g_service)
        return true;
    if (!bus.isConnected()) {
        Diag::line(kTag + QStringLiteral("no session bus; no media controls: ") + bus.lastError().message());
        return false;
    }
    auto *service = new MprisService(bus, QCoreApplication::instance());
    if (!bus.registerObject(MprisService::kPath, service, QDBusConnection::ExportAdaptors)) {
        Diag::line(kTag + QStringLiteral("media controls refused: ") + bus.lastError().message());
        delete service;
        return false;
    }
    // A second copy of the app (or a test next to this one) takes a name of its own.
    QString name = kName;
    // Losing both names is no failure: the object stays registered, and the empty g_name tells
    // forget() there is no name to give back. For process 4242 the second try ends in
    // .instance4242.
    if (!bus.registerService(name)) {
        name = kName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            Diag::line(kTag + QStringLiteral("no media player name: ") + bus.lastError().message());
            name.clear();
        }
    }
    g_service = service;
    g_name = name;
    // The exchange empties g_waiting, so the player is handed over once; one deleted in the
    // meantime has already turned the pointer null.
    if (g_waiting)
        service->attach(*std::exchange(g_waiting, nullptr));
    return true;
}

QString serviceName()
{
    return g_name;
}

void attach(AudioPlayerProvider &audio)
{
    if (g_service)
        g_service->attach(audio);
    else
        g_waiting = &audio;
}

} // namespace BackgroundAudio
