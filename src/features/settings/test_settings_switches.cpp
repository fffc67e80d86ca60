/*
 * Reads two switches through the classes that own them and writes them straight to the preferences
 * under those classes' keys, so both sides share one stored value.
 */
#include "features/settings/test_settings_switches.h"

#include "features/decks/test_settings.h"
#include "features/study/session_settings.h"
#include "models/storage_exception.h"
#include "platform/preferences.h"

namespace TestSettingsSwitches {

namespace {

void store(const QString &key, bool value)
{
    if (!Preferences::instance().setBool(key, value))
        throw StorageException(QStringLiteral("could not store ") + key);
}

} // namespace

QCoro::Task<Values> load()
{
    Values values;
    values.allowAddCardsDuringTest = co_await TestSettings::getAllowAddCardsDuringTest();
    values.showBackCardTts = co_await SessionSettings::getShowBackCardTts();
    co_return values;
}

QCoro::Task<> setAllowAddCardsDuringTest(bool value)
{
    store(TestSettings::kAllowAddCardsDuringTest, value);
    // Nothing is awaited, but this statement makes the function a coroutine, so an exception from
    // store() travels in the task and is raised where the task is awaited.
    co_return;
}

QCoro::Task<> setShowBackCardTts(bool value)
{
    store(SessionSettings::kShowBackCardTts, value);
    co_return;
}

} // namespace TestSettingsSwitches
