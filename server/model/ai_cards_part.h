#pragma once

#include "server/model/server_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class DecksPart;

// The AI's card generation: a multipart form (the deck, the source's type, the number of cards,
// optionally the language, the focus and the text, and a file for every type but text) from
// which it writes that many cards into the deck of DecksPart, so the deck's card list then
// holds them.
class AiCardsPart : public ServerModel::Part
{
public:
    static constexpr int kMaxCards = 50;

    explicit AiCardsPart(ServerModel &model);

    // Each accepted form as it came: its fields, and the file's name and size when there was one.
    struct Generation {
        QList<QPair<QString, QString>> fields;
        QString fileName;
        qint64 fileSize = -1;
    };
    QList<Generation> generations() const;

private:
    ServerModel::Response generate(const ServerModel::Call &call);

    ServerModel &m_model;
    DecksPart &m_decks;
    int m_nextCard = 1;
    QList<Generation> m_generations;
};
