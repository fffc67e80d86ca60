/*
 * Reads the test settings from the preferences; the four deck switches differ just in the list
 * they ask listHolds() to search.
 */
#include "features/decks/test_settings.h"

#include "platform/preferences.h"

namespace TestSettings {

bool listHolds(const QString &key, const QString &boxUgid)
{
    // A list that was never stored counts as empty, so the switch is off.
    return Preferences::instance().getStringList(key).value_or(QStringList()).contains(boxUgid);
}

QCoro::Task<bool> getAllowAddCardsDuringTest()
{
    // One value for the whole device, not one per deck; off until it is stored.
    co_return Preferences::instance().getBool(kAllowAddCardsDuringTest).value_or(false);
}

QCoro::Task<bool> getShuffleStudyEnabled(QString boxUgid)
{
    co_return listHolds(kShuffleStudyBoxes, boxUgid);
}

QCoro::Task<bool> getShuffleTestEnabled(QString boxUgid)
{
    co_return listHolds(kShuffleTestBoxes, boxUgid);
}

QCoro::Task<bool> getFlipStudyEnabled(QString boxUgid)
{
    co_return listHolds(kFlipStudyBoxes, boxUgid);
}

QCoro::Task<bool> getFlipTestEnabled(QString boxUgid)
{
    co_return listHolds(kFlipTestBoxes, boxUgid);
}

} // namespace TestSettings
