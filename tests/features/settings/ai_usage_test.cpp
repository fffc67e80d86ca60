// What the AI usage section makes of the server's reply: percentages in each language's
// writing, the windows that have a limit, the log cards and their thirty local calendar days.
#include "features/settings/ai_usage.h"

#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Text that does not parse gives an empty object and no error, so a typo in one of the literals
// below looks like a reply without data.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Local time as `zone` has it while alive.
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
        : m_old(qEnvironmentVariable("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        // The C library keeps the zone it last read, so changing the variable has no dependable
        // effect until tzset runs. The destructor needs the same pair of steps.
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        // An unset TZ and an empty one mean different zones, so a variable that was not there
        // before is removed and not set to an empty string.
        if (m_had)
            qputenv("TZ", m_old.toUtf8());
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QString m_old;
    bool m_had;
};

// Reduces a card to its counts, oldest day first, so that a whole month can be compared in one
// expectation.
QList<int> counts(const AiUsage::LogCard &card)
{
    QList<int> out;
    for (const AiUsage::Day &day : card.days)
        out << day.count;
    return out;
}

} // namespace

TEST(AiUsagePercent, EachLanguageWritesThePercentageItsOwnWay)
{
    // Below 1 percent one decimal is kept, so 5 of 1000 gives 0.5%, while 1 of 3 is rounded to
    // 33%. Any use shows at least 0.1%, as with 1 of 100000, but no use stays 0%. Use above the
    // limit stops at 100%, and a limit of zero or less counts as 100% even without use.
    const struct {
        double used, limit;
        const char *language;
        const char *text;
    } cases[] = {
        {3, 4, "en", "75%"},      {3, 4, "tr", "%75"},      {3, 4, "fa", "۷۵٪"},     {3, 4, "ar", "٧٥٪"},
        {1, 1000, "en", "0.1%"},  {5, 1000, "en", "0.5%"},  {10, 1000, "en", "1%"},  {0, 1000, "en", "0%"},
        {5, 1000, "fa", "۰.۵٪"},  {1, 3, "en", "33%"},      {0, 0, "en", "100%"},    {7, 5, "en", "100%"},
        {2, -1, "de", "100%"},    {1, 100000, "en", "0.1%"},
    };
    // The expected texts hold Persian and Arabic digits and signs, so they are read as UTF-8,
    // while the language codes are plain Latin.
    for (const auto &c : cases)
        EXPECT_EQ(AiUsage::formatPercent(QString::fromLatin1(c.language), AiUsage::percentOf(c.used, c.limit)), QString::fromUtf8(c.text))
            << c.used << "/" << c.limit << " " << c.language;
}

TEST(AiUsageWindows, OnlyWindowsWithALimitShowAndAReachedOneTurnsRed)
{
    // The outer used and limit belong to the 24 hours and take hourlyCounts as points. The weekly
    // and monthly windows have their own figures but share dailyCounts, from which the week takes
    // the end and the month everything.
    const QList<AiUsage::Window> all = AiUsage::windowsOf(json(R"({"used": 7, "limit": 5, "hourlyCounts": [1, "x", 2],
        "dailyCounts": [1,2,3,4,5,6,7,8,9,10], "weekly": {"used": 3, "limit": 0}, "monthly": {"used": 2, "limit": 10}})"));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].period, AiUsage::Period::last24Hours);
    // The bad element keeps its place as 0. Dropping it would move the later hours along the
    // chart.
    EXPECT_EQ(all[0].points, (QList<double>{1, 0, 2})) << "an element that is no number counts 0";
    EXPECT_TRUE(all[0].limitReached);
    EXPECT_EQ(all[0].percent, 100);
    // Of the ten daily counts 1 to 10, the last seven are 4 to 10.
    EXPECT_EQ(all[1].points, (QList<double>{4, 5, 6, 7, 8, 9, 10})) << "the last seven days";
    EXPECT_TRUE(all[1].limitReached) << "a limit of 0 is reached whatever the use";
    EXPECT_EQ(all[1].percent, 100);
    EXPECT_EQ(all[2].points.size(), 10);
    EXPECT_FALSE(all[2].limitReached);
    EXPECT_EQ(all[2].percent, 20);

    const QList<AiUsage::Window> monthly = AiUsage::windowsOf(json(R"({"used": 1, "dailyCounts": [1,2,3,4,5],
        "monthly": {"used": 2, "limit": 10}})"));
    // Neither the outer record nor a weekly one gives a limit here, so the month is the sole
    // window left. Its five points are not padded to thirty.
    ASSERT_EQ(monthly.size(), 1);
    EXPECT_EQ(monthly[0].period, AiUsage::Period::last30Days);
    EXPECT_EQ(monthly[0].points.size(), 5);
    EXPECT_TRUE(AiUsage::windowsOf(json(R"({"used": 4})")).isEmpty()) << "no limit: \"—\"";
    EXPECT_TRUE(AiUsage::windowsOf(QJsonValue(QStringLiteral("broken"))).isEmpty());
}

