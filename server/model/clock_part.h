#pragma once

#include "server/model/server_model.h"

#include <QDateTime>

#include <optional>

// The server's time: the wall clock, or a time set from outside. The program sets it to when a
// kept request was first applied while it applies that request again, so a restart keeps a
// test's end where it was; a test sets it to move the server's days on.
class ClockPart : public ServerModel::Part
{
public:
    explicit ClockPart(ServerModel &model);

    QDateTime now() const;
    // The time now() last gave (the wall clock when it gave none): what a journal keeps with
    // the request just applied, which read the time, if at all, through now().
    QDateTime lastGiven() const;
    // None: the wall clock again.
    void set(std::optional<QDateTime> time);

private:
    ServerModel &m_model;
    std::optional<QDateTime> m_set;
    mutable std::optional<QDateTime> m_given;
};
