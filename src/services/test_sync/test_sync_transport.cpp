/*
 * Turns the answer queue's four questions into REST calls and picks the wanted part out of each
 * reply. The methods share no state; each awaits one request and lets a failure reach the caller
 * as an exception. The two list readers go through dataList, so a malformed reply ends in an error
 * and is not taken for an empty result.
 */
#include "services/test_sync/test_sync_transport.h"

#include "models/json_read.h"
#include "services/api.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonArray dataList(const QJsonObject &reply)
{
    // toArray() on a value that is not an array gives an empty array, which openCardUgids would
    // report as "no card open"; the type is therefore checked first.
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isArray())
        ApiService::throwFailure(ApiFailure::invalidFormat);
    return data.toArray();
}

} // namespace

QCoro::Task<> ApiTestSyncTransport::sendAnswer(QString boxUgid, std::optional<QString> cardUgid, bool isNight, QString op)
{
    // The cardUgid key is sent even when no card is given, then as an empty string.
    const QJsonObject body{{QStringLiteral("boxUgid"), boxUgid},
                           {QStringLiteral("cardUgid"), cardUgid.value_or(QString())},
                           {QStringLiteral("isNight"), isNight}};
    co_await ApiService::get(QStringLiteral("/v1/test/card/") + op, QJsonValue(body), QStringLiteral("PUT"), true);
}

QCoro::Task<QJsonValue> ApiTestSyncTransport::finish(QString boxUgid)
{
    const QJsonObject body{{QStringLiteral("boxUgid"), boxUgid}};
    const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/test/finish"), QJsonValue(body), QStringLiteral("PUT"), true);
    // A reply without "data" yields an undefined QJsonValue, not an error.
    co_return reply.value(QStringLiteral("data"));
}

QCoro::Task<ApiTestSyncTransport::BoxState> ApiTestSyncTransport::boxState(QString boxUgid)
{
    const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/box/list/all"), std::nullopt, QStringLiteral("GET"), true);
    for (const QJsonValue &item : dataList(reply)) {
        if (!item.isObject())
            continue;
        const QJsonObject box = item.toObject();
        // An entry without a readable box_ugid compares unequal and is passed over; the first
        // match wins.
        if (JsonRead::textForm(box.value(QStringLiteral("box_ugid"))) != boxUgid)
            continue;
        BoxState state;
        const QJsonValue status = box.value(QStringLiteral("boxStatus"));
        // A missing status leaves only level empty; the finish time is still read.
        if (status.isObject())
            state.level = JsonRead::textForm(status.toObject().value(QStringLiteral("mainButtonLevel")));
        state.timeLastFinish = JsonRead::textForm(box.value(QStringLiteral("time_last_finish")));
        co_return state;
    }
    throw ApiException(QStringLiteral("Box not found!"), 404);
}

QCoro::Task<QSet<QString>> ApiTestSyncTransport::openCardUgids(QString boxUgid)
{
    const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/test/start/") + ApiService::pathSegment(boxUgid),
                                                       std::nullopt, QStringLiteral("GET"), true);
    QSet<QString> out;
    // Entries without a card_ugid are dropped, and repeated ones collapse in the set.
    for (const QJsonValue &item : dataList(reply))
        if (item.isObject())
            if (const std::optional<QString> card = JsonRead::textForm(item.toObject().value(QStringLiteral("card_ugid"))))
                out.insert(*card);
    co_return out;
}
