// The planner's app-wide state: one shared settings load, view changes and records made before
// it ends, and what a logout forgets.
#include "features/productivity/planner/planner_provider.h"

#include "features/productivity/planner/planner_calendar.h"
#include "platform/preferences.h"
#include "support/qt_printers.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The planner is constructed together with the fixture, before SetUp() registers the side and
// fills the store. What it knows of either therefore has to come from a later ensureLoaded().
class PlannerProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        side->answers.insert(QStringLiteral("supported"), QVariantList{QStringLiteral("persian"), QStringLiteral("hebrew")});
        MethodChannel::registerNativeSide(PlannerCalendar::kChannel, side);
        // The "keep" key is one the planner doesn't know. It shows whether a write merges into the
        // stored entry or replaces it.
        store(R"({"fa": {"calendar": "persian", "second": null, "keep": 1}})");
    }
    void TearDown() override { MethodChannel::unregisterNativeSide(PlannerCalendar::kChannel); }

    static void store(const char *json) { Preferences::instance().setString(QStringLiteral("planner_settings"), QString::fromLatin1(json)); }
    // A missing key and a stored "{}" both come out as an empty object, so a test that must tell
    // them apart asks containsKey() instead.
    static QJsonObject stored()
    {
        return QJsonDocument::fromJson(Preferences::instance().getString(QStringLiteral("planner_settings")).value_or(QString()).toUtf8()).object();
    }
    static QJsonObject storedEntry(const char *language) { return stored().value(QLatin1String(language)).toObject(); }

    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
    PlannerProvider planner;
    // Declared after planner because it connects to it: members are built in this order and
    // destroyed in reverse.
    QSignalSpy changes{&planner, &PlannerProvider::changed};
};

// A companion whose answer to "supported" waits for the test.
class GatedSide : public NativeSide
{
public:
    QCoro::Task<QVariant> handle(const QString &, const QVariant &) override
    {
        // The copy shares its state with the member, so completing the member wakes this wait.
        // Being in the coroutine's own frame, it stays valid for as long as the call is suspended.
        const Completer<bool> g = gate;
        co_await g.wait();
        co_return QVariantList{QStringLiteral("persian")};
    }
    Completer<bool> gate;
};

} // namespace

