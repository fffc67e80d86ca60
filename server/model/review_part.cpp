#include "server/model/review_part.h"

#include "server/model/focus_part.h"
#include "server/model/todo_part.h"

#include <QJsonDocument>
#include <QLocale>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

const QString kDay = QStringLiteral("yyyy-MM-dd");

// Takes exactly ten characters, such as 2024-05-06. Empty text or a full timestamp gives an
// invalid date, which callers test for.
QDate dayOf(const QString &text)
{
    return text.size() == 10 ? QDate::fromString(text, kDay) : QDate();
}

QString dayText(const QDate &day)
{
    return day.toString(kDay);
}

// Rounds to the nearest whole number. A missing or non-numeric value gives 0, so it adds nothing
// to a sum.
qint64 whole(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) ? qint64(std::llround(value.toDouble())) : 0;
}

// A list of at most `max` texts of at most kMaxLineLength characters; none when it breaks that.
std::optional<QStringList> linesOf(const QJsonValue &value, int max)
{
    // A list that was not sent counts as an empty one, which is valid; nothing is returned only
    // for input that must be refused.
    if (value.isUndefined() || value.isNull())
        return QStringList();
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    // Blank lines are dropped before the count is checked, so they do not use up the maximum. The
    // length is checked first and on the raw text, so an overlong blank line still refuses the
    // whole list. Kept lines are not trimmed.
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString() || item.toString().size() > ReviewPart::kMaxLineLength)
            return std::nullopt;
        if (!item.toString().trimmed().isEmpty())
            out.append(item.toString());
    }
    if (out.size() > max)
        return std::nullopt;
    return out;
}

// For refusals that must carry data, such as the locked week or the remaining allowance, beside
// the message.
ServerModel::Response refusedWith(int status, const QString &message, const QJsonObject &data)
{
    return ServerModel::Response::json(QJsonObject{{QStringLiteral("message"), message}, {QStringLiteral("data"), data}},
                                       status);
}

// Leftover seconds are dropped: 3700 gives "1 h 1 min", 7200 gives "2 h" and 59 gives "0 min".
QString hoursText(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return minutes % 60 ? QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60)
                        : QStringLiteral("%1 h").arg(minutes / 60);
}

// The coach's sentences are in English, so the day name must not follow the server's locale.
QString weekdayName(const QDate &day)
{
    return QLocale(QLocale::English).dayName(day.dayOfWeek());
}

} // namespace

ReviewPart::ReviewPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/review/week"), [this](const Call &c) { return week(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/review/week"), [this](const Call &c) { return save(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/review/week/feedback"), [this](const Call &c) { return feedback(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/review/history"), [this](const Call &c) { return history(c); });
}

void ReviewPart::addSample(const QString &account, const QString &weekStart, const QStringList &positives,
                           const QStringList &negatives, const QJsonObject &feedback, const QString &lang,
                           const QString &answeredOn)
{
    auto lock = m_model.lock();
    Account &a = m_accounts[account];
    Week &w = a.weeks[weekStart];
    w.positives = positives;
    w.negatives = negatives;
    w.feedback = feedback;
    w.lang = lang;
    w.answeredOn = answeredOn;
    // Only feedback with a day counts against the coach limit. Each such call adds an entry, even
    // when it overwrites the same week.
    if (!feedback.isEmpty() && !answeredOn.isEmpty())
        a.answerDays.append(answeredOn);
}

QJsonObject ReviewPart::storedWeek(const QString &account, const QString &weekStart) const
{
    auto lock = m_model.lock();
    return weekJson(account, weekStart);
}

// Counts every answer on record, including those too old to matter for the limit.
int ReviewPart::answersIn(const QString &account) const
{
    auto lock = m_model.lock();
    return int(m_accounts.value(account).answerDays.size());
}

