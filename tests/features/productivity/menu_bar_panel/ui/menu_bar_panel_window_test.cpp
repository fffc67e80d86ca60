// The tray's panel: it draws what the app pushes (times from the anchors, overdue tasks, the
// reminders and the signed-out line) and each click sends the action map the app reads.
#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_window.h"
#include "support/qt_printers.h"
#include "support/screenshots.h"
#include "support/test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives a MenuBarPanel directly: take feeds it the maps the app would push, and a callback
// records each action map it sends and answers at once. The fixture starts every test with the
// same signed-in data and a clock that moves only when a test changes now. Tests then find widgets
// by object name, click them and compare the last map sent as JSON text. Changes that redraw rows
// are followed by a pump of the event loop before the widgets are looked up.
constexpr qint64 kNow = 1'772'442'000'000;

// Object keys come out sorted, which is why the expected texts list them alphabetically: "action",
// "dueDate", "id", not in the order the panel sets them.
QString shown(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

// Any kind other than stopwatch counts down, so a pomodoro has the mode "countdown". The anchor is
// a QVariant so that a paused timer can pass none.
QVariantMap timer(const char *id, const char *state, bool running, QVariant anchor, qint64 frozen, const char *kind = "countdown")
{
    return {{"id", id},      {"label", QStringLiteral("⏳ %1").arg(id)}, {"mode", QString::fromLatin1(kind) == "stopwatch" ? "stopwatch" : "countdown"},
            {"running", running}, {"anchorEpochMs", anchor}, {"frozenMs", frozen}, {"name", id}, {"kind", kind},
            {"state", state}, {"focusMinutes", 10}};
}

class MenuBarPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock reads the fixture's now on each call, so a test moves time by changing that
        // field. It is set before the timers are pushed, so their first drawing already counts
        // from it.
        panel.setClock([this] { return now; });
        // Just two texts are given. Other words the tests expect, such as "Every Wednesday ·
        // 18:05", are not pushed here, so the panel must have wording for texts it was not sent.
        panel.take(QStringLiteral("setLabels"), QVariantMap{{"undo", "Undo"}, {"moreTasks", "+{count} more"}, {"rtl", false}, {"lang", "en"}});
        panel.take(QStringLiteral("setSession"), QVariantMap{{"signedIn", true}});
        // The running timer ends 90 seconds after kNow and the paused one has 754000 ms left,
        // which the drawing test reads as 01:30 and 12:34.
        panel.take(QStringLiteral("setTimers"),
                   QVariantMap{{"timers", QVariantList{timer("run1", "running", true, kNow + 90'000, 0),
                                                       timer("pause1", "paused", false, QVariant(), 754'000, "pomodoro")}},
                               {"labels", QVariantList{QVariantMap{{"id", "lab1"}, {"name", "Exam"}, {"color", "#FF0000"}}}}});
        // The first title holds markup to show that it is drawn as typed. The total of 5 with two
        // items leaves three for the line about further tasks.
        panel.take(QStringLiteral("setTasks"),
                   QVariantMap{{"items", QVariantList{QVariantMap{{"id", "task1"}, {"title", "<b>Late</b>"}, {"priority", 0}, {"dueDate", "2026-03-01"},
                                                                  {"dueDays", -1}, {"overdue", true}},
                                                      QVariantMap{{"id", "task2"}, {"title", "Later"}, {"priority", 2}, {"dueDate", QVariant()},
                                                                  {"dueDays", QVariant()}, {"overdue", false}}}},
                               {"total", 5},
                               {"doneTodayLabel", "1 done today"},
                               {"lists", QVariantList{QVariantMap{{"id", ""}, {"name", "Tasks"}, {"count", 4}},
                                                      QVariantMap{{"id", "list1"}, {"name", "Uni"}, {"count", 1}}}},
                               {"listId", ""}});
        panel.take(QStringLiteral("setReminders"),
                   QVariantMap{{"study", QVariantMap{{"enabled", false}, {"hour", 10}, {"minute", 30}}},
                               {"items", QVariantList{QVariantMap{{"id", "rem1"}, {"text", "Gym"}, {"freq", "weekly"}, {"hour", 18},
                                                                  {"minute", 5}, {"weekday", 3}, {"day", QVariant()}, {"enabled", true}}}},
                               {"permission", "denied"},
                               {"max", 20}});
        TestEnv::pump();
    }

    // Rows repeat the same object names, such as "timerTime", so a lookup inside a list passes its
    // row. A missing widget fails the test with its name. Where absence is the expected result,
    // the tests call findChild directly.
    template<typename T>
    T *find(const QString &name, QWidget *in = nullptr)
    {
        T *w = (in ? in : static_cast<QWidget *>(&panel))->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << qPrintable(name);
        return w;
    }
    QWidget *rowOf(const QString &name) { return find<QWidget>(name); }
    // Before anything has been sent this is an empty text, so a click that sends nothing shows up
    // as a failed comparison.
    QString lastSent() const { return sent.isEmpty() ? QString() : shown(sent.last()); }

    qint64 now = kNow;
    QList<QVariantMap> sent;
    // Accepts each action by default; a test replaces it before the click to see what the panel
    // does with a refusal.
    std::function<QVariant(const QVariantMap &)> answer = [](const QVariantMap &) { return QVariantMap{{"ok", true}}; };
    // The panel is declared last because its callbacks use the fields above: it is built after
    // them and destroyed before them.
    MenuBarPanel panel{[this](const QVariantMap &action, std::function<void(const QVariant &)> answered) {
        sent << action;
        // The answer comes inside the click itself, so both the sent map and the panel's reaction
        // can be checked on the next line.
        answered(answer(action));
    }};
};

// Checks each tab's drawing, then the states that change the whole panel: signed out and right to
// left.
TEST_F(MenuBarPanelTest, ItDrawsWhatTheAppPushed)
{
    EXPECT_EQ(find<QLabel>("timerTime", rowOf("timer_run1"))->text(), QStringLiteral("01:30")) << "counted down from the anchor";
    EXPECT_EQ(find<QLabel>("timerTime", rowOf("timer_pause1"))->text(), QStringLiteral("12:34")) << "a paused timer stands still";
    now += 31'000;
    // 31 of the 90 seconds have passed, so 00:59 is left. tick is called by hand, so the test does
    // not wait for real time.
    panel.tick();
    EXPECT_EQ(find<QLabel>("timerTime", rowOf("timer_run1"))->text(), QStringLiteral("00:59"));
    EXPECT_EQ(find<QLabel>("timerTime", rowOf("timer_pause1"))->text(), QStringLiteral("12:34"));

    panel.showTab(MenuBarPanel::Tab::tasks);
    QLabel *late = find<QLabel>("taskTitle", rowOf("task_task1"));
    EXPECT_EQ(late->text(), QStringLiteral("<b>Late</b>"));
    // A QLabel guesses the format by default and would draw this title in bold; the plain format
    // is what keeps a title from being read as markup.
    EXPECT_EQ(late->textFormat(), Qt::PlainText);
    EXPECT_TRUE(find<QLabel>("taskDue", rowOf("task_task1"))->property("overdue").toBool());
    EXPECT_EQ(find<QLabel>("taskMoreCount")->text(), QStringLiteral("+3 more"));
    panel.showTab(MenuBarPanel::Tab::reminders);
    // Weekday 3 is Wednesday, so the days count from Monday as 1, and minute 5 is padded to 05.
    EXPECT_EQ(find<QLabel>("reminderWhen", rowOf("reminder_rem1"))->text(), QStringLiteral("Every Wednesday · 18:05"));
    EXPECT_NE(find<QLabel>("reminderNotificationsOff"), nullptr);

    // A child of a hidden window is never visible, so without showing the panel the next check
    // would pass whatever the session is.
    panel.show();
    EXPECT_FALSE(find<QLabel>("panelSignedOut")->isVisible());
    panel.take(QStringLiteral("setSession"), QVariantMap{{"signedIn", false}});
    EXPECT_TRUE(find<QLabel>("panelSignedOut")->isVisible());
    panel.take(QStringLiteral("setLabels"), QVariantMap{{"rtl", true}, {"lang", "ar"}});
    EXPECT_EQ(panel.layoutDirection(), Qt::RightToLeft);
    panel.hide();
}

// A push redraws the tab in view at once, while a tab that is out of view may wait, but must be up
// to date when it is opened.
TEST_F(MenuBarPanelTest, APushToAHiddenTabShowsWhenTheTabDoes)
{
    panel.show();
    panel.showTab(MenuBarPanel::Tab::tasks);
    // Shows that the old row had really been drawn, so its absence at the end means that it was
    // replaced.
    ASSERT_NE(panel.findChild<QWidget *>(QStringLiteral("task_task1")), nullptr);
    panel.showTab(MenuBarPanel::Tab::timers);
    panel.take(QStringLiteral("setTasks"),
               QVariantMap{{"items", QVariantList{QVariantMap{{"id", "task9"}, {"title", "New"}, {"priority", 0}, {"dueDate", QVariant()},
                                                              {"dueDays", QVariant()}, {"overdue", false}}}},
                           {"total", 1},
                           {"lists", QVariantList{}},
                           {"listId", ""}});
    panel.take(QStringLiteral("setTimers"), QVariantMap{{"timers", QVariantList{}}, {"labels", QVariantList{}}});
    TestEnv::pump();
    // The timers tab is in view, so its emptied list must already be gone without a change of tab.
    EXPECT_EQ(panel.findChild<QWidget *>(QStringLiteral("timer_run1")), nullptr) << "the shown tab is drawn at once";
    panel.showTab(MenuBarPanel::Tab::tasks);
    TestEnv::pump();
    EXPECT_NE(panel.findChild<QWidget *>(QStringLiteral("task_task9")), nullptr);
    EXPECT_EQ(panel.findChild<QWidget *>(QStringLiteral("task_task1")), nullptr);

    // The row's "⋯" opens its entries as a menu.
    QStringList entries;
    // Set before the click, because a menu that runs its own event loop would hold the click until
    // it is closed. The timer fires inside that loop, notes the entries and closes the menu; if no
    // menu opens, the list stays empty and the comparison fails.
    QTimer::singleShot(100, &panel, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                entries << a->text();
            menu->close();
        }
    });
    auto *more = find<QToolButton>("taskMore", rowOf("task_task9"));
    QTest::mouseClick(more, Qt::LeftButton);
    TestEnv::pump();
    EXPECT_EQ(entries, (QStringList{"Edit task", "Focus on this", "Delete"}));
    panel.hide();
}

// Goes through the tabs and compares the exact map of each control, since the app picks its
// handling from these keys and values.
TEST_F(MenuBarPanelTest, ClicksSendThePanelsActionMaps)
{
    panel.show();
    // Showing the panel already sends a map, before any click, so the app learns that it is open.
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(shown(sent.first()), QStringLiteral(R"({"action":"panelShown"})"));

    find<QSpinBox>("quickMinutes")->setValue(15);
    find<QPushButton>("quickCountdown")->click();
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"timerQuick","kind":"countdown","minutes":15})"));
    // The same button sends pause for a running timer and resume for a paused one; the state last
    // pushed decides which.
    find<QPushButton>("timerToggle", rowOf("timer_run1"))->click();
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"timerPause","id":"run1"})"));
    find<QPushButton>("timerToggle", rowOf("timer_pause1"))->click();
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"timerResume","id":"pause1"})"));
    // The label is chosen by triggering its action directly, so the row's menu need not be opened.
    // Its object name carries the label's id.
    find<QAction>("label_lab1", rowOf("timer_run1"))->trigger();
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"timerLabel","id":"run1","labelId":"lab1"})"));

    panel.showTab(MenuBarPanel::Tab::tasks);
    auto *add = find<QLineEdit>("taskAdd");
    QTest::keyClicks(add, QStringLiteral("Milk"));
    QTest::keyClick(add, Qt::Key_Return);
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"taskAdd","title":"Milk"})"));

    // A ticked task is offered back: the undo sends its own map.
    find<QCheckBox>("taskTick", rowOf("task_task2"))->click();
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"taskComplete","id":"task2"})"));
    QPushButton *undo = find<QPushButton>("panelUndo");
    ASSERT_TRUE(undo->isVisible());
    undo->click();
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"taskUndo","id":"task2"})"));
    EXPECT_FALSE(undo->isVisible()) << "an undo is sent once";

    find<QAction>("taskEdit", rowOf("task_task2"))->trigger();
    // Index 2 of the due choices is sent as the word "tomorrow", not as a date, so the panel does
    // not work out the day itself. The title goes along though it was not edited.
    find<QComboBox>("taskDueChoice")->setCurrentIndex(2);
    find<QComboBox>("taskPriority")->setCurrentIndex(3);
    find<QPushButton>("taskSave")->click();
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"taskUpdate","dueDate":"tomorrow","id":"task2","priority":3,"title":"Later"})"));

    // Changing the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is raised here. Index 1 is the second list, list1.
    find<QComboBox>("taskListPicker")->activated(1);
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"taskList","id":"list1"})"));

    bool windowOpened = false;
    panel.setWindowOpener([&] { windowOpened = true; });
    panel.showTab(MenuBarPanel::Tab::tasks);
    find<QPushButton>("panelOpenApp")->click();
    EXPECT_TRUE(windowOpened);
    // The section names the tab in view, so the main window can open at the same place.
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"openApp","section":"tasks"})"));
    EXPECT_FALSE(panel.isVisible()) << "the panel goes unless kept open";
}

