#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The focus timer's server side: each account's timers and labels, kept as the device that
// changed one last (by its stamp) wrote it, with deletes remembered so that no older write
// brings a deleted record back; its sessions, each kept once by its id; the clears of one
// timer's or one label's sessions; and statistics over local days. A new timer beyond 100 is
// refused as "limit".
//
// Times that decide anything come from what the requests carry (the highest stamp and session
// end seen), never from the server's clock, so the journal's replay at a restart ends where
// the server was. Only "server_now_ms", which devices measure their clocks by, reads the clock.
class FocusPart : public ServerModel::Part
{
public:
    static constexpr int kMaxTimers = 100;

    explicit FocusPart(ServerModel &model);

    // What tests and the sample data read and set.
    QList<QJsonObject> timers(const QString &account) const;
    QList<QJsonObject> labels(const QString &account) const;
    QList<QJsonObject> sessions(const QString &account) const;
    // How often each session id was received, accepted or not.
    QHash<QString, int> sessionReports(const QString &account) const;
    bool isDeleted(const QString &account, const QString &timerUgid) const;
    void addTimer(const QString &account, const QJsonObject &timer);
    void addLabel(const QString &account, const QJsonObject &label);
    void addSession(const QString &account, const QJsonObject &session);
    // A whole-history clear up to `ms`, reported in every later reply.
    void clearHistory(const QString &account, qint64 ms);
    // The server's clock as devices see it (tests move it).
    void setClockOffsetMs(qint64 offsetMs);
    // What GET /v1/timer/label-suggestions offers the account, best first.
    void setLabelSuggestions(const QString &account, const QJsonArray &suggestions);
    // How often the list of one range, the deletes and the suggestions were asked for.
    int rangeRequests() const;
    int deleteRequests() const;
    int suggestionRequests() const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    struct Account {
        QStringList timerOrder;
        QHash<QString, QJsonObject> timers;
        QHash<QString, qint64> timerTombstones;
        QJsonObject lastKnownTimer(const QString &id) const;
        QHash<QString, QJsonObject> removedTimers; // for the statistics of deleted timers
        QStringList labelOrder;
        QHash<QString, QJsonObject> labels;
        QHash<QString, qint64> labelTombstones;
        QStringList sessionOrder;
        QHash<QString, QJsonObject> sessions;
        QHash<QString, int> reports;
        // Deleted session ids: a report still on its way when the delete came stays out.
        QSet<QString> deletedSessions;
        QJsonArray suggestions;
        QJsonArray scopeClears;
        qint64 historyClearedBeforeMs = 0;
        qint64 logicalMs = 0; // the highest time any request carried
    };

    Response sync(const Call &call);
    Response clearScope(const Call &call);
    Response stats(const Call &call) const;
    Response rangeSessions(const Call &call);
    Response deleteSessions(const Call &call);
    Response clearSessions(const Call &call);
    Response labelSuggestions(const Call &call);
    QJsonObject replyOf(const Account &account, const QJsonArray &skipped, bool limitReached) const;
    void upsertTimer(Account &account, const QJsonObject &timer, QJsonArray &skipped, bool &limitReached);
    void deleteTimer(Account &account, const QString &id);
    void upsertLabel(Account &account, const QJsonObject &label);
    void deleteLabel(Account &account, const QString &id);
    void takeSession(Account &account, const QJsonObject &session);
    qint64 serverNowMs(const Account &account) const;

    ServerModel &m_model;
    QHash<QString, Account> m_accounts;
    qint64 m_clockOffsetMs = 0;
    int m_rangeRequests = 0;
    int m_deleteRequests = 0;
    int m_suggestionRequests = 0;
};
