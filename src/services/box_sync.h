#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// Downloads the learner's deck list into the local store and the cards of the decks that are
// new or changed since the last download. A changed deck is stored with its new stamp only
// once its cards are stored, so a failed card download leaves it due for the next run and an
// incomplete deck never shows.
class BoxSyncService
{
public:
    using Progress = std::function<void(const QString &)>;

    static QCoro::Task<> syncAll(Progress onProgress);
    // The changed decks of the server's list, in server order; the unchanged ones are saved.
    static QCoro::Task<QList<QJsonObject>> syncFromServer();
    // Replaces the deck's local cards with the server's; answers whether they were stored.
    static QCoro::Task<bool> syncCards(QString boxUgid);
};
