/*
 * Reads session settings as coroutines: two app-wide flags come from the preferences with a
 * default, and the per-deck ones are forwarded to TestSettings, where the mode picks the study or
 * the test variant.
 */
#include "features/study/session_settings.h"

#include "features/decks/test_settings.h"
#include "platform/preferences.h"

namespace SessionSettings {

QCoro::Task<bool> getGamificationEnabled()
{
    co_return Preferences::instance().getBool(kGamificationEnabled).value_or(true);
}

QCoro::Task<bool> getShowBackCardTts()
{
    co_return Preferences::instance().getBool(kShowBackCardTts).value_or(false);
}

// The strings are taken by value so that the coroutine keeps its own copies while it is suspended;
// references could dangle by then.
QCoro::Task<bool> flipSidesFor(QString mode, QString boxUgid)
{
    if (mode == QLatin1String("Study"))
        co_return co_await TestSettings::getFlipStudyEnabled(boxUgid);
    if (mode == QLatin1String("Start") || mode == QLatin1String("Continue"))
        co_return co_await TestSettings::getFlipTestEnabled(boxUgid);
    co_return false;
}

QCoro::Task<bool> shuffleFor(QString mode, QString boxUgid)
{
    if (mode == QLatin1String("Study"))
        co_return co_await TestSettings::getShuffleStudyEnabled(boxUgid);
    if (mode == QLatin1String("Start") || mode == QLatin1String("Continue"))
        co_return co_await TestSettings::getShuffleTestEnabled(boxUgid);
    co_return false;
}

} // namespace SessionSettings
