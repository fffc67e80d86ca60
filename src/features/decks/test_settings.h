#pragma once

#include <QCoroTask>
#include <QString>

// The per-device test settings the study and test sessions and the deck screen read. Each
// switch is a list of deck identifiers; an absent list is empty.
namespace TestSettings {

inline const QString kAllowAddCardsDuringTest = QStringLiteral("allow_add_cards_during_test");
inline const QString kShuffleStudyBoxes = QStringLiteral("shuffleStudyBoxes");
inline const QString kShuffleTestBoxes = QStringLiteral("shuffleTestBoxes");
inline const QString kFlipStudyBoxes = QStringLiteral("flipStudyBoxes");
inline const QString kFlipTestBoxes = QStringLiteral("flipTestBoxes");

QCoro::Task<bool> getAllowAddCardsDuringTest();
QCoro::Task<bool> getShuffleStudyEnabled(QString boxUgid);
QCoro::Task<bool> getShuffleTestEnabled(QString boxUgid);
QCoro::Task<bool> getFlipStudyEnabled(QString boxUgid);
QCoro::Task<bool> getFlipTestEnabled(QString boxUgid);

// Whether `boxUgid` is in the list stored under `key`.
bool listHolds(const QString &key, const QString &boxUgid);

} // namespace TestSettings
