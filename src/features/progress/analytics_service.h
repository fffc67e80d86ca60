#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A subject's learning analytics: how the learner's test answers split between correct and
// incorrect by day and night, by where bold text stands and by the side that shows an image.
// The server sends each split as a text of two whole numbers in brackets, "[12, 5]".
class AnalyticsService
{
public:
    // The six keys of a record, in the order the analytics button checks them.
    static const QStringList &keys();

    // The subject's record (the first of the reply's `data` list), none when the server has
    // none or the request fails. Never fails; a failed request also shows the client's toast.
    static QCoro::Task<std::optional<QJsonObject>> getThemeAnalytics(QString subjectKey);

    // At least two whole numbers, correct answers first; [0, 0] when the text holds fewer. A
    // piece that is not a whole number counts as 0: "[x, 3]" gives 0 and 3.
    static QList<int> parseAnalyticsData(const QString &text);

    // Whether a key of the record holds answers: a text with a correct or an incorrect count
    // above 0. A key that is missing, empty, unreadable or not a text holds none.
    static bool hasData(const std::optional<QJsonObject> &record, const QString &key);
    // Whether any of the six keys holds answers: what shows the analytics button.
    static bool hasValidData(const std::optional<QJsonObject> &record);
    // The value a diagram is given for a key: the record's text, "[0, 0]" for anything else.
    static QString pairOf(const std::optional<QJsonObject> &record, const QString &key);
};
