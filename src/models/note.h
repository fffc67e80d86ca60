#pragma once

#include "models/db_row.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A note the server generated, mirrored in the table `note`. Records are values: a change
// makes a copy.
struct Note {
    QString noteUgid;
    QString title;
    QString status = QStringLiteral("pending");
    std::optional<QString> noteTheme;
    QString outputLanguage = QStringLiteral("en");
    QString guideLength = QStringLiteral("full_review");
    std::optional<QString> folderUgid;
    std::optional<QString> iconUrl;
    std::optional<QString> studyGuide;
    std::optional<QString> errorMessage;
    std::optional<QDateTime> timeCreated;
    std::optional<QDateTime> timeUpdated;

    // A server note object; a guide sent as anything but text is kept as its compact JSON.
    static Note fromJson(const QJsonObject &json);
    // The notes of a server list that read strictly: one without its identifier, or repeating
    // one, is left out with a line under `tag`.
    static QList<Note> listFromJson(const QJsonArray &list, const QString &tag);
    // The columns a server note object names, so a list row updates only what it sent.
    static QStringList columnsSent(const QJsonObject &json);
    static QStringList columns();
    DbRow toDb() const;
    static Note fromDb(const DbRow &row);

    // Each value given replaces its field; none keeps it (the empty text takes a note out of
    // its folder).
    Note copyWith(std::optional<QString> title = std::nullopt, std::optional<QString> folderUgid = std::nullopt,
                  std::optional<QString> studyGuide = std::nullopt,
                  std::optional<QDateTime> timeUpdated = std::nullopt) const;

    bool isDone() const { return status == QLatin1String("complete") || status == QLatin1String("done"); }
    bool isError() const { return status == QLatin1String("error"); }
    bool isProcessing() const { return status == QLatin1String("pending") || status == QLatin1String("processing"); }

    bool operator==(const Note &other) const = default;
};
