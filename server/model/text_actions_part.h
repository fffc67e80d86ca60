#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

class DecksPart;

// The text actions: a card, several cards, a translation or an explanation made from a text
// (sample answers written from the text itself), and saving reviewed cards into a deck of
// DecksPart. A save is named by its Idempotency-Key: a key the account used before answers
// what it answered then and stores nothing again.
class TextActionsPart : public ServerModel::Part
{
public:
    static constexpr int kMaxText = 30000;
    static constexpr int kMaxSaveCards = 30;
    static constexpr int kMaxSide = 5000;

    explicit TextActionsPart(ServerModel &model);

    // How many saves stored cards (repeats of a key not counted).
    int savesStored() const;

private:
    ServerModel::Response card(const ServerModel::Call &call);
    ServerModel::Response cards(const ServerModel::Call &call);
    ServerModel::Response translate(const ServerModel::Call &call);
    ServerModel::Response explain(const ServerModel::Call &call);
    ServerModel::Response save(const ServerModel::Call &call);

    ServerModel &m_model;
    DecksPart &m_decks;
    int m_nextCard = 1;
    int m_savesStored = 0;
    // account + "\n" + key -> the answer's data
    QHash<QString, QJsonObject> m_saves;
};
