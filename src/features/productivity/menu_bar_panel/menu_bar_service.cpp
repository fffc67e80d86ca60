#include "features/productivity/menu_bar_panel/menu_bar_service.h"

#include "features/cloud_files/audio_player.h"
#include "providers/locale.h"

namespace {
QPointer<LocaleProvider> g_locale;
QPointer<AudioPlayerProvider> g_audio;
} // namespace

void MenuBarService::bindLocale(LocaleProvider &locale)
{
    g_locale = &locale;
}

void MenuBarService::bindAudio(AudioPlayerProvider &audio)
{
    g_audio = &audio;
}

LocaleProvider *MenuBarService::boundLocale()
{
    return g_locale;
}

AudioPlayerProvider *MenuBarService::boundAudio()
{
    return g_audio;
}
