// The settings sheet's state: calendar choices, the feed's steps and the subscription list,
// over a scripted transport.
#include "features/productivity/planner/planner_sheet_state.h"

#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "services/api.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Broken text gives an empty object here without an error, so a mistake in a scripted answer shows
// up only as missing data.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Answers by "METHOD path"; a path without an answer fails as a lost connection would, and a
// path in `refusals` fails with that code.
struct Scripted {
    // Keys are the method, a space and the path, such as "GET /v1/calendar/feed". An entry stays
    // until it is removed, so repeated requests get the same answer.
    QHash<QString, QJsonObject> answers;
    // Looked up before the answers, so a refusal wins when a key is in both.
    QHash<QString, QString> refusals;
    QList<std::pair<QString, QJsonObject>> sent;

    // The returned function points back at this object, which therefore has to outlive whoever
    // holds it. Nothing inside awaits, so a request is settled as soon as its coroutine runs.
    ApiTransport transport()
    {
        return [this](QString path, QString method, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            const QString key = method + u' ' + path;
            // Recorded before anything can throw, so failed requests show up in the list as well.
            sent << std::pair{key, body.value_or(QJsonObject{})};
            if (refusals.contains(key))
                throw ApiException(QStringLiteral("refused"), 400, QJsonObject{{QStringLiteral("code"), refusals.value(key)}});
            if (!answers.contains(key))
                throw ApiException(QStringLiteral("No internet connection"));
            co_return answers.value(key);
        };
    }
    QStringList keys() const
    {
        QStringList out;
        for (const auto &[key, body] : sent)
            out << key;
        return out;
    }
};

class PlannerSheetStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gregorian is left out of the answer on purpose: the sheet has to offer it even when the
        // platform doesn't name it.
        side->answers.insert(QStringLiteral("supported"),
                             QVariantList{QStringLiteral("persian"), QStringLiteral("islamic-civil"), QStringLiteral("hebrew")});
        side->answers.insert(QStringLiteral("names"), QVariantMap{{QStringLiteral("persian"), QStringLiteral("Persian calendar")}});
        // The channel and the transport are both set before the provider loads, so that loading
        // already goes through the scripted sides.
        MethodChannel::registerNativeSide(PlannerCalendar::kChannel, side);
        planner.setTransport(server.transport());
        runTask(planner.ensureLoaded());
    }
    // The channel registry is global, so the recording side is taken out again and can't answer
    // for a later test.
    void TearDown() override { MethodChannel::unregisterNativeSide(PlannerCalendar::kChannel); }

    static QStringList values(const QList<PlannerSheetState::Option> &options)
    {
        QStringList out;
        for (const auto &o : options)
            out << o.value;
        return out;
    }

    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
    // Declared before the planner, so it is destroyed after it, and the transport the planner
    // holds never points at a dead object.
    Scripted server;
    PlannerProvider planner;
};

} // namespace

