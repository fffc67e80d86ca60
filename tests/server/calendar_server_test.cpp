// The reference server's planner samples: a subscribed timetable, holidays to add, and the
// task feed that calendar applications read without a session, kept through a restart.
#include "server/model/ical_text.h"
#include "server/reference_server_kit.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

using ReferenceKit::call;

namespace {

// Unwraps the "data" object of a reply. A body without one gives an empty object, so a failure
// shows up as missing values in the expectations that follow.
QJsonObject dataOf(const ReferenceKit::Reply &reply)
{
    return reply.json().value(QStringLiteral("data")).toObject();
}

QByteArray body(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(ReferenceCalendar, SamplesAreListedAddedAndTheFeedReadsBackItsTasks)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    // Read once and used for all dates below, so that they agree with each other even if midnight
    // passes during the test.
    const QDate today = QDate::currentDate();
    // Qt numbers the days from 1 for Monday to 7 for Sunday. On a Wednesday this adds 1 - 3 = -2
    // days, on a Sunday -6, and on a Monday none.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QString week = QStringLiteral("/v1/calendar/events?from=%1&to=%2")
                             .arg(monday.toString(Qt::ISODate), monday.addDays(6).toString(Qt::ISODate));

    // The timetable's weekly classes: Biology on Monday and Wednesday, Spanish Tuesday and Thursday, Maths on Friday;
    // and the study group on Wednesday.
    const QJsonObject events = dataOf(call(server.port(), QStringLiteral("GET"), week, token));
    // Titles are gathered with their repeats and then sorted, so the check covers how often each
    // class occurs in the week but not the order in which the server lists them.
    QStringList titles;
    for (const QJsonValue &e : events.value(QStringLiteral("events")).toArray()) {
        titles << e.toObject().value(QStringLiteral("title")).toString();
        EXPECT_TRUE(e.toObject().value(QStringLiteral("floating")).toBool());
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Biology", "Biology", "Maths tutorial", "Spanish", "Spanish", "Study group"}));
    // Two calendars before anything is added; the count of three after the restart builds on this.
    EXPECT_EQ(events.value(QStringLiteral("calendars")).toArray().size(), 2);

    const auto added = call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/calendar/subscriptions"), token,
                            body({{QStringLiteral("url"), QStringLiteral("https://samples.tavora.app/holidays.ics")},
                                  {QStringLiteral("color"), QStringLiteral("#F59E0B")}}));
    ASSERT_EQ(added.status, 200) << added.body.toStdString();
    EXPECT_EQ(dataOf(added).value(QStringLiteral("name")), QStringLiteral("Public holidays"));
    EXPECT_FALSE(added.body.contains("samples.tavora.app/holidays")); // the host only, never the address
    // A week around Christmas of the current year. The weekly classes can fall in it too, so the
    // loop below keeps only the all-day entries.
    const QJsonObject christmas = dataOf(call(server.port(), QStringLiteral("GET"),
                                              QStringLiteral("/v1/calendar/events?from=%1-12-21&to=%1-12-27").arg(today.year()), token));
    QStringList holidays;
    for (const QJsonValue &e : christmas.value(QStringLiteral("events")).toArray())
        if (e.toObject().value(QStringLiteral("all_day")).toBool())
            holidays << e.toObject().value(QStringLiteral("title")).toString() + u' ' + e.toObject().value(QStringLiteral("end_date")).toString();
    // Title and end date are joined by a space, and the list must hold exactly this one entry, so
    // a holiday returned twice would fail.
    EXPECT_EQ(holidays, QStringList{QStringLiteral("Christmas %1-12-27").arg(today.year())});

    // The feed: no session needed, an unguessable address, gone once renewed.
    const QJsonObject feed = dataOf(call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/calendar/feed/enable"), token, "{}"));
    // Only the path of the returned address is used, so the request goes to the port of this
    // process whatever host the address names.
    const QString path = QUrl(feed.value(QStringLiteral("url")).toString()).path();
    EXPECT_TRUE(path.startsWith(QStringLiteral("/v1/calendar/feed/ics/")));
    // The fixed prefix is 22 characters long, which leaves at least 64 for the part that cannot be
    // guessed.
    EXPECT_GE(path.size(), 22 + 64);
    // No token is passed, unlike in the calls above: the path alone must be enough to read the
    // feed.
    const auto ics = call(server.port(), QStringLiteral("GET"), path);
    ASSERT_EQ(ics.status, 200);
    // The server's feed is read with the parser used for outside calendars, from seven days back
    // to seven days ahead.
    const IcalText::Parsed parsed = IcalText::parse(ics.body, today.addDays(-7), today.addDays(7));
    QStringList tasks;
    // Each task becomes its title and its distance from today in days, so "Pay the phone bill -3"
    // was due three days ago and the expected texts hold on any date.
    for (const IcalText::Occurrence &o : parsed.occurrences)
        tasks << o.title + u' ' + QString::number(today.daysTo(o.startDate));
    tasks.sort();
    // The sample tasks due within the week, as the todo lists hold them.
    EXPECT_TRUE(tasks.contains(QStringLiteral("Review Spanish verbs 0"))) << tasks.join(", ").toStdString();
    EXPECT_TRUE(tasks.contains(QStringLiteral("Pay the phone bill -3"))) << tasks.join(", ").toStdString();
    // Ten days ahead lies outside the parsed window, which ends at seven.
    EXPECT_FALSE(tasks.contains(QStringLiteral("Mock test: literature 10")));
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/calendar/feed/ics/00.ics")).status, 404);
    call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/calendar/feed/reset"), token, "{}");
    // The same path answered 200 before the reset; afterwards it must be as unknown as the made-up
    // one above.
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), path).status, 404);

    // A subscription added is kept through a restart.
    server.kill();
    // The token from the first start is used again below, so it has to outlive the kill along with
    // the subscriptions.
    ASSERT_TRUE(server.start(server.port())) << server.output().toStdString();
    EXPECT_EQ(dataOf(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/calendar/subscriptions"), token))
                  .value(QStringLiteral("calendars")).toArray().size(),
              3);
}
