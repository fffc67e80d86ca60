#pragma once

#include "models/db_row.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A note the server generated, mirrored in the table `note`.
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

    DbRow toDb() const;
    static Note fromDb(const DbRow &row);
};