TEST(AiUsageSections, FileAiTakesThePlaceOfBothLogCards)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The reply carries all three records, which shows that fileAi pushes the two log cards out
    // even when the server sends data for them.
    const AiUsage::Sections withFileAi = AiUsage::sectionsOf(json(R"({"fileAi": {"used": 1, "limit": 3},
        "fileGeneration": {"used": 1}, "noteUsage": {"used": 1}})"), now);
    ASSERT_TRUE(withFileAi.fileAi.has_value());
    EXPECT_EQ(withFileAi.fileAi->size(), 1);
    EXPECT_FALSE(withFileAi.fileGeneration.has_value());
    EXPECT_FALSE(withFileAi.noteUsage.has_value());

    const AiUsage::Sections logs = AiUsage::sectionsOf(json(R"({"fileGeneration": {"used": 5, "limit": 2}, "noteUsage": {}})"), now);
    ASSERT_TRUE(logs.fileGeneration && logs.noteUsage);
    // The use is shown as sent, 5 of 2, while the values derived from it are bounded: 2 - 5 would
    // leave -3 and becomes 0, and 250 percent becomes 100.
    EXPECT_EQ(logs.fileGeneration->used, 5);
    EXPECT_EQ(logs.fileGeneration->remaining, 0);
    EXPECT_EQ(logs.fileGeneration->percent, 100);
    EXPECT_EQ(logs.noteUsage->limit, 1) << "the note allowance is 1 when the server gives none";
    EXPECT_EQ(logs.noteUsage->percent, 0);

    // Nothing received yet: "—" for the AI cards and an unused file allowance of 2.
    const AiUsage::Sections empty = AiUsage::sectionsOf(std::nullopt, now);
    EXPECT_TRUE(empty.aiGeneration.isEmpty());
    ASSERT_TRUE(empty.fileGeneration.has_value());
    EXPECT_EQ(empty.fileGeneration->limit, 2);
    EXPECT_EQ(empty.fileGeneration->remaining, 2);
    EXPECT_EQ(empty.fileGeneration->percent, 0);
    // Without any logs the card still has its thirty days, each with a count of 0.
    EXPECT_EQ(counts(*empty.fileGeneration), QList<int>(30, 0));
    // The scale keeps a height of 1 for a month without uses. With a highest count of 2, as in the
    // Tehran test, it is 3.
    EXPECT_EQ(empty.fileGeneration->scaleTop, 1);
    // Missing data gives no note card at all, unlike the empty noteUsage object above, which gives
    // one with a limit of 1.
    EXPECT_FALSE(empty.noteUsage.has_value());
}

TEST(AiUsageLogCard, AnEmptyAllowanceUsedNowhereIsZeroPercent)
{
    // A log card treats 0 of 0 as 0 percent, whereas percentOf gives 100 for the same figures. One
    // use against a limit of 0 is 100 in both.
    const AiUsage::LogCard card = AiUsage::logCardOf(json(R"({"used": 0, "limit": 0})"), 2, QDateTime::currentDateTime());
    EXPECT_EQ(card.percent, 0);
    EXPECT_EQ(card.remaining, 0);
    EXPECT_EQ(AiUsage::logCardOf(json(R"({"used": 1, "limit": 0})"), 2, QDateTime::currentDateTime()).percent, 100);
    EXPECT_EQ(AiUsage::logCardOf(json(R"({"used": 1, "limit": 8})"), 2, QDateTime::currentDateTime()).percent, 13)
        << "12.5 rounds away from zero";
}

TEST(AiUsageDays, UsesFallOnTheirLocalCalendarDay)
{
    // The zone has to be in force before now is built, because a QDateTime made from a date and a
    // time is read in local time.
    const LocalZone zone("Asia/Tehran");
    const QDateTime now(QDate(2026, 5, 20), QTime(10, 0));
    const QJsonObject record{
        {QStringLiteral("used"), 4},
        {QStringLiteral("logs"), QJsonArray{
                                     QStringLiteral("2026-05-20T09:00:00"),      // today, local
                                     QStringLiteral("2026-05-19T21:00:00Z"),     // 00:30 today in Tehran
                                     QStringLiteral("2026-05-19T20:00:00Z"),     // 23:30 yesterday in Tehran
                                     QStringLiteral("2026-04-21T12:00:00"),      // 29 days ago
                                     QStringLiteral("2026-04-20T12:00:00"),      // 30 days ago: outside
                                     QStringLiteral("not a time"), 17,
                                 }},
    };
    const AiUsage::LogCard card = AiUsage::logCardOf(record, 2, now);
    QList<int> expected(30, 0);
    // The last index is today and index 0 is 29 days back. Today gets the 09:00 use and the one at
    // 00:30 Tehran time, yesterday the one at 23:30. The use 30 days ago and the two entries that
    // are no times count nowhere.
    expected[29] = 2;
    expected[28] = 1;
    expected[0] = 1;
    EXPECT_EQ(counts(card), expected);
    EXPECT_EQ(card.scaleTop, 3);
    EXPECT_EQ(card.days.first().date, QDate(2026, 4, 21));
    EXPECT_EQ(card.days.last().date, QDate(2026, 5, 20));
}

