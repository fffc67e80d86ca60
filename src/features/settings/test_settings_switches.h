#pragma once

#include <QCoroTask>

// The two test settings of this device that the settings offer: adding cards while a deck's
// test runs, and the pronunciation button on a card's back. The deck screen and the session
// read them where they are kept.
namespace TestSettingsSwitches {

struct Values {
    bool allowAddCardsDuringTest = false;
    bool showBackCardTts = false;
};

QCoro::Task<Values> load();
// A write the store refuses raises StorageException.
QCoro::Task<> setAllowAddCardsDuringTest(bool value);
QCoro::Task<> setShowBackCardTts(bool value);

} // namespace TestSettingsSwitches
