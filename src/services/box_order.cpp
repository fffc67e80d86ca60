/*
 * Keeps a list of deck ids as compact JSON text in the preferences and sorts decks by it. getOrder
 * and saveOrder do the storage; applyOrder touches no storage and works on the order its caller
 * passes in.
 */
#include "services/box_order.h"

#include "models/json_read.h"
#include "platform/preferences.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

QCoro::Task<QStringList> BoxOrderService::getOrder()
{
    const std::optional<QString> saved = Preferences::instance().getString(kKey);
    if (!saved || saved->isEmpty())
        co_return QStringList();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(saved->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        co_return QStringList();
    QStringList order;
    // An entry that gives no text is skipped; the rest of the order still counts.
    for (const QJsonValue &v : doc.array())
        if (const auto id = JsonRead::textOf(v))
            order << *id;
    co_return order;
}

QCoro::Task<> BoxOrderService::saveOrder(QStringList order)
{
    Preferences::instance().setString(
        kKey, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(order)).toJson(QJsonDocument::Compact)));
    co_return;
}

QList<QJsonObject> BoxOrderService::applyOrder(const QList<QJsonObject> &boxes, const QStringList &order)
{
    // Without an order the decks stay as they came, with no newest-first sort either.
    if (order.isEmpty())
        return boxes;
    QHash<QString, qsizetype> position;
    // For an id listed twice the last place wins: `a, b, a` puts a at 2, after b.
    for (qsizetype i = 0; i < order.size(); ++i)
        position.insert(order.at(i), i);

    const auto idOf = [](const QJsonObject &box) { return JsonRead::textOrEmpty(box.value(QStringLiteral("box_ugid"))); };
    const auto createdOf = [](const QJsonObject &box) {
        return JsonRead::textOrEmpty(box.value(QStringLiteral("time_created")));
    };
    QList<QJsonObject> unlisted;
    QList<QJsonObject> listed;
    for (const QJsonObject &box : boxes)
        (position.contains(idOf(box)) ? listed : unlisted).append(box);

    // The creation times are compared as text, in descending order; decks with equal times keep
    // their incoming order.
    std::stable_sort(unlisted.begin(), unlisted.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        return QString::compare(createdOf(a), createdOf(b), Qt::CaseSensitive) > 0;
    });
    std::stable_sort(listed.begin(), listed.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        return position.value(idOf(a)) < position.value(idOf(b));
    });
    return unlisted + listed;
}