QJsonObject ReviewPart::weekJson(const QString &account, const QString &start) const
{
    // Reads a copy through value(), so asking for an unknown week yields an empty one without
    // creating it.
    const Week w = m_accounts.value(account).weeks.value(start);
    const QDate first = dayOf(start);
    // The end is six days after the start, so 2024-05-06 gives 2024-05-12. Without feedback, its
    // language and time are null too. Only the day of an answer is kept, so the time is always
    // given as noon UTC.
    return {{"week_start", start},
            {"week_end", first.isValid() ? dayText(first.addDays(6)) : QString()},
            {"positives", QJsonArray::fromStringList(w.positives)},
            {"negatives", QJsonArray::fromStringList(w.negatives)},
            {"feedback", w.feedback.isEmpty() ? QJsonValue() : QJsonValue(w.feedback)},
            {"feedback_lang", w.feedback.isEmpty() || w.lang.isEmpty() ? QJsonValue() : QJsonValue(w.lang)},
            {"feedback_at", w.feedback.isEmpty() || w.answeredOn.isEmpty() ? QJsonValue() : QJsonValue(w.answeredOn + QStringLiteral("T12:00:00Z"))}};
}

// Gathers everything in one pass over the account's sessions, then shapes it per day, label, timer
// and goal. The dates bound the week on both sides; `today` serves only to tell open tasks from
// those left behind.
QJsonObject ReviewPart::statsOf(const QString &account, const QDate &start, const QDate &today) const
{
    const QDate end = start.addDays(6);
    FocusPart &focus = m_model.use<FocusPart>();
    QHash<QString, QJsonObject> labels;
    for (const QJsonObject &l : focus.labels(account))
        labels.insert(l.value(QStringLiteral("label_ugid")).toString(), l);
    QHash<QString, qint64> perDay;
    QHash<QString, qint64> perTimer;
    QHash<QString, QHash<QString, qint64>> perTimerDay;
    // The hash has no dependable order, so the labels are also listed as they first appear; the
    // stable sort below then keeps that order among labels with equal time.
    QStringList labelOrder;
    QHash<QString, qint64> perLabel;
    qint64 seconds = 0, sessions = 0, pomodoros = 0;
    for (const QJsonObject &s : focus.sessions(account)) {
        const QDate day = dayOf(s.value(QStringLiteral("local_date")).toString());
        // Sessions of any other phase, without a readable date or outside the week are left out of
        // all the figures.
        if (s.value(QStringLiteral("phase")).toString() != QLatin1String("focus") || !day.isValid() || day < start || day > end)
            continue;
        const qint64 elapsed = whole(s.value(QStringLiteral("elapsed_seconds")));
        seconds += elapsed;
        ++sessions;
        // A pomodoro counts only when completed, while the time of an unfinished session has
        // already been added above.
        if (s.value(QStringLiteral("completed")).toBool() && s.value(QStringLiteral("kind")).toString() == QLatin1String("pomodoro"))
            ++pomodoros;
        perDay[dayText(day)] += elapsed;
        const QString timer = s.value(QStringLiteral("timer_ugid")).toString();
        perTimer[timer] += elapsed;
        perTimerDay[timer][dayText(day)] += elapsed;
        // A session without a label is collected under the empty key, which goes out as a row with
        // a null id, name and color.
        const QString label = s.value(QStringLiteral("label_ugid")).toString();
        if (!perLabel.contains(label))
            labelOrder.append(label);
        perLabel[label] += elapsed;
    }
    QJsonArray days;
    QString best;
    qint64 bestSeconds = 0;
    // Every day of the week gets an entry, with zero where there was no focus. The strict
    // comparison gives a tie to the earlier day and leaves the best day null in a week without
    // focus.
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        const qint64 s = perDay.value(dayText(d));
        days.append(QJsonObject{{"date", dayText(d)}, {"focus_seconds", s}});
        if (s > bestSeconds) {
            bestSeconds = s;
            best = dayText(d);
        }
    }
    std::stable_sort(labelOrder.begin(), labelOrder.end(),
                     [&](const QString &a, const QString &b) { return perLabel.value(a) > perLabel.value(b); });
    QJsonArray byLabel;
    for (const QString &id : labelOrder) {
        // If the account no longer has this label, the lookup gives an empty object: the row keeps
        // its id and seconds but carries no name or color.
        const QJsonObject known = labels.value(id);
        byLabel.append(QJsonObject{{"label_ugid", id.isEmpty() ? QJsonValue() : QJsonValue(id)},
                                   {"name", id.isEmpty() ? QJsonValue() : known.value(QStringLiteral("name"))},
                                   {"color", id.isEmpty() ? QJsonValue() : known.value(QStringLiteral("color"))},
                                   {"focus_seconds", perLabel.value(id)},
                                   {"tasks_done", 0},
                                   {"tasks_planned", 0}});
    }
    QJsonArray byTimer;
    QJsonArray goals;
    for (const QJsonObject &t : focus.timers(account)) {
        const QString id = t.value(QStringLiteral("timer_ugid")).toString();
        // A timer without focus this week gets no row here, but its goal is still reported below.
        // Time under a timer the account does not list stays in the totals only.
        if (perTimer.contains(id))
            byTimer.append(QJsonObject{{"timer_ugid", id}, {"name", t.value(QStringLiteral("name"))},
                                       {"emoji", t.value(QStringLiteral("emoji"))}, {"color", t.value(QStringLiteral("color"))},
                                       {"focus_seconds", perTimer.value(id)}});
        const qint64 goal = whole(t.value(QStringLiteral("goal_seconds")));
        if (goal <= 0)
            continue;
        // A goal without a period is weekly, and any period other than "day" is measured like a
        // weekly one.
        const QString period = t.value(QStringLiteral("goal_period")).toString(QStringLiteral("week"));
        QJsonObject row{{"timer_ugid", id}, {"name", t.value(QStringLiteral("name"))}, {"period", period},
                        {"goal_seconds", goal}, {"week_seconds", perTimer.value(id)}};
        // A daily goal asks how many days reached it, and five are enough for the week. With a
        // goal of 1500 seconds, days of 1500, 900 and 2000 meet it twice, so it is not reached.
        if (period == QLatin1String("day")) {
            int met = 0;
            for (const qint64 s : perTimerDay.value(id))
                met += s >= goal ? 1 : 0;
            row.insert(QStringLiteral("days_met"), met);
            row.insert(QStringLiteral("reached"), met >= 5);
        } else {
            row.insert(QStringLiteral("days_met"), QJsonValue());
            // Otherwise the week's sum is held against the goal, and the number of days has no
            // meaning and is null.
            row.insert(QStringLiteral("reached"), perTimer.value(id) >= goal);
        }
        goals.append(row);
    }
    qint64 planned = 0, done = 0, skipped = 0, open = 0, left = 0;
    for (const QJsonObject &task : m_model.use<TodoPart>().tasks(account)) {
        const QDate due = dayOf(task.value(QStringLiteral("due_date")).toString());
        if (!due.isValid() || due < start || due > end)
            continue;
        // Each planned task falls into exactly one of the four groups, so they add up to this
        // count. Completed is tested before skipped; of the rest, a task due yesterday is left and
        // one due today is still open.
        ++planned;
        if (task.value(QStringLiteral("is_completed")).toBool())
            ++done;
        else if (task.value(QStringLiteral("is_skipped")).toBool())
            ++skipped;
        else if (due < today)
            ++left;
        else
            ++open;
    }
    return {{"week_start", dayText(start)},
            {"week_end", dayText(end)},
            {"focus_seconds", seconds},
            {"sessions", sessions},
            {"pomodoros", pomodoros},
            {"days", days},
            {"best_day", best.isEmpty() ? QJsonValue() : QJsonValue(best)},
            {"by_label", byLabel},
            {"by_timer", byTimer},
            {"tasks", QJsonObject{{"planned", planned}, {"done", done}, {"skipped", skipped}, {"open", open}, {"left", left}}},
            {"goals", goals}};
}

