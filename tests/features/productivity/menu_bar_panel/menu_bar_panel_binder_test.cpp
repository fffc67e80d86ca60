// The panel binder as the panel meets it: every action arrives over the panel's channel and
// is answered with the reply map; the panel sees tasks, reminders and the session pushed; an
// undo lives only for the panel's offer; sign-out and a new attach drop what came too late.
#include "features/productivity/focus/focus_kit.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/reminders/mac_reminder_store.h"
#include "features/productivity/reminders/mac_reminders_service.h"
#include "features/productivity/todo/todo_provider.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "providers/locale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace FocusKit;

// Sends panel actions over the method channel to the binder and checks the reply map, the state of
// the task, timer and reminder stores, and the calls recorded by two native sides, one for the
// panel and one for reminders. Both sides are registered before attach, because attaching already
// pushes the session. The act helper sends an action, takes its reply and settles, so lastPush can
// be read straight after it. Time is the fixture's clock and moves only when a test advances it,
// which lets tests cross the undo and sync limits without waiting.
QString shown(const QVariant &value)
{
    // A JSON document needs an object or array at the top, so the value is wrapped first. For
    // {"r":{"ok":false}}, mid(5) drops the five characters {"r": and chopped(1) the last brace,
    // leaving {"ok":false}.
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(QVariantMap{{"r", value}})).toJson(QJsonDocument::Compact))
        .mid(5)
        .chopped(1);
}

class MenuBarPanelBinderTest : public FocusStateTest
{
protected:
    void SetUp() override
    {
        FocusStateTest::SetUp();
        MethodChannel::registerNativeSide(MenuBarService::kChannel, panel);
        MethodChannel::registerNativeSide(MacRemindersService::kChannel, native);
        native->answers.insert(QStringLiteral("permissionStatus"), QStringLiteral("authorized"));
        // The reminder store is shared through its instance and kept in the preferences; entries
        // left by another test could upset the counts, above all the limit of 20.
        Preferences::instance().remove(MacReminderStore::kKey);
        make();
        // The tasks are loaded before attach, so no action in a test meets a list that is still
        // loading.
        runTask(todo.ensureLoaded());
        MenuBarPanelBinder::attach(*focus, locale, todo);
        settle();
    }
    void TearDown() override
    {
        // Signing out pushes a last setSession with signedIn false; it has to settle while the
        // panel's side is still registered.
        MenuBarPanelBinder::onLogout();
        settle();
        MethodChannel::unregisterNativeSide(MenuBarService::kChannel);
        MethodChannel::unregisterNativeSide(MacRemindersService::kChannel);
        FocusStateTest::TearDown();
    }

    // What the panel's click sends, and the app's reply.
    QVariantMap act(const char *action, QVariantMap arguments = {})
    {
        // The action's name travels in the same map as its values, so "action" cannot be used as
        // the name of an argument.
        arguments.insert(QStringLiteral("action"), QString::fromLatin1(action));
        const QVariant reply = runTask(MethodChannel::named(MenuBarService::kChannel).callApp(QStringLiteral("onAction"), arguments));
        // Pushes may follow the reply; settling lets them land before the test looks at them.
        settle();
        return reply.toMap();
    }
    QVariantMap lastPush(const char *method) const
    {
        const auto calls = panel->callsOf(QString::fromLatin1(method));
        // A method that was not called gives an empty map, so a missing push fails an expectation
        // instead of reading past an empty list.
        return calls.isEmpty() ? QVariantMap{} : calls.last().arguments;
    }
    static QString okText(const QVariantMap &reply)
    {
        QVariantMap r = reply;
        // An id is generated and cannot be written into an expected string; whatever else the
        // reply holds is compared whole.
        r.remove(QStringLiteral("id"));
        return shown(r);
    }

