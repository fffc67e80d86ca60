// What the menu-bar panel receives over its channel: each block's map, only real changes
// (the panel starts empty, so empty blocks are not sent at first), a failed send sent again,
// the sign-out's forgetting, and where each of the panel's actions goes.
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "platform/app_lifecycle.h"
#include "platform/method_channel.h"
#include "providers/locale.h"
#include "support/qt_printers.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    // ASSERT cannot be used in a function that returns a value, so a malformed literal is reported
    // here with its text and the caller goes on comparing with an empty object.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

// Gives a map as one line of JSON with its keys in sorted order, so the text does not depend on
// how the map was filled. An invalid QVariant inside it prints as null.
QString shown(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

class MenuBarServiceTest : public ::testing::Test
{
protected:
    // The channel and the test share the same recorder, so what the service sends can be read from
    // side without asking the channel for it.
    void SetUp() override { MethodChannel::registerNativeSide(MenuBarService::kChannel, side); }
    // Registration is by channel name and outlives the fixture object, so it is undone here;
    // otherwise the name would still lead to this test's recorder afterwards.
    void TearDown() override { MethodChannel::unregisterNativeSide(MenuBarService::kChannel); }

    // What the panel asks the app, as the native side sends it.
    QVariant panelCalls(const QString &method, const QVariant &arguments)
    {
        // callApp gives back a task. Waiting for it here lets a test read the reply as a plain
        // value, and the handlers have finished by then.
        return runTask(MethodChannel::named(MenuBarService::kChannel).callApp(method, arguments));
    }

    // GoogleTest builds a new fixture object for each test, so the recorded calls and the list of
    // failing methods start empty every time.
    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
};

// A timer with its tag complete and frozenMs, totalMs and the phase fields left at their defaults;
// the expected map shows those as 0 and empty texts rather than leaving the keys out.
MenuBarTimer runningStopwatch()
{
    MenuBarTimer t;
    t.id = QStringLiteral("t1");
    t.label = QStringLiteral("⏱ Reading · Maths");
    t.mode = MenuBarTimerMode::stopwatch;
    t.running = true;
    t.anchorEpochMs = 1'700'000'000'000;
    t.name = QStringLiteral("Reading");
    // The spaces around the emoji are deliberate input: the expected map holds the bare "⏱", so
    // the trimming happens on the way to the panel.
    t.emoji = QStringLiteral("  ⏱ ");
    t.color = QStringLiteral("#FF8800");
    t.kind = MenuBarTimerKind::stopwatch;
    t.state = MenuBarTimerState::running;
    t.tagId = QStringLiteral("l1");
    t.tagName = QStringLiteral("Maths");
    t.tagColor = QStringLiteral("#00AA00");
    return t;
}

// The counterpart of the stopwatch: mode, running, state, colour and anchor are not set, and the
// expected map shows them as countdown, false, idle, null and null.
MenuBarTimer idlePomodoroWithNamelessLabel()
{
    MenuBarTimer t;
    t.id = QStringLiteral("t2");
    t.label = QStringLiteral("Deep work · Focus");
    t.frozenMs = 1'500'000;
    t.name = QStringLiteral("Deep work");
    t.kind = MenuBarTimerKind::pomodoro;
    t.totalMs = 1'500'000;
    t.phase = QStringLiteral("Focus");
    t.round = 2;
    t.rounds = 4;
    t.focusMinutes = 25;
    t.phaseKey = QStringLiteral("focus");
    // The tag has an id and a colour but no name. The expected map then has none of tagId, tagName
    // and tagColor, so a tag without a name is left out whole.
    t.tagId = QStringLiteral("l2");
    t.tagColor = QStringLiteral("#123456");
    return t;
}

TEST_F(MenuBarServiceTest, EachPushReachesThePanelAsItsMap)
{
    // The last two values are the due date and the days until it. No overdue flag is set on either
    // task: -1 day gives "overdue":true in the expected map, and no date gives null, null and
    // false.
    MenuBarTask yesterday{QStringLiteral("a"), QStringLiteral("Call Ana"), 2, QStringLiteral("2026-12-26"), -1};
    MenuBarTask undated{QStringLiteral("b"), QStringLiteral("Read"), 0, std::nullopt, std::nullopt};
    // The total of 7 is larger than the two items, so the expected map shows that it is passed on
    // as given and not counted from the list. A list id may be empty, and so may the chosen
    // listId.
    MenuBarTasks tasks{{yesterday, undated}, 7, 1, QStringLiteral("1 done today"),
                       {{QString(), QStringLiteral("Tasks"), 5}, {QStringLiteral("w"), QStringLiteral("Work"), 2}},
                       QString()};
    MenuBarReminders reminders;
    reminders.studyEnabled = true;
    reminders.studyHour = 19;
    reminders.studyMinute = 5;
    // A weekly reminder has a weekday and no day of the month; the missing day must still be in
    // the map, as null.
    reminders.items = {{QStringLiteral("r1"), QStringLiteral("Water"), QStringLiteral("weekly"), 8, 30, 7, std::nullopt, false}};
    reminders.permission = QStringLiteral("authorized");

    // Each push is kept as a function so that it runs inside the loop, after the recorder has been
    // cleared, and not while the table is being built.
    const struct {
        const char *method;
        std::function<void()> push;
        const char *map;
    } cases[] = {
        {"setTimers",
         [] { MenuBarService::setTimers({runningStopwatch(), idlePomodoroWithNamelessLabel()}); },
         R"({"timers":[
           {"id":"t1","label":"⏱ Reading · Maths","mode":"stopwatch","running":true,"anchorEpochMs":1700000000000,
            "frozenMs":0,"name":"Reading","emoji":"⏱","color":"#FF8800","kind":"stopwatch","state":"running",
            "totalMs":0,"phase":"","round":0,"rounds":0,"focusMinutes":0,"phaseKey":"",
            "tagId":"l1","tagName":"Maths","tagColor":"#00AA00"},
           {"id":"t2","label":"Deep work · Focus","mode":"countdown","running":false,"anchorEpochMs":null,
            "frozenMs":1500000,"name":"Deep work","emoji":"","color":null,"kind":"pomodoro","state":"idle",
            "totalMs":1500000,"phase":"Focus","round":2,"rounds":4,"focusMinutes":25,"phaseKey":"focus"}]})"},
        {"setTimers",
         [] {
             // With labels given, the map gains a "labels" key. The case before passes none and
             // expects no such key at all, not an empty list.
             MenuBarService::setTimers({}, {{QStringLiteral("l1"), QStringLiteral("Maths"), QStringLiteral("#00AA00")}});
         },
         R"({"timers":[],"labels":[{"id":"l1","name":"Maths","color":"#00AA00"}]})"},
        {"setTasks", [&] { MenuBarService::setTasks(tasks); },
         R"({"items":[
           {"id":"a","title":"Call Ana","priority":2,"dueDate":"2026-12-26","dueDays":-1,"overdue":true},
           {"id":"b","title":"Read","priority":0,"dueDate":null,"dueDays":null,"overdue":false}],
           "total":7,"doneToday":1,"doneTodayLabel":"1 done today",
           "lists":[{"id":"","name":"Tasks","count":5},{"id":"w","name":"Work","count":2}],"listId":""})"},
        {"setReminders", [&] { MenuBarService::setReminders(reminders); },
         R"({"study":{"enabled":true,"hour":19,"minute":5},
           "items":[{"id":"r1","text":"Water","freq":"weekly","hour":8,"minute":30,"weekday":7,"day":null,"enabled":false}],
           "permission":"authorized","max":20})"},
        {"setAudio", [] { MenuBarService::setAudio(MenuBarAudio{QStringLiteral("Lecture 1.mp3"), true, true, false}); },
         R"({"visible":true,"title":"Lecture 1.mp3","playing":true,"hasNext":true,"hasPrevious":false})"},
        {"setSession", [] { MenuBarService::setSession(true); }, R"({"signedIn":true})"},
        {"setLabels", [] { MenuBarService::setLabels({{QStringLiteral("play"), QStringLiteral("Play")}}, true); },
         R"({"play":"Play","rtl":true})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.map);
        // Clearing first makes the one-element comparison below mean exactly one send for this
        // push, whatever the cases before it sent.
        side->calls.clear();
        c.push();
        // This has to be an ASSERT, because the next line reads calls[0], which does not exist
        // when nothing was sent.
        ASSERT_EQ(side->methods(), QStringList{QString::fromLatin1(c.method)});
        // Whole objects are compared, so key order and the spacing of the literals do not matter,
        // but a missing key differs from a key that is null, and an extra key fails too.
        EXPECT_EQ(QJsonObject::fromVariantMap(side->calls[0].arguments), json(c.map)) << qPrintable(shown(side->calls[0].arguments));
    }
}

