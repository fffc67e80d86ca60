// The server's reading of outside calendars and its writing of the task feed.
#include "server/model/ical_text.h"

#include "support/qt_printers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Wraps events in a minimal calendar. Each event text must end in its own CRLF, since the closing
// line is appended directly. The name holds an escaped comma, which the parser has to turn back
// into "Test, one".
QByteArray calendar(const char *events)
{
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Test\\, one\r\n") + events + "END:VCALENDAR\r\n";
}

// Writes each occurrence as one short text, so that a whole result can be compared at once.
// All-day ones read "start/end". Timed ones are shown in UTC, with "~" added for floating times,
// whose wall clock is held as if it were UTC: 08:30 stays 08:30Z.
QStringList starts(const IcalText::Parsed &parsed)
{
    QStringList out;
    for (const IcalText::Occurrence &o : parsed.occurrences)
        out << (o.allDay ? o.startDate.toString(Qt::ISODate) + u'/' + o.endDate.toString(Qt::ISODate)
                         : QDateTime::fromMSecsSinceEpoch(o.startMs, Qt::UTC).toString(Qt::ISODate) + (o.floating ? QStringLiteral("~") : QString()));
    return out;
}

} // namespace

TEST(IcalText, RepeatsAreExpandedInsideTheAskedRangeOnly)
{
    // Both dates of the range are inclusive: the daily repeat asked for from the 4th to the 5th
    // gives two entries. Berlin is one hour ahead of UTC until 31 March 2024 and two from then on,
    // so 09:00 there is 08:00Z and then 07:00Z. In the UNTIL case the repeat covers the 1st to the
    // 3rd, and EXDATE takes out the 2nd. The alarm nested in the last event must not disturb the
    // event around it.
    const struct {
        const char *event;
        QDate from, to;
        QStringList expected;
    } cases[] = {
        // A weekly timetable on two weekdays, floating wall times.
        {"BEGIN:VEVENT\r\nUID:t\r\nDTSTART:20240101T083000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\nSUMMARY:Bio\r\nEND:VEVENT\r\n",
         QDate(2024, 3, 4), QDate(2024, 3, 10), {"2024-03-04T08:30:00Z~", "2024-03-06T08:30:00Z~"}},
        // A zoned start stays at 09:00 in Berlin as its clocks jump on the 31st.
        {"BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Europe/Berlin:20240329T090000\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEND:VEVENT\r\n",
         QDate(2024, 3, 1), QDate(2024, 4, 30), {"2024-03-29T08:00:00Z", "2024-03-30T08:00:00Z", "2024-03-31T07:00:00Z"}},
        {"BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20240301T120000Z\r\nRRULE:FREQ=DAILY;UNTIL=20240303T235959Z\r\nEXDATE:20240302T120000Z\r\nEND:VEVENT\r\n",
         QDate(2024, 3, 1), QDate(2024, 3, 31), {"2024-03-01T12:00:00Z", "2024-03-03T12:00:00Z"}},
        // An all-day break that began before the range still shows; it ends the day before DTEND.
        {"BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20240301\r\nDTEND;VALUE=DATE:20240306\r\nEND:VEVENT\r\n",
         QDate(2024, 3, 4), QDate(2024, 3, 10), {"2024-03-01/2024-03-06"}},
        {"BEGIN:VEVENT\r\nUID:y\r\nDTSTART;VALUE=DATE:20000101\r\nDTEND;VALUE=DATE:20000102\r\nRRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n",
         QDate(2024, 1, 1), QDate(2024, 1, 31), {"2024-01-01/2024-01-02"}},
        // Decades of a daily repeat before the range cost nothing.
        {"BEGIN:VEVENT\r\nUID:d\r\nDTSTART:19700101T070000Z\r\nRRULE:FREQ=DAILY\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n",
         QDate(2024, 3, 4), QDate(2024, 3, 5), {"2024-03-04T07:00:00Z", "2024-03-05T07:00:00Z"}},
    };
    for (const auto &c : cases) {
        const IcalText::Parsed parsed = IcalText::parse(calendar(c.event), c.from, c.to);
        EXPECT_EQ(parsed.error, IcalText::ParseError::none) << c.event;
        EXPECT_EQ(starts(parsed), c.expected) << c.event;
        EXPECT_EQ(parsed.name, QStringLiteral("Test, one"));
    }
}

TEST(IcalText, EndlessRepeatsAndPagesThatAreNoCalendarAreRefused)
{
    // One occurrence a second makes 86'400 a day, so the two days asked for would give 172'800,
    // more than the default limits let through.
    const QByteArray secondly = calendar("BEGIN:VEVENT\r\nUID:s\r\nDTSTART:20240301T000000Z\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n");
    EXPECT_EQ(IcalText::parse(secondly, QDate(2024, 3, 1), QDate(2024, 3, 2)).error, IcalText::ParseError::tooLong);
    // A calendar over the limit gives no occurrences at all, not the part that was expanded before
    // it was reached.
    EXPECT_TRUE(IcalText::parse(secondly, QDate(2024, 3, 1), QDate(2024, 3, 2)).occurrences.isEmpty());
    // Within the limit it is fine.
    EXPECT_EQ(IcalText::parse(secondly, QDate(2024, 3, 1), QDate(2024, 3, 1), {.maxOccurrences = 100'000, .maxMs = 2000}).occurrences.size(),
              86'400);
    // The page contains the text of an event's opening line but no calendar around it, and must be
    // reported as no calendar instead of as an empty one.
    EXPECT_EQ(IcalText::parse("<html><body>BEGIN:VEVENT</body></html>", QDate(2024, 1, 1), QDate(2024, 12, 31)).error,
              IcalText::ParseError::notCalendar);
}

TEST(IcalText, TheFeedReadsBackAsTheTasksItWasWrittenFrom)
{
    // Chosen to need everything the writer does: a semicolon and a comma to escape, more than 75
    // octets to fold, and accented letters that take two octets each in UTF-8.
    const QString longTitle = QString::fromUtf8("Lire le chapitre 4; réviser, puis écrire un résumé très détaillé de tout ce qui a été lu cette semaine");
    const QList<IcalText::FeedTask> tasks{
        {QStringLiteral("t1"), longTitle, QDate(2024, 3, 5), false},
        {QStringLiteral("t2"), QStringLiteral("Done one"), QDate(2024, 3, 6), true},
    };
    const QByteArray text = IcalText::writeFeed(QStringLiteral("Tavora"), tasks);
    // Splitting at the line feed leaves the carriage return on each line, hence 76. The size is in
    // octets, which is what the folding has to count, and not in characters.
    for (const QByteArray &line : text.split('\n'))
        EXPECT_LE(line.size(), 76); // 75 octets and the CR
    const IcalText::Parsed parsed = IcalText::parse(text, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_EQ(parsed.occurrences.size(), 2);
    EXPECT_EQ(parsed.occurrences[0].title, longTitle);
    EXPECT_TRUE(parsed.occurrences[0].allDay);
    EXPECT_EQ(parsed.occurrences[0].startDate, QDate(2024, 3, 5));
    // A task due on the 5th is written as an all-day event, whose end is the first day after it.
    EXPECT_EQ(parsed.occurrences[0].endDate, QDate(2024, 3, 6));
    // The feed marks a finished task by a tick before its title, so this title reads back changed
    // while the open one above does not.
    EXPECT_EQ(parsed.occurrences[1].title, QString::fromUtf8("✓ Done one"));
    EXPECT_EQ(parsed.name, QStringLiteral("Tavora"));
}
