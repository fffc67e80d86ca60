/*
 * Checks the day and id helpers of the sync code: strict parsing of a local day, writing a moment
 * as the day it falls on locally, and making fresh ids. The check that depends on the zone
 * switches the TZ of the whole process through a guard that restores it at the end of the test.
 */
#include "features/productivity/common/sync_clock.h"

#include "support/qt_printers.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs with TZ set to `zone` and puts the old one back.
class TimeZone
{
public:
    explicit TimeZone(const char *zone)
    {
        // The value is copied before qputenv, which may invalidate the pointer from getenv. An
        // unset TZ leaves m_old empty, so the destructor can tell it from an empty value and unset
        // it again.
        if (const char *old = std::getenv("TZ"))
            m_old = QByteArray(old);
        qputenv("TZ", zone);
        // The C library keeps zone data it has already read; tzset makes it look at TZ again.
        tzset();
    }
    ~TimeZone()
    {
        if (m_old)
            qputenv("TZ", *m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    std::optional<QByteArray> m_old;
};

} // namespace

TEST(SyncClock, ParseLocalDateTakesOnlyRealDaysWrittenInFull)
{
    const std::optional<QDateTime> leap = SyncClock::parseLocalDate(QStringLiteral("2024-02-29"));
    ASSERT_TRUE(leap);
    EXPECT_EQ(leap->date(), QDate(2024, 2, 29));
    EXPECT_EQ(leap->time(), QTime(0, 0));
    EXPECT_EQ(leap->timeSpec(), Qt::LocalTime);

    // The full-width digits count as digits in Unicode, so a plain isDigit test would let them
    // through.
    const char *refused[] = {"2023-02-29", "2023-02-30", "2024-13-01", "2024-00-10", "2024-2-05", " 2024-02-05",
                             "2024-02-05T10:00", "2024-02-05 ", "２０２４-02-05", "abcd-ef-gh", ""};
    for (const char *text : refused)
        EXPECT_EQ(SyncClock::parseLocalDate(QString::fromUtf8(text)), std::nullopt) << text;
    EXPECT_EQ(SyncClock::parseLocalDate(std::nullopt), std::nullopt);
}

TEST(SyncClock, LocalDateIsTheDayOfTheDevicesZonePaddedToTenCharacters)
{
    EXPECT_EQ(SyncClock::localDate(QDateTime(QDate(987, 3, 5), QTime(12, 0))), QStringLiteral("0987-03-05"));

    TimeZone tokyo("Asia/Tokyo");
    // 20:00 UTC on the 4th is already the 5th in Tokyo.
    const QDateTime utc(QDate(2024, 3, 4), QTime(20, 0), Qt::UTC);
    EXPECT_EQ(SyncClock::localDate(utc), QStringLiteral("2024-03-05"));
    EXPECT_EQ(SyncClock::localDateOfMs(utc.toMSecsSinceEpoch()), QStringLiteral("2024-03-05"));
}

TEST(SyncClock, NewUgidsAreDistinctVersionFourUuids)
{
    // The third group must start with the version 4 and the fourth with a variant digit from 8 to
    // b. \z is stricter than $, which would also accept a trailing newline.
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\z"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = SyncClock::newUgid();
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);
}