    // The todo server as far as the panel needs it: it keeps what it is sent and answers it whole.
    ApiTransport keepingServer()
    {
        // Both strings of the request are ignored: each call is treated as a sync, and one without
        // a body changes nothing and still gets the whole list.
        return [this](QString, QString, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            co_return keep(body.value_or(QJsonObject()));
        };
    }
    QJsonObject keep(const QJsonObject &sent)
    {
        for (const QJsonValue &v : sent.value(QStringLiteral("upserts")).toArray()) {
            const QString id = v.toObject().value(QStringLiteral("todo_ugid")).toString();
            serverTasks.removeIf([&](const QJsonObject &o) { return o.value(QStringLiteral("todo_ugid")).toString() == id; });
            serverTasks.append(v.toObject());
        }
        // Deletes are bare ids, not objects, and an id the server does not hold is passed over.
        for (const QJsonValue &gone : sent.value(QStringLiteral("deletes")).toArray())
            serverTasks.removeIf([&](const QJsonObject &o) { return o.value(QStringLiteral("todo_ugid")) == gone; });
        QJsonArray all;
        for (const QJsonObject &o : std::as_const(serverTasks))
            all.append(o);
        // No lists are ever sent, so the list name the panel shows in the tests does not come from
        // the server.
        return QJsonObject{{"data", QJsonObject{{"todos", all}, {"lists", QJsonArray{}}}}};
    }
    QList<QJsonObject> serverTasks;
    TodoProvider todo{keepingServer()};
    LocaleProvider locale{QStringLiteral("en")};
    std::shared_ptr<RecordingNativeSide> panel = std::make_shared<RecordingNativeSide>();
    std::shared_ptr<RecordingNativeSide> native = std::make_shared<RecordingNativeSide>();
    // The same language as locale above, so the texts the binder pushes can be compared with
    // these.
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
};

