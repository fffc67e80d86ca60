#pragma once

#include "server/model/server_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class CardImagesPart;
class DecksPart;

// The card editor's routes: one card added, changed (its sides or its colour tags) or
// deleted in its deck of DecksPart; an uploaded picture kept behind the image proxy of
// CardImagesPart; and the AI's answer or picture for a card's front.
class CardEditingPart : public ServerModel::Part
{
public:
    explicit CardEditingPart(ServerModel &model);

    // The AI's next replies: its answer text, and for a picture the text it sends as
    // data.imageUrl (a "data:image/…;base64," text unless set).
    void setAiAnswer(const QString &answer);
    void setAiImage(const QString &imageText);
    // The card's record as the deck's list holds it; empty when it is not there.
    QJsonObject card(const QString &cardUgid) const;
    QList<QJsonObject> uploads() const; // {"image", "box", "filename", "size"}

private:
    ServerModel::Response create(const ServerModel::Call &call);
    ServerModel::Response update(const ServerModel::Call &call);
    ServerModel::Response remove(const ServerModel::Call &call);
    ServerModel::Response upload(const ServerModel::Call &call);
    ServerModel::Response ai(const ServerModel::Call &call) const;
    // Changes the deck's card list in place; false when the deck is not in the list.
    bool editCards(const QString &boxUgid, const std::function<void(QList<QJsonObject> &cards)> &edit);

    ServerModel &m_model;
    DecksPart &m_decks;
    CardImagesPart &m_images;
    int m_nextCard = 1;
    int m_nextImage = 1;
    QString m_aiAnswer;
    QString m_aiImage;
    QList<QJsonObject> m_uploads;
};
