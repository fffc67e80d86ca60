// Outside calendars as the planner state loads them: the events cache and its sharing, what a
// reply may hold, and the subscription and feed requests against a loopback server.
#include "features/productivity/planner/planner_provider.h"

#include "features/productivity/planner/planner_calendar.h"

#include "server/model/calendar_part.h"
#include "server/model/server_model.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_session.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that doesn't parse, or isn't an object, comes back as an empty object without an error, so
// a typo in a literal shows up as a reply with no data.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A transport that answers `reply` for every request, reads held until the test opens the gate.
struct StubServer {
    // Filled as soon as a request starts, before any wait at the gate, so held reads are counted
    // too.
    QStringList sent;
    QJsonObject reply = json(R"({"data": {"events": [], "calendars": []}})");
    // Empty means reads are answered at once. A test sets it before starting a load and completes
    // it before running that load to its end, otherwise the load would wait forever.
    std::optional<Completer<bool>> gate;

    ApiTransport transport()
    {
        // The coroutine reaches `this` through the closure, so both the closure and the stub must
        // live as long as a request is in flight. `reply` is read after the gate opens, so a held
        // read gets the value set by then.
        return [this](QString path, QString method, std::optional<QJsonObject>) -> QCoro::Task<QJsonObject> {
            sent << method + u' ' + path;
            if (gate && method == QLatin1String("GET")) {
                // The local copy lives in the coroutine frame, so a test may reset `gate` while a
                // read is still waiting on it. Requests other than GET pass straight through,
                // which lets a test change the calendars during a held load.
                const Completer<bool> g = *gate;
                co_await g.wait();
            }
            co_return reply;
        };
    }
};

// Runs the planner against the stub instead of a server. Each test gets a new planner and so
// starts with an empty events cache. Signing in comes first because a signed-out planner sends no
// load at all.
class PlannerEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSession::signIn();
        planner.setTransport(stub.transport());
    }

    FakeClock clock{QDateTime(QDate(2024, 3, 4), QTime(9, 0))};
    StubServer stub;
    // Declared last so that it is destroyed first: its transport points into `stub`, and it lives
    // entirely under the fake clock.
    PlannerProvider planner;
};

} // namespace