TEST_F(MenuBarPanelBinderTest, TaskActionsChangeTheTasksAndAnswerThePanel)
{
    EXPECT_EQ(lastPush("setSession").value(QStringLiteral("signedIn")), QVariant(true));
    // A title of spaces only counts as empty: the action is refused and no task is made.
    EXPECT_EQ(okText(act("taskAdd", {{"title", "   "}})), QStringLiteral(R"({"ok":false})"));
    EXPECT_TRUE(todo.active().isEmpty());
    const QVariantMap added = act("taskAdd", {{"title", "Read chapter 3"}});
    ASSERT_EQ(added.value(QStringLiteral("ok")), QVariant(true));
    const QString id = added.value(QStringLiteral("id")).toString();
    ASSERT_TRUE(todo.byId(id));

    // The rows share one task and run in order, each starting from what the one before left. The
    // undo row, for example, works only because a completion came just before it, so rows cannot
    // be moved freely.
    const struct {
        const char *what;
        const char *action;
        QVariantMap arguments;
        const char *reply;
        std::function<void(const TodoItem &)> check;
    } steps[] = {
        {"an invalid day", "taskUpdate", {{"id", id}, {"dueDate", "2026-02-30"}}, R"({"ok":false})",
         [](const TodoItem &t) { EXPECT_FALSE(t.dueDate); }},
        {"today", "taskUpdate", {{"id", id}, {"dueDate", "today"}}, R"({"ok":true})",
         [](const TodoItem &t) { EXPECT_EQ(t.dueDate, QStringLiteral("2026-03-02")); }},
        {"tomorrow and priority 7", "taskUpdate", {{"id", id}, {"dueDate", "tomorrow"}, {"priority", 7}}, R"({"ok":true})",
         [](const TodoItem &t) {
             // The fixture's today is 2026-03-02, as the row before shows, so tomorrow is the 3rd.
             EXPECT_EQ(t.dueDate, QStringLiteral("2026-03-03"));
             // A priority out of range does not fail the action: 7 is stored as 3. The title was
             // not sent and stays as it was.
             EXPECT_EQ(t.priority, 3);
             EXPECT_EQ(t.title, QStringLiteral("Read chapter 3"));
         }},
        {"an empty day clears it", "taskUpdate", {{"id", id}, {"dueDate", ""}, {"title", "Read chapter 4"}}, R"({"ok":true})",
         [](const TodoItem &t) {
             // An empty day is a valid request, unlike the impossible date in the first row, and
             // the new title sent with it is taken in the same call.
             EXPECT_FALSE(t.dueDate);
             EXPECT_EQ(t.title, QStringLiteral("Read chapter 4"));
         }},
        {"complete", "taskComplete", {{"id", id}}, R"({"ok":true})", [](const TodoItem &t) { EXPECT_TRUE(t.isCompleted); }},
        {"complete again", "taskComplete", {{"id", id}}, R"({"ok":false})", [](const TodoItem &t) { EXPECT_TRUE(t.isCompleted); }},
        {"undo", "taskUndo", {{"id", id}}, R"({"ok":true})", [](const TodoItem &t) { EXPECT_FALSE(t.isCompleted); }},
        {"undo once only", "taskUndo", {{"id", id}}, R"({"ok":false})", [](const TodoItem &t) { EXPECT_FALSE(t.isCompleted); }},
        {"a number for the id", "taskComplete", {{"id", 7}}, R"({"ok":false})", [](const TodoItem &t) { EXPECT_FALSE(t.isCompleted); }},
        {"an unknown task", "taskUpdate", {{"id", "nothere1"}, {"title", "x"}}, R"({"ok":false})", [](const TodoItem &) {}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(okText(act(s.action, s.arguments)), QString::fromLatin1(s.reply));
        s.check(todo.byId(id).value_or(TodoItem{}));
    }

    EXPECT_EQ(okText(act("taskDelete", {{"id", id}})), QStringLiteral(R"({"ok":true})"));
    EXPECT_FALSE(todo.byId(id));
    // The undo of the completion is already spent; the deletion makes an offer of its own for the
    // same id.
    EXPECT_EQ(okText(act("taskUndo", {{"id", id}})), QStringLiteral(R"({"ok":true})"));
    EXPECT_TRUE(todo.byId(id)) << "the deleted task is back";
    // An action the binder does not know is still answered, with ok false.
    EXPECT_EQ(okText(act("somethingElse", {{"id", id}})), QStringLiteral(R"({"ok":false})"));
}

TEST_F(MenuBarPanelBinderTest, ThePanelGetsTheOpenTasksOfItsListWithTheirDueDays)
{
    // Added to the provider directly and not by an action: the binder has to notice changes made
    // elsewhere in the app too.
    const std::optional<TodoItem> late = todo.add(QStringLiteral("Late"), QStringLiteral("2026-03-01"));
    todo.add(QStringLiteral("Whenever"));
    // One late task, one without a day and these 52 make 54, more than the 50 items a push
    // carries; total still counts them all.
    for (int i = 0; i < 52; ++i)
        todo.add(QStringLiteral("t%1").arg(i));
    settle();
    const QVariantMap tasks = lastPush("setTasks");
    const QVariantList items = tasks.value(QStringLiteral("items")).toList();
    ASSERT_EQ(items.size(), 50);
    EXPECT_EQ(tasks.value(QStringLiteral("total")).toInt(), 54);
    const QVariantMap first = items[0].toMap();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), late->todoUgid);
    // Due on 2026-03-01 with today on 2026-03-02 gives -1, and the overdue task comes first.
    EXPECT_EQ(first.value(QStringLiteral("dueDays")).toInt(), -1);
    EXPECT_EQ(first.value(QStringLiteral("overdue")), QVariant(true));
    // No day is sent as null and not as 0, which would read as due today.
    EXPECT_TRUE(items[1].toMap().value(QStringLiteral("dueDays")).isNull());
    EXPECT_EQ(items[1].toMap().value(QStringLiteral("overdue")), QVariant(false));
    EXPECT_EQ(tasks.value(QStringLiteral("lists")).toList().first().toMap().value(QStringLiteral("name")).toString(), en->todoTitle());
    EXPECT_EQ(tasks.value(QStringLiteral("doneTodayLabel")).toString(), en->todoDoneToday(0));
}