// Signed out, no timers, no audio and default-built tasks and reminders count as what the panel
// already shows, so the service has to hold these as the last sent values before its first push.
TEST_F(MenuBarServiceTest, ThePanelsStartingStateIsNotSentAndTheFirstTextsAre)
{
    MenuBarService::setSession(false);
    MenuBarService::setTimers({});
    MenuBarService::setAudio(std::nullopt);
    MenuBarService::setTasks(MenuBarTasks{});
    MenuBarService::setReminders(MenuBarReminders{});
    EXPECT_TRUE(side->calls.isEmpty()) << qPrintable(side->methods().join(u' '));

    // An empty text map is still a first one: not having sent any texts yet must be told apart
    // from having sent an empty set, or this call would be dropped as unchanged.
    MenuBarService::setLabels({}, false);
    EXPECT_EQ(side->methods(), QStringList{QStringLiteral("setLabels")}) << "the panel has no texts of its own";
}

// A push is compared with the last state that got through, so repeats are dropped, while a state
// whose send failed must not be remembered as delivered.
TEST_F(MenuBarServiceTest, ABlockIsSentOncePerChangeAndAgainAfterItsSendFailed)
{
    const MenuBarAudio playing{QStringLiteral("a.mp3"), true, false, false};
    MenuBarService::setAudio(playing);
    MenuBarService::setAudio(playing);
    EXPECT_EQ(side->callsOf(QStringLiteral("setAudio")).size(), 1);

    // Pausing and then playing again makes two more sends on top of the first, three in all. The
    // comparison is with the latest state, not with every state sent before.
    MenuBarService::setAudio(MenuBarAudio{QStringLiteral("a.mp3"), false, false, false});
    MenuBarService::setAudio(playing);
    EXPECT_EQ(side->callsOf(QStringLiteral("setAudio")).size(), 3) << "a change and its way back are both sent";

    side->calls.clear();
    side->failing.insert(QStringLiteral("setSession"), QStringLiteral("busy"));
    // The capture has to exist before the push, since the failure is logged while the send is
    // finishing.
    DiagCapture log;
    MenuBarService::setSession(true);
    // setSession returns without reporting how its send went. The detached work has to finish
    // before the log can be read and before the service knows that the state did not arrive.
    ASSERT_TRUE(TestEnv::finishDetached());
    EXPECT_TRUE(log.contains(QStringLiteral("[MenuBar] setSession failed: "))) << qPrintable(log.lines().join(u'\n'));
    side->failing.clear();
    MenuBarService::setSession(true);
    // The recorder counts the refused attempt as well, so 2 is the failed send plus the repeat.
    // Had the service remembered the failed value, the count would stay at 1.
    EXPECT_EQ(side->callsOf(QStringLiteral("setSession")).size(), 2) << "the failed state is sent again";
    MenuBarService::setSession(true);
    // The repeat got through, so the same value is now known to the panel and the count stays at
    // 2.
    EXPECT_EQ(side->callsOf(QStringLiteral("setSession")).size(), 2);
}

