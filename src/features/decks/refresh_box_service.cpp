/*
 * Refreshes one deck record in up to two requests: the list of decks first, then the single deck
 * when the list does not hold it. The two replies name their fields differently, so each has its
 * own merge onto a copy of the caller's record, and both end in DeckRecord::fromServer(). The
 * merged record is then stamped and written to the local row. The write is the last step, so an
 * exception from a request or from a reply's shape leaves the row as it was.
 */
#include "features/decks/refresh_box_service.h"

#include "features/decks/deck_record.h"
#include "services/api.h"
#include "services/database.h"
#include "utils/diag.h"
#include "utils/iso_time.h"

#include <QJsonArray>

namespace {

const QString kTag = QStringLiteral("[RefreshBox] ");

// The log line gets the exact reason, while the exception carries one general message.
[[noreturn]] void malformed(const QString &what)
{
    Diag::line(kTag + what);
    throw ApiException(QStringLiteral("Invalid response format"));
}

// A missing key and a JSON null both count as no data.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// The deck's item of the server's list, or an empty one.
QJsonObject itemOf(const QJsonValue &data, const QString &boxUgid)
{
    if (!data.isArray())
        malformed(QStringLiteral("the deck list is not a list"));
    for (const QJsonValue &item : data.toArray()) {
        const QJsonObject deck = item.toObject();
        if (!deck.isEmpty() && DeckRecord::text(deck, "box_ugid") == boxUgid)
            return deck;
    }
    return QJsonObject();
}

// A key the server left out is removed, so that the record keeps no outdated value. A JSON null is
// copied as null.
void copyAsIs(QJsonObject &into, const QJsonObject &from, const char *key)
{
    const QJsonValue v = from.value(QLatin1String(key));
    if (v.isUndefined())
        into.remove(QLatin1String(key));
    else
        into.insert(QLatin1String(key), v);
}

// Fields not named here keep the values of the caller's record.
QJsonObject mergeListItem(QJsonObject deck, const QJsonObject &item)
{
    for (const char *key : {"sections", "box_ugid", "box_title", "box_image", "time_last_finish", "test_positions",
                            "box_theme", "boxStatus"})
        copyAsIs(deck, item, key);
    for (const char *key : {"test_time_interval", "total_cards_count", "position_one_cards_count"})
        deck.insert(QLatin1String(key), DeckRecord::integer(item.value(QLatin1String(key))));
    return DeckRecord::fromServer(deck);
}

// Maps the reply's camel-case names to the record's keys. `sections` and the card counts are not
// read from this reply, so they stay as the record had them.
QJsonObject mergeSingle(QJsonObject deck, const QJsonObject &data)
{
    const QJsonValue info = data.value(QStringLiteral("boxInfo"));
    if (!info.isObject())
        malformed(QStringLiteral("the deck's reply has no boxInfo"));
    const QJsonObject boxInfo = info.toObject();
    const std::pair<const char *, const char *> pairs[] = {
        {"boxUgid", "box_ugid"},   {"boxTitle", "box_title"},   {"boxImage", "box_image"},
        {"timeLastFinish", "time_last_finish"}, {"boxTestPositions", "test_positions"}, {"boxTheme", "box_theme"},
    };
    for (const auto &[from, to] : pairs) {
        const QJsonValue v = boxInfo.value(QLatin1String(from));
        if (v.isUndefined())
            deck.remove(QLatin1String(to));
        else
            deck.insert(QLatin1String(to), v);
    }
    const QJsonValue status = data.value(QStringLiteral("boxStatus"));
    // Anything but an object becomes an empty object, so readers always find an object here.
    deck.insert(QStringLiteral("boxStatus"), status.isObject() ? status : QJsonValue(QJsonObject()));
    deck.insert(QStringLiteral("test_time_interval"), DeckRecord::integer(data.value(QStringLiteral("boxTestTimeInterval"))));
    return DeckRecord::fromServer(deck);
}

} // namespace

// The record is taken by value because the coroutine still needs it after its awaits.
QCoro::Task<std::optional<QJsonObject>> RefreshBoxService::refreshBox(QJsonObject record)
{
    const QString boxUgid = DeckRecord::text(record, "box_ugid");
    // Refused before anything is asked: an identifier that names no deck.
    const QString segment = ApiService::pathSegment(boxUgid);
    const QJsonObject listReply = co_await ApiService::get(QStringLiteral("/v1/box/list/all"));
    const QJsonValue listData = listReply.value(QStringLiteral("data"));
    QJsonObject item;
    // Without data the item stays empty, and the single-deck request below is tried. Data that is
    // present but no list raises instead.
    if (present(listData))
        item = itemOf(listData, boxUgid);

    QJsonObject merged;
    if (item.isEmpty()) {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/box/") + segment);
        const QJsonValue data = reply.value(QStringLiteral("data"));
        if (!present(data)) {
            Diag::line(kTag + QStringLiteral("no deck ") + boxUgid + QStringLiteral(" on the server, nothing written"));
            co_return std::nullopt;
        }
        if (!data.isObject())
            malformed(QStringLiteral("the deck's reply is not a record"));
        merged = mergeSingle(record, data.toObject());
    } else {
        merged = mergeListItem(record, item);
    }
    // The stamp makes the next deck-list sync download the deck's cards again.
    merged.insert(QStringLiteral("last_update"), IsoTime::localNow());
    co_await DatabaseService::instance().updateBox(merged);
    co_return merged;
}