TEST_F(PlannerSheetStateTest, CalendarChoicesSaveWholeRecordsForTheLanguage)
{
    PlannerSheetState sheet(planner, QStringLiteral("fa"), QStringLiteral("2024-03-20"), 1);
    sheet.start();
    runTask(sheet.loadCalendars());
    // Gregorian comes first, followed by the platform's calendars in the order it gave them.
    EXPECT_EQ(values(sheet.mainOptions()), (QStringList{"gregory", "persian", "islamic-civil", "hebrew"}));
    EXPECT_EQ(sheet.mainOptions().at(1).label, QStringLiteral("Persian calendar"));
    // The empty value stands for no second calendar. Persian is missing from the list because it
    // is the main one.
    EXPECT_EQ(values(sheet.secondOptions()), (QStringList{"", "gregory", "islamic-civil", "hebrew"}));
    EXPECT_FALSE(sheet.showsIslamicShift());

    // Choosing the second calendar as the main one leaves no second.
    sheet.chooseMain(QStringLiteral("gregory"));
    EXPECT_EQ(sheet.settings().calendar, QStringLiteral("gregory"));
    EXPECT_FALSE(sheet.settings().second.has_value());
    sheet.chooseSecond(QStringLiteral("islamic-civil"));
    EXPECT_TRUE(sheet.showsIslamicShift());
    sheet.chooseIslamicShift(-1);
    // An empty string is the "none" option. It hides the shift, since no Islamic calendar is left
    // in use, but the stored -1 survives for the next time one is chosen.
    sheet.chooseSecond(QString());
    EXPECT_FALSE(sheet.showsIslamicShift());
    EXPECT_EQ(sheet.settings().islamicShift, -1); // hidden, not changed
    sheet.chooseWeekStart(0);
    EXPECT_EQ(sheet.settings().weekStart, 0);

    // Sunday first, whatever the locale's own first weekday.
    const auto days = sheet.weekStartOptions();
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days.first().value, QStringLiteral("0"));
    // 17 March 2024 is a Sunday, so its Persian name is the label expected for value 0.
    EXPECT_EQ(days.first().label, weekdayName(QStringLiteral("2024-03-17"), QStringLiteral("fa"), QStringLiteral("EEEE")));
}

