#pragma once

#include <QCoroTask>
#include <QString>

// The learner's settings a session reads when it opens.
namespace SessionSettings {

inline const QString kGamificationEnabled = QStringLiteral("gamification_enabled");
inline const QString kShowBackCardTts = QStringLiteral("show_back_card_tts");

// True when unset.
QCoro::Task<bool> getGamificationEnabled();
// False when unset.
QCoro::Task<bool> getShowBackCardTts();
// Whether the deck swaps its sides / shuffles in this mode: the study lists for "Study", the
// test lists for "Start" and "Continue", false for any other mode.
QCoro::Task<bool> flipSidesFor(QString mode, QString boxUgid);
QCoro::Task<bool> shuffleFor(QString mode, QString boxUgid);

} // namespace SessionSettings
