/*
 * Answers the stars, streak, medals, leaderboard and analytics requests from tables held in
 * memory, most of them keyed by account. The constructor registers each route as a lambda that
 * reads those tables; the streak sync is the one route that writes. The setters fill the tables
 * under the model's lock, and loadSample drives them from one JSON object. Lookups fall back to
 * defaults, so an account with nothing set gets zero stars, no days and empty records.
 */
#include "server/model/progress_part.h"

#include <QDate>
#include <QJsonArray>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The data record in the server's reply shape, an empty one included.
ServerModel::Response record(const QJsonObject &data)
{
    return ServerModel::Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), data}});
}

// The date must survive being parsed and written back unchanged. The keys are merged and compared
// as text, so a second spelling of one day would become a second entry; "2024-02-30" fails because
// it is no date at all.
bool isDateKey(const QString &key)
{
    const QDate date = QDate::fromString(key, kDateFormat);
    return date.isValid() && date.toString(kDateFormat) == key;
}

} // namespace

ProgressPart::ProgressPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/stars"), [this](const ServerModel::Call &c) {
        return ServerModel::Response::json(
            QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), m_stars.value(c.account)}});
    });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/streak"), [this](const ServerModel::Call &c) {
        QJsonObject days;
        const QMap<QString, bool> kept = m_days.value(c.account);
        for (auto it = kept.begin(); it != kept.end(); ++it)
            days.insert(it.key(), it.value());
        const QDate today = QDate::currentDate();
        // These days are worked out on each request and never stored, so storedDays does not show
        // them. With a count of 3 on 10 May they are 7, 8 and 9 May; today is left to the pushed
        // days. They are inserted after the kept ones and so win over a kept false.
        for (int k = m_activeDays.value(c.account); k >= 1; --k)
            days.insert(today.addDays(-k).toString(kDateFormat), true);
        return ServerModel::ok(QJsonObject{{QStringLiteral("activityData"), days}});
    });
    // A pushed day joins the kept ones; a day once active stays active, so a push applied
    // twice leaves what it left once.
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/gamification/user/streak/sync"), [this](const ServerModel::Call &c) {
        const QJsonValue pushed = c.json().value(QStringLiteral("streakData"));
        if (!pushed.isObject())
            return ServerModel::refused(400, QStringLiteral("streakData is required"));
        const QJsonObject days = pushed.toObject();
        // Every entry is checked before the first is stored, so a push with one bad day changes
        // nothing.
        for (auto it = days.begin(); it != days.end(); ++it) {
            if (!isDateKey(it.key()) || !it.value().isBool())
                return ServerModel::refused(400, QStringLiteral("streakData holds a day that is not a date with true or false"));
        }
        QMap<QString, bool> &kept = m_days[c.account];
        // Old and new values are joined with "or": a kept true with a pushed false stays true, and
        // a kept false with a pushed true turns true.
        for (auto it = days.begin(); it != days.end(); ++it)
            kept.insert(it.key(), kept.value(it.key(), false) || it.value().toBool());
        // Counts the days in the push, whether or not they changed anything.
        return ServerModel::ok(QJsonObject{{QStringLiteral("synced"), int(days.size())}});
    });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/medals/elementary"), [this](const ServerModel::Call &c) {
        QJsonArray list;
        for (const auto &[name, achieved] : m_achievements.value(c.account))
            list.append(QJsonObject{{QStringLiteral("medalName"), name}, {QStringLiteral("achieved"), achieved}});
        return ServerModel::okList(list);
    });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/gamification/leaderboard"), [this](const ServerModel::Call &c) {
        bool ok = false;
        int limit = QUrlQuery(c.request.query).queryItemValue(QStringLiteral("limit")).toInt(&ok);
        // A limit that is missing, not a number or below 1 becomes 10. A limit above the number of
        // learners is harmless, because the loop below also stops at the end of the list.
        if (!ok || limit < 1)
            limit = 10;
        // Works on a copy, so adding the account and sorting leave the shared list of other
        // learners as it was.
        QList<Learner> all = m_others;
        const Learner me{m_usernames.value(c.account), m_stars.value(c.account)};
        all.append(me);
        // The most stars first; the learner before others with as many.
        std::stable_sort(all.begin(), all.end(), [](const Learner &a, const Learner &b) { return a.stars > b.stars; });
        const auto mine = std::find_if(all.begin(), all.end(), [&me](const Learner &l) {
            return l.username == me.username && l.stars == me.stars;
        });
        // The rank is taken from the whole list, not the shortened one, so an account outside the
        // top users still learns its place. With others at 50 and 20 stars, an account with 30
        // ranks second.
        const int rank = int(std::distance(all.begin(), mine)) + 1;
        QJsonArray top;
        for (qsizetype i = 0; i < std::min<qsizetype>(all.size(), limit); ++i)
            top.append(QJsonObject{{QStringLiteral("username"), all.at(i).username}, {QStringLiteral("stars_number"), all.at(i).stars}});
        return record(QJsonObject{
            {QStringLiteral("topUsers"), top},
            {QStringLiteral("currentUser"),
             QJsonObject{{QStringLiteral("rank"), rank}, {QStringLiteral("username"), me.username}, {QStringLiteral("stars"), me.stars}}},
        });
    });
    // Each path is paired with a pointer to the Analytics field it answers with, so a new summary
    // needs a field and a row here.
    const std::pair<const char *, QJsonObject Analytics::*> summaries[] = {
        {"/v1/analytics/overview", &Analytics::overview},
        {"/v1/analytics/all-themes", &Analytics::allThemes},
        {"/v1/analytics/all-positions", &Analytics::allPositions},
        {"/v1/analytics/averages", &Analytics::averages},
    };
    for (const auto &[path, member] : summaries) {
        // The member pointer is captured by value because the table is local to the constructor,
        // while the handler runs long after it.
        model.route(QStringLiteral("GET"), QString::fromLatin1(path), [this, member = member](const ServerModel::Call &c) {
            return record(m_analytics.value(c.account).*member);
        });
    }
}