// A refusal has to leave the form as it is, with the app's own message shown, so that nothing
// needs to be typed again.
TEST_F(MenuBarPanelTest, TheReminderFormSendsItsScheduleAndStaysWhenRefused)
{
    panel.show();
    panel.showTab(MenuBarPanel::Tab::reminders);
    find<QPushButton>("reminderAdd")->click();
    QTest::keyClicks(find<QLineEdit>("reminderTextEdit"), QStringLiteral("Call grandma"));
    find<QComboBox>("reminderFreq")->setCurrentIndex(1);
    // Index 6 is sent as weekday 7, one more than the position. A weekly schedule has no "day" key
    // in its map.
    find<QComboBox>("reminderWeekday")->setCurrentIndex(6);
    find<QTimeEdit>("reminderTime")->setTime(QTime(19, 45));
    answer = [](const QVariantMap &) { return QVariantMap{{"ok", false}, {"message", "You can have up to 20 reminders"}}; };
    find<QPushButton>("reminderSave")->click();
    EXPECT_EQ(lastSent(),
              QStringLiteral(R"({"action":"reminderSave","freq":"weekly","hour":19,"minute":45,"text":"Call grandma","weekday":7})"));
    EXPECT_EQ(find<QLabel>("panelMessage")->text(), QStringLiteral("You can have up to 20 reminders"));
    // Gives the panel the chance to close or rebuild the form, so finding it afterwards shows that
    // it really stayed.
    TestEnv::pump();
    EXPECT_NE(panel.findChild<QWidget *>(QStringLiteral("reminderForm")), nullptr) << "what was typed is kept";

    // The pushed reminder is on, so the click asks for off. The switch and the study reminder keep
    // working while the form is open.
    find<QCheckBox>("reminderSwitch", rowOf("reminder_rem1"))->click();
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"reminderToggle","enabled":false,"id":"rem1"})"));
    find<QCheckBox>("studyReminder")->click();
    // The click changes only the switch; the pushed time of 10:30 is sent along with it.
    EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"studyReminderSet","enabled":true,"hour":10,"minute":30})"));
}

