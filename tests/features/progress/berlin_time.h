#pragma once

#include <QByteArray>

#include <ctime>

// Local time is Berlin's while alive: summer time from 30 March 2025 at 02:00, winter time
// again from 26 October 2025 at 03:00.
class BerlinTime
{
public:
    BerlinTime()
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~BerlinTime()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    BerlinTime(const BerlinTime &) = delete;
    BerlinTime &operator=(const BerlinTime &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};