TEST_F(MenuBarPanelBinderTest, AnUndoLivesOnlyAsLongAsThePanelOffersIt)
{
    const QString id = act("taskAdd", {{"title", "Water plants"}}).value(QStringLiteral("id")).toString();
    act("taskComplete", {{"id", id}});
    // One millisecond beyond the offer, with the clock standing still otherwise.
    clock.advance(MenuBarPanelBinder::kUndoOfferMs + 1);
    // The new title makes a wrong undo visible: putting back the copy kept at completion would
    // also bring back "Water plants".
    act("taskUpdate", {{"id", id}, {"title", "Water all plants"}});
    EXPECT_EQ(okText(act("taskUndo", {{"id", id}})), QStringLiteral(R"({"ok":false})"));
    const TodoItem after = todo.byId(id).value_or(TodoItem{});
    EXPECT_EQ(after.title, QStringLiteral("Water all plants")) << "the late undo did not bring the old task back";
    EXPECT_TRUE(after.isCompleted);

    const FocusTimer timer = created(QStringLiteral("Essay"));
    EXPECT_EQ(okText(act("timerDelete", {{"id", timer.timerUgid}})), QStringLiteral(R"({"ok":true})"));
    clock.advance(MenuBarPanelBinder::kUndoOfferMs + 1);
    EXPECT_EQ(okText(act("timerRestore", {{"id", timer.timerUgid}})), QStringLiteral(R"({"ok":false})"));
    EXPECT_FALSE(focus->timerById(timer.timerUgid));

    const FocusTimer again = created(QStringLiteral("Notes"));
    act("timerDelete", {{"id", again.timerUgid}});
    // No time has passed since the deletion, so the offer still stands; the second try fails
    // because the first used it up.
    EXPECT_EQ(okText(act("timerRestore", {{"id", again.timerUgid}})), QStringLiteral(R"({"ok":true})"));
    EXPECT_TRUE(focus->timerById(again.timerUgid));
    EXPECT_EQ(okText(act("timerRestore", {{"id", again.timerUgid}})), QStringLiteral(R"({"ok":false})")) << "restored once";
}

TEST_F(MenuBarPanelBinderTest, QuickTimersReuseAnIdleOneOrMakeOne)
{
    FocusTimerOptions quarter;
    quarter.kind = FocusKind::countdown;
    quarter.focusSeconds = 25 * 60;
    // Looks like a countdown made by timerQuick, with its length as the name and the hourglass as
    // its sign, and it is idle, so the action may take it over.
    const FocusTimer quick = created(QStringLiteral("25 ") + en->focusMinUnit(), quarter, QStringLiteral("⏳"));
    EXPECT_EQ(okText(act("timerQuick", {{"kind", "countdown"}})), QStringLiteral(R"({"ok":true})"));
    // Without minutes the action uses 10, so the idle 25-minute timer gets a new name and 600
    // seconds and is started; the count of timers stays at 1.
    FocusTimer reused = now(quick.timerUgid);
    EXPECT_EQ(reused.name, QStringLiteral("10 ") + en->focusMinUnit());
    EXPECT_EQ(reused.focusSeconds, 600);
    EXPECT_TRUE(reused.isRunning());
    EXPECT_EQ(focus->timers().size(), 1);

    EXPECT_EQ(okText(act("timerQuick", {{"kind", "countdown"}, {"minutes", 2000}})), QStringLiteral(R"({"ok":true})"));
    ASSERT_EQ(focus->timers().size(), 2) << "the only quick countdown runs: a new one";
    const FocusTimer made = focus->timers().last();
    // 2000 minutes are cut to 1440, one full day or 86400 seconds, and the name follows the cut
    // value.
    EXPECT_EQ(made.focusSeconds, 1440 * 60);
    EXPECT_EQ(made.name, QStringLiteral("1440 ") + en->focusMinUnit());
    EXPECT_TRUE(made.isRunning());

    act("timerQuick", {{"kind", "stopwatch"}});
    ASSERT_EQ(focus->timers().size(), 3);
    EXPECT_EQ(focus->timers().last().kind, FocusKind::stopwatch);
    EXPECT_EQ(focus->timers().last().name, en->focusKindStopwatch());
    EXPECT_EQ(okText(act("timerQuick", {{"kind", "egg"}})), QStringLiteral(R"({"ok":false})"));

    // timerCreate leaves its timer idle, where timerQuick starts it. The minutes sent along do not
    // turn the stopwatch into a countdown or enter its name.
    const QVariantMap stopwatch = act("timerCreate", {{"kind", "stopwatch"}, {"minutes", 30}});
    const FocusTimer sw = now(stopwatch.value(QStringLiteral("id")).toString());
    EXPECT_EQ(sw.kind, FocusKind::stopwatch);
    EXPECT_EQ(sw.name, en->focusKindStopwatch());
    EXPECT_FALSE(sw.isRunning());

    // A running countdown is renamed but keeps its length.
    EXPECT_EQ(okText(act("timerUpdate", {{"id", made.timerUgid}, {"name", "  Long one "}, {"minutes", 5}})), QStringLiteral(R"({"ok":true})"));
    // Spaces around the name are trimmed. The 5 minutes are dropped while the reply is still ok,
    // so ok does not mean that every value sent was taken.
    EXPECT_EQ(now(made.timerUgid).name, QStringLiteral("Long one"));
    EXPECT_EQ(now(made.timerUgid).focusSeconds, 1440 * 60);
}

