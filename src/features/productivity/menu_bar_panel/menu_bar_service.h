#pragma once

#include <QPointer>

class AudioPlayerProvider;
class LocaleProvider;

// Stands in for the bridge to the menu-bar panel until the panel arrives: it remembers what
// it was bound to and sends nothing.
class MenuBarService
{
public:
    // Follows the language for the panel's texts and direction.
    static void bindLocale(LocaleProvider &locale);
    // Follows the audio state for the panel's audio section.
    static void bindAudio(AudioPlayerProvider &audio);

    static LocaleProvider *boundLocale();
    static AudioPlayerProvider *boundAudio();
};
