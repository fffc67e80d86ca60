/*
 * Fills one learner's focus data from a JSON file: labels and timers first, then label
 * suggestions, then finished sessions spread over the days up to now. The file gives one day's
 * pattern of sessions, and load repeats it day by day with small changes, so the history moves
 * with the date of the start. The result is empty on success and a message when the file cannot be
 * opened.
 */
#include "server/program/focus_sample.h"

#include "server/model/focus_part.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace FocusSample {

QString load(ServerModel &model, const QString &learner, const QString &folder)
{
    QFile file(folder + QStringLiteral("/focus/focus.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("focus sample: ") + file.errorString();
    // Text that does not parse gives an empty object, so the lists below are empty and the result
    // is still an empty string.
    const QJsonObject sample = QJsonDocument::fromJson(file.readAll()).object();
    FocusPart &focus = model.use<FocusPart>();
    // Older than any edit a device makes, so the learner's own changes win.
    const qint64 stamp = 1;
    for (const QJsonValue &label : sample.value(QStringLiteral("labels")).toArray()) {
        QJsonObject l = label.toObject();
        l.insert(QStringLiteral("client_updated_at_ms"), stamp);
        l.insert(QStringLiteral("last_used_at_ms"), stamp);
        focus.addLabel(learner, l);
    }
    for (const QJsonValue &timer : sample.value(QStringLiteral("timers")).toArray()) {
        QJsonObject t = timer.toObject();
        // Whatever the file says, a timer starts idle in round 1 of its focus phase; a stopwatch
        // gets 0 planned seconds.
        t.insert(QStringLiteral("state"), QStringLiteral("idle"));
        t.insert(QStringLiteral("phase"), QStringLiteral("focus"));
        t.insert(QStringLiteral("round"), 1);
        t.insert(QStringLiteral("phase_planned_seconds"),
                 t.value(QStringLiteral("kind")).toString() == QLatin1String("stopwatch") ? 0 : t.value(QStringLiteral("focus_seconds")).toInt());
        t.insert(QStringLiteral("client_updated_at_ms"), stamp);
        focus.addTimer(learner, t);
    }
    focus.setLabelSuggestions(learner, sample.value(QStringLiteral("label_suggestions")).toArray());
    const QDateTime now = QDateTime::currentDateTime();
    const QJsonArray perDay = sample.value(QStringLiteral("sessions_per_day")).toArray();
    const int days = sample.value(QStringLiteral("days")).toInt(14);
    int n = 0;
    // Runs from the oldest day to today: with 14 days, back goes from 13 to 0, and 13, 8 and 3 are
    // skipped.
    for (int back = days - 1; back >= 0; --back) {
        // A rest day now and then.
        if (back % 5 == 3)
            continue;
        const QDate day = now.date().addDays(-back);
        for (int i = 0; i < perDay.size(); ++i) {
            const QJsonObject s = perDay.at(i).toObject();
            // Entries at odd positions vary by day: 25 minutes at index 1 become 35 when back is 5
            // (5 % 3 = 2, so 10 more), while index 0 keeps its length.
            const int minutes = s.value(QStringLiteral("minutes")).toInt() + (back % 3) * 5 * (i % 2);
            const QDateTime start(day, QTime(s.value(QStringLiteral("hour")).toInt(), 0));
            const QDateTime end = start.addSecs(qint64(minutes) * 60);
            // Leaves out sessions that lie ahead or ended less than 15 minutes ago. They do not
            // advance n, so the ids have no gaps.
            if (end > now.addSecs(-15 * 60))
                continue;
            const QString kind = s.value(QStringLiteral("kind")).toString();
            QJsonObject session{{"session_ugid", QStringLiteral("sample-session-%1").arg(++n, 4, 10, QLatin1Char('0'))},
                                {"timer_ugid", s.value(QStringLiteral("timer_ugid"))},
                                {"kind", kind},
                                {"phase", "focus"},
                                {"started_at_ms", start.toMSecsSinceEpoch()},
                                {"ended_at_ms", end.toMSecsSinceEpoch()},
                                {"elapsed_seconds", minutes * 60},
                                {"planned_seconds", kind == QLatin1String("stopwatch") ? 0 : minutes * 60},
                                {"completed", true},
                                {"local_date", day.toString(QStringLiteral("yyyy-MM-dd"))}};
            if (s.value(QStringLiteral("label_ugid")).isString())
                session.insert(QStringLiteral("label_ugid"), s.value(QStringLiteral("label_ugid")));
            focus.addSession(learner, session);
        }
    }
    return {};
}

} // namespace FocusSample