QJsonObject ReviewPart::headlineOf(const QString &account, const QDate &start) const
{
    // The day after the week's end stands in for today. It affects only the open and left counts,
    // which the headline does not pass on.
    const QJsonObject stats = statsOf(account, start, start.addDays(7));
    const QJsonObject tasks = stats.value(QStringLiteral("tasks")).toObject();
    return {{"week_start", dayText(start)},
            {"focus_seconds", stats.value(QStringLiteral("focus_seconds"))},
            {"sessions", stats.value(QStringLiteral("sessions"))},
            {"tasks", QJsonObject{{"planned", tasks.value(QStringLiteral("planned"))}, {"done", tasks.value(QStringLiteral("done"))}}}};
}

// Counts the answers in a rolling window that ends today. With a window of 7 days, an answer given
// on the 1st counts through the 7th, so the reset falls on the 8th.
QJsonObject ReviewPart::usageOf(const QString &account, const QDate &today) const
{
    int used = 0;
    QDate oldest;
    for (const QString &text : m_accounts.value(account).answerDays) {
        const QDate day = dayOf(text);
        // Answers dated after the client's today are ignored, as are those that have left the
        // window.
        if (!day.isValid() || day.daysTo(today) >= kWindowDays || day > today)
            continue;
        ++used;
        if (!oldest.isValid() || day < oldest)
            oldest = day;
    }
    // The remaining count stops at zero, since samples can put more answers on record than the
    // limit allows. The reset is when the oldest counted answer leaves the window, which frees one
    // place and not necessarily all; it is null when none are counted.
    return {{"limit", kCoachLimit},
            {"used", used},
            {"remaining", std::max(0, kCoachLimit - used)},
            {"window_days", kWindowDays},
            {"resets_at", oldest.isValid() ? QJsonValue(dayText(oldest.addDays(kWindowDays)) + QStringLiteral("T00:00:00Z"))
                                           : QJsonValue()}};
}

