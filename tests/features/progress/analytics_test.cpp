// A subject's learning analytics: reading the server's "[correct, incorrect]" texts, the
// request for one subject, which keys count as holding answers, the verdict that compares two
// conditions in whole numbers, the sheet's own texts and study facts, and the states of the
// chip's button and of the sheet's page, whose late results are dropped.
#include "features/progress/analytics_button_state.h"
#include "features/progress/analytics_diagrams.h"
#include "features/progress/analytics_page_state.h"
#include "features/progress/analytics_service.h"
#include "features/progress/analytics_translations.h"
#include "features/progress/scientific_facts.h"

#include "server/model/progress_part.h"
#include "server/model/server_model.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

using AnalyticsDiagrams::Kind;
using AnalyticsDiagrams::Verdict;
using Response = FakeServer::Response;

// Every key holds answers, so a subject with this record shows all three diagrams, and a missing
// one points to a failure in loading or reading.
QJsonObject full()
{
    return {{"is_day", "[8, 2]"},         {"is_night", "[7, 3]"}, {"text_t_bold_gr", "[3, 7]"},
            {"text_b_bold_gr", "[9, 1]"}, {"img_t_gr", "[5, 5]"}, {"img_b_gr", "[1, 1]"}};
}

// Puts a ServerModel behind the fake server, so the service and the two states run against real
// requests. Each test starts with "biology" holding answers on every key and adds the further
// subjects it needs.
class AnalyticsServerTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        // Runs before the model is told of the session, as the rest of the set-up builds on the
        // base's.
        SignedInServerTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
        model.use<ProgressPart>().setSubjectAnalytics(kAccount, QStringLiteral("biology"), full());
    }
    // The subject's reply waits until the gate opens.
    std::shared_ptr<FakeServer::Gate> hold(const QString &subject)
    {
        // Shared between the handler and the test: the handler may still need the gate after the
        // test has let go of it, and the test must be able to open it from outside.
        auto gate = std::make_shared<FakeServer::Gate>();
        // Replaces the route of this one subject. The reply still comes from the model, so its
        // content is the usual one and just its arrival is delayed; other subjects are answered at
        // once.
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/analytics/theme/") + subject, [this, gate](const FakeServer::Request &r) {
            Response reply = model.handle(r);
            reply.heldBy = gate;
            return reply;
        });
        return gate;
    }

    // Built from the base's `server`, which exists by then because base classes are constructed
    // before the members of a derived class.
    ServerModel model{server};
};

} // namespace

