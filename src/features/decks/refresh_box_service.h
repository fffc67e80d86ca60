#pragma once

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

// Brings one deck record up to date with the server and stamps it as changed, so that the
// next deck-list sync downloads its cards again.
class RefreshBoxService
{
public:
    // The merged copy, written to the deck's local row; none when the server has no such deck
    // (nothing is written then). A failed request raises the REST client's ApiException; a
    // reply of the wrong shape raises an ApiException "Invalid response format". Nothing is
    // written on a failure.
    static QCoro::Task<std::optional<QJsonObject>> refreshBox(QJsonObject record);
};