TEST_F(MenuBarPanelBinderTest, TimerLabelsAndFocusingATask)
{
    const FocusTimer timer = created(QStringLiteral("Maths"));
    const std::optional<FocusLabel> label = runTask(focus->createLabel(QStringLiteral("Exam")));
    ASSERT_TRUE(label);
    EXPECT_EQ(okText(act("timerLabel", {{"id", timer.timerUgid}, {"labelId", label->labelUgid}})), QStringLiteral(R"({"ok":true})"));
    EXPECT_EQ(focus->labelOf(timer.timerUgid)->labelUgid, label->labelUgid);
    // An unknown label is refused, while the empty id in the next call is a valid request that
    // takes the label off.
    EXPECT_EQ(okText(act("timerLabel", {{"id", timer.timerUgid}, {"labelId", "nolabel1"}})), QStringLiteral(R"({"ok":false})"));
    EXPECT_EQ(okText(act("timerLabel", {{"id", timer.timerUgid}, {"labelId", ""}})), QStringLiteral(R"({"ok":true})"));
    EXPECT_FALSE(focus->labelOf(timer.timerUgid));
    EXPECT_EQ(okText(act("labelDelete", {{"id", label->labelUgid}})), QStringLiteral(R"({"ok":true})"));
    // The label is gone after the first deletion, so repeating it fails instead of passing as
    // done.
    EXPECT_EQ(okText(act("labelDelete", {{"id", label->labelUgid}})), QStringLiteral(R"({"ok":false})"));

    const QString task = act("taskAdd", {{"title", "Biology notes"}}).value(QStringLiteral("id")).toString();
    const QVariantMap focused = act("taskFocus", {{"id", task}});
    ASSERT_EQ(focused.value(QStringLiteral("ok")), QVariant(true));
    // The id in this reply is the new timer's and not the task's, so it is looked up among the
    // timers.
    const FocusTimer started = now(focused.value(QStringLiteral("id")).toString());
    EXPECT_EQ(started.name, QStringLiteral("Biology notes"));
    EXPECT_TRUE(started.isRunning());
}