TEST(AnalyticsParseTest, ATextGivesItsNumbersOrNoAnswersWhenItHoldsFewerThanTwo)
{
    struct Case {
        const char *text;
        QList<int> numbers;
    };
    // The number of entries is judged first: "[7]" has one and gives {0, 0}, not {7, 0}. With two
    // or more, an entry that is no whole number becomes 0 in its place, so "[x, 3]" gives {0, 3}
    // and "[2.5, 1]" gives {0, 1}. A third number is kept, and spaces around a number do not
    // matter.
    const Case cases[] = {
        {"[12, 5]", {12, 5}}, {"[7]", {0, 0}},      {"[x, 3]", {0, 3}},    {"", {0, 0}},
        {"[ 4 ,9 ]", {4, 9}}, {"[1, 2, 3]", {1, 2, 3}}, {"[2.5, 1]", {0, 1}}, {"garbage", {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnalyticsService::parseAnalyticsData(QString::fromUtf8(c.text)), c.numbers) << c.text;
}

TEST(AnalyticsParseTest, OnlyTextsWithACorrectOrAnIncorrectAnswerCountAsData)
{
    struct Case {
        const char *name;
        QJsonValue value;
        bool data;
    };
    // "[5]" is no data because parsing turns it into two zeros. A JSON number or list is no data
    // even when it holds answers, as the server's form is a text.
    const Case cases[] = {
        {"correct answers", "[12, 5]", true},
        {"incorrect answers alone", "[0, 7]", true},
        {"no answers", "[0, 0]", false},
        {"one number only", "[5]", false},
        {"empty text", "", false},
        {"a number", 12, false},
        {"a list", QJsonArray{3, 4}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With a single key in the record, the check of that key and the check of the whole record
        // must agree.
        const std::optional<QJsonObject> record = QJsonObject{{"img_b_gr", c.value}};
        EXPECT_EQ(AnalyticsService::hasData(record, QStringLiteral("img_b_gr")), c.data);
        EXPECT_EQ(AnalyticsService::hasValidData(record), c.data);
    }
    // A value of the wrong kind is no data for its key only: the next key still shows the button.
    const std::optional<QJsonObject> mixed = QJsonObject{{"is_day", 3}, {"is_night", "[0, 1]"}};
    EXPECT_TRUE(AnalyticsService::hasValidData(mixed));
    // One side with answers is enough to list a diagram: is_day is unusable here, yet is_night
    // brings in the day and night card.
    EXPECT_EQ(AnalyticsDiagrams::withData(mixed), QList<Kind>{Kind::dayNight});
    // The unusable value is replaced by a pair of zeros, so a caller can parse the result like any
    // other text.
    EXPECT_EQ(AnalyticsService::pairOf(mixed, QStringLiteral("is_day")), QStringLiteral("[0, 0]"));
    EXPECT_FALSE(AnalyticsService::hasValidData(std::nullopt));
}

TEST(AnalyticsVerdictTest, RatesATenthApartDecideAndATenthExactlyCounts)
{
    struct Case {
        int cA, iA, cB, iB;
        Verdict verdict;
    };
    // The difference 0.6 − 0.5 comes out just below 0.1 in binary floating point, which would make
    // that pair equal. In whole numbers the test is 10 · (6 · 10 − 5 · 10) = 100 against 10 · 10 =
    // 100, and the tenth is reached. For 11 of 20 against 1 of 2 it is 10 · (11 · 2 − 1 · 20) = 20
    // against 40, so equal. A side without answers asks for more data, but 0 of 3 is a rate of 0
    // and is compared. With the last case the product of the totals is about 4 · 10^18, and ten
    // times that no longer fits a signed 64-bit number.
    const Case cases[] = {
        {8, 2, 7, 3, Verdict::firstBetter},  // 0.8 − 0.7: a tenth exactly
        {6, 4, 5, 5, Verdict::firstBetter},  // 0.6 − 0.5: a tenth exactly
        {7, 3, 8, 2, Verdict::secondBetter}, // the same pair the other way round
        {6, 4, 9, 1, Verdict::secondBetter},
        {5, 5, 1, 1, Verdict::equal},
        {11, 9, 1, 1, Verdict::equal},       // 0.55 against 0.5
        {0, 0, 9, 1, Verdict::needMoreData},
        {4, 1, 0, 0, Verdict::needMoreData},
        {0, 3, 3, 0, Verdict::secondBetter},
        {2000000000, 1, 1, 2000000000, Verdict::firstBetter}, // no overflow
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnalyticsDiagrams::verdictOf(c.cA, c.iA, c.cB, c.iB), c.verdict) << c.cA << "/" << c.iA << " vs " << c.cB << "/" << c.iB;
}

TEST(AnalyticsVerdictTest, EachCardGivesItsVerdictTypeAndOnlyTheTimeCardATip)
{
    struct Case {
        Kind kind;
        int cA, iA, cB, iB;
        const char *analysis;
        const char *type;
        const char *tip;
    };
    // The type picks the facts a card shows, so it is set even without a winner: equal and too
    // little data both fall back to the first condition, "day", "topBold" or "frontImage". A tip
    // appears on the time card alone, and there it stays empty while answers are missing, as with
    // 0/0 against 3/1.
    const Case cases[] = {
        {Kind::dayNight, 8, 2, 7, 3, "It seems you perform better during the day.", "day", "Tip: To improve your learning"},
        {Kind::dayNight, 6, 4, 5, 5, "It seems you perform better during the day.", "day", "Tip: To improve your learning"},
        {Kind::dayNight, 6, 4, 9, 1, "Interesting! You perform better at night.", "night", "Tip: To enhance your learning"},
        {Kind::dayNight, 5, 5, 1, 1, "Your performance is relatively equal", "day", "Tip: You can effectively learn"},
        {Kind::dayNight, 0, 0, 3, 1, "For a more accurate comparison", "day", ""},
        {Kind::bold, 3, 7, 9, 1, "You learn better with bold text at the bottom", "bottomBold", ""},
        {Kind::bold, 9, 1, 3, 7, "You learn better with bold text at the top", "topBold", ""},
        {Kind::bold, 0, 0, 0, 0, "For a more accurate comparison", "topBold", ""},
        {Kind::image, 5, 5, 1, 1, "Your performance with images on both sides", "frontImage", ""},
        {Kind::image, 1, 1, 9, 1, "You learn better with images on the answer side.", "backImage", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.analysis) + " / " + c.type);
        const auto a = AnalyticsDiagrams::analyzePerformance(c.kind, c.cA, c.iA, c.cB, c.iB, QStringLiteral("en"));
        // The table holds just the beginnings of the texts, hence startsWith.
        EXPECT_TRUE(a.analysis.startsWith(QString::fromUtf8(c.analysis))) << a.analysis.toStdString();
        EXPECT_EQ(a.performanceType, QString::fromUtf8(c.type));
        // Every text starts with an empty one, so an empty tip needs its own check that there is
        // no recommendation at all.
        EXPECT_TRUE(QString::fromUtf8(c.tip).isEmpty() ? a.recommendation.isEmpty() : a.recommendation.startsWith(QString::fromUtf8(c.tip)))
            << a.recommendation.toStdString();
    }
    const auto german = AnalyticsDiagrams::analyzePerformance(Kind::bold, 3, 7, 9, 1, QStringLiteral("de"));
    EXPECT_EQ(german.analysis, AnalyticsTranslations::get(QStringLiteral("de"), QStringLiteral("betterBottomBold")));
    // Without this, a German request that fell back to English could pass the check above if the
    // table itself lacked the German text.
    EXPECT_NE(german.analysis, AnalyticsTranslations::get(QStringLiteral("en"), QStringLiteral("betterBottomBold")));
}

TEST(AnalyticsVerdictTest, APieShowsTheCorrectShareRoundedToTheNearestPercent)
{
    struct Case {
        int correct, incorrect;
        const char *text;
    };
    // No answers give 0% and no division by zero. 2 of 3 is 66.7 and goes up to 67, 1 of 3 is 33.3
    // and goes down to 33.
    const Case cases[] = {{0, 0, "0%"}, {2, 1, "67%"}, {1, 2, "33%"}, {1, 1, "50%"}, {7, 0, "100%"}, {0, 7, "0%"}};
    for (const Case &c : cases)
        EXPECT_EQ(AnalyticsDiagrams::percentText(AnalyticsDiagrams::percentage(c.correct, c.incorrect)), QString::fromUtf8(c.text));
}

TEST(AnalyticsTextsTest, EveryLanguageHoldsEveryTextAndOthersFallBackToEnglish)
{
    // Compares the order too, and stops the test on a difference because the loops below run over
    // this list.
    ASSERT_EQ(AnalyticsTranslations::languages(),
              (QStringList{"fa", "en", "de", "es", "fr", "ar", "it", "zh", "ru", "ja", "ko", "tr", "nl", "sv", "no", "el"}));
    const QStringList keys = AnalyticsTranslations::keys();
    for (const char *key : {"timeAnalysis", "needMoreData", "recommendationEqual", "equalImage", "analysisFor", "back"})
        EXPECT_TRUE(keys.contains(QString::fromUtf8(key))) << key;
    for (const QString &language : AnalyticsTranslations::languages()) {
        if (language != QLatin1String("en")) {
            // One text stands in for the language here: if it equals the English one, the language
            // was probably filled with English or fell back to it.
            EXPECT_NE(AnalyticsTranslations::get(language, QStringLiteral("needMoreData")),
                      AnalyticsTranslations::get(QStringLiteral("en"), QStringLiteral("needMoreData")))
                << "untranslated: " << language.toStdString();
        }
        for (const QString &key : keys) {
            const QString text = AnalyticsTranslations::get(language, key);
            // get() returns the key itself when it finds no text, so a result equal to the key
            // means a gap.
            EXPECT_FALSE(text.isEmpty() || text == key) << language.toStdString() << " " << key.toStdString();
        }
    }
    EXPECT_EQ(AnalyticsTranslations::get(QStringLiteral("en"), QStringLiteral("frontImagePerformance")), QStringLiteral("Question Side Image"));
    // A code outside the list, and the empty code below, lead to the English text.
    EXPECT_EQ(AnalyticsTranslations::get(QStringLiteral("pt"), QStringLiteral("back")), QStringLiteral("Back"));
    EXPECT_EQ(AnalyticsTranslations::get(QStringLiteral(""), QStringLiteral("analysisFor")), QStringLiteral("Performance Analysis"));
    // The language is known and the key is not, so the key comes back instead of an empty text.
    EXPECT_EQ(AnalyticsTranslations::get(QStringLiteral("de"), QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
    struct Dir {
        const char *code;
        bool rtl;
    };
    // The codes are matched exactly: "FA" is not "fa". Hebrew is written from right to left but is
    // not one of the offered languages, so it gives false.
    for (const Dir &d : {Dir{"fa", true}, Dir{"ar", true}, Dir{"he", false}, Dir{"", false}, Dir{"en", false}, Dir{"FA", false}})
        EXPECT_EQ(AnalyticsTranslations::isRTL(QString::fromUtf8(d.code)), d.rtl) << d.code;
}

TEST(AnalyticsTextsTest, AFactIsDrawnByTheGivenSourceOncePerCardAndLanguage)
{
    // The size of a list is the bound handed to the random source, so these counts matter for the
    // draws below.
    EXPECT_EQ(ScientificFacts::facts(QStringLiteral("dayNight"), QStringLiteral("day"), QStringLiteral("en")).size(), 10);
    EXPECT_EQ(ScientificFacts::facts(QStringLiteral("image"), QStringLiteral("backImage"), QStringLiteral("en")).size(), 5);
    const QStringList night = ScientificFacts::facts(QStringLiteral("dayNight"), QStringLiteral("night"), QStringLiteral("en"));
    EXPECT_TRUE(night.contains(QStringLiteral(
        "People who are 'night owls' often experience increased alertness and creativity during evening hours.")));
    for (const QString &language : AnalyticsTranslations::languages())
        EXPECT_FALSE(ScientificFacts::facts(QStringLiteral("bold"), QStringLiteral("topBold"), language).isEmpty()) << language.toStdString();
    // Facts follow the same rule as the texts: an unknown language gets the English list.
    EXPECT_EQ(ScientificFacts::facts(QStringLiteral("bold"), QStringLiteral("topBold"), QStringLiteral("pt")),
              ScientificFacts::facts(QStringLiteral("bold"), QStringLiteral("topBold"), QStringLiteral("en")));
    // An unknown card, or a type that belongs to another card as "day" does here with "bold", has
    // no facts and gives an empty text.
    EXPECT_TRUE(ScientificFacts::getRandomFact(QStringLiteral("colour"), QStringLiteral("day"), QStringLiteral("en")).isEmpty());
    EXPECT_TRUE(ScientificFacts::getRandomFact(QStringLiteral("bold"), QStringLiteral("day"), QStringLiteral("en")).isEmpty());

    QList<int> bounds;
    int next = 2;
    // Makes the draw predictable: it returns the index in `next` and notes each bound it was asked
    // for. Both are captured by reference, so changing `next` steers the following draws, and the
    // length of `bounds` counts them.
    ScientificFacts::setRandomSource([&](int bound) {
        bounds << bound;
        return next;
    });
    const QStringList top = ScientificFacts::facts(QStringLiteral("bold"), QStringLiteral("topBold"), QStringLiteral("en"));
    EXPECT_EQ(ScientificFacts::getRandomFact(QStringLiteral("bold"), QStringLiteral("topBold"), QStringLiteral("en")), top.at(2));
    // The top bold list has five facts, and one call draws once with exactly that bound.
    EXPECT_EQ(bounds, QList<int>{5});

    FactDraw card;
    const QString first = card.factFor(QStringLiteral("bold"), QStringLiteral("topBold"), QStringLiteral("en"));
    // Another index than before, so a second draw for the same card would show as a different
    // fact.
    next = 4;
    EXPECT_EQ(card.factFor(QStringLiteral("bold"), QStringLiteral("topBold"), QStringLiteral("en")), first) << "a rebuild keeps the fact";
    // Another type is a new draw even on the same FactDraw, and it now uses index 4.
    EXPECT_EQ(card.factFor(QStringLiteral("bold"), QStringLiteral("bottomBold"), QStringLiteral("en")),
              ScientificFacts::facts(QStringLiteral("bold"), QStringLiteral("bottomBold"), QStringLiteral("en")).at(4));
    // One draw by getRandomFact() and two by the card; the repeated factFor() asked for none.
    EXPECT_EQ(bounds.size(), 3);
}

TEST_F(AnalyticsServerTest, ASubjectsRecordArrivesAndAnythingElseIsNone)
{
    EXPECT_EQ(runTask(AnalyticsService::getThemeAnalytics(QStringLiteral("biology"))), std::optional<QJsonObject>(full()));
    // No analytics were set for this subject.
    EXPECT_EQ(runTask(AnalyticsService::getThemeAnalytics(QStringLiteral("history"))), std::nullopt) << "an empty list";

    struct Case {
        const char *name;
        Response reply;
    };
    // Failure and odd content look the same to the caller: an error status, a reply without
    // "data", a list whose first element is a text and "data" that is an object all give no
    // record, without an exception.
    const Case cases[] = {
        {"server error", Response::json({{"message", "boom"}}, 500)},
        {"no data", Response::json({{"message", "Success"}})},
        {"a first element that is no record", Response::json({{"data", QJsonArray{"[1, 2]"}}})},
        {"data that is no list", Response::json({{"data", QJsonObject{{"is_day", "[1, 2]"}}}})},
    };
    for (const Case &c : cases) {
        // Sets the route again for each case, so the reply of the case before is not used.
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/analytics/theme/chemistry"), c.reply);
        EXPECT_EQ(runTask(AnalyticsService::getThemeAnalytics(QStringLiteral("chemistry"))), std::nullopt) << c.name;
    }

    // The subject is one path segment whatever it holds.
    model.use<ProgressPart>().setSubjectAnalytics(kAccount, QStringLiteral("a/b?c"), QJsonObject{{"is_day", "[1, 0]"}});
    // Leaves the next request as the only one in the log, so first() below is certain to be it.
    server.clearLog();
    const auto odd = runTask(AnalyticsService::getThemeAnalytics(QStringLiteral("a/b?c")));
    ASSERT_EQ(server.requests().size(), 1);
    // Unencoded, the slash would split the path and the question mark would begin a query, and the
    // server would see the subject "a".
    EXPECT_EQ(server.requests().first().target, QStringLiteral("/v1/analytics/theme/a%2Fb%3Fc"));
    // The model finds the record under the plain name, which shows that the encoding is undone on
    // the other side.
    EXPECT_EQ(odd, std::optional<QJsonObject>(QJsonObject{{"is_day", "[1, 0]"}}));
}

TEST_F(AnalyticsServerTest, TheButtonShowsForASubjectWithAnswersAndALateCheckForTheOldSubjectIsDropped)
{
    // Math has a single incorrect answer in its image key and zeros for the day, so the button
    // must look beyond the first key. For "zeros" the record exists but holds no answers.
    model.use<ProgressPart>().setSubjectAnalytics(kAccount, QStringLiteral("math"), QJsonObject{{"is_day", "[0, 0]"}, {"img_b_gr", "[0, 1]"}});
    model.use<ProgressPart>().setSubjectAnalytics(kAccount, QStringLiteral("zeros"), QJsonObject{{"is_day", "[0, 0]"}, {"is_night", "[0, 0]"}});
    struct Case {
        const char *subject;
        bool shows;
    };
    for (const Case &c : {Case{"math", true}, Case{"zeros", false}, Case{"history", false}}) {
        AnalyticsButtonState button;
        // Loading is the state from construction on, before any subject is set.
        EXPECT_TRUE(button.isLoading());
        button.setSubjectKey(QString::fromUtf8(c.subject));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !button.isLoading(); })) << c.subject;
        EXPECT_EQ(button.hasData(), c.shows) << c.subject;
    }
    {
        // Biology does have answers, so a hidden button can come from the failed request and not
        // from the data.
        model.failNext("GET", "/v1/analytics/theme/biology", ServerModel::Fault::serverError);
        AnalyticsButtonState button;
        button.setSubjectKey(QStringLiteral("biology"));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !button.isLoading(); }));
        EXPECT_FALSE(button.hasData()) << "a failed check hides the button";
    }

    // The chip moves from biology (answers, held back) to a subject without any.
    const auto gate = hold(QStringLiteral("biology"));
    AnalyticsButtonState button;
    button.setSubjectKey(QStringLiteral("biology"));
    // The first check has to be under way before the subject changes; otherwise there might be no
    // late answer to drop.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/analytics/theme/biology"), 1));
    button.setSubjectKey(QStringLiteral("zeros"));
    // The check for "zeros" ends while biology's reply is still held.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !button.isLoading(); }));
    EXPECT_FALSE(button.hasData());
    gate->release();
    // The expected outcome is that nothing changes, which leaves no condition to wait for, so the
    // event loop runs for a while to let the late reply arrive.
    TestEnv::pump(200);
    // Biology's record would turn this to true if its reply were still applied.
    EXPECT_FALSE(button.hasData()) << "biology's late answer is not the chip's any more";
    EXPECT_EQ(button.subjectKey(), QStringLiteral("zeros"));
    button.setSubjectKey(QStringLiteral("zeros"));
    // Read straight after the call without running the event loop, so a new check would still be
    // seen as loading.
    EXPECT_FALSE(button.isLoading()) << "the same subject does not check again";
}

