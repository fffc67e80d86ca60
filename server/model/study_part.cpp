#include "server/model/study_part.h"

#include "server/model/decks_part.h"

#include <QJsonArray>
#include <QJsonDocument>

StudyPart::StudyPart(ServerModel &model)
    : m_decks(model.use<DecksPart>())
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/test/study/*"), [this](const Call &c) { return studyList(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/card"), [this](const Call &c) { return updateCard(c); });
}

StudyPart::Response StudyPart::studyList(const Call &call) const
{
    const QString box = call.segment(0);
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    QJsonArray list;
    for (const QJsonObject &card : m_decks.cardRecords(box))
        list.append(card);
    return ServerModel::okList(list);
}

StudyPart::Response StudyPart::updateCard(const Call &call)
{
    const QJsonObject body = call.json();
    const QString box = body.value(QStringLiteral("boxUgid")).toString();
    const QString ugid = body.value(QStringLiteral("cardUgid")).toString();
    std::optional<QJsonArray> colors;
    const QJsonValue color = body.value(QStringLiteral("cardColor"));
    if (color.isArray()) {
        colors = color.toArray();
    } else if (!color.isUndefined()) {
        // The app sends the tags as the JSON text of a list.
        const QJsonDocument doc = QJsonDocument::fromJson(color.toString().toUtf8());
        if (!doc.isArray())
            return ServerModel::refused(400, QStringLiteral("cardColor must be a JSON list"));
        colors = doc.array();
    }
    const bool found = m_decks.editCard(box, ugid, [&body, &colors](QJsonObject &card) {
        for (const auto &[from, to] : {std::pair{"cardTop", "card_top"}, std::pair{"cardBottom", "card_bottom"}})
            if (body.value(QLatin1String(from)).isString())
                card.insert(QLatin1String(to), body.value(QLatin1String(from)));
        if (colors)
            card.insert(QStringLiteral("cardColor"), *colors);
    });
    if (!found)
        return ServerModel::refused(404, QStringLiteral("Card not found!"));
    return ServerModel::ok();
}