// Redrawing the list would destroy an open form, so a push that arrives meanwhile is kept and
// drawn when the form closes.
TEST_F(MenuBarPanelTest, APushWhileAFormIsOpenKeepsWhatIsTypedAndShowsOnceTheFormCloses)
{
    panel.show();
    panel.showTab(MenuBarPanel::Tab::reminders);
    find<QPushButton>("reminderAdd")->click();
    QTest::keyClicks(find<QLineEdit>("reminderTextEdit"), QStringLiteral("Call grandma"));
    // Replaces rem1 by rem2, so the two rows tell which push is being shown.
    const QVariantMap pushed{{"study", QVariantMap{{"enabled", false}, {"hour", 10}, {"minute", 30}}},
                             {"items", QVariantList{QVariantMap{{"id", "rem2"}, {"text", "Swim"}, {"freq", "daily"}, {"hour", 7},
                                                                {"minute", 0}, {"weekday", QVariant()}, {"day", QVariant()}, {"enabled", true}}}},
                             {"permission", "denied"},
                             {"max", 20}};
    panel.take(QStringLiteral("setReminders"), pushed);
    TestEnv::pump();
    EXPECT_EQ(find<QLineEdit>("reminderTextEdit")->text(), QStringLiteral("Call grandma"));

    // Closing the form without saving must bring up the held push; otherwise the tab would go on
    // showing rem1 until the next one.
    find<QPushButton>("reminderCancel")->click();
    TestEnv::pump();
    EXPECT_EQ(panel.findChild<QWidget *>(QStringLiteral("reminderForm")), nullptr);
    EXPECT_NE(panel.findChild<QWidget *>(QStringLiteral("reminder_rem2")), nullptr) << "the push shows once the form is gone";
    EXPECT_EQ(panel.findChild<QWidget *>(QStringLiteral("reminder_rem1")), nullptr);
}

