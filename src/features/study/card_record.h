#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A card travels as a record with the server's keys (card_ugid, card_top, card_bottom,
// test_failed_counter, cardColor, ...). A session that swaps a card's sides keeps the sides
// as the server stores them under the session-only keys, which never reach the server's
// records or the local table.
namespace CardRecord {

inline const QString kUgid = QStringLiteral("card_ugid");
inline const QString kTop = QStringLiteral("card_top");
inline const QString kBottom = QStringLiteral("card_bottom");
inline const QString kFailedCounter = QStringLiteral("test_failed_counter");
inline const QString kColor = QStringLiteral("cardColor");
inline const QString kServerTop = QStringLiteral("server_card_top");
inline const QString kServerBottom = QStringLiteral("server_card_bottom");

QString ugid(const QJsonObject &card);
// The side as shown (card_top / card_bottom), the empty text when absent or not a text.
QString top(const QJsonObject &card);
QString bottom(const QJsonObject &card);
// The sides as the server stores them: server_card_* when present, else card_*.
QString serverTop(const QJsonObject &card);
QString serverBottom(const QJsonObject &card);
// 0 when absent or not a whole number.
qint64 failedCounter(const QJsonObject &card);
// The colour tags; a missing entry or one that is not a list gives none, and entries that
// are not texts are skipped.
QStringList colors(const QJsonObject &card);
// A copy of the card with its tags replaced.
QJsonObject withColors(QJsonObject card, const QStringList &colors);
// A copy with card_top and card_bottom exchanged and the received sides kept under
// server_card_top and server_card_bottom.
QJsonObject swapped(QJsonObject card);

} // namespace CardRecord