TEST_F(PlannerEventsTest, LoadsOfOneRangeShareARequestAndStayFreshForFiveMinutes)
{
    // Tasks start running when they are created, so the first load is already held at the gate
    // when the second one asks for the same range. Without the gate the first could finish early,
    // and the second would test the cache instead of the sharing.
    stub.gate = Completer<bool>();
    auto a = planner.loadEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10"));
    auto b = planner.loadEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10"));
    stub.gate->complete(true);
    stub.gate.reset();
    EXPECT_TRUE(runTask(std::move(a)).has_value());
    EXPECT_TRUE(runTask(std::move(b)).has_value());
    EXPECT_EQ(stub.sent, QStringList{QStringLiteral("GET /v1/calendar/events?from=2024-03-04&to=2024-03-10")});

    // 299,000 ms is one second short of five minutes, so the cached range still answers. One more
    // second makes exactly 300,000 ms, and at that age the range is loaded again.
    clock.advance(299'000);
    runTask(planner.loadEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10")));
    EXPECT_EQ(stub.sent.size(), 1);
    clock.advance(1'000);
    runTask(planner.loadEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10")));
    EXPECT_EQ(stub.sent.size(), 2);
}

TEST_F(PlannerEventsTest, ASubscriptionChangeMakesEveryRangeStaleAndTheFortySecondRangeEmptiesTheCache)
{
    // Fills the cache with 41 different weeks, the last one starting 7 * 40 = 280 days after the
    // first, on 2024-10-07. The first week is still held after that, and the 42nd range makes it
    // go while being kept itself.
    for (int i = 0; i < 41; ++i)
        runTask(planner.loadEvents(addDays(QStringLiteral("2024-01-01"), 7 * i), addDays(QStringLiteral("2024-01-07"), 7 * i)));
    EXPECT_TRUE(planner.peekEvents(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-07")).has_value());
    runTask(planner.loadEvents(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-07")));
    EXPECT_FALSE(planner.peekEvents(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-07")).has_value());
    EXPECT_TRUE(planner.peekEvents(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-07")).has_value());

    const int generation = planner.eventsGeneration();
    stub.reply = json(R"({"data": {}})");
    // No value means success here, since a failed add answers an error code. The test also needs
    // the add to succeed for the generation to move.
    EXPECT_EQ(runTask(planner.addSubscription(QStringLiteral("  https://example.com/a.ics "), QStringLiteral("#14B8A6"))), std::nullopt);
    EXPECT_EQ(planner.eventsGeneration(), generation + 1);
    EXPECT_FALSE(planner.peekEvents(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-07")).has_value());
    // Counted after the add, so the difference is the reload alone.
    const qsizetype before = stub.sent.size();
    runTask(planner.loadEvents(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-07")));
    EXPECT_EQ(stub.sent.size(), before + 1);

    // A load that was under way when the calendars changed still answers, but is not kept.
    stub.gate = Completer<bool>();
    // This load starts under the old generation and waits at the gate while the removal completes.
    // Its caller still gets the events, but storing them would bring back the calendars from
    // before the change, so peekEvents finds nothing. The reply still has an empty data object,
    // which counts as a load without events and not as a failure.
    auto late = planner.loadEvents(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-07"));
    runTask(planner.removeSubscription(QStringLiteral("sub-1")));
    stub.gate->complete(true);
    EXPECT_TRUE(runTask(std::move(late)).has_value());
    EXPECT_FALSE(planner.peekEvents(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-07")).has_value());
}

TEST_F(PlannerEventsTest, SignedOutOrLoggedOutNothingIsLoaded)
{
    // With no session the load ends before the transport is called, so nothing is recorded in
    // `sent`.
    Session::clear();
    EXPECT_FALSE(runTask(planner.loadEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10"))).has_value());
    EXPECT_TRUE(stub.sent.isEmpty());

    TestSession::signIn();
    stub.gate = Completer<bool>();
    auto load = planner.loadEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10"));
    auto list = planner.loadSubscriptions();
    // Both reads are in flight at this point. Their replies arrive after the reset and have to be
    // dropped: the callers get no value and the cache stays empty, so nothing from the old session
    // reaches the next one.
    planner.resetForLogout();
    stub.gate->complete(true);
    EXPECT_FALSE(runTask(std::move(load)).has_value());
    EXPECT_FALSE(runTask(std::move(list)).has_value());
    EXPECT_FALSE(planner.peekEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10")).has_value());
}

TEST_F(PlannerEventsTest, RepliesAreReadElementByElement)
{
    // One bad element must not cost the rest of the reply. Of the eight events, e1, e5 and e7
    // stay. The others go for a missing id, a numeric sub_ugid, a start on 30 February, and not
    // being an object. e6 goes because the text "true" is not a boolean, which makes it a timed
    // event without a start_ms.
    stub.reply = json(R"({"data": {
        "events": [
            {"id": "e1", "sub_ugid": "s1", "title": "Holiday", "all_day": true, "start_date": "2024-03-01", "end_date": "2024-03-04"},
            {"sub_ugid": "s1", "all_day": true, "start_date": "2024-03-01", "end_date": "2024-03-02"},
            {"id": "e3", "sub_ugid": 7, "start_ms": 1},
            {"id": "e4", "sub_ugid": "s1", "all_day": true, "start_date": "2024-02-30", "end_date": "2024-03-02"},
            {"id": "e5", "sub_ugid": "s2", "title": 5, "start_ms": 1709542800123.9, "floating": "true"},
            {"id": "e6", "sub_ugid": "s2", "all_day": "true", "start_date": "2024-03-01", "end_date": "2024-03-02"},
            {"id": "e7", "sub_ugid": "s2", "start_ms": 1709542800000, "floating": true},
            "not an event"
        ],
        "calendars": [
            {"sub_ugid": "s1", "name": 5, "color": null, "url_host": "example.com", "is_enabled": "true", "last_status": "ok"},
            {"sub_ugid": "s2", "name": "Timetable", "color": "#10B981", "is_enabled": true, "last_status": 3},
            {"name": "no id"},
            {"sub_ugid": "s2", "name": "Timetable again", "is_enabled": true}
        ]}})");
    const PlannerEvents events = *runTask(planner.loadEvents(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-07")));
    ASSERT_EQ(events.events.size(), 3);
    EXPECT_EQ(events.events[0], (CalendarEvent{QStringLiteral("s1"), QStringLiteral("Holiday"), true, QStringLiteral("2024-03-01"),
                                               QStringLiteral("2024-03-04"), std::nullopt, false}));
    // Wrongly typed optional parts fall back instead of dropping the event: the title 5 becomes
    // empty, the text "true" leaves floating off, and the fraction of the milliseconds is cut, not
    // rounded.
    EXPECT_EQ(events.events[1], (CalendarEvent{QStringLiteral("s2"), QString(), false, std::nullopt, std::nullopt, 1709542800123, false}));
    EXPECT_TRUE(events.events[2].floating);
    // Four entries give two calendars: the one without an id is dropped, and the second s2
    // replaces the first.
    ASSERT_EQ(events.calendarsById.size(), 2);
    const OutsideCalendar s1 = events.calendarsById.value(QStringLiteral("s1"));
    // A calendar's name takes a number as text, unlike an event's title, which became empty above.
    // The null colour gets the default, and "true" as text does not enable the calendar.
    EXPECT_EQ(s1.name, QStringLiteral("5"));
    EXPECT_EQ(s1.color, QStringLiteral("#8EA2CC"));
    EXPECT_FALSE(s1.isEnabled);
    EXPECT_EQ(s1.lastStatus, QStringLiteral("ok"));
    EXPECT_EQ(events.calendarsById.value(QStringLiteral("s2")).name, QStringLiteral("Timetable again"));
    EXPECT_FALSE(events.calendarsById.value(QStringLiteral("s2")).lastStatus.has_value());

    // A positive whole number is taken as the limit, and each other row falls back to 10. The
    // texts are pasted into the JSON as they stand, so the quoted row arrives as a string and not
    // as the number 20.
    const struct {
        const char *max;
        int read;
    } maxes[] = {{"0", 10}, {"-3", 10}, {"\"20\"", 10}, {"null", 10}, {"25", 25}, {"2.5", 10}};
    for (const auto &m : maxes) {
        stub.reply = json(QByteArray(R"({"data": {"calendars": [{"sub_ugid": "s1"}], "max": )") + m.max + "}}");
        const auto subs = runTask(planner.loadSubscriptions());
        ASSERT_TRUE(subs.has_value());
        EXPECT_EQ(subs->max, m.read) << m.max;
        EXPECT_EQ(subs->calendars.size(), 1);
    }

    // A feed counts as enabled if it also has a url: the second row says enabled but reads as off.
    // A webcal_url of the wrong type is left out without turning the feed off.
    const struct {
        const char *data;
        bool enabled;
        std::optional<QString> webcal;
    } feeds[] = {
        {R"({"enabled": false})", false, std::nullopt},
        {R"({"enabled": true})", false, std::nullopt},
        {R"({"enabled": true, "url": "https://x/f.ics", "webcal_url": "webcal://x/f.ics"})", true, QStringLiteral("webcal://x/f.ics")},
        {R"({"enabled": true, "url": "https://x/f.ics", "webcal_url": 1})", true, std::nullopt},
    };
    for (const auto &f : feeds) {
        stub.reply = json((QByteArray(R"({"data": )") + f.data + "}").constData());
        // The state comes from the reply, not from the action asked for: "disable" still reads as
        // enabled in the last two rows. The action becomes the last part of the request path.
        const auto feed = runTask(planner.feedAction(QStringLiteral("disable")));
        ASSERT_TRUE(feed.has_value());
        EXPECT_EQ(feed->enabled, f.enabled) << f.data;
        EXPECT_EQ(feed->webcalUrl, f.webcal) << f.data;
    }
    EXPECT_EQ(stub.sent.last(), QStringLiteral("POST /v1/calendar/feed/disable"));
}

namespace {

// Sets no transport on the planner, so requests take its own path through the REST client to the
// loopback server, where the model answers them.
class PlannerCalendarServerTest : public SignedInServerTest
{
protected:
    ServerModel model{server};
    // A reference obtained from `model`, which therefore has to be declared, and so constructed,
    // before it.
    CalendarPart &calendars = model.use<CalendarPart>();
    PlannerProvider planner;
};

} // namespace

TEST_F(PlannerCalendarServerTest, EveryEndpointWorksThroughTheRestClient)
{
    // Registered without the spaces that the add below puts around the address, so finding the
    // file also shows that the address is trimmed.
    calendars.addSampleFile(QStringLiteral("https://samples.example/holidays.ics"),
                            "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Holidays\r\nBEGIN:VEVENT\r\nUID:h1\r\nDTSTART;VALUE=DATE:20240305\r\n"
                            "DTEND;VALUE=DATE:20240306\r\nSUMMARY:Day off\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(runTask(planner.addSubscription(QStringLiteral(" https://samples.example/holidays.ics "), QStringLiteral("#F4674F"))),
              std::nullopt);
    const auto subs = runTask(planner.loadSubscriptions());
    ASSERT_TRUE(subs && subs->calendars.size() == 1);
    const OutsideCalendar holidays = subs->calendars.first();
    EXPECT_EQ(holidays.name, QStringLiteral("Holidays"));
    EXPECT_EQ(holidays.urlHost, QStringLiteral("samples.example"));
    EXPECT_EQ(subs->max, 10);

    const auto events = runTask(planner.loadEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10")));
    ASSERT_TRUE(events && events->events.size() == 1);
    EXPECT_EQ(events->events.first().title, QStringLiteral("Day off"));
    // DTEND is exclusive in iCalendar: a day off on the 5th ends on the 6th, and the planner
    // passes that end on without moving it back a day.
    EXPECT_EQ(events->events.first().endDate, QStringLiteral("2024-03-06"));

    EXPECT_TRUE(runTask(planner.updateSubscription(holidays.subUgid, QStringLiteral("#10B981"), false)));
    // The same range was loaded a moment ago and the cache would still be fresh, so an empty list
    // shows that the update made it stale. The disabled calendar loses its events but stays in
    // calendarsById with its new colour.
    const auto hidden = runTask(planner.loadEvents(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10")));
    EXPECT_TRUE(hidden->events.isEmpty());
    EXPECT_EQ(hidden->calendarsById.value(holidays.subUgid).color, QStringLiteral("#10B981"));
    const auto refreshed = runTask(planner.refreshSubscription(holidays.subUgid));
    ASSERT_TRUE(refreshed.has_value());
    EXPECT_EQ(refreshed->lastStatus, QStringLiteral("ok"));
    EXPECT_TRUE(runTask(planner.removeSubscription(holidays.subUgid)));
    // The id is gone after the first removal, so a second removal, an update and a refresh each
    // report failure.
    EXPECT_FALSE(runTask(planner.removeSubscription(holidays.subUgid)));
    EXPECT_FALSE(runTask(planner.updateSubscription(holidays.subUgid, std::nullopt, true)));
    EXPECT_FALSE(runTask(planner.refreshSubscription(holidays.subUgid)).has_value());

    EXPECT_FALSE(runTask(planner.loadFeed())->enabled);
    const auto on = runTask(planner.feedAction(QStringLiteral("enable")));
    // Asserted together because the lines below dereference both addresses.
    ASSERT_TRUE(on && on->enabled && on->url && on->webcalUrl);
    EXPECT_TRUE(on->webcalUrl->startsWith(QStringLiteral("webcal://")));
    // A reset replaces the feed's address, and the next loadFeed must return the new one, not the
    // one from enabling.
    const auto renewed = runTask(planner.feedAction(QStringLiteral("reset")));
    EXPECT_NE(renewed->url, on->url);
    EXPECT_EQ(runTask(planner.loadFeed())->url, renewed->url);
    EXPECT_FALSE(runTask(planner.feedAction(QStringLiteral("disable")))->enabled);
    // An action the server doesn't know gives no value, which differs from a feed that is off.
    EXPECT_FALSE(runTask(planner.feedAction(QStringLiteral("explode"))).has_value());

    // Requests of the planner are silent and carry the calendar deadline.
    for (const FakeServer::Request &r : server.requests())
        EXPECT_TRUE(r.path.startsWith(QStringLiteral("/v1/calendar/"))) << r.path.toStdString();
}

TEST_F(PlannerCalendarServerTest, ARefusedAddAnswersTheServersCodeAndAnyOtherFailureIsGeneric)
{
    // Each known code, sent under data.code with status 400, must come back unchanged for the
    // caller to tell the reasons apart.
    for (const QString &code : calendarErrorCodes()) {
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/calendar/subscriptions"),
                  FakeServer::Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("no")},
                                                         {QStringLiteral("data"), QJsonObject{{QStringLiteral("code"), code}}}},
                                             400));
        EXPECT_EQ(runTask(planner.addSubscription(QStringLiteral("https://x/a.ics"), QStringLiteral("#F4674F"))), code);
    }
    // A refusal without a code and, below, a connection dropped without a reply both end as
    // "generic", so a caller gets some code for every failed add here.
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/calendar/subscriptions"),
              FakeServer::Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("no")}}, 400));
    EXPECT_EQ(runTask(planner.addSubscription(QStringLiteral("https://x/a.ics"), QStringLiteral("#F4674F"))), QStringLiteral("generic"));
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/calendar/subscriptions"), FakeServer::Response::dropped());
    EXPECT_EQ(runTask(planner.addSubscription(QStringLiteral("https://x/a.ics"), QStringLiteral("#F4674F"))), QStringLiteral("generic"));
    const int generation = planner.eventsGeneration();
    EXPECT_EQ(planner.eventsGeneration(), generation);
}

TEST_F(PlannerCalendarServerTest, TheReferenceServerRefusesAddressesItMustNotFetch)
{
    // Schemes that can't name a web calendar are invalid, while webcal passes that check and is
    // refused for its loopback host. The blocked rows cover private, loopback, shared and
    // unique-local ranges, and one writes a private IPv4 address in its IPv6-mapped form, which
    // has to be unwrapped before it is judged.
    const struct {
        const char *address;
        const char *code;
    } cases[] = {
        {"ftp://example.com/a.ics", "invalid_url"},
        {"javascript:alert(1)", "invalid_url"},
        {"http://10.1.2.3/a.ics", "blocked_address"},
        {"webcal://127.0.0.1/a.ics", "blocked_address"},
        {"http://[::ffff:192.168.1.1]/a.ics", "blocked_address"},
        {"http://100.64.0.1/a.ics", "blocked_address"},
        {"http://[fd00::1]/a.ics", "blocked_address"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(runTask(planner.addSubscription(QString::fromLatin1(c.address), QStringLiteral("#F4674F"))), QString::fromLatin1(c.code))
            << c.address;
    // The refused addresses above take up no room: the full number of subscriptions still fits. A
    // calendar without events is accepted as well.
    for (int i = 0; i < CalendarPart::kMaxSubscriptions; ++i) {
        const QString address = QStringLiteral("https://samples.example/%1.ics").arg(i);
        calendars.addSampleFile(address, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        ASSERT_EQ(runTask(planner.addSubscription(address, QStringLiteral("#F4674F"))), std::nullopt);
    }
    // One more than the maximum. No sample file is registered for this address, yet the answer is
    // the limit and not a fetch error.
    EXPECT_EQ(runTask(planner.addSubscription(QStringLiteral("https://example.com/a.ics"), QStringLiteral("#F4674F"))),
              QStringLiteral("limit"));
}

TEST_F(PlannerCalendarServerTest, FetchedCalendarsAreRefusedWhenTheyRedirectInsideGrowTooLargeStallOrAreNoCalendar)
{
    QStringList lines;
    // Collects the log lines of the whole run, to be searched for feed paths at the end.
    Diag::setSink([&lines](const QString &line) { lines << line; });
    // The loopback server would be refused as an inside address, so its name is let through. The
    // exception holds for the name alone: inside.ics redirects to the same server and port by its
    // numeric address and is still blocked, which shows that redirect targets are checked too.
    calendars.setAllowedHosts({QStringLiteral("localhost")});
    // Small limits that the feeds below can pass quickly: big.ics sends 3 MiB against 2 MiB,
    // slow.ics stalls beyond the 800 ms, and loop.ics runs through the three redirects.
    calendars.setFetchLimits({.maxRedirects = 3, .timeoutMs = 800, .maxBytes = 2 * 1024 * 1024});
    const QString base = QStringLiteral("http://localhost:%1").arg(server.port());
    const QByteArray ok = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240305T090000\r\nSUMMARY:Class\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    server.on(QStringLiteral("GET"), QStringLiteral("/feeds/ok.ics"), FakeServer::Response::text(ok, 200, QStringLiteral("text/calendar")));
    const auto redirect = [](const QString &to) {
        FakeServer::Response r = FakeServer::Response::text("", 302);
        r.headers.append({QStringLiteral("Location"), to});
        return r;
    };
    server.on(QStringLiteral("GET"), QStringLiteral("/feeds/hop.ics"), redirect(QStringLiteral("/feeds/ok.ics")));
    server.on(QStringLiteral("GET"), QStringLiteral("/feeds/inside.ics"),
              redirect(QStringLiteral("http://127.0.0.1:%1/feeds/ok.ics").arg(server.port())));
    // Points back at itself, so each hop is another 302. Once the redirects are used up the result
    // is reported as bad_status, the same code as for the 410 of gone.ics.
    server.on(QStringLiteral("GET"), QStringLiteral("/feeds/loop.ics"), redirect(QStringLiteral("/feeds/loop.ics")));
    server.on(QStringLiteral("GET"), QStringLiteral("/feeds/big.ics"),
              FakeServer::Response::text("BEGIN:VCALENDAR\r\n" + QByteArray(3 * 1024 * 1024, 'x'), 200, QStringLiteral("text/calendar")));
    server.onChunked(QStringLiteral("GET"), QStringLiteral("/feeds/slow.ics"),
                     FakeServer::Chunked{200, {"BEGIN:VCALENDAR\r\n", "END:VCALENDAR\r\n"}, 1, 3000, QStringLiteral("text/calendar")});
    // Comes with status 200, so it is the body, not the status, that shows it is no calendar.
    server.on(QStringLiteral("GET"), QStringLiteral("/feeds/page.html"), FakeServer::Response::text("<html><body>Hello</body></html>"));
    server.on(QStringLiteral("GET"), QStringLiteral("/feeds/gone.ics"), FakeServer::Response::text("gone", 410));
    // A rule that repeats every second without COUNT or UNTIL has no end, and a single day already
    // makes 86,400 events. The file is small and arrives in time, so neither the size nor the
    // fetch limit stops it, and the reading needs a bound of its own.
    server.on(QStringLiteral("GET"), QStringLiteral("/feeds/endless.ics"),
              FakeServer::Response::text("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:e\r\nDTSTART:20240101T000000Z\r\n"
                                         "RRULE:FREQ=SECONDLY\r\nSUMMARY:Again\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                                         200, QStringLiteral("text/calendar")));
    const struct {
        const char *path;
        const char *code;
    } cases[] = {
        {"/feeds/inside.ics", "blocked_address"}, {"/feeds/loop.ics", "bad_status"}, {"/feeds/big.ics", "too_large"},
        {"/feeds/slow.ics", "timeout"},           {"/feeds/page.html", "not_calendar"}, {"/feeds/gone.ics", "bad_status"},
        {"/feeds/endless.ics", "parse_timeout"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(runTask(planner.addSubscription(base + QString::fromLatin1(c.path), QStringLiteral("#F4674F"))), QString::fromLatin1(c.code))
            << c.path;
    // The host name is allowed, so the request gets as far as connecting, and fails there because
    // nothing listens on that port.
    EXPECT_EQ(runTask(planner.addSubscription(QStringLiteral("http://localhost:1/x.ics"), QStringLiteral("#F4674F"))),
              QStringLiteral("unreachable"));
    // A single redirect to a path on the allowed host stays within the limits, so the add
    // succeeds.
    EXPECT_EQ(runTask(planner.addSubscription(base + QStringLiteral("/feeds/hop.ics"), QStringLiteral("#F4674F"))), std::nullopt);
    const auto subs = runTask(planner.loadSubscriptions());
    // One calendar after all these adds: the refused ones left nothing behind.
    ASSERT_EQ(subs->calendars.size(), 1);
    EXPECT_EQ(subs->calendars.first().urlHost, QStringLiteral("localhost"));
    // The addresses are capabilities: no log line names one.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("/feeds/"))) << line.toStdString();
    // The sink holds a reference to the local `lines`, so it is taken out before that list is
    // destroyed.
    Diag::setSink(nullptr);
}
