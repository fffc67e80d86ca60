// The server's label suggestions: fresh for two minutes, a failed fetch tried again at once,
// one fetch shared, a fetch with no session ending without a request, a reply after a
// sign-out's reset dropped, and what is offered for the labels there are.
#include "features/productivity/focus/label_suggestions.h"

#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/completer.h"
#include "utils/detached.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// A stand-in server: counts the requests, answers with `names` or fails, and holds each reply
// until let go when `hold` is set.
struct FakeSuggestions {
    // Counted as a request arrives, before it is held or fails, so a failed fetch counts too.
    int requests = 0;
    bool fail = false;
    bool hold = false;
    QStringList names;
    // Empty until a held request has arrived, which is how a test knows that the fetch is really
    // away before it acts.
    std::optional<Completer<bool>> gate;
};

// Works through the pointer after it was suspended, so the fake must outlive each reply;
// TearDown() finishes leftover tasks while it still exists. `fail` and `names` are read after the
// gate opens, so a held reply carries what they are then.
QCoro::Task<QJsonObject> answer(FakeSuggestions *fake)
{
    ++fake->requests;
    if (fake->hold) {
        fake->gate = Completer<bool>();
        // The coroutine waits on its own copy, which stays valid if a test resets `gate`
        // meanwhile. Copies share one completion: complete() on `fake.gate` releases this wait.
        const Completer<bool> gate = *fake->gate;
        co_await gate.wait();
    }
    if (fake->fail)
        throw std::runtime_error("offline");
    QJsonArray items;
    for (const QString &n : std::as_const(fake->names))
        items.append(QJsonObject{{"name", n}, {"source", "deck"}});
    // Items that are not suggestions are skipped.
    items.append(QJsonObject{{"name", "   "}});
    // The blank name and the number go into each successful reply, so the first test's empty list
    // also proves that both are dropped.
    items.append(42);
    co_return QJsonObject{{"data", QJsonObject{{"suggestions", items}}}};
}

class LabelSuggestionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The suggestions are one instance for the whole process, so what an earlier test fetched
        // must go first. The token is read through `this` at each call, which lets a test sign out
        // or in by changing the member.
        s.reset();
        s.setTokenSource([this] { return token; });
        s.setRequest([this](QString, QString, std::optional<QJsonObject>) { return answer(&fake); });
    }
    void TearDown() override
    {
        // Reset comes before the leftovers are finished, so a late reply has nothing to fill in
        // for the next test.
        s.reset();
        TestEnv::finishDetached(2000);
    }
    QStringList names() const
    {
        QStringList out;
        for (const LabelSuggestion &x : s.suggestions())
            out << x.name;
        return out;
    }

    FakeClock clock;
    LabelSuggestions &s = LabelSuggestions::instance();
    FakeSuggestions fake;
    QString token = QStringLiteral("token");
};

// The name keeps its spaces and case while the id loses them: "  topic 1 " gets the id
// "label-topic1". The matching of names is thus left to the code under test.
FocusLabel labelNamed(const QString &name)
{
    FocusLabel l;
    l.labelUgid = QStringLiteral("label-") + name.toLower().remove(u' ');
    l.name = name;
    return l;
}

} // namespace

TEST_F(LabelSuggestionsTest, AFetchStaysFreshForTwoMinutesEvenEmptyAndAFailureIsTriedAgainAtOnce)
{
    runTask(s.load());
    EXPECT_EQ(fake.requests, 1);
    EXPECT_TRUE(names().isEmpty());
    // One second short of the two minutes; the 1000 ms below reach 120000 exactly, and at that age
    // the list is already stale.
    clock.advance(119000);
    runTask(s.load());
    EXPECT_EQ(fake.requests, 1) << "an empty list is fresh too";
    clock.advance(1000);
    fake.names = {QStringLiteral(" Biology "), QStringLiteral("Chemistry")};
    runTask(s.load());
    EXPECT_EQ(fake.requests, 2);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Biology"), QStringLiteral("Chemistry")}));
    // A clock that went back counts as fresh.
    clock.setNow(clock.now().addSecs(-3600));
    runTask(s.load());
    EXPECT_EQ(fake.requests, 2);

    // Takes back the hour and adds 121 s, so the last good fetch is 121 s old and the next load
    // must ask.
    clock.setNow(clock.now().addSecs(3600 + 121));
    fake.fail = true;
    runTask(s.load());
    EXPECT_EQ(fake.requests, 3);
    EXPECT_EQ(names().size(), 2) << "a failure keeps the old ones";
    fake.fail = false;
    // The clock has not moved since the failure, so this request shows that a failed fetch leaves
    // no fresh mark.
    runTask(s.load());
    EXPECT_EQ(fake.requests, 4) << "tried again at once";
}