TEST_F(MenuBarPanelBinderTest, RemindersAreSavedPushedAndScheduled)
{
    // The hour is missing. It is not filled in with a default: the reminder is refused, and the
    // count of 1 below shows that nothing was stored.
    EXPECT_EQ(okText(act("reminderSave", {{"text", "Stretch"}, {"freq", "daily"}, {"minute", 0}})), QStringLiteral(R"({"ok":false})"));
    EXPECT_EQ(okText(act("reminderSave", {{"text", "Stretch"}, {"freq", "weekly"}, {"hour", 8}, {"minute", 0}, {"weekday", 7}})),
              QStringLiteral(R"({"ok":true})"));
    ASSERT_EQ(MacReminderStore::instance().items().size(), 1);
    const QVariantList specs = native->callsOf(QStringLiteral("sync")).last().arguments.value(QStringLiteral("items")).toList();
    ASSERT_EQ(specs.size(), 1);
    // The store and the panel use 7 for Sunday; only the specs for the native side are converted,
    // so 7 becomes 1 here and stays 7 in the panel's block below.
    EXPECT_EQ(specs[0].toMap().value(QStringLiteral("weekday")).toInt(), 1) << "Sunday is the native side's first day";
    const QVariantMap block = lastPush("setReminders");
    EXPECT_EQ(block.value(QStringLiteral("items")).toList().first().toMap().value(QStringLiteral("weekday")).toInt(), 7);
    EXPECT_EQ(block.value(QStringLiteral("permission")).toString(), QStringLiteral("authorized"));

    const QString id = MacReminderStore::instance().items()[0].id;
    // Converted with QVariant::toBool the text "yes" would be true, so this tells a strict test
    // for a boolean from a plain conversion.
    act("reminderToggle", {{"id", id}, {"enabled", "yes"}});
    EXPECT_FALSE(MacReminderStore::instance().items()[0].enabled) << "only the boolean true switches it on";
    // A reminder that is switched off stays in the store but is left out of the sync, which sends
    // the whole schedule and here an empty one.
    EXPECT_TRUE(native->callsOf(QStringLiteral("sync")).last().arguments.value(QStringLiteral("items")).toList().isEmpty());

    // These 19 and the one switched off make 20, so disabled reminders count towards the limit too
    // and the next save is refused with a message for the panel.
    for (int i = 1; i < 20; ++i)
        act("reminderSave", {{"text", QStringLiteral("r%1").arg(i)}, {"freq", "daily"}, {"hour", 9}, {"minute", 0}});
    const QVariantMap limit = act("reminderSave", {{"text", "one more"}, {"freq", "daily"}, {"hour", 9}, {"minute", 0}});
    EXPECT_EQ(shown(limit), shown(QVariantMap{{"ok", false}, {"message", en->reminderLimit(QStringLiteral("20"))}}));

    EXPECT_EQ(okText(act("reminderDelete", {{"id", id}})), QStringLiteral(R"({"ok":true})"));
    clock.advance(MenuBarPanelBinder::kUndoOfferMs + 1);
    EXPECT_EQ(okText(act("reminderUndo", {{"id", id}})), QStringLiteral(R"({"ok":false})")) << "past the panel's offer";
}