TEST_F(AnalyticsServerTest, ThePageShowsTheDiagramsWithAnswersAndAClosedPageDropsItsLoad)
{
    // An empty text is no data, so the image card stays away, and the seven incorrect answers at
    // night are enough for the day and night card.
    model.use<ProgressPart>().setSubjectAnalytics(kAccount, QStringLiteral("night"), QJsonObject{{"is_night", "[0, 7]"}, {"img_t_gr", ""}});
    model.use<ProgressPart>().setSubjectAnalytics(kAccount, QStringLiteral("zeros"), QJsonObject{{"is_day", "[0, 0]"}, {"img_b_gr", "[0, 0]"}});
    struct Case {
        const char *subject;
        QList<Kind> diagrams;
        bool record;
    };
    // "zeros" and "history" both show no diagram, but the first has a record and the second has
    // none; record() keeps the two apart.
    const Case cases[] = {
        {"biology", {Kind::dayNight, Kind::bold, Kind::image}, true},
        {"night", {Kind::dayNight}, true},
        {"zeros", {}, true},
        {"history", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject);
        AnalyticsPageState page(QString::fromUtf8(c.subject), QStringLiteral("en"), true);
        EXPECT_TRUE(page.isLoading());
        // Nothing is counted before the load has ended.
        EXPECT_EQ(page.badgeCount(), 0);
        page.load();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !page.isLoading(); }));
        EXPECT_EQ(page.diagrams(), c.diagrams);
        // The badge counts the diagrams shown, not the keys in the record.
        EXPECT_EQ(page.badgeCount(), c.diagrams.size());
        EXPECT_EQ(page.record().has_value(), c.record);
    }
    AnalyticsPageState night(QStringLiteral("night"), QStringLiteral("fa"), false);
    night.load();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !night.isLoading(); }));
    // The record has no is_day at all; the page still gives a pair of zeros, so the card can draw
    // both sides.
    EXPECT_EQ(night.pairOf(QStringLiteral("is_day")), QStringLiteral("[0, 0]"));
    EXPECT_EQ(night.pairOf(QStringLiteral("is_night")), QStringLiteral("[0, 7]"));
    EXPECT_TRUE(night.isRTL());

    // Closing before the answer: nothing is touched when it comes.
    const auto gate = hold(QStringLiteral("biology"));
    // Held by pointer so that the page can be destroyed in the middle of its load.
    auto early = std::make_unique<AnalyticsPageState>(QStringLiteral("biology"), QStringLiteral("en"), false);
    bool loadedAfterClose = false;
    QObject::connect(early.get(), &AnalyticsPageState::loaded, [&] { loadedAfterClose = true; });
    early->load();
    // Makes sure that the request is out before the page goes. Destroying it earlier would not
    // test a late reply.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/analytics/theme/biology"), 1));
    early.reset();
    gate->release();
    // Gives the reply time to reach the code that was waiting for it, now without a page.
    TestEnv::pump(200);
    EXPECT_FALSE(loadedAfterClose);
}

