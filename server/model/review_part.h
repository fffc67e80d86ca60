#pragma once

#include "server/model/server_model.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The weekly review's server side: each account's notes per week, the coach's answers and its
// allowance, and the week's figures summed from the focus sessions, timers and todo tasks.
// The coach is a rule-based writer of our own: it reads the week's figures against the week
// before and the learner's notes and answers in English. Once it has answered a week, that
// week's notes are locked. Days come from the requests ("start", "today"), never the clock, so
// a replayed journal ends where the server was.
class ReviewPart : public ServerModel::Part
{
public:
    static constexpr int kCoachLimit = 5;
    static constexpr int kWindowDays = 30;
    static constexpr int kMaxPositives = 5;
    static constexpr int kMaxNegatives = 3;
    static constexpr int kMaxLineLength = 300;

    explicit ReviewPart(ServerModel &model);

    // A stored week as the sample gives it; an answer (title, status, feedback, suggestions)
    // given on `answeredOn` in `lang` locks it and counts against the allowance.
    void addSample(const QString &account, const QString &weekStart, const QStringList &positives,
                   const QStringList &negatives, const QJsonObject &feedback = {}, const QString &lang = {},
                   const QString &answeredOn = {});
    QJsonObject storedWeek(const QString &account, const QString &weekStart) const;
    int answersIn(const QString &account) const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    struct Week {
        QStringList positives;
        QStringList negatives;
        QJsonObject feedback; // empty: no answer
        QString lang;
        QString answeredOn;
    };
    struct Account {
        QHash<QString, Week> weeks;
        QStringList answerDays; // one per answer, the day it was given
    };

    Response week(const Call &call) const;
    Response save(const Call &call);
    Response feedback(const Call &call);
    Response history(const Call &call) const;

    QJsonObject weekJson(const QString &account, const QString &start) const;
    QJsonObject statsOf(const QString &account, const QDate &start, const QDate &today) const;
    QJsonObject headlineOf(const QString &account, const QDate &start) const;
    QJsonObject usageOf(const QString &account, const QDate &today) const;
    QJsonObject coachAnswer(const QJsonObject &stats, const QJsonObject &previous, const QStringList &positives,
                            const QStringList &negatives) const;

    ServerModel &m_model;
    QHash<QString, Account> m_accounts;
};
