/*
 * Gives progress tests a learner with 40 stars, two achievements, rivals and analytics on a
 * modelled server. SetUp() stocks the model, then puts one handler in front of each listed path.
 * That handler first looks for a reply the test has set and otherwise passes the request on to the
 * model. answer() and resetAnswers() change these replies during a test, under the same mutex the
 * handlers take. The sample functions build matching analytics and local decks, and storeDecks()
 * saves decks before it returns.
 */
#pragma once

#include "server/model/progress_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

// The records the progress tests show: one theme's analytics and local decks.
namespace ProgressSample {

inline QJsonObject themes()
{
    return {{"biology", QJsonObject{{"day", 0.8}, {"night", 0.4}, {"bold_t", 0.6}, {"bold_b", 0.5}, {"img_t", 0.7}, {"img_b", 0.3}}}};
}
// The five sum to 105, so a share of the total differs from the number itself: 40 is about 38
// percent.
inline QJsonObject positions() { return {{"biology", QJsonArray{40, 30, 20, 10, 5}}}; }
inline QJsonObject averages()
{
    return {{"positions", QJsonObject{{"biology", QJsonArray{50, 25, 15, 6, 4}}}},
            {"performance", QJsonObject{{"biology", QJsonObject{{"day", 0.6}, {"night", 0.5}}}}}};
}

// A local deck; ready when `level` is given.
inline QJsonObject deck(int i, const QString &title, std::optional<QString> level, int cards = 10)
{
    // Without a level the status stays an empty object; the "boxStatus" key is present either way.
    QJsonObject status;
    if (level)
        status.insert(QStringLiteral("mainButtonLevel"), *level);
    // `i` gives both the id and the day, padded to two digits (3 becomes 2026-01-03), so it has to
    // lie between 1 and 31 for a valid date. All cards are put in position one.
    return {{"box_ugid", QStringLiteral("deck-%1").arg(i)},
            {"box_title", title},
            {"box_theme", "biology"},
            {"time_created", QStringLiteral("2026-01-%1T09:00:00.000Z").arg(i, 2, 10, QLatin1Char('0'))},
            {"total_cards_count", cards},
            {"position_one_cards_count", cards},
            {"boxStatus", status}};
}
inline void storeDecks(const QList<QJsonObject> &decks) { runTask(DatabaseService::instance().saveBoxes(decks)); }

} // namespace ProgressSample

// The signed-in learner against the server model, with a leaderboard, achievements and
// analytics to show, and a way to make any one progress path answer otherwise for a while.
class ProgressServerTest : public SignedInServerTest
{
protected:
    // Only these paths consult the replies set by answer(); setting one for another path has no
    // effect until it is added here.
    static inline const QStringList kPaths{
        "/v1/gamification/user/stars",     "/v1/gamification/user/streak", "/v1/gamification/user/medals/elementary",
        "/v1/gamification/leaderboard",    "/v1/analytics/overview",       "/v1/analytics/all-themes",
        "/v1/analytics/all-positions",     "/v1/analytics/averages",
    };

    void SetUp() override
    {
        SignedInServerTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
        ProgressPart &progress = model.use<ProgressPart>();
        progress.setStars(kAccount, 40);
        progress.setUsername(kAccount, QStringLiteral("Ada"));
        progress.setAchievements(kAccount, {{"firstboxadded", true}, {"firstcardadded", false}});
        // By stars the learner's 40 come sixth of seven, one behind Leyla's 41 and ahead of Tom's
        // 3.
        progress.setOtherLearners({{"Mira", 900}, {"Jonas", 500}, {"Aiko", 120}, {"Rafael", 60}, {"Leyla", 41}, {"Tom", 3}});
        progress.setAnalytics(kAccount, {QJsonObject{{"totalReviews", 12}}, ProgressSample::themes(), ProgressSample::positions(), ProgressSample::averages()});
        const ServerModel::Handler answer = model.handler();
        for (const QString &path : kPaths) {
            // Inside the handler `answer` is the captured model handler, not the member function
            // of the same name.
            server.on(QStringLiteral("GET"), path, [this, path, answer](const FakeServer::Request &request) {
                {
                    // The lock covers just the lookup and the copy of the reply. It ends before
                    // the model answers, so a test can change replies meanwhile.
                    std::lock_guard guard(m_mutex);
                    if (const auto it = m_overrides.constFind(path); it != m_overrides.constEnd())
                        return it.value();
                }
                return answer(request);
            });
        }
    }

    // The path answers `reply` until reset.
    void answer(const QString &path, FakeServer::Response reply)
    {
        // A second reply for the same path replaces the first.
        std::lock_guard guard(m_mutex);
        m_overrides.insert(path, std::move(reply));
    }
    void resetAnswers()
    {
        std::lock_guard guard(m_mutex);
        m_overrides.clear();
    }

    ServerModel model{server};

private:
    std::mutex m_mutex;
    QHash<QString, FakeServer::Response> m_overrides;
};