// Clearing resets what the service remembers of the account's blocks to the starting state, but
// not the texts, which do not belong to an account.
TEST_F(MenuBarServiceTest, AfterClearingThePanelIsTakenAsEmptyButKeepsItsTexts)
{
    const QVariantMap texts{{QStringLiteral("play"), QStringLiteral("Play")}};
    MenuBarService::setLabels(texts, false);
    MenuBarService::setSession(true);
    MenuBarService::setAudio(MenuBarAudio{QStringLiteral("a.mp3"), true, false, false});
    // The three pushes above only give the clear something to forget; their calls are dropped so
    // that the lists below begin with "clear".
    side->calls.clear();

    // The task is waited for, so the remembered state is already reset when the pushes below are
    // compared with it.
    runTask(MenuBarService::clear());
    ASSERT_EQ(side->methods(), QStringList{QStringLiteral("clear")});
    EXPECT_TRUE(side->calls[0].arguments.isEmpty());

    MenuBarService::setSession(false);
    MenuBarService::setAudio(std::nullopt);
    MenuBarService::setLabels(texts, false);
    EXPECT_EQ(side->methods(), QStringList{QStringLiteral("clear")}) << "all three match what the panel holds now";

    // These are the same values as before the clear. They go out because the comparison is now
    // with the empty panel; without the reset the next sign-in would leave the panel blank.
    MenuBarService::setSession(true);
    MenuBarService::setAudio(MenuBarAudio{QStringLiteral("a.mp3"), true, false, false});
    EXPECT_EQ(side->methods(), (QStringList{QStringLiteral("clear"), QStringLiteral("setSession"), QStringLiteral("setAudio")}))
        << "the next account's state goes out again";
}

