#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <optional>

// The answer queue's server calls, all silent requests of the REST client.
class ApiTestSyncTransport
{
public:
    struct BoxState {
        std::optional<QString> level;          // the deck's main-button level
        std::optional<QString> timeLastFinish; // as the server gave it
    };

    // PUT /v1/test/card/<op>; any reply that is not an error is an acknowledgement.
    static QCoro::Task<> sendAnswer(QString boxUgid, std::optional<QString> cardUgid, bool isNight, QString op);
    // PUT /v1/test/finish; the reply's data.
    static QCoro::Task<QJsonValue> finish(QString boxUgid);
    // The deck's entry in GET /v1/box/list/all; 404 "Box not found!" when it has none.
    static QCoro::Task<BoxState> boxState(QString boxUgid);
    // The cards of the deck's running test the server still waits for.
    static QCoro::Task<QSet<QString>> openCardUgids(QString boxUgid);
};