ServerModel::Response ReviewPart::week(const Call &call) const
{
    const QUrlQuery query(call.request.query);
    const QDate start = dayOf(query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded));
    const QDate today = dayOf(query.queryItemValue(QStringLiteral("today"), QUrl::FullyDecoded));
    if (!start.isValid() || !today.isValid())
        return ServerModel::refused(400, QStringLiteral("Invalid week"));
    // The previous week is always the seven days just before `start`.
    return ServerModel::ok({{"week", weekJson(call.account, dayText(start))},
                            {"stats", statsOf(call.account, start, today)},
                            {"previous", headlineOf(call.account, start.addDays(-7))},
                            {"ai", usageOf(call.account, today)}});
}

ServerModel::Response ReviewPart::save(const Call &call)
{
    const QJsonObject body = call.json();
    const QDate start = dayOf(body.value(QStringLiteral("start")).toString());
    const QDate today = dayOf(body.value(QStringLiteral("today")).toString());
    const std::optional<QStringList> positives = linesOf(body.value(QStringLiteral("positives")), kMaxPositives);
    const std::optional<QStringList> negatives = linesOf(body.value(QStringLiteral("negatives")), kMaxNegatives);
    // A week that has not begun yet cannot be reviewed.
    if (!start.isValid() || !today.isValid() || start > today)
        return ServerModel::refused(400, QStringLiteral("Invalid week"));
    if (!positives || !negatives)
        return ServerModel::refused(400, QStringLiteral("Invalid review"));
    Account &a = m_accounts[call.account];
    // The start date itself is the key and is not moved to a fixed weekday, so a client must send
    // the same start for a week each time to find its notes again.
    const QString key = dayText(start);
    // Looks without creating the week. The reply carries the stored week, so the client can show
    // what was locked.
    if (!a.weeks.value(key).feedback.isEmpty())
        return refusedWith(409, QStringLiteral("Review is locked"),
                           {{"code", "locked"}, {"week", weekJson(call.account, key)}});
    Week &w = a.weeks[key];
    // Both lists are replaced, so leaving one out of the request empties it.
    w.positives = *positives;
    w.negatives = *negatives;
    return ServerModel::ok({{"week", weekJson(call.account, key)}});
}