// Audio actions and timer actions with a text id have handlers of their own. Other named actions
// fall to the general handler, the one that gives a reply, and malformed calls reach none of them.
TEST_F(MenuBarServiceTest, ThePanelsActionsGoToTheirHandlers)
{
    QStringList seen;
    QVariantMap panelArguments;
    bool panelThrows = false;
    const auto installHandlers = [&] {
        // The handlers write down the enum's number, so the expected texts fix its values:
        // audioToggle is 0, audioNext 1, audioClose 3 and timerSkip 4. Reordering the enumerators
        // breaks these cases.
        MenuBarService::onAudioAction([&](MenuBarAudioAction a) { seen << QStringLiteral("audio %1").arg(int(a)); });
        MenuBarService::onTimerAction(
            [&](MenuBarTimerAction a, const QString &id) { seen << QStringLiteral("timer %1 %2").arg(int(a)).arg(id); });
        MenuBarService::onPanelAction([&](const QString &action, const QVariantMap &args) -> QCoro::Task<QVariant> {
            // Thrown inside a coroutine, the exception is kept in the task and comes out where the
            // service awaits it, not at the call. The flag is read on each call, so the same
            // handler can be made to fail later.
            if (panelThrows)
                throw std::runtime_error("store gone");
            seen << QStringLiteral("panel ") + action;
            panelArguments = args;
            co_return QVariantMap{{QStringLiteral("ok"), true}, {QStringLiteral("id"), QStringLiteral("new")}};
        });
    };
    installHandlers();

    const QVariant okReply = QVariantMap{{QStringLiteral("ok"), true}, {QStringLiteral("id"), QStringLiteral("new")}};
    // An empty reaches means that no handler may run, and a default reply means null. The
    // arguments are a plain QVariant because some cases send a list or a text where a map is
    // expected.
    const struct {
        const char *what;
        QString method;
        QVariant arguments;
        QString reaches;
        QVariant reply;
    } cases[] = {
        {"audio without an id", "onAction", QVariantMap{{"action", "audioNext"}}, "audio 1", {}},
        {"audio toggle", "onAction", QVariantMap{{"action", "audioToggle"}}, "audio 0", {}},
        {"audio close", "onAction", QVariantMap{{"action", "audioClose"}}, "audio 3", {}},
        {"timer with a text id", "onAction", QVariantMap{{"action", "timerSkip"}, {"id", "t1"}}, "timer 4 t1", {}},
        {"timer with a number id", "onAction", QVariantMap{{"action", "timerStart"}, {"id", 7}}, "panel timerStart", okReply},
        {"timer without an id", "onAction", QVariantMap{{"action", "timerPause"}}, "panel timerPause", okReply},
        {"any other action", "onAction", QVariantMap{{"action", "taskAdd"}, {"title", "Milk"}}, "panel taskAdd", okReply},
        {"an action that is no text", "onAction", QVariantMap{{"action", 3}}, "", {}},
        {"no action", "onAction", QVariantMap{{"id", "t1"}}, "", {}},
        {"arguments that are no map", "onAction", QVariantList{QStringLiteral("audioNext")}, "", {}},
        {"a text for arguments", "onAction", QStringLiteral("audioNext"), "", {}},
        {"another method", "panelShown", QVariantMap{{"action", "audioNext"}}, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        const QVariant reply = panelCalls(c.method, c.arguments);
        // QStringList{""} holds one entry and is not equal to an empty list, so the cases that
        // reach nobody need the separate empty list.
        EXPECT_EQ(seen, c.reaches.isEmpty() ? QStringList{} : QStringList{c.reaches});
        // shown takes a map, so each reply is wrapped under "r". That also lets replies that are
        // not maps be compared: no value prints as {"r":null}.
        EXPECT_EQ(shown(QVariantMap{{"r", reply}}), shown(QVariantMap{{"r", c.reply}}));
    }

    // The number id sends this timer action to the general handler, whose arguments are then
    // looked at: {"action","id","minutes"} arrives as {"id":7,"minutes":25}.
    panelCalls(QStringLiteral("onAction"), QVariantMap{{"action", "timerStart"}, {"id", 7}, {"minutes", 25}});
    EXPECT_EQ(shown(panelArguments), QStringLiteral(R"({"id":7,"minutes":25})")) << "everything but the action, the id too";

    panelThrows = true;
    DiagCapture log;
    // A handler's exception must not leave the panel without an answer: it is turned into
    // {"ok":false}, and the reason goes to the log.
    const QVariant failed = panelCalls(QStringLiteral("onAction"), QVariantMap{{"action", "taskAdd"}});
    EXPECT_EQ(shown(failed.toMap()), QStringLiteral(R"({"ok":false})"));
    EXPECT_TRUE(log.contains(QStringLiteral("[MenuBar] action failed: "))) << qPrintable(log.lines().join(u'\n'));
}

TEST_F(MenuBarServiceTest, WithoutHandlersThePanelsActionsAreAnsweredNull)
{
    // Any push puts the app's side on the channel.
    MenuBarService::setLabels({}, false);
    // One action for each kind of handler: audio, timer with a text id, and general. None is
    // registered in this test, and each call must still come back.
    for (const char *action : {"audioNext", "timerStart", "taskAdd"}) {
        SCOPED_TRACE(action);
        const QVariant reply = panelCalls(QStringLiteral("onAction"), QVariantMap{{"action", action}, {"id", "t1"}});
        // An invalid QVariant and a null one both count as no answer, so the check fails only for
        // a reply that holds a value.
        EXPECT_FALSE(reply.isValid() && !reply.isNull()) << qPrintable(shown(QVariantMap{{"r", reply}}));
    }
}

// Adds a look at the newest texts, since each change of language sends a whole new set and the
// recorder keeps the older ones too.
class MenuBarLabelsTest : public MenuBarServiceTest
{
protected:
    QVariantMap lastLabels() const
    {
        const auto calls = side->callsOf(QStringLiteral("setLabels"));
        // With nothing sent the map is empty, so a missing send shows up as a wrong text instead
        // of a read past the list.
        return calls.isEmpty() ? QVariantMap{} : calls.last().arguments;
    }
};

// Binding sends the texts at once when no first frame is awaited, and each later change of
// language sends them again.
TEST_F(MenuBarLabelsTest, ThePanelsTextsFollowTheLanguageFromTheStart)
{
    LocaleProvider locale(QStringLiteral("en"));
    MenuBarService::bindLocale(locale);
    ASSERT_EQ(side->callsOf(QStringLiteral("setLabels")).size(), 1) << "sent when bound";
    QVariantMap texts = lastLabels();
    // Templates go out with their placeholders unfilled, for example "+{count} more"; the count is
    // known only where the row is drawn.
    const struct {
        const char *key;
        const char *english;
    } english[] = {
        {"openApp", "Open Tavora"},
        {"play", "Play"},
        {"next", "Next"},
        {"tasksTab", "Tasks"},
        {"moreTasks", "+{count} more"},
        {"everyWeek", "Every {weekday} · {time}"},
        {"everyMonth", "Monthly, day {day} · {time}"},
        {"reminderLimit", "You can have up to {count} reminders"},
        {"minutes", "{minutes} min"},
        {"minutesRange", "Between 1 and 1440"},
        {"taEdit", "Edit"},
        {"done", "Done"},
        {"lang", "en"},
    };
    for (const auto &e : english)
        EXPECT_EQ(texts.value(QString::fromLatin1(e.key)).toString(), QString::fromUtf8(e.english)) << e.key;
    // Compared as a QVariant, because toBool() on a missing key would also give false and hide
    // that the flag was not sent.
    EXPECT_EQ(texts.value(QStringLiteral("rtl")), QVariant(false));

    runTask(locale.setLocale(QStringLiteral("ar")));
    // One send from binding and one from the change of language; a third would mean that one
    // change was announced twice.
    ASSERT_EQ(side->callsOf(QStringLiteral("setLabels")).size(), 2);
    texts = lastLabels();
    EXPECT_EQ(texts.value(QStringLiteral("lang")).toString(), QStringLiteral("ar"));
    EXPECT_EQ(texts.value(QStringLiteral("rtl")), QVariant(true));
    EXPECT_EQ(texts.value(QStringLiteral("play")).toString(), lookupAppLocalizations(AppLocale(QStringLiteral("ar")))->menuBarPlay());

    // A code without texts of its own falls back to English words, but "lang" still carries the
    // code that was asked for.
    runTask(locale.setLocale(QStringLiteral("xx")));
    texts = lastLabels();
    EXPECT_EQ(texts.value(QStringLiteral("play")).toString(), QStringLiteral("Play")) << "a language without texts reads English";
    EXPECT_EQ(texts.value(QStringLiteral("lang")).toString(), QStringLiteral("xx"));
}

// A window on its way to its first frame comes first: the texts follow right after that frame.
TEST_F(MenuBarLabelsTest, AWindowWaitingForItsFirstFrameGetsThePanelsTextsRightAfterIt)
{
    LocaleProvider locale(QStringLiteral("en"));
    // The frame has to be announced before binding; otherwise the texts go out inside bindLocale,
    // as in the test above.
    AppLifecycle::instance().reportFirstFrameDue();
    MenuBarService::bindLocale(locale);
    const qsizetype beforeFrame = side->callsOf(QStringLiteral("setLabels")).size();
    // No events are processed between this call and the check below, so the texts must be sent
    // while the frame is being reported, not on a later turn of the event loop.
    AppLifecycle::instance().reportFirstFrame();
    EXPECT_EQ(beforeFrame, 0) << "sent before the first frame";
    ASSERT_EQ(side->callsOf(QStringLiteral("setLabels")).size(), 1) << "sent once the frame is out";
    EXPECT_EQ(lastLabels().value(QStringLiteral("play")).toString(), QStringLiteral("Play"));
}

// Every language gives the panel a text for every key, and its templates keep the
// placeholders the panel fills in.
TEST_F(MenuBarLabelsTest, EveryLanguageFillsEveryTextAndKeepsThePlaceholders)
{
    // The placeholders each template must keep. A translation that drops or alters one would leave
    // the panel nowhere to put the value.
    const struct {
        const char *key;
        QStringList placeholders;
    } templates[] = {
        {"moreTasks", {"{count}"}},       {"everyDay", {"{time}"}},           {"everyWeek", {"{weekday}", "{time}"}},
        {"everyMonth", {"{day}", "{time}"}}, {"dayOfMonth", {"{day}"}},     {"reminderLimit", {"{count}"}},
        {"taSaveCount", {"{count}"}},     {"taTooLong", {"{count}"}},         {"minutes", {"{minutes}"}},
    };
    const auto english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // English is the reference for the set of keys. A QVariantMap keeps its keys sorted, so the
    // lists can be compared directly.
    const QStringList keys = MenuBarService::labelTexts(*english, QStringLiteral("en")).keys();
    for (const AppLocale &locale : AppLocalizations::supportedLocales()) {
        SCOPED_TRACE(qPrintable(locale.toString()));
        const QVariantMap texts = MenuBarService::labelTexts(*lookupAppLocalizations(locale), locale.languageCode());
        // Fails for a key that is missing in a language and equally for one that English does not
        // have.
        EXPECT_EQ(texts.keys(), keys);
        for (auto it = texts.begin(); it != texts.end(); ++it)
            EXPECT_FALSE(it.value().toString().trimmed().isEmpty()) << qPrintable(it.key());
        for (const auto &t : templates)
            for (const QString &placeholder : t.placeholders)
                EXPECT_TRUE(texts.value(QString::fromLatin1(t.key)).toString().contains(placeholder)) << t.key;
        // The check for {minutes} would pass for a text holding both the placeholder and these
        // digits, so their absence is checked on its own.
        EXPECT_FALSE(texts.value(QStringLiteral("minutes")).toString().contains(QStringLiteral("987654")));
    }
}

} // namespace
