/*
 * Gives out the set time or else the UTC wall clock, and now() remembers what it gave so that
 * lastGiven() can repeat it.
 */
#include "server/model/clock_part.h"

ClockPart::ClockPart(ServerModel &model)
    : m_model(model)
{
}

QDateTime ClockPart::now() const
{
    auto lock = m_model.lock();
    m_given = m_set ? *m_set : QDateTime::currentDateTimeUtc();
    return *m_given;
}

QDateTime ClockPart::lastGiven() const
{
    auto lock = m_model.lock();
    return m_given ? *m_given : QDateTime::currentDateTimeUtc();
}

void ClockPart::set(std::optional<QDateTime> time)
{
    auto lock = m_model.lock();
    m_set = time ? std::optional<QDateTime>(time->toUTC()) : std::nullopt;
}
