#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// A session's cards as the server lists them, and the index to show.
struct FetchedCards {
    QList<QJsonObject> cards;
    int cardIndex = 0;
};

// The session's server calls.
class ApiHandler
{
public:
    static constexpr int kTries = 3;

    // GET /v1/test/study/{deck} for "Study", /v1/test/start/{deck} for any other mode,
    // silent, up to three tries with 1 s and 2 s pauses on the clock. A try fails when the
    // request throws or its data is not a list of records. None after the third failure
    // (the caller shows the connection toast); never throws. A shorter list than
    // currentCards clamps the index to its end.
    static QCoro::Task<std::optional<FetchedCards>> fetchCards(QString boxUgid, QString mode, int currentIndex,
                                                                QList<QJsonObject> currentCards);

    // The card's sides (top, bottom) as the server stores them at this moment; none when the
    // asker no longer knows the card.
    using CurrentSides = std::function<std::optional<std::pair<QString, QString>>()>;

    // PUT /v1/card with the card's sides as the server stores them and its tags as a JSON
    // text, not silent. Requests for one card go one at a time: a change made while one is on
    // its way waits and only the latest waiting one is sent, so the server ends with the last
    // list. The sides are asked of `currentSides` as the request leaves, so an edit made while
    // it waited is not undone; the given ones stand in when it has none. Nothing is queued or
    // retried; never throws. Completes once this change has been sent or replaced by a later one.
    static QCoro::Task<> updateCardColor(QString boxUgid, QString cardBottom, QString cardTop, QString cardUgid,
                                         QStringList colors, CurrentSides currentSides = {});
    // Whether a colour request for the card is on its way or waiting.
    static bool colorRequestPending(const QString &cardUgid);
};