// The night the clocks go forward has 23 hours; counting back in steps of 24 hours from just
// after midnight would skip it.
TEST(AiUsageDays, AShortDayOfDaylightSavingKeepsItsPlace)
{
    const LocalZone zone("Europe/Berlin");
    // 24 hours before 00:30 on 30 March is 23:30 on 28 March, because the 29th had just 23 hours.
    // Stepping by hours would therefore lose the 29th.
    const QDateTime now(QDate(2026, 3, 30), QTime(0, 30));
    const QJsonObject record{{QStringLiteral("logs"), QJsonArray{QStringLiteral("2026-03-29T12:00:00"), QStringLiteral("2026-03-28T12:00:00")}}};
    const AiUsage::LogCard card = AiUsage::logCardOf(record, 2, now);
    // Index 29 is 30 March, so the short day belongs at 28 and the day before it at 27.
    EXPECT_EQ(card.days[28].date, QDate(2026, 3, 29));
    EXPECT_EQ(card.days[28].count, 1);
    EXPECT_EQ(card.days[27].date, QDate(2026, 3, 28));
    EXPECT_EQ(card.days[27].count, 1);
}

TEST(AiUsageDays, LabelsEverySeventhDayAndTheLastInTheLanguagesDigits)
{
    QStringList labelled;
    for (int i = 0; i < 30; ++i)
        if (AiUsage::hasDayLabel(i, 30))
            labelled << QString::number(i);
    // 28 is labelled as a multiple of 7 and 29 as the last day, so the two final labels stand side
    // by side.
    EXPECT_EQ(labelled, (QStringList{"0", "7", "14", "21", "28", "29"}));
    // The month comes first and both parts have two digits in each of these languages. Only the
    // digits change.
    EXPECT_EQ(AiUsage::dayLabel(QDate(2026, 3, 7), "en"), QStringLiteral("03/07"));
    EXPECT_EQ(AiUsage::dayLabel(QDate(2026, 3, 7), "fa"), QStringLiteral("۰۳/۰۷"));
    EXPECT_EQ(AiUsage::dayLabel(QDate(2026, 12, 25), "ar"), QStringLiteral("١٢/٢٥"));
}

class AiUsageFetchTest : public SignedInServerTest
{
};

TEST_F(AiUsageFetchTest, ARefreshKeepsTheLastDataWhenTheServerFailsOrSendsNone)
{
    server.on("GET", "/v1/analytics/ai-usage", FakeServer::Response::json(json(R"({"data": {"aiGeneration": {"used": 1, "limit": 4}}})")));
    AiUsageState state;
    // Creating the state does not start a request. The loading flag then rises within refresh
    // itself, before any reply can have arrived, which is what makes the second call a repeat.
    EXPECT_FALSE(state.isLoading());
    state.refresh();
    EXPECT_TRUE(state.isLoading());
    state.refresh();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !state.isLoading(); }));
    EXPECT_EQ(server.count("GET", "/v1/analytics/ai-usage"), 1) << "a refresh while one runs does nothing";
    ASSERT_TRUE(state.data().has_value());
    // The state holds the content of the reply's "data" object, so aiGeneration is read from it
    // directly. 1 of 4 is 25 percent, the mark by which the rounds below recognise the kept data.
    EXPECT_EQ(AiUsage::windowsOf(state.data()->value("aiGeneration")).first().percent, 25);

    // A success without data, a server error, and data that is an array where an object is
    // expected. All three run on the same state, so the first result has to outlast each of them.
    for (const FakeServer::Response &reply : {FakeServer::Response::json(json(R"({"message": "Success"})")),
                                              FakeServer::Response::json(json(R"({"message": "Server error"})"), 500),
                                              FakeServer::Response::json(json(R"({"data": [1, 2]})"))}) {
        server.on("GET", "/v1/analytics/ai-usage", reply);
        state.refresh();
        // A refresh is ignored while another runs, so without this wait the next reply would not
        // be fetched.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !state.isLoading(); }));
        ASSERT_TRUE(state.data().has_value());
        EXPECT_EQ(AiUsage::windowsOf(state.data()->value("aiGeneration")).first().percent, 25);
    }
}