TEST_F(MenuBarPanelBinderTest, OpeningThePanelSyncsAtMostEveryThirtySeconds)
{
    QStringList opened;
    MenuBarPanelBinder::setSectionOpener([&](const QString &section) { opened << section; });
    // Counts the requests to sync, not finished syncs, so no server has to answer.
    QSignalSpy todoSyncs(&todo, &TodoProvider::syncRequested);
    QSignalSpy focusSyncs(focus.get(), &FocusProvider::syncRequested);
    act("panelShown");
    clock.advance(10'000);
    act("panelShown");
    EXPECT_EQ(todoSyncs.size(), 1);
    EXPECT_EQ(focusSyncs.size(), 1);
    // 10 and 20 seconds make exactly 30 since the first sync, and the limit itself already counts
    // as due. The opening in between did not sync and does not start the interval again.
    clock.advance(20'000);
    act("panelShown");
    EXPECT_EQ(todoSyncs.size(), 2) << "30 seconds after the first";
    EXPECT_EQ(focusSyncs.size(), 2);

    bool homeShows = true;
    // The signal passes a bool by reference, so a listener can answer it: true means the home
    // screen has shown the lists, and the section opener is then not called.
    QObject::connect(&MenuBarPanelBinder::instance(), &MenuBarPanelBinder::todoSectionRequested, &todo,
                     [&](bool &shown) { shown = homeShows; });
    act("openApp", {{"section", "tasks"}});
    EXPECT_TRUE(opened.isEmpty()) << "the home screen showed its lists: no page pushed";
    homeShows = false;
    act("openApp", {{"section", "tasks"}});
    act("openApp", {{"section", "timers"}});
    act("openApp");
    // Three calls came after homeShows turned false but only two entries are here: openApp without
    // a section does not reach the opener.
    EXPECT_EQ(opened, (QStringList{"tasks", "timers"}));
}

TEST_F(MenuBarPanelBinderTest, AfterSignOutEveryActionFailsAndLateResultsAreDropped)
{
    const FocusTimer timer = created(QStringLiteral("Essay"));
    // The deletion's answer arrives after the panel was detached and attached again.
    const QVariantMap args{{"action", "timerDelete"}, {"id", timer.timerUgid}};
    // The task is kept and not waited for, so that signing out and attaching fall between the
    // request and its answer.
    auto pending = MethodChannel::named(MenuBarService::kChannel).callApp(QStringLiteral("onAction"), args);
    MenuBarPanelBinder::onLogout();
    MenuBarPanelBinder::attach(*focus, locale, todo);
    runTask(std::move(pending));
    settle();
    // The deletion belongs to the earlier attachment and must leave no undo in the new one. The
    // clock has not moved, so the refusal is not a matter of time.
    EXPECT_EQ(okText(act("timerRestore", {{"id", timer.timerUgid}})), QStringLiteral(R"({"ok":false})"));

    MenuBarPanelBinder::onLogout();
    settle();
    EXPECT_EQ(lastPush("setSession").value(QStringLiteral("signedIn")), QVariant(false));
    for (const char *action : {"taskAdd", "timerQuick", "reminderSave", "studyReminderSet"}) {
        SCOPED_TRACE(action);
        // One map serves all four actions. It holds a title for taskAdd and a complete daily
        // reminder for reminderSave, so those are not refused for a missing value.
        EXPECT_EQ(okText(act(action, {{"title", "x"}, {"kind", "pomodoro"}, {"text", "x"}, {"freq", "daily"}, {"hour", 1}, {"minute", 1}})),
                  QStringLiteral(R"({"ok":false})"));
    }
    EXPECT_TRUE(todo.active().isEmpty());
    // Opening the panel is still answered with ok when signed out, unlike the four actions above.
    EXPECT_EQ(okText(act("panelShown")), QStringLiteral(R"({"ok":true})"));
}

TEST_F(MenuBarPanelBinderTest, ARunningTimersMinuteSendsNoTimerListBeyondItsStart)
{
    // SetUp attaches the binder only; the timers are bound to the menu bar here, before the one
    // under test is created.
    focus->bindMenuBar();
    settle();
    const FocusTimer timer = created(QStringLiteral("Reading"));
    runTask(focus->start(timer.timerUgid));
    settle();
    // Counted after the pushes for creating and starting have settled, so only what comes later
    // can raise it.
    const qsizetype before = panel->callsOf(QStringLiteral("setTimers")).size();
    advance(60'000);
    EXPECT_EQ(panel->callsOf(QStringLiteral("setTimers")).size(), before) << "the row keeps its anchor: nothing new to send";
    runTask(focus->pause(timer.timerUgid));
    settle();
    // Pausing changes what the row shows and is sent exactly once; this also proves that the
    // silence during the minute was not a dead channel.
    EXPECT_EQ(panel->callsOf(QStringLiteral("setTimers")).size(), before + 1);
}

} // namespace
