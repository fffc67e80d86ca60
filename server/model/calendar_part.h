#pragma once

#include "server/model/calendar_fetch.h"
#include "server/model/server_model.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>

// The server's side of the planner's outside calendars: a user's subscriptions, fetched and
// read here (the app never sees their addresses again), their events by day range, and the
// user's private feed of dated tasks as iCalendar at an address nobody can guess.
class CalendarPart : public ServerModel::Part
{
public:
    static constexpr int kMaxSubscriptions = 10;

    explicit CalendarPart(ServerModel &model);

    struct Task {
        QString uid;
        QString title;
        QDate due;
        bool done = false;
    };
    // The dated tasks the feed offers; the todo lists' part hands them over.
    void setTasks(const QString &account, QList<Task> tasks);
    // Hosts fetched even on this machine or its network (the program's own samples).
    void setAllowedHosts(QStringList hosts);
    void setFetchLimits(CalendarFetch::Limits limits);
    // A subscription that starts with its calendar already read.
    void addSample(const QString &account, const QString &name, const QString &color, const QString &address,
                   const QByteArray &calendar);
    // An address answered with this text and never fetched: the reference server's samples.
    void addSampleFile(const QString &address, const QByteArray &calendar);
    // The path of the account's feed while it is on.
    std::optional<QString> feedPath(const QString &account) const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    struct Subscription {
        QString ugid;
        QString name;
        QString color;
        QString address;
        QString host;
        bool enabled = true;
        QString lastStatus;
        QByteArray calendar;
    };

    Response events(const Call &call) const;
    Response list(const Call &call) const;
    Response add(const Call &call);
    Response remove(const Call &call);
    Response update(const Call &call);
    Response refresh(const Call &call);
    Response feed(const Call &call) const;
    Response feedAction(const Call &call);
    Response feedText(const Call &call) const;

    // Fetches and reads the address; "ok" and the calendar's text and name, else a code.
    struct Read {
        QString code;
        QByteArray calendar;
        QString name;
    };
    Read read(const QString &address) const;
    Subscription *find(const QString &account, const QString &ugid);
    QJsonObject feedJson(const Call &call, const QString &account) const;

    ServerModel &m_model;
    QHash<QString, QList<Subscription>> m_subscriptions;
    QHash<QString, QString> m_feedTokens; // account -> token
    QHash<QString, QList<Task>> m_tasks;
    QStringList m_allowedHosts;
    QHash<QString, QByteArray> m_sampleFiles;
    CalendarFetch::Limits m_limits;
    int m_made = 0;
};