void ProgressPart::setStars(const QString &account, int stars)
{
    auto lock = m_model.lock();
    m_stars.insert(account, stars);
}

void ProgressPart::addStars(const QString &account, int stars)
{
    auto lock = m_model.lock();
    // An account not seen before is inserted with zero first, so no setStars call is needed
    // beforehand.
    m_stars[account] += stars;
}

int ProgressPart::stars(const QString &account) const
{
    auto lock = m_model.lock();
    return m_stars.value(account);
}

// Replaces the earlier count. Zero or less adds no days to the streak.
void ProgressPart::setActiveDaysBeforeToday(const QString &account, int days)
{
    auto lock = m_model.lock();
    m_activeDays.insert(account, days);
}

QMap<QString, bool> ProgressPart::storedDays(const QString &account) const
{
    auto lock = m_model.lock();
    return m_days.value(account);
}

void ProgressPart::setAchievements(const QString &account, QList<QPair<QString, bool>> achievements)
{
    auto lock = m_model.lock();
    m_achievements.insert(account, std::move(achievements));
}

// One list serves all accounts, so setting it changes the leaderboard each of them sees.
void ProgressPart::setOtherLearners(QList<Learner> learners)
{
    auto lock = m_model.lock();
    m_others = std::move(learners);
}

void ProgressPart::setUsername(const QString &account, const QString &username)
{
    auto lock = m_model.lock();
    m_usernames.insert(account, username);
}

void ProgressPart::setAnalytics(const QString &account, Analytics analytics)
{
    auto lock = m_model.lock();
    m_analytics.insert(account, std::move(analytics));
}

// Stars, active days and username are set only if the sample names them. Achievements, other
// learners and analytics are replaced either way, so a sample without them clears them. No lock is
// held here, as each setter takes it for itself.
void ProgressPart::loadSample(const QString &account, const QJsonObject &sample)
{
    if (sample.contains(QStringLiteral("stars")))
        setStars(account, sample.value(QStringLiteral("stars")).toInt());
    if (sample.contains(QStringLiteral("activeDaysBeforeToday")))
        setActiveDaysBeforeToday(account, sample.value(QStringLiteral("activeDaysBeforeToday")).toInt());
    if (sample.contains(QStringLiteral("username")))
        setUsername(account, sample.value(QStringLiteral("username")).toString());
    QList<QPair<QString, bool>> achievements;
    for (const QJsonValue &a : sample.value(QStringLiteral("achievements")).toArray())
        achievements.append({a[QStringLiteral("medalName")].toString(), a[QStringLiteral("achieved")].toBool()});
    setAchievements(account, achievements);
    QList<Learner> others;
    for (const QJsonValue &l : sample.value(QStringLiteral("otherLearners")).toArray())
        others.append({l[QStringLiteral("username")].toString(), l[QStringLiteral("stars")].toInt()});
    setOtherLearners(others);
    const QJsonObject analytics = sample.value(QStringLiteral("analytics")).toObject();
    // The fields are filled by position, so this order must match the declaration of Analytics;
    // all four have the same type, and the compiler would not notice a swap.
    setAnalytics(account, Analytics{analytics.value(QStringLiteral("overview")).toObject(),
                                    analytics.value(QStringLiteral("allThemes")).toObject(),
                                    analytics.value(QStringLiteral("allPositions")).toObject(),
                                    analytics.value(QStringLiteral("averages")).toObject()});
}
