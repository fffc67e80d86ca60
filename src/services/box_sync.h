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
    // Where a reply to GET /v1/card/list/<deck> holds the list: in data.cardsList, or (for
    // the card list's own refresh) also in data itself.
    enum class ListIn { cardsList, dataOrCardsList };

    // Every refresh of one deck's cards: the server's list, read strictly, replaces the deck's
    // local cards when the local data is this account's. Cards written here after the refresh
    // left keep what was written. Answers whether the list was stored; a failure is logged
    // (the REST client has shown its own toast).
    static QCoro::Task<bool> syncCards(QString boxUgid, ListIn listIn = ListIn::cardsList);
};
