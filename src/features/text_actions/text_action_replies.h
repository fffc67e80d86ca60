#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class ApiException;
class AppLocalizations;

// The pure rules of the text actions: the action names, their limits, how a server reply is
// read into a result map and how a failure becomes one. Nothing here waits or stores.
namespace TextActionReplies {

// "makeCard", "makeCards", "explain", "translate".
const QStringList &actions();
bool isAction(const QString &action);
bool isCardAction(const QString &action);
// 30000 for "makeCards", 5000 for the others, in UTF-16 code units.
int maxLength(const QString &action);

// The 44 subjects a deck may carry to the server, compared exactly.
bool isSubjectKey(const QString &theme);
// The three messages with which the server refuses a session.
bool isTokenMessage(const QString &message);

QVariantMap failure(const QString &code, const QString &message);
QVariantMap stale();
// How a server failure of `operation` (an action name or "save") reads to the caller.
QVariantMap apiFailure(const ApiException &error, const QString &operation, const AppLocalizations &t);

// A reply member as text: anything that is not a string counts as empty; trimmed.
QString textOf(const QJsonValue &value);
// The answer to an action's reply `data`; a failure map when it holds nothing usable.
QVariantMap readReply(const QString &action, const QJsonObject &data, const AppLocalizations &t);

// The complete, trimmed pairs of a "cards" value: a list of maps with "front" and "back"; items
// that are not maps are skipped, pairs with an empty side dropped. Anything not a list: none.
QList<QPair<QString, QString>> completeCards(const QVariant &cards);

} // namespace TextActionReplies