TEST_F(PlannerProviderTest, CallersDuringTheLoadShareItAndAreToldOnce)
{
    EXPECT_EQ(planner.settingsFor(QStringLiteral("fa"), 1).calendar, QStringLiteral("gregory"));
    // Both calls are made before either is run to its end, so the second has to share the first
    // one's work: one question to the side and one change signal for the two.
    auto first = planner.ensureLoaded();
    auto second = planner.ensureLoaded();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(side->callsOf(QStringLiteral("supported")).size(), 1);
    EXPECT_EQ(changes.size(), 1);
    // Gregory heads the list although the side didn't name it.
    EXPECT_EQ(planner.supportedCalendars(), (QStringList{"gregory", "persian", "hebrew"}));
    const PlannerSettings fa = planner.settingsFor(QStringLiteral("fa"), 1);
    EXPECT_EQ(fa.calendar, QStringLiteral("persian"));
    EXPECT_FALSE(fa.second.has_value());
    // The stored entry has no weekStart, and the 1 passed in doesn't win either: weeks for fa
    // start on Saturday.
    EXPECT_EQ(fa.weekStart, 6);
    // Loaded: at once, nothing read again.
    store("{}");
    runTask(planner.ensureLoaded());
    EXPECT_EQ(planner.settingsFor(QStringLiteral("fa"), 1).calendar, QStringLiteral("persian"));
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(PlannerProviderTest, ChoicesMadeBeforeTheLoadShowAtOnceAndReachTheStoreWhenItEnds)
{
    // Nothing is loaded yet, so these choices have to be held in memory and laid over the stored
    // settings when the load ends.
    planner.setView(QStringLiteral("fa"), PlannerView::week);
    PlannerSettings en = PlannerSettings::defaults(QStringLiteral("en"), 1, {"gregory"});
    en.weekStart = 0;
    planner.saveSettings(QStringLiteral("en"), en);
    EXPECT_EQ(planner.settingsFor(QStringLiteral("fa"), 1).view, PlannerView::week);
    EXPECT_EQ(planner.settingsFor(QStringLiteral("en"), 1).weekStart, 0);
    runTask(planner.ensureLoaded());
    EXPECT_EQ(planner.settingsFor(QStringLiteral("fa"), 1).view, PlannerView::week);
    // Just the view was chosen, so the calendar still comes from the store; the early choice must
    // not wipe the rest of the entry.
    EXPECT_EQ(planner.settingsFor(QStringLiteral("fa"), 1).calendar, QStringLiteral("persian"));
    EXPECT_EQ(planner.settingsFor(QStringLiteral("en"), 1).weekStart, 0);
    const QJsonObject fa = storedEntry("fa");
    // Changing the view merges into the stored entry, so the unknown key survives here, unlike
    // with saveSettings() on a loaded planner.
    EXPECT_EQ(fa.value(QStringLiteral("keep")).toInt(), 1);
    EXPECT_EQ(fa.value(QStringLiteral("view")), QStringLiteral("week"));
    EXPECT_EQ(fa.value(QStringLiteral("calendarView")), QStringLiteral("week"));
    EXPECT_EQ(storedEntry("en").value(QStringLiteral("weekStart")).toInt(), 0);
}

TEST_F(PlannerProviderTest, ViewsAndRecordsWriteOnlyWhatChanged)
{
    runTask(planner.ensureLoaded());
    // The load itself gave a change signal, which would spoil the counts below.
    changes.clear();
    planner.setView(QStringLiteral("fa"), PlannerView::month);
    EXPECT_EQ(changes.size(), 1);
    planner.setView(QStringLiteral("fa"), PlannerView::lists);
    EXPECT_EQ(storedEntry("fa").value(QStringLiteral("view")), QStringLiteral("lists"));
    // Lists is not a calendar view, so calendarView keeps month, the last one used.
    EXPECT_EQ(storedEntry("fa").value(QStringLiteral("calendarView")), QStringLiteral("month"));
    EXPECT_EQ(changes.size(), 2);

    store("{}"); // what the provider writes from now on shows here
    // Choosing the view already shown gives no signal and no write, so the emptied store stays
    // empty.
    planner.setView(QStringLiteral("fa"), PlannerView::lists);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(stored().isEmpty());

    const PlannerSettings fa = planner.settingsFor(QStringLiteral("fa"), 1).copyWith({.second = QStringLiteral("hebrew")});
    planner.saveSettings(QStringLiteral("fa"), fa);
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(storedEntry("fa"), fa.toJson()); // the whole entry, the unknown key gone
    store("{}");
    // Saving equal settings is likewise no change. Emptying the store first makes a needless write
    // visible.
    planner.saveSettings(QStringLiteral("fa"), fa);
    EXPECT_EQ(changes.size(), 3);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(PlannerProviderTest, ALogoutDuringTheLoadDropsItsResultAndForgetsTheAccount)
{
    planner.requestLists();
    // Taking a request also clears it, so the second take finds none. The request made after that
    // is left pending for the logout to drop.
    EXPECT_TRUE(planner.takeListsRequest());
    EXPECT_FALSE(planner.takeListsRequest());
    planner.requestLists();

    auto gated = std::make_shared<GatedSide>();
    MethodChannel::registerNativeSide(PlannerCalendar::kChannel, gated);
    // This load hangs at the gate, so the logout below falls in the middle of it. The gate must be
    // opened before runTask(), which would otherwise wait for an answer that never comes.
    auto load = planner.ensureLoaded();
    const int generation = planner.eventsGeneration();
    planner.resetForLogout();
    gated->gate.complete(true);
    runTask(std::move(load));
    EXPECT_FALSE(planner.loaded());
    EXPECT_EQ(planner.settingsFor(QStringLiteral("fa"), 1).calendar, QStringLiteral("gregory"));
    // The logout removes the stored settings, and the load that ends afterwards must not write
    // them back.
    EXPECT_FALSE(Preferences::instance().containsKey(QStringLiteral("planner_settings")));
    EXPECT_FALSE(planner.takeListsRequest());
    // Exactly one step: the logout raises it and the late end of the load doesn't raise it again.
    EXPECT_EQ(planner.eventsGeneration(), generation + 1);

    // The next account loads anew.
    MethodChannel::registerNativeSide(PlannerCalendar::kChannel, side);
    store(R"({"fa": {"weekStart": 2}})");
    runTask(planner.ensureLoaded());
    EXPECT_EQ(planner.settingsFor(QStringLiteral("fa"), 1).weekStart, 2);
}

TEST_F(PlannerProviderTest, AfterDisposalALoadThatEndsChangesNothing)
{
    auto gated = std::make_shared<GatedSide>();
    MethodChannel::registerNativeSide(PlannerCalendar::kChannel, gated);
    auto load = planner.ensureLoaded();
    // dispose() leaves the object itself alive, so the suspended load can still resume on it; it
    // has to notice the disposal and neither mark itself loaded nor signal.
    planner.dispose();
    gated->gate.complete(true);
    runTask(std::move(load));
    EXPECT_FALSE(planner.loaded());
    EXPECT_EQ(changes.size(), 0);
}