ServerModel::Response ReviewPart::feedback(const Call &call)
{
    const QJsonObject body = call.json();
    const QDate start = dayOf(body.value(QStringLiteral("start")).toString());
    const QDate today = dayOf(body.value(QStringLiteral("today")).toString());
    const QString lang = body.value(QStringLiteral("lang")).toString().left(16);
    const std::optional<QStringList> positives = linesOf(body.value(QStringLiteral("positives")), kMaxPositives);
    const std::optional<QStringList> negatives = linesOf(body.value(QStringLiteral("negatives")), kMaxNegatives);
    if (!start.isValid() || !today.isValid() || start > today || lang.isEmpty())
        return ServerModel::refused(400, QStringLiteral("Invalid week"));
    if (!positives || !negatives)
        return ServerModel::refused(400, QStringLiteral("Invalid review"));
    Account &a = m_accounts[call.account];
    const QString key = dayText(start);
    // A copy, taken before anything is written, which the checks and the choice of notes below
    // rely on.
    const Week stored = a.weeks.value(key);
    // Only a repeat in the same language is turned away. Another language gets a new answer, which
    // replaces the old one and uses up another place. As this comes before the limit check, a
    // repeat gets its stored week even when no answers remain.
    if (!stored.feedback.isEmpty() && stored.lang == lang)
        return refusedWith(409, QStringLiteral("Already answered"), {{"code", "answered"}, {"week", weekJson(call.account, key)}});
    const QJsonObject usage = usageOf(call.account, today);
    if (usage.value(QStringLiteral("remaining")).toInt() <= 0)
        return refusedWith(429, QStringLiteral("Coach limit reached"), {{"ai", usage}, {"resets_at", usage.value(QStringLiteral("resets_at"))}});
    // A locked week keeps its notes; the coach reads them as stored.
    const QStringList pos = stored.feedback.isEmpty() ? *positives : stored.positives;
    const QStringList neg = stored.feedback.isEmpty() ? *negatives : stored.negatives;
    const QJsonObject stats = statsOf(call.account, start, today);
    // Focus time, a single note or one planned task is enough to go on. Nothing has been stored up
    // to here, so a refusal costs no answer.
    if (stats.value(QStringLiteral("focus_seconds")).toInt() == 0 && pos.isEmpty() && neg.isEmpty()
        && stats.value(QStringLiteral("tasks")).toObject().value(QStringLiteral("planned")).toInt() == 0)
        return refusedWith(422, QStringLiteral("Nothing to review"), {{"ai", usage}});
    Week &w = a.weeks[key];
    w.positives = pos;
    w.negatives = neg;
    w.feedback = coachAnswer(stats, headlineOf(call.account, start.addDays(-7)), pos, neg);
    w.lang = lang;
    w.answeredOn = dayText(today);
    // This entry is what uses up the allowance, so it must come before the reply works out the
    // usage again.
    a.answerDays.append(dayText(today));
    return ServerModel::ok({{"week", weekJson(call.account, key)}, {"ai", usageOf(call.account, today)}});
}

ServerModel::Response ReviewPart::history(const Call &call) const
{
    const QUrlQuery query(call.request.query);
    const QDate start = dayOf(query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded));
    const QDate today = dayOf(query.queryItemValue(QStringLiteral("today"), QUrl::FullyDecoded));
    bool ok = false;
    const int weeks = query.queryItemValue(QStringLiteral("weeks")).toInt(&ok);
    if (!start.isValid() || !today.isValid() || !ok || weeks < 1 || weeks > 104)
        return ServerModel::refused(400, QStringLiteral("Invalid history"));
    QJsonArray out;
    // Goes back in steps of seven days from `start`, newest first. A week without focus time,
    // notes and feedback is skipped, so the reply may hold fewer weeks than were asked for.
    for (int back = 0; back < weeks; ++back) {
        const QDate first = start.addDays(-7 * back);
        const Week w = m_accounts.value(call.account).weeks.value(dayText(first));
        // Only time, sessions and the planned and done counts are used, and `today` has no effect
        // on those.
        const QJsonObject stats = statsOf(call.account, first, today);
        const qint64 seconds = whole(stats.value(QStringLiteral("focus_seconds")));
        const bool notes = !w.positives.isEmpty() || !w.negatives.isEmpty();
        if (seconds == 0 && !notes && w.feedback.isEmpty())
            continue;
        const QJsonObject tasks = stats.value(QStringLiteral("tasks")).toObject();
        out.append(QJsonObject{{"week_start", dayText(first)},
                               {"week_end", dayText(first.addDays(6))},
                               {"focus_seconds", seconds},
                               {"sessions", stats.value(QStringLiteral("sessions"))},
                               {"tasks", QJsonObject{{"planned", tasks.value(QStringLiteral("planned"))}, {"done", tasks.value(QStringLiteral("done"))}}},
                               {"has_notes", notes},
                               {"feedback_title", w.feedback.isEmpty() ? QJsonValue() : w.feedback.value(QStringLiteral("title"))}});
    }
    return ServerModel::ok({{"weeks", out}});
}