// A long list makes its rows as they come into view; the keyboard and the scroll bar both
// reach every one of them, in order.
TEST_F(MenuBarPanelTest, EveryRowOfALongListIsReachedByTheKeyboardAndByScrolling)
{
    QVariantList items;
    for (int i = 0; i < 50; ++i)
        items << QVariantMap{{"id", QStringLiteral("t%1").arg(i)}, {"title", QStringLiteral("Task %1").arg(i)}, {"priority", 0},
                             {"dueDate", QVariant()}, {"dueDays", QVariant()}, {"overdue", false}};
    const QVariantMap tasks{{"items", items}, {"total", 50}, {"lists", QVariantList{}}, {"listId", ""}};
    // Climbs from the focused widget to its row and reads the number after the six characters of
    // "task_t": "task_t12" gives 12. A widget outside the rows, or none, gives -1.
    const auto rowIndex = [](QWidget *w) {
        for (; w; w = w->parentWidget())
            if (w->objectName().startsWith(QLatin1String("task_t")))
                return w->objectName().mid(6).toInt();
        return -1;
    };

    for (const bool byKeyboard : {true, false}) {
        SCOPED_TRACE(byKeyboard ? "keyboard" : "scroll bar");
        // The empty push throws away the rows made by the pass before, so the second pass does not
        // find the last row already there.
        panel.take(QStringLiteral("setTasks"), QVariantMap{});
        panel.take(QStringLiteral("setTasks"), tasks);
        panel.show();
        panel.showTab(MenuBarPanel::Tab::tasks);
        // Keyboard focus belongs to the active window; without this, focusWidget may be null and
        // the key presses have no target.
        QApplication::setActiveWindow(&panel);
        TestEnv::pump();
        ASSERT_NE(panel.findChild<QWidget *>(QStringLiteral("task_t0")), nullptr);
        if (byKeyboard) {
            find<QLineEdit>("taskAdd")->setFocus();
            int last = -1;
            // A row can hold several stops for Tab, so the limit is well above the 50 rows; it
            // ends the loop if the focus stops moving on.
            for (int press = 0; press < 300 && last < 49; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                TestEnv::pump();
                const int at = rowIndex(QApplication::focusWidget());
                // The row number may stay or grow but not fall. Before the first row both values
                // are -1, which passes; leaving the rows early gives -1 against a larger last and
                // fails.
                ASSERT_GE(at, last) << "Tab left the rows before their end, at " << last;
                last = at;
            }
            ASSERT_EQ(last, 49);
            // The last row's tick is taken from the keyboard as well.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"taskComplete","id":"t49"})"));
        } else {
            // A scroll area puts its content into a viewport, so the area is two parents up from
            // the content.
            auto *scroll = qobject_cast<QScrollArea *>(find<QWidget>("panelTasks")->parentWidget()->parentWidget());
            ASSERT_NE(scroll, nullptr);
            // The maximum grows as further rows are made, so a single jump to the end may not
            // reach the last row. The jump is repeated until row 49 exists, at most 20 times.
            for (int step = 0; step < 20 && !panel.findChild<QWidget *>(QStringLiteral("task_t49")); ++step) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                TestEnv::pump();
            }
            find<QCheckBox>("taskTick", rowOf("task_t49"))->click();
            EXPECT_EQ(lastSent(), QStringLiteral(R"({"action":"taskComplete","id":"t49"})"));
        }
        panel.hide();
    }
}

} // namespace