TEST(AnalyticsPageTest, ATabletWindowNotTallerThanWideGetsTwoPanesAndEachTapMovesTheGlow)
{
    using Layout = AnalyticsPageState::Layout;
    struct Case {
        bool tablet;
        QSize window;
        Layout layout;
    };
    // Both conditions are needed: a wide window on a phone keeps the phone layout, and so does a
    // tablet window taller than wide. The square 900 by 900 counts as not taller and gets two
    // panes.
    const Case cases[] = {
        {false, {1200, 800}, Layout::phone}, {true, {800, 1200}, Layout::phone},
        {true, {900, 900}, Layout::tablet},  {true, {1180, 820}, Layout::tablet},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnalyticsPageState::layoutFor(c.tablet, c.window), c.layout) << c.tablet << " " << c.window.width() << "x" << c.window.height();

    // The glow is timed by this clock, so the taps can be placed to the millisecond without
    // waiting.
    FakeClock clock;
    AnalyticsPageState page(QStringLiteral("biology"), QStringLiteral("en"), true);
    page.highlight(QStringLiteral("dayNight"));
    EXPECT_EQ(page.highlighted(), QStringLiteral("dayNight"));
    // Taps at 0 and 500 ms start two timers of 800 ms, and the second does not cancel the first.
    // "image" therefore glows for 300 ms, until the first timer ends at 800.
    clock.advance(500);
    page.highlight(QStringLiteral("image"));
    EXPECT_EQ(page.highlighted(), QStringLiteral("image")) << "the second tap moves the glow";
    clock.advance(300);
    EXPECT_EQ(page.highlighted(), QString()) << "the first tap's timer clears whatever glows";
    // Moves from 800 to 1300 ms, where the second timer ends. Were it still running, it would
    // clear the next highlight too early and spoil the check of the full duration.
    clock.advance(500); // the second tap's timer finds nothing glowing
    page.highlight(QStringLiteral("bold"));
    // With no older timer left, a glow lasts 800 ms: still there at 799 and gone at 800.
    clock.advance(799);
    EXPECT_EQ(page.highlighted(), QStringLiteral("bold"));
    clock.advance(1);
    EXPECT_EQ(page.highlighted(), QString());
}
