#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

// The shared deck library: categories and subjects per language, the decks of a subject, one
// deck's details with sample cards, and the copy of a shared deck into the learner's decks: all
// of its cards, their pictures served for the copy (CardImagesPart), the first ones of a session
// at level 1 and the others in the copy's reserve.
class LibraryPart : public ServerModel::Part
{
public:
    explicit LibraryPart(ServerModel &model);

    // The categories of a language: category name -> list of subject names.
    void setCategories(const QString &languageCode, const QJsonObject &categories);
    void setDecks(const QString &languageCode, const QString &category, const QString &subject, const QJsonArray &decks);
    // A shared deck's details ("data" of its info reply). Its sample cards, sides as JSON texts
    // {"text", "image"} with the picture in base64, are what a copy receives unless the deck's
    // whole list was given (setCards).
    void setDetails(const QString &ugid, const QJsonObject &details);
    // Every card of a shared deck, as {"card_top", "card_bottom"} in the sides' form above.
    void setCards(const QString &ugid, const QJsonArray &cards);
    // Languages, categories (Persian ones too), subjects, decks and their sample cards.
    void addSampleLibrary();
    // The decks copies made, in order.
    QStringList copies() const;

private:
    ServerModel::Response categories(const ServerModel::Call &call) const;
    ServerModel::Response decks(const ServerModel::Call &call) const;
    ServerModel::Response details(const ServerModel::Call &call) const;
    ServerModel::Response copy(const ServerModel::Call &call);

    ServerModel &m_model;
    QHash<QString, QJsonObject> m_categories;
    QHash<QString, QJsonArray> m_decks; // "code\ncategory\nsubject"
    QHash<QString, QJsonObject> m_details;
    QHash<QString, QJsonArray> m_cards;
    QStringList m_copies;
};