// Builds the answer from fixed sentences and the figures alone, so the same input gives the same
// text. It stores nothing; that is up to the caller.
QJsonObject ReviewPart::coachAnswer(const QJsonObject &stats, const QJsonObject &previous, const QStringList &positives,
                                    const QStringList &negatives) const
{
    const qint64 seconds = whole(stats.value(QStringLiteral("focus_seconds")));
    const qint64 before = whole(previous.value(QStringLiteral("focus_seconds")));
    const qint64 sessions = whole(stats.value(QStringLiteral("sessions")));
    QString title;
    QString status;
    // The order of the tests matters: a week without focus is a restart even after another empty
    // one, and any focus after an empty week is stronger. With 6000 seconds before, more than 6600
    // is stronger, less than 5400 is lighter and anything between is steady.
    if (seconds == 0)
        title = QStringLiteral("A week to restart");
    else if (before == 0 || seconds > before * 11 / 10)
        title = QStringLiteral("A stronger week");
    else if (seconds < before * 9 / 10)
        title = QStringLiteral("A lighter week");
    else
        title = QStringLiteral("A steady week");
    status = QStringLiteral("You focused %1 over %2 sessions").arg(hoursText(seconds)).arg(sessions);
    // The percentage needs a week before with some focus to divide by. 4500 seconds after 6000
    // give -25, written as "25% less"; the sign is turned because the wording already tells the
    // direction.
    if (before > 0) {
        const qint64 change = std::llround(100.0 * double(seconds - before) / double(before));
        status += change >= 0 ? QStringLiteral(", %1% more than the week before").arg(change)
                              : QStringLiteral(", %1% less than the week before").arg(-change);
    }
    status += u'.';
    const QDate best = dayOf(stats.value(QStringLiteral("best_day")).toString());
    if (best.isValid())
        status += QStringLiteral(" %1 was your strongest day.").arg(weekdayName(best));

    QStringList parts;
    // The user's note goes in with the last arg call, so a marker such as %1 inside it stays as
    // typed.
    if (!positives.isEmpty())
        parts << QStringLiteral("You noted %1 thing%2 that went well; build on \"%3\".")
                     .arg(positives.size()).arg(positives.size() == 1 ? QString() : QStringLiteral("s"), positives.first().trimmed());
    if (!negatives.isEmpty())
        parts << QStringLiteral("For \"%1\", pick one small change and try it early in the week.").arg(negatives.first().trimmed());
    const QJsonObject tasks = stats.value(QStringLiteral("tasks")).toObject();
    const qint64 planned = whole(tasks.value(QStringLiteral("planned")));
    if (planned > 0)
        parts << QStringLiteral("You finished %1 of %2 planned tasks.").arg(whole(tasks.value(QStringLiteral("done")))).arg(planned);
    // Reached only when there are no notes and no planned tasks.
    if (parts.isEmpty())
        parts << QStringLiteral("Write a line or two on how the week went, and the next answer will be more personal.");

    QStringList suggestions;
    // The weekday with the least focus gets a planned block.
    const QJsonArray days = stats.value(QStringLiteral("days")).toArray();
    QDate quiet;
    // -1 means no day seen yet, so the first day is always taken. After that only a strictly
    // smaller one replaces it: with 1800, 0 and 0 seconds, the second day is chosen.
    qint64 least = -1;
    for (const QJsonValue &d : days) {
        const qint64 s = whole(d.toObject().value(QStringLiteral("focus_seconds")));
        if (least < 0 || s < least) {
            least = s;
            quiet = dayOf(d.toObject().value(QStringLiteral("date")).toString());
        }
    }
    if (quiet.isValid())
        suggestions << QStringLiteral("Plan a 25-minute focus block on %1").arg(weekdayName(quiet));
    // The note is cut to 120 characters here to keep the suggestion short, while the feedback text
    // above quotes it in full.
    if (!negatives.isEmpty())
        suggestions << QStringLiteral("One small step on: %1").arg(negatives.first().trimmed().left(120));
    const QJsonArray labels = stats.value(QStringLiteral("by_label")).toArray();
    // The labels come sorted by time, so the first has the most. Its name is not a string when
    // that time had no label or the label is unknown, and then the general suggestion takes its
    // place.
    if (!labels.isEmpty() && labels.first().toObject().value(QStringLiteral("name")).isString())
        suggestions << QStringLiteral("Keep a regular slot for %1").arg(labels.first().toObject().value(QStringLiteral("name")).toString());
    else
        suggestions << QStringLiteral("Review the week again next Sunday");
    while (suggestions.size() > 3)
        suggestions.removeLast();
    return {{"title", title}, {"status", status}, {"feedback", parts.join(u' ')}, {"suggestions", QJsonArray::fromStringList(suggestions)}};
}