namespace {

// Saves pictures of the bare panel without the app window or a tray, with the fixture's data, once
// in English and once from right to left.
TEST_F(MenuBarPanelTest, ScreenshotsOfThePanel)
{
    const QString dir = Screenshots::folder(QStringLiteral("menu_bar_panel"));
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    for (const QString &name : {QStringLiteral("en"), QStringLiteral("ar")}) {
        panel.take(QStringLiteral("setLabels"), QVariantMap{{"rtl", name == QLatin1String("ar")}, {"lang", name}});
        // The English round ends signed out, so the session has to be set again before the Arabic
        // one.
        panel.take(QStringLiteral("setSession"), QVariantMap{{"signedIn", true}});
        panel.show();
        // Pumps briefly so the last change is laid out and drawn, then saves under the picture's
        // name and the language, for example "timers_en.png".
        const auto save = [&](const char *what) {
            TestEnv::pump(20);
            EXPECT_TRUE(panel.grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, QString::fromLatin1(what), name)));
        };
        panel.showTab(MenuBarPanel::Tab::timers);
        save("timers");
        panel.showTab(MenuBarPanel::Tab::tasks);
        save("tasks");
        panel.showTab(MenuBarPanel::Tab::reminders);
        save("reminders_notifications_off");
        find<QPushButton>("reminderAdd")->click();
        save("reminder_form");
        // The form is still open at this point, so the last picture also shows that the signed-out
        // state takes over from it.
        panel.take(QStringLiteral("setSession"), QVariantMap{{"signedIn", false}});
        save("signed_out");
        panel.hide();
    }
}

} // namespace
