#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// When the learner leaves, a series of notifications is planned 2, 4, 7, 14 and 30 days ahead
// at the hour the app was last opened, each with a text picked at random from its family.
enum class ReengagementCategory { twoDays, fourDays, oneWeek, twoWeeks, oneMonth, sixMonths };

struct ReengagementCategoryInfo {
    ReengagementCategory category;
    int days;
    QString keyPrefix; // "reengagement2d_" ...
    int familySize;
    QString iconName;
};

namespace ReengagementMessages {

const QList<ReengagementCategoryInfo> &categories();
// "ReengagementCategory.twoDays" ...
QString categoryName(ReengagementCategory category);
QStringList family(ReengagementCategory category);
// A key of the category's family, uniformly at random; the 4-day message that counts cards
// only when there are more than 10.
QString getRandomMessageKey(ReengagementCategory category, qint64 cardCount);

// Tests pick the index themselves: `pick(n)` answers 0..n-1. None restores chance.
using Pick = std::function<int(int count)>;
void setRandom(Pick pick);

} // namespace ReengagementMessages

namespace Reengagement {

inline const QString kEnabledKey = QStringLiteral("reengagement_enabled");
inline const QString kDialogShownKey = QStringLiteral("reengagement_dialog_shown");
inline const QString kLastOpenKey = QStringLiteral("last_app_open_time");
inline const QString kLastCategoryKey = QStringLiteral("last_reengagement_category");

QCoro::Task<bool> isReengagementEnabled();
QCoro::Task<> setReengagementEnabled(bool enabled);
QCoro::Task<std::optional<QDateTime>> getLastAppOpenTime();
QCoro::Task<> updateLastAppOpenTime();
QCoro::Task<int> getTypicalUsageHour();
QCoro::Task<int> getLastCategorySent();
QCoro::Task<bool> cancelReengagementNotifications();
QCoro::Task<bool> scheduleReengagementNotification(QString body, int days, int hour, QString iconName);
// Plans the series; `lookup` gives the text of a message key.
QCoro::Task<> scheduleAllReengagementNotifications(std::function<QString(const QString &key)> lookup);

// The card count put in place of 47 (in any of the catalogue's digits).
QString withCardCount(QString text, qint64 cardCount);

} // namespace Reengagement
