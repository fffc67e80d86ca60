/*
 * Adds a learner's reviewed weeks from a JSON file, with dates counted back from the current week
 * so that they stay recent. The result is a message if the file cannot be opened, otherwise empty.
 */
#include "server/program/review_sample.h"

#include "server/model/review_part.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ReviewSample {

namespace {

QStringList texts(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

} // namespace

QString load(ServerModel &model, const QString &learner, const QString &folder)
{
    QFile file(folder + QStringLiteral("/review/review.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("review sample: ") + file.errorString();
    const QJsonObject sample = QJsonDocument::fromJson(file.readAll()).object();
    const QDate today = QDate::currentDate();
    // dayOfWeek runs from Monday 1 to Sunday 7, so % 7 turns Sunday into 0: a Wednesday goes back
    // 3 days.
    const QDate thisWeek = today.addDays(-(today.dayOfWeek() % 7)); // the Sunday on or before today
    ReviewPart &review = model.use<ReviewPart>();
    for (const QJsonValue &v : sample.value(QStringLiteral("weeks")).toArray()) {
        const QJsonObject w = v.toObject();
        const QDate start = thisWeek.addDays(-7 * w.value(QStringLiteral("weeks_ago")).toInt());
        const QJsonObject feedback = w.value(QStringLiteral("feedback")).toObject();
        // A week with feedback also gets a date, its Saturday (start plus 6 days); without
        // feedback that date is a null string.
        review.addSample(learner, start.toString(QStringLiteral("yyyy-MM-dd")), texts(w.value(QStringLiteral("positives"))),
                         texts(w.value(QStringLiteral("negatives"))), feedback, w.value(QStringLiteral("lang")).toString(),
                         feedback.isEmpty() ? QString() : start.addDays(6).toString(QStringLiteral("yyyy-MM-dd")));
    }
    return {};
}

} // namespace ReviewSample