TEST_F(PlannerSheetStateTest, TheFeedIsCreatedRenewedAfterAskingAndKeptWhenAnActionFails)
{
    PlannerSheetState sheet(planner, QStringLiteral("en"), QStringLiteral("2024-03-20"), 1);
    // Starts loading the feed and the subscriptions. Neither has a scripted answer, so both fail.
    sheet.start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.feedError()); // the first load failed

    server.answers.insert(QStringLiteral("POST /v1/calendar/feed/enable"),
                          json(R"({"data": {"enabled": true, "url": "https://api.tavora.app/f/1.ics", "webcal_url": "webcal://api.tavora.app/f/1.ics"}})"));
    // A successful action replaces the feed with the one in the answer and clears the error left
    // by the first load.
    runTask(sheet.runFeed(QStringLiteral("enable")));
    ASSERT_TRUE(sheet.feed() && sheet.feed()->enabled);
    EXPECT_FALSE(sheet.feedError());
    EXPECT_EQ(sheet.feedLinks().webcal->toString(), QStringLiteral("webcal://api.tavora.app/f/1.ics"));

    sheet.askReset();
    EXPECT_TRUE(sheet.confirmingReset());
    sheet.cancelReset();
    EXPECT_FALSE(sheet.confirmingReset());
    sheet.askReset();
    // The question closes even though the reset fails, and the old feed with its address stays, so
    // the user still has a working link on show.
    runTask(sheet.runFeed(QStringLiteral("reset"))); // no answer scripted: it fails
    EXPECT_FALSE(sheet.confirmingReset());
    EXPECT_TRUE(sheet.feedError());
    EXPECT_EQ(sheet.feed()->url, QStringLiteral("https://api.tavora.app/f/1.ics"));
    // The exact list also proves that asking for a reset and cancelling it sent nothing; only the
    // confirmed one reached the server.
    EXPECT_EQ(server.keys(), (QStringList{"GET /v1/calendar/feed", "GET /v1/calendar/subscriptions", "POST /v1/calendar/feed/enable",
                                          "POST /v1/calendar/feed/reset"}));

    // Created before the first copy, so that the timer behind the copied mark runs on this clock.
    FakeClock clock;
    sheet.markCopied();
    clock.advance(1500);
    // A second copy starts the time over. At 3000 ms in all, only 1500 have passed since it, so
    // the mark still shows; at 2100 ms after it, the mark is gone.
    sheet.markCopied();
    clock.advance(1500);
    EXPECT_TRUE(sheet.copied());
    clock.advance(600);
    EXPECT_FALSE(sheet.copied());
}

TEST_F(PlannerSheetStateTest, SubscriptionsAreAddedInTheNextColourAndRowsChangeBeforeTheServerAnswers)
{
    server.answers.insert(QStringLiteral("GET /v1/calendar/subscriptions"),
                          json(R"({"data": {"calendars": [{"sub_ugid": "a", "color": "#F4674F", "is_enabled": true},
                                                          {"sub_ugid": "b"}, {"sub_ugid": "c"}], "max": 12}})"));
    PlannerSheetState sheet(planner, QStringLiteral("en"), QStringLiteral("2024-03-20"), 1);
    runTask(sheet.loadCalendars());
    ASSERT_EQ(sheet.calendars()->size(), 3);

    // Blank text is refused before any request. The search below takes the first POST sent, so a
    // request from this call would be found there in place of the real one.
    EXPECT_FALSE(runTask(sheet.add(QStringLiteral("   "))));
    server.answers.insert(QStringLiteral("POST /v1/calendar/subscriptions"), json(R"({"data": {}})"));
    // The spaces around the address are trimmed before it is sent.
    EXPECT_TRUE(runTask(sheet.add(QStringLiteral(" https://x.example/a.ics "))));
    const auto added = std::find_if(server.sent.begin(), server.sent.end(),
                                    [](const auto &s) { return s.first == QStringLiteral("POST /v1/calendar/subscriptions"); });
    ASSERT_NE(added, server.sent.end());
    EXPECT_EQ(added->second.value(QStringLiteral("url")), QStringLiteral("https://x.example/a.ics"));
    EXPECT_EQ(added->second.value(QStringLiteral("color")), QStringLiteral("#14B8A6"));

    server.answers.remove(QStringLiteral("POST /v1/calendar/subscriptions"));
    // A code the sheet knows is kept as it is, and an unknown one such as "quota" is stored as
    // "generic". Different codes may share a text: "parse_timeout" reads as too large.
    const struct {
        const char *code;
        const char *kept;
        PlannerSheetState::ErrorText text;
    } refusals[] = {
        {"limit", "limit", PlannerSheetState::ErrorText::limit},
        {"parse_timeout", "parse_timeout", PlannerSheetState::ErrorText::tooLarge},
        {"quota", "generic", PlannerSheetState::ErrorText::generic},
    };
    for (const auto &r : refusals) {
        server.refusals.insert(QStringLiteral("POST /v1/calendar/subscriptions"), QString::fromLatin1(r.code));
        EXPECT_FALSE(runTask(sheet.add(QStringLiteral("https://x.example/b.ics"))));
        EXPECT_EQ(sheet.addError(), QString::fromLatin1(r.kept));
        EXPECT_EQ(PlannerSheetState::errorTextOf(*sheet.addError()), r.text);
    }
    EXPECT_EQ(sheet.maxCalendars(), 12);

    // A failed change shows the server's list again.
    const OutsideCalendar a = sheet.calendars()->first();
    server.sent.clear();
    // The update has no scripted answer, so it fails and the sheet asks for the list again, which
    // puts the old colour back. The empty last argument leaves the enabled flag out of the change.
    runTask(sheet.update(a, PlannerSubscriptionColors::next(a.color), std::nullopt));
    EXPECT_EQ(server.keys(), (QStringList{"POST /v1/calendar/subscriptions/update", "GET /v1/calendar/subscriptions"}));
    EXPECT_EQ(sheet.calendars()->first().color, QStringLiteral("#F4674F"));
    server.answers.insert(QStringLiteral("POST /v1/calendar/subscriptions/delete"), json(R"({"data": {}})"));
    runTask(sheet.remove(a));
    // The scripted list still has three rows, so a count of two means that a successful removal
    // drops the row locally and doesn't reload.
    EXPECT_EQ(sheet.calendars()->size(), 2);
    server.answers.insert(QStringLiteral("POST /v1/calendar/subscriptions/refresh"),
                          json(R"({"data": {"sub_ugid": "b", "last_status": "timeout"}})"));
    // With a gone, the first row is b, the one the answer names. Its new status has to be merged
    // into that row.
    runTask(sheet.refresh(sheet.calendars()->first()));
    EXPECT_EQ(sheet.calendars()->first().lastStatus, QStringLiteral("timeout"));
}