TEST_F(LabelSuggestionsTest, TwoLoadsWhileAFetchRunsShareItAndAReplyAfterAResetChangesNothing)
{
    fake.hold = true;
    fake.names = {QStringLiteral("Biology")};
    int done = 0;
    // It captures nothing and takes pointers, because a coroutine's frame keeps its parameters but
    // not the captures of the lambda it came from.
    const auto loadCounting = [](LabelSuggestions *s, int *done) -> QCoro::Task<> {
        co_await s->load();
        ++*done;
    };
    Detached::start(loadCounting(&s, &done), QStringLiteral("[test] "));
    Detached::start(loadCounting(&s, &done), QStringLiteral("[test] "));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return fake.gate.has_value(); }, 2000));
    EXPECT_EQ(fake.requests, 1);
    fake.gate->complete(true);
    ASSERT_TRUE(TestEnv::waitUntil([&done] { return done == 2; }, 2000));
    EXPECT_EQ(fake.requests, 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Biology")});

    // Signed out while the next fetch is away: what it brings is another account's.
    clock.advance(LabelSuggestions::kFreshMs);
    // Without this the wait below would see the first fetch's gate, already completed, and go on
    // before the second request is away.
    fake.gate.reset();
    fake.names = {QStringLiteral("Another account's")};
    Detached::start(loadCounting(&s, &done), QStringLiteral("[test] "));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return fake.gate.has_value(); }, 2000));
    // The order matters: the reset comes while the reply is still held, and the reply is let go
    // after it.
    s.reset();
    fake.gate->complete(true);
    TestEnv::finishDetached(2000);
    EXPECT_TRUE(names().isEmpty());
    // A time left by the dropped reply would make the empty list count as fresh and hold back the
    // next account's fetch for two minutes.
    EXPECT_EQ(s.lastFetchMs(), std::nullopt);
    EXPECT_FALSE(s.isFetching());
}

TEST_F(LabelSuggestionsTest, WithoutASessionNothingIsFetchedAndASignInFetchesAtOnce)
{
    token.clear();
    runTask(s.load());
    EXPECT_EQ(fake.requests, 0);
    EXPECT_FALSE(s.isFetching()) << "no mark is left behind to hold the next load";
    token = QStringLiteral("token");
    // No time passes between the two loads, so the one without a session cannot have marked the
    // list as fetched.
    runTask(s.load());
    EXPECT_EQ(fake.requests, 1);
}

TEST_F(LabelSuggestionsTest, AtMostEightAreOfferedNoneNamedAsALabelAndOnlyThoseContainingTheQuery)
{
    for (int i = 1; i <= 12; ++i)
        fake.names << QStringLiteral("Topic %1").arg(i);
    // Index 2 puts it between "Topic 2" and "Topic 3". The labels then take away "Topic 1" and
    // "Biology", and the first eight of the remaining eleven are Topic 2 to Topic 9.
    fake.names.insert(2, QStringLiteral("Biology"));
    runTask(s.load());
    const QList<FocusLabel> labels{labelNamed(QStringLiteral("  topic 1 ")), labelNamed(QStringLiteral("BIOLOGY"))};

    QStringList offered;
    for (const LabelSuggestion &x : s.offered(labels, QString()))
        offered << x.name;
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Topic 2"), QStringLiteral("Topic 3"), QStringLiteral("Topic 4"),
                                    QStringLiteral("Topic 5"), QStringLiteral("Topic 6"), QStringLiteral("Topic 7"),
                                    QStringLiteral("Topic 8"), QStringLiteral("Topic 9")}));
    offered.clear();
    // Trimmed and without regard to case, the query is in Topic 1, 10, 11 and 12, and the first of
    // these is already a label. Topics 10 to 12 lie beyond the first eight, so the query must be
    // applied before the limit.
    for (const LabelSuggestion &x : s.offered(labels, QStringLiteral(" PIC 1")))
        offered << x.name;
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Topic 10"), QStringLiteral("Topic 11"), QStringLiteral("Topic 12")}));
}
