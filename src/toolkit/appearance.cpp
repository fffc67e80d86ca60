/*
 * Hands out one notifier, made on first use, and connects screens to it.
 */
#include "toolkit/appearance.h"

Appearance &Appearance::instance()
{
    static Appearance appearance;
    return appearance;
}

void Appearance::follow(QObject *screen, std::function<void()> reread)
{
    // A null screen or an empty callback connects nothing.
    if (screen && reread)
        connect(&instance(), &Appearance::changed, screen, std::move(reread));
}
