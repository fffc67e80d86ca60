#include "server/model/study_part.h"

#include "server/model/card_editing_part.h"
#include "server/model/decks_part.h"

#include <QJsonArray>

StudyPart::StudyPart(ServerModel &model)
    : m_decks(model.use<DecksPart>())
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/test/study/*"), [this](const Call &c) { return studyList(c); });
    // A card's sides and colour tags are changed through the card editing part's PUT /v1/card.
    model.use<CardEditingPart>();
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

