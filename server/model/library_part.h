#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

// The shared deck library: categories and subjects per language, the decks of a subject, one
// deck's details with sample cards, and the copy of a shared deck into the learner's decks.
class LibraryPart : public ServerModel::Part
{
public:
    explicit LibraryPart(ServerModel &model);

    // The categories of a language: category name -> list of subject names.
    void setCategories(const QString &languageCode, const QJsonObject &categories);
    void setDecks(const QString &languageCode, const QString &category, const QString &subject, const QJsonArray &decks);
    // A shared deck's details ("data" of its info reply) and the cards a copy receives, as
    // JSON sides {"text", "image"}.
    void setDetails(const QString &ugid, const QJsonObject &details);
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
    QStringList m_copies;
};
