// The focus screen, the timer face and the top-bar chip, clicked as a learner would, against
// the server model.
#include "../focus_kit.h"

#include "features/productivity/focus/label_suggestions.h"
#include "features/productivity/focus/ui/focus_editor.h"
#include "features/productivity/focus/ui/focus_label_picker.h"
#include "features/productivity/focus/ui/focus_keep_screen.h"
#include "platform/preferences.h"
#include "features/productivity/focus/ui/focus_screen.h"
#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_timer_face.h"
#include "features/productivity/focus/ui/focus_top_bar_timer.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "widgets/common/confetti.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/reduce_motion.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "shell/shell_install.h"
#include "support/animation_clock.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/screenshots.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

using namespace FocusKit;

namespace {

// Sets up a small app around the focus pages: a window, a navigator and the provider that AppState
// hands out. The widgets read that provider, so tests here go through state() and not through a
// state made with make(). Input is sent as real mouse and key events, followed by pump() so that
// the work it started can end.
class FocusScreenTest : public FocusStateTest
{
protected:
    void SetUp() override
    {
        FocusStateTest::SetUp();
        ShellInstall::install(StartValues{});
        // The provider is registered with a factory and not built here; TearDown() therefore asks
        // find() whether a test ever made one.
        AppState::declare<FocusProvider>(6, [] { return std::make_unique<FocusProvider>(); });
        // Without page animations a pushed or popped page is in place after a pump(), with no
        // frames to play through.
        Route::setAnimationsEnabled(false);
    }
    void TearDown() override
    {
        // The window goes first because its pages still use the provider, which is disposed of
        // next. settle() then lets work that was under way end before the base fixture is taken
        // down.
        window.reset();
        if (FocusProvider *made = AppState::find<FocusProvider>())
            made->dispose();
        settle();
        // The switch is static and outlives the fixture, so it must be put back for tests of other
        // groups.
        Route::setAnimationsEnabled(true);
        FocusStateTest::TearDown();
    }

    FocusProvider &state() { return AppState::get<FocusProvider>(); }
    // Tests call this before they touch timers. settle() ends what the start set going, so
    // requests of the start do not mix with those a test counts later.
    void load()
    {
        runTask(state().initialize());
        settle();
    }
    // Creates a timer through the provider, as the editor would. A refusal marks the test failed
    // but hands back an empty FocusTimer, since ASSERT macros cannot be used in a method that
    // returns a value.
    FocusTimer timer(const QString &name, FocusTimerOptions options = {})
    {
        const std::optional<FocusTimer> t = runTask(state().createTimer(QString(), name, options));
        EXPECT_TRUE(t);
        return t.value_or(FocusTimer{});
    }
    // A window of `size` with a navigator, and `content` pushed on it as the app's first page.
    void show(QSize size, QWidget *content)
    {
        // A second show() replaces the window and so destroys the earlier one with its child
        // widgets. Pointers to a face or tile from before must not be used afterwards.
        window = std::make_unique<QWidget>();
        window->resize(size);
        // The window owns the navigator as its child; the plain pointer in the fixture is good for
        // as long as that window lives.
        navigator = new Navigator(window.get());
        navigator->resize(size);
        Navigator::setRoot(navigator);
        RunTask::startTask(navigator->push(new PageRoute(content, QStringLiteral("home"))));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pump();
    }
    // Turns the event loop, finishes the detached tasks, then turns it again for what those tasks
    // posted, such as a rebuild or a deferred delete. It does not move the fake clock; use
    // advance() for that.
    void pump()
    {
        TestEnv::pump(20);
        TestEnv::finishDetached(2000);
        TestEnv::pump(20);
    }
    // Null when another page or a sheet is on top, so comparing it with a known screen also proves
    // that whatever covered the screen has closed.
    FocusScreen *screenOnTop() const
    {
        return navigator->current() ? qobject_cast<FocusScreen *>(navigator->current()->content()) : nullptr;
    }
    // Looks for a T below the current page's content, as for a face inside a page. findChild()
    // does not consider the content itself; use top() when the content is the T.
    template<typename T>
    T *onTop() const
    {
        return navigator->current() ? navigator->current()->content()->findChild<T *>() : nullptr;
    }
    // Casts the current page's content itself, as for the editor or the ask sheet. Null means that
    // something else is on top, which the tests use to check that a sheet has closed.
    template<typename T>
    T *top() const
    {
        return navigator->current() ? qobject_cast<T *>(navigator->current()->content()) : nullptr;
    }
    // Refuses a missing or hidden widget, which a learner could not click either. The assertions
    // return from this helper only: the test goes on after a failure, so check what it needs next.
    void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pump();
    }
    // Accepts a null parent and gives null back, so a failed lookup ends as a failure in click()
    // and not as a crash. It finds hidden widgets too, so visibility needs a check of its own.
    template<typename T = QWidget>
    T *find(QWidget *in, const QString &name) const
    {
        return in ? in->findChild<T *>(name) : nullptr;
    }

    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
};

} // namespace

TEST_F(FocusScreenTest, TheChipShowsTheFirstRunningTimerElseTheFirstPausedOneElseItsIdleButton)
{
    load();
    auto *chip = new FocusTopBarTimer;
    auto *home = new QWidget;
    auto *row = new QHBoxLayout(home);
    row->addWidget(chip);
    row->addStretch();
    show(QSize(390, 844), home);
    EXPECT_TRUE(find(chip, "focus-top-bar-idle")->isVisible());
    EXPECT_FALSE(find(chip, "focus-top-bar-clock")->isVisible());

    const FocusTimer a = timer(QStringLiteral("A"));
    const FocusTimer b = timer(QStringLiteral("B"));
    // B is started before A although A comes first in the list, so showing A proves that list
    // order decides and not the order of starting.
    runTask(state().start(b.timerUgid));
    runTask(state().start(a.timerUgid));
    pump();
    EXPECT_EQ(chip->shown()->timerUgid, a.timerUgid) << "two running: the first in list order";
    runTask(state().pause(a.timerUgid));
    pump();
    EXPECT_EQ(chip->shown()->timerUgid, b.timerUgid) << "the running one before a paused one";
    runTask(state().pause(b.timerUgid));
    pump();
    EXPECT_EQ(chip->shown()->timerUgid, a.timerUgid) << "only paused ones: the first";
    EXPECT_EQ(find<QToolButton>(chip, "focus-top-bar-toggle")->toolTip(), CurrentTexts::of(chip).menuBarResume());

    // The clock ticks inside the chip without rebuilding it.
    runTask(state().resume(a.timerUgid));
    pump();
    // The rebuild count is taken after the resume has been drawn, so the three seconds below are
    // the only thing that could raise it.
    const int rebuilds = chip->rebuilds();
    const QString before = find<QToolButton>(chip, "focus-top-bar-clock")->text();
    advance(3000);
    pump();
    EXPECT_NE(find<QToolButton>(chip, "focus-top-bar-clock")->text(), before);
    EXPECT_EQ(chip->rebuilds(), rebuilds);

    click(find(chip, "focus-top-bar-toggle"));
    EXPECT_EQ(state().timerById(a.timerUgid)->state, FocusState::paused) << "pause from the chip";

    // Stopping a run whose time needs a label asks for it; skipping files it without one.
    click(find(chip, "focus-top-bar-toggle"));
    // The timer was paused, so the click above resumed it; these 20 s are added to its run before
    // the stop.
    advance(20000);
    click(find(chip, "focus-top-bar-stop"));
    FocusAskSheet *ask = top<FocusAskSheet>();
    ASSERT_NE(ask, nullptr) << "the label question opened";
    click(find(ask, "focus-ask-skip"));
    EXPECT_EQ(top<FocusAskSheet>(), nullptr);
    // Skipping moves the session from the held ones to the pending ones, so its time is kept
    // although no label was chosen.
    EXPECT_TRUE(state().heldSessions().isEmpty());
    ASSERT_FALSE(state().pendingSessions().isEmpty());
    EXPECT_EQ(state().pendingSessions().last().labelUgid, std::nullopt);
}

TEST_F(FocusScreenTest, TheIdleChipOpensTheFocusScreenWhoseEmptyStateStartsAFunPomodoro)
{
    load();
    auto *chip = new FocusTopBarTimer;
    show(QSize(390, 844), chip);
    click(find(chip, "focus-top-bar-idle"));
    FocusScreen *screen = screenOnTop();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->newTimerButton()->isVisible()) << "no floating button while there is no timer";
    QWidget *empty = find(screen, "focusEmpty");
    ASSERT_NE(empty, nullptr);
    click(find(empty, "focusStartFun"));
    ASSERT_EQ(state().timers().size(), 1);
    const FocusTimer fun = state().timers().first();
    EXPECT_EQ(fun.kind, FocusKind::pomodoro);
    EXPECT_EQ(fun.state, FocusState::running);
    // The name may be any in the translated list, so the test asks whether it is a member and not
    // for one certain name.
    const QList<FocusFunName> names = focusFunNameList(CurrentTexts::of(screen).focusFunNames());
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const FocusFunName &n) { return n.name == fun.name; })) << fun.name.toStdString();
    pump();
    EXPECT_TRUE(screen->newTimerButton()->isVisible());
    EXPECT_EQ(screen->tiles().size(), 1);
    EXPECT_EQ(chip->shown()->timerUgid, fun.timerUgid);

    // The floating button opens the editor; saving makes the timer it describes.
    click(screen->newTimerButton());
    FocusEditor *editor = top<FocusEditor>();
    ASSERT_NE(editor, nullptr);
    editor->nameField()->setText(QStringLiteral("Reading"));
    click(editor->kindSegments()->segment(int(FocusKind::countdown)));
    // The countdown has a minute field apart from the pomodoro's "focus-min", and the kind must be
    // chosen first for this one to be on show. The 45 typed here is stored as 45 * 60 = 2700
    // seconds.
    editor->minuteField(QStringLiteral("countdown-min"))->edit()->setText(QStringLiteral("45"));
    click(find(editor, "save"));
    ASSERT_EQ(state().timers().size(), 2);
    const FocusTimer reading = state().timers().last();
    EXPECT_EQ(reading.name, QStringLiteral("Reading"));
    EXPECT_EQ(reading.kind, FocusKind::countdown);
    EXPECT_EQ(reading.focusSeconds, 45 * 60);
    // The same pointer as before the editor opened: the page below was kept, not built again.
    EXPECT_EQ(screenOnTop(), screen) << "the editor closed";

    // A tap on a narrow window opens the timer's full face.
    FocusTimerTile *tile = screen->tiles().last();
    click(tile);
    FocusTimerFace *face = onTop<FocusTimerFace>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->timerId(), reading.timerUgid);
    QTest::keyClick(face, Qt::Key_Space);
    pump();
    EXPECT_EQ(state().timerById(reading.timerUgid)->state, FocusState::running) << "Space toggles";
}

TEST_F(FocusScreenTest, AWideWindowShowsTheSelectedFaceBesideTheListAndADeletedOneGivesWayByTheRule)
{
    load();
    const FocusTimer a = timer(QStringLiteral("A"));
    const FocusTimer b = timer(QStringLiteral("B"));
    const FocusTimer c = timer(QStringLiteral("C"));
    // Started and then paused, B is the only timer that is not idle. A is earlier in the list but
    // idle, so choosing B shows that the state counts before the position.
    runTask(state().start(b.timerUgid));
    runTask(state().pause(b.timerUgid));
    auto *screen = new FocusScreen(QStringLiteral("gone-timer-0000"));
    show(QSize(1280, 800), screen);
    EXPECT_EQ(screen->shownFaceId(), b.timerUgid) << "an unknown initial id: the first paused or running timer";

    // Tiles are in list order, so index 2 is C.
    click(screen->tiles()[2]);
    EXPECT_EQ(screen->shownFaceId(), c.timerUgid);
    // Taken after the click has been pumped, so the rebuild for the new selection is not counted
    // against the five seconds below.
    const int rebuilds = screen->rebuilds();
    advance(5000);
    pump();
    EXPECT_EQ(screen->rebuilds(), rebuilds) << "ticks and syncs that change nothing shown rebuild nothing";

    // The selected timer goes: the face says so and the selection falls back by the rule.
    runTask(state().deleteTimer(c.timerUgid));
    // Two rounds, since the face first has to notice that its timer went, and the screen chooses
    // another one after that.
    pump();
    pump();
    EXPECT_EQ(screen->shownFaceId(), b.timerUgid);
    runTask(state().stop(b.timerUgid));
    pump();
    EXPECT_EQ(screen->shownFaceId(), a.timerUgid) << "chosen anew: with every timer idle, the first";

    // 700 wide but not tablet-sized (shortest side 599): the plain list.
    window->resize(700, 599);
    // No layout ties the navigator to the window, so the size is set on both; otherwise the pages
    // would keep the old one.
    navigator->resize(700, 599);
    pump();
    EXPECT_FALSE(FocusScreen::isWide(screen));
    EXPECT_EQ(screen->shownFaceId(), std::nullopt);
    // Here the shortest side is 639, well above the 599 just refused, and a window this narrow
    // still gets the plain list.
    window->resize(639, 800);
    navigator->resize(639, 800);
    pump();
    EXPECT_FALSE(FocusScreen::isWide(screen));
}

TEST_F(FocusScreenTest, DeletingKeepsTheTimeByDefaultAndAFailedClearKeepsTheTimer)
{
    load();
    const FocusTimer keep = timer(QStringLiteral("Keep"), {.kind = FocusKind::countdown, .focusSeconds = 60, .start = true});
    const FocusTimer wipe = timer(QStringLiteral("Wipe"));
    // One second more than the countdown's 60, so "Keep" has finished and has a session whose fate
    // can be checked after the deletion.
    advance(61000);
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    // The requests are compared with this count, so the check speaks of the deletion alone.
    const int clearsBefore = server.count("POST", "/v1/timer/sessions/clear-scope");

    // The task waits for the dialog's answer, so it is started detached; running it to its end
    // here would wait for a click that comes later.
    Detached::start(deleteFocusTimerAsking(screen, focusPaletteOf(), keep), QStringLiteral("[Test] "));
    pump();
    FocusDeleteChoiceDialog *dialog = top<FocusDeleteChoiceDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(find<QRadioButton>(dialog, "focus-delete-keepTime")->isChecked());
    click(find(dialog, "focus-delete-confirm"));
    settle();
    EXPECT_FALSE(state().timerById(keep.timerUgid));
    EXPECT_EQ(server.count("POST", "/v1/timer/sessions/clear-scope"), clearsBefore) << "no server clear";
    EXPECT_EQ(serverSessions().size(), 1) << "its time stays";

    // With its time too, offline: the clear fails, the user is told, the timer stays.
    RecordingToasts toasts;
    // The next five matching requests are dropped, so up to four repeats of the clear would fail
    // like the first.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/clear-scope"), ServerModel::Fault::dropped, 5);
    Detached::start(deleteFocusTimerAsking(screen, focusPaletteOf(), wipe), QStringLiteral("[Test] "));
    pump();
    dialog = top<FocusDeleteChoiceDialog>();
    ASSERT_NE(dialog, nullptr);
    click(find(dialog, "focus-delete-withTime"));
    click(find(dialog, "focus-delete-confirm"));
    settle();
    pump();
    // The clear comes before the deletion: had the timer gone first, its time would stay with no
    // timer left from which to try again.
    EXPECT_TRUE(state().timerById(wipe.timerUgid)) << "kept";
    EXPECT_TRUE(toasts.texts().contains(CurrentTexts::of(screen).reportsClearFailed())) << toasts.texts().join(" | ").toStdString();

    // Cancel deletes nothing.
    Detached::start(deleteFocusTimerAsking(screen, focusPaletteOf(), wipe), QStringLiteral("[Test] "));
    pump();
    // The dialog is looked up anew, because each call of deleteFocusTimerAsking() opens its own.
    click(find(top<FocusDeleteChoiceDialog>(), "focus-delete-cancel"));
    EXPECT_TRUE(state().timerById(wipe.timerUgid));
}

TEST_F(FocusScreenTest, TheSettingsSheetOpensTheTimerManagerWhoseEditorRenames)
{
    load();
    const FocusTimer t = timer(QStringLiteral("Old name"));
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    click(find(screen, "focus-settings"));
    // The settings and the manager are held as plain widgets, so the object name is what proves
    // that the right sheet opened.
    QWidget *settings = navigator->current()->content();
    ASSERT_EQ(settings->objectName(), QStringLiteral("focusSettings"));
    click(find(settings, "timers"));
    QWidget *manager = navigator->current()->content();
    ASSERT_EQ(manager->objectName(), QStringLiteral("focusTimerManager"));
    // Row buttons carry the timer's id in their name, so the click stays on this timer wherever it
    // stands in the list.
    click(find(manager, QStringLiteral("edit-") + t.timerUgid));
    FocusEditor *editor = top<FocusEditor>();
    ASSERT_NE(editor, nullptr);
    editor->nameField()->setText(QStringLiteral("New name"));
    click(find(editor, "save"));
    EXPECT_EQ(state().timerById(t.timerUgid)->name, QStringLiteral("New name"));
}

TEST_F(FocusScreenTest, AShortPressOnATileOpensItsFaceAndALongOneItsEditor)
{
    load();
    const FocusTimer t = timer(QStringLiteral("Hold me"));
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    // value(0) gives null for an empty list, which the assertion reports; operator[] would go out
    // of range.
    FocusTimerTile *tile = screen->tiles().value(0);
    ASSERT_NE(tile, nullptr);
    // Press and release are sent apart so that the fake clock can move between them. 499 ms is the
    // longest press that still counts as a tap.
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    clock.advance(499);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    pump();
    ASSERT_NE(onTop<FocusTimerFace>(), nullptr) << "a press shorter than half a second";
    navigator->pop();
    pump();

    // Fetched again, since the list may have built new tiles while the face was open.
    tile = screen->tiles().value(0);
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    // At exactly 500 ms the long press takes effect. The release that follows must not count as a
    // tap as well, or the face would be on top and top() would find no editor.
    clock.advance(500);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    pump();
    FocusEditor *editor = top<FocusEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nameField()->text(), t.name);
}

namespace {

// Adds the ways into the editor to the screen's fixture. It is declared in a second unnamed
// namespace, which in one source file is the same as the first.
class FocusEditorTest : public FocusScreenTest
{
protected:
    // Shows a narrow screen and opens the editor over it, for a new timer when `t` is empty. It
    // loads the state itself, so a test that needs a timer first has loaded already and
    // initialize() runs a second time.
    FocusEditor *open(std::optional<FocusTimer> t)
    {
        load();
        auto *screen = new FocusScreen;
        show(QSize(390, 844), screen);
        Detached::start(showFocusEditor(screen, std::move(t)), QStringLiteral("[test] "));
        pump();
        return top<FocusEditor>();
    }
    QLineEdit *field(FocusEditor *editor, const char *key) { return editor->minuteField(QString::fromLatin1(key))->edit(); }
    // Typed one character at a time, as a keyboard of any script sends them.
    static void type(QWidget *into, const QString &text)
    {
        for (QChar c : text) {
            // The key code is unknown and only the text says what was typed, as with scripts that
            // have no key codes of their own. The field must therefore go by the text. sendEvent()
            // delivers at once, so the event can live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(into, &press);
        }
    }
};

} // namespace

TEST_F(FocusEditorTest, AnUntouchedFieldKeepsItsSecondsAndTheGoalStoresWhatItShows)
{
    load();
    FocusTimerOptions odd;
    // A minute and a half cannot be shown in whole minutes: the field says 2. Saving without an
    // edit must keep the 90, where writing back the shown text would store 120.
    odd.focusSeconds = 90;
    const FocusTimer a = timer(QStringLiteral("Odd"), odd);
    // A period without an amount, as an older record or another device may carry it.
    FocusTimer shown = a;
    // Only this copy is changed. The stored timer has no such goal, so what is read after the save
    // can come only from the editor.
    shown.goalPeriod = FocusGoalPeriod::day;
    shown.goalSeconds = 0;
    FocusEditor *editor = open(shown);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(field(editor, "focus-min")->text(), QStringLiteral("2"));
    // The step is half an hour, so an amount of 0 is raised to one step, and the save writes 1800
    // s.
    EXPECT_EQ(editor->goalStepper()->text(), QStringLiteral("30 min")) << "one step shown";
    click(find(editor, "save"));
    EXPECT_EQ(state().timerById(a.timerUgid)->focusSeconds, 90);
    EXPECT_EQ(state().timerById(a.timerUgid)->goalSeconds, 1800) << "what was shown, not a cleared goal";
    EXPECT_EQ(state().timerById(a.timerUgid)->goalPeriod, FocusGoalPeriod::day);
}

TEST_F(FocusEditorTest, AGoalAboveTheMaximumShowsAndStoresTheMaximum)
{
    load();
    FocusTimerOptions big;
    big.goalPeriod = FocusGoalPeriod::day;
    // 20 hours are 40 steps of half an hour, over the limit of 32. The save then stores 32 * 1800
    // = 57600 s, which is 16 hours.
    big.goalSeconds = 20 * 3600;
    const FocusTimer t = timer(QStringLiteral("Big"), big);
    FocusEditor *editor = open(t);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->goalStepper()->value(), 32);
    EXPECT_FALSE(editor->goalStepper()->plus()->isEnabled());
    click(find(editor, "save"));
    EXPECT_EQ(state().timerById(t.timerUgid)->goalSeconds, 32 * 1800);
}

TEST_F(FocusEditorTest, FieldsTakeOnlyDigitsAndARangeErrorStopsTheSave)
{
    // Loading has to come before the timer is made; the lambda does both in order and lets `t` be
    // const.
    const FocusTimer t = [this] {
        load();
        return timer(QStringLiteral("Digits"));
    }();
    FocusEditor *editor = open(t);
    ASSERT_NE(editor, nullptr);
    QLineEdit *focusMin = field(editor, "focus-min");
    focusMin->clear();
    type(focusMin, QStringLiteral("4a5-.12"));
    EXPECT_EQ(focusMin->text(), QStringLiteral("4512")) << "letters and signs never arrive; four digits at most";
    focusMin->clear();
    // U+0664 and U+0665 are the Arabic-Indic digits 4 and 5. The field shows them as typed, and
    // they become a number when the editor saves.
    type(focusMin, QString::fromUtf8("\u0664\u0665"));
    EXPECT_EQ(focusMin->text(), QString::fromUtf8("\u0664\u0665"));
    QLineEdit *shortMin = field(editor, "short-min");
    // A break of 0 passes where a focus time of 0 does not, as the second half of the test shows.
    // Both values go through one save.
    shortMin->setText(QStringLiteral("0"));
    click(find(editor, "save"));
    EXPECT_EQ(state().timerById(t.timerUgid)->focusSeconds, 45 * 60) << "Arabic-Indic digits read as 45";
    EXPECT_EQ(state().timerById(t.timerUgid)->shortBreakSeconds, 0) << "a break may be 0";

    // Opened from the stored timer and not from `t`, which still has the values from before the
    // first save.
    editor = open(*state().timerById(t.timerUgid));
    field(editor, "focus-min")->setText(QStringLiteral("0"));
    click(find(editor, "save"));
    // The same editor is on top, so the refused save neither closed it nor opened another, and the
    // stored 45 minutes below are untouched.
    EXPECT_EQ(top<FocusEditor>(), editor) << "still open";
    // The message is looked for inside the field at fault, so an error shown at another field
    // would not pass.
    QLabel *error = editor->minuteField(QStringLiteral("focus-min"))->findChild<QLabel *>(QStringLiteral("error"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Between 1 and 1440"));
    EXPECT_EQ(state().timerById(t.timerUgid)->focusSeconds, 45 * 60);
}

TEST_F(FocusEditorTest, KindsShowTheirOwnFieldsWhichKeepTheirTextsAndCtrlEnterSavesOnce)
{
    FocusEditor *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->minuteField(QStringLiteral("focus-min"))->isVisible());
    EXPECT_FALSE(editor->minuteField(QStringLiteral("countdown-min"))->isVisible());
    // An edit the editor has to carry through two other kinds; the field is hidden on the way and
    // must not be filled anew when it comes back.
    field(editor, "focus-min")->setText(QStringLiteral("50"));
    click(editor->kindSegments()->segment(int(FocusKind::stopwatch)));
    EXPECT_FALSE(editor->minuteField(QStringLiteral("focus-min"))->isVisible());
    EXPECT_FALSE(editor->minuteField(QStringLiteral("countdown-min"))->isVisible());
    click(editor->kindSegments()->segment(int(FocusKind::countdown)));
    EXPECT_TRUE(editor->minuteField(QStringLiteral("countdown-min"))->isVisible());
    click(editor->kindSegments()->segment(int(FocusKind::pomodoro)));
    EXPECT_EQ(field(editor, "focus-min")->text(), QStringLiteral("50"));

    // Return in the name field saves and Ctrl+Enter saves: one press is both, and makes one timer.
    editor->nameField()->setText(QStringLiteral("Once"));
    // Counting from here turns a double save into before + 2, which the assertion below catches.
    const qsizetype before = state().timers().size();
    QTest::keyClick(editor->nameField(), Qt::Key_Return, Qt::ControlModifier);
    pump();
    ASSERT_EQ(state().timers().size(), before + 1);
    EXPECT_EQ(state().timers().last().focusSeconds, 50 * 60);
    EXPECT_EQ(top<FocusEditor>(), nullptr) << "closed";
}

TEST_F(FocusEditorTest, HoldingPlusStepsEvery90MsAndStopsAtTheMaximumOrWhenLetGo)
{
    FocusEditor *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    // A goal needs a period, so choosing the day is what brings the stepper into view.
    click(editor->goalSegments()->segment(int(FocusGoalPeriod::day)));
    FocusGoalStepper *goal = editor->goalStepper();
    ASSERT_TRUE(goal->isVisible());
    // The value counts half-hour steps: 4 is two hours, and the limit of 32 is the "16 h" read
    // further down.
    EXPECT_EQ(goal->value(), 4) << "a day's default";
    click(goal->plus());
    EXPECT_EQ(goal->value(), 5) << "a tap steps once";
    EXPECT_FALSE(goal->repeating());

    // Press and release are sent apart to hold the button while the fake clock runs. The long
    // press itself steps from 5 to 6, and three repeats bring it to 9.
    QTest::mousePress(goal->plus(), Qt::LeftButton);
    clock.advance(FocusGoalStepper::kLongPressMs);
    EXPECT_EQ(goal->value(), 6);
    clock.advance(3 * FocusGoalStepper::kRepeatMs);
    EXPECT_EQ(goal->value(), 9);
    QTest::mouseRelease(goal->plus(), Qt::LeftButton);
    // Ten more intervals would give ten more steps if the repeat went on. That the value is still
    // 9 also shows that letting go of a held button does not add a tap's step.
    clock.advance(10 * FocusGoalStepper::kRepeatMs);
    EXPECT_EQ(goal->value(), 9) << "let go";

    QTest::mousePress(goal->plus(), Qt::LeftButton);
    // From 9, the long press and 40 repeats would reach 50. The stepper must stop at 32, after 23
    // of these 41 steps, with the button still held down.
    clock.advance(FocusGoalStepper::kLongPressMs + 40 * FocusGoalStepper::kRepeatMs);
    EXPECT_EQ(goal->value(), 32);
    EXPECT_FALSE(goal->repeating()) << "stopped by itself at 16 h";
    EXPECT_FALSE(goal->plus()->isEnabled());
    EXPECT_EQ(goal->text(), QStringLiteral("16 h"));
    QTest::mouseRelease(goal->plus(), Qt::LeftButton);

    // Each period keeps its own count.
    click(editor->goalSegments()->segment(int(FocusGoalPeriod::week)));
    // Untouched until now, the week shows its own default of 20 steps, or 10 hours, and not the
    // day's 32.
    EXPECT_EQ(goal->value(), 20);
    click(editor->goalSegments()->segment(int(FocusGoalPeriod::day)));
    EXPECT_EQ(goal->value(), 32);
}

TEST_F(FocusScreenTest, TheKeepScreenOnHintShowsOncePerInstallationAndTheToggleHoldsTheWakeLock)
{
    // Clears what the running process remembers of the hint. The stored mark under kHintKey is
    // left alone, and the second half of the test depends on that.
    FocusKeepScreenOnButton::resetHintForTests();
    load();
    const FocusTimer t = timer(QStringLiteral("Hinted"));
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    EXPECT_EQ(FocusKeepScreenOnButton::hintsShown(), 0) << "nothing runs";
    runTask(state().start(t.timerUgid));
    pump();
    EXPECT_EQ(FocusKeepScreenOnButton::hintsShown(), 1);
    EXPECT_TRUE(Preferences::instance().getBool(FocusKeepScreenOnButton::kHintKey).value_or(false));
    // Lets the hint's time run out, so it is no longer on show when the face opens.
    clock.advance(FocusKeepScreenOnButton::kHintMs);

    // The face has its own control; the hint is not shown again, in this run or the next.
    click(screen->tiles().value(0));
    ASSERT_NE(onTop<FocusTimerFace>(), nullptr);
    EXPECT_EQ(FocusKeepScreenOnButton::hintsShown(), 1);
    // Stands for a restart of the app: the count goes back to 0 while the stored mark stays, so
    // that mark alone has to hold the hint back.
    FocusKeepScreenOnButton::resetHintForTests();
    navigator->pop();
    pump();
    // Pausing and resuming starts the timer once more, the very event that brought the hint up the
    // first time.
    runTask(state().pause(t.timerUgid));
    runTask(state().resume(t.timerUgid));
    pump();
    EXPECT_EQ(FocusKeepScreenOnButton::hintsShown(), 0) << "a new run of the same installation";

    // Recording begins right before the click, and the list is compared as a whole, so a second
    // message would fail the test too.
    RecordingToasts toasts;
    click(find(screen, "focus-keep-screen-on"));
    EXPECT_TRUE(state().keepScreenOn());
    EXPECT_TRUE(state().wakelockOn()) << "on, shown, in front and running";
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("The screen stays on while a timer runs")});
    // The timer still runs and the screen is still shown, so the switch alone lets the wake lock
    // go.
    click(find(screen, "focus-keep-screen-on"));
    EXPECT_FALSE(state().keepScreenOn());
    EXPECT_FALSE(state().wakelockOn());
}

TEST_F(FocusScreenTest, ACoveringPageStopsTheFacesTicksOnTheNextTurnAndASheetDoesNot)
{
    load();
    const FocusTimer t = timer(QStringLiteral("Watched"), {.start = true});
    auto *face = new FocusTimerFace(t.timerUgid);
    show(QSize(390, 844), face);
    ASSERT_TRUE(state().isTicking());
    EXPECT_TRUE(state().focusScreenVisible());

    // Hiding does not detach the face at once; that is put off to the next turn of the event loop.
    // No pump() may come before the show() below, or the face would really be detached.
    face->hide();
    EXPECT_TRUE(state().isTicking()) << "nothing changes while the turn runs";
    EXPECT_TRUE(state().focusScreenVisible());
    face->show();
    pump();
    EXPECT_TRUE(state().isTicking()) << "hidden and shown in one turn: still attached";
    EXPECT_TRUE(state().focusScreenVisible());

    // The sheet lies over the face without hiding it, so the learner still sees the clock and it
    // has to go on ticking.
    RunTask::startTask(navigator->push(new BottomSheetRoute(new QLabel(QStringLiteral("Over")), SheetOptions{})));
    pump();
    EXPECT_TRUE(state().isTicking()) << "a sheet leaves the face on show";
    EXPECT_TRUE(state().focusScreenVisible());
    navigator->pop();
    pump();

    // A page, unlike the sheet, covers the face completely. The face is kept for the way back but
    // must stop counting as a view of the clock.
    RunTask::startTask(navigator->push(new PageRoute(new QLabel(QStringLiteral("Covering")), QStringLiteral("other"))));
    pump();
    EXPECT_FALSE(state().isTicking()) << "a covering page takes the face off stage";
    EXPECT_FALSE(state().focusScreenVisible());

    // The chip alone keeps the clock ticking but never counts as a focus screen.
    auto *chip = new FocusTopBarTimer(navigator->current()->content());
    // The page around it is already visible, and Qt leaves a child added later hidden until it is
    // shown; a hidden chip would not start the ticks.
    chip->show();
    pump();
    EXPECT_TRUE(state().isTicking());
    EXPECT_FALSE(state().focusScreenVisible());
    // The chip goes before the page is popped, so the ticks that follow can only be owed to the
    // face.
    delete chip;
    navigator->pop();
    pump();
    EXPECT_TRUE(state().isTicking()) << "back on top, the face ticks again";
    EXPECT_TRUE(state().focusScreenVisible());
}

TEST_F(FocusScreenTest, TheWeekCardReloadsOnceForABurstOfSessionsAndAtOnceForAClear)
{
    load();
    const FocusLabel label = runTask(state().createLabel(QStringLiteral("Week"))).value_or(FocusLabel{});
    QList<FocusTimer> timers;
    for (int i = 0; i < 3; ++i) {
        timers << timer(QStringLiteral("W%1").arg(i));
        // With a label the stopped sessions are filed at once and not held back for the question,
        // and the clear at the end has a label to work on.
        runTask(state().setTimerLabel(timers.last().timerUgid, label.labelUgid));
    }
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    ASSERT_TRUE(TestEnv::waitUntil([screen] { return screen->weekLoads() == 2; }, 5000)) << "stored, then the server's";
    EXPECT_TRUE(screen->weekCard()->text().contains(QStringLiteral("No focus time yet")));
    for (const FocusTimer &t : timers)
        runTask(state().start(t.timerUgid));
    // All three timers run through the same minute, so their sessions add up to the 3 minutes the
    // card has to show.
    advance(60000);
    // Read after the minute has passed and before the first stop, so a reload from the run itself
    // is not counted.
    const int before = screen->weekLoads();
    for (const FocusTimer &t : timers)
        runTask(state().stop(t.timerUgid));
    // This turns the event loop but does not move the fake clock, so the wait that gathers a burst
    // cannot be over yet. The second advanced below ends it.
    pump();
    EXPECT_EQ(screen->weekLoads(), before) << "not yet";
    advance(1000);
    // The reload's own reads end on later turns; a loaded machine takes more of them.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return screen->weekCard()->text().contains(QStringLiteral("3 min")); }, 5000));
    EXPECT_EQ(screen->weekLoads(), before + 1) << "three sessions, one reload";

    ASSERT_TRUE(runTask(state().clearScope(std::nullopt, label.labelUgid)));
    // The wait accepts two or more, and its result is not needed: the exact count is checked next
    // and would also show one reload too many.
    TestEnv::waitUntil([&] { return screen->weekLoads() >= before + 2; }, 2000);
    EXPECT_EQ(screen->weekLoads(), before + 2) << "a clear reloads at once, without the burst's wait";
}

TEST_F(FocusScreenTest, TheLabelManagerRenamesRefusingATakenNameAndDeletesKeepingTimeOrNotWhenTheClearFails)
{
    load();
    const FocusLabel math = runTask(state().createLabel(QStringLiteral("Math"))).value_or(FocusLabel{});
    // The second label is there to own the name that the rename is about to ask for.
    runTask(state().createLabel(QStringLiteral("Physics")));
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    click(find(screen, "focus-settings"));
    click(find(navigator->current()->content(), "labels"));
    QWidget *manager = navigator->current()->content();
    ASSERT_EQ(manager->objectName(), QStringLiteral("focusLabelManager"));

    click(find(manager, QStringLiteral("focus-manage-edit-") + math.labelUgid));
    auto *editor = top<FocusLabelEditor>();
    ASSERT_NE(editor, nullptr);
    auto *name = find<QLineEdit>(editor, "name");
    // Trimmed and compared without case, this is the existing "Physics", so the editor has to
    // refuse it.
    name->setText(QStringLiteral(" physics "));
    click(find(editor, "save"));
    EXPECT_EQ(top<FocusLabelEditor>(), editor) << "still open";
    EXPECT_TRUE(find(editor, "error")->isVisible());
    EXPECT_EQ(find<QLabel>(editor, "error")->text(), QStringLiteral("You already have this label"));
    // Typed as key events, so that the error goes away through an edit like the learner's own.
    QTest::keyClicks(name, QStringLiteral("x"));
    EXPECT_FALSE(find(editor, "error")->isVisible()) << "an edit clears it";
    name->setText(QStringLiteral("Algebra"));
    // The swatch's object name has the colour without the sign; the label stores it with one, as
    // "#10B981".
    click(find(editor, QStringLiteral("focus-swatch-10B981")));
    click(find(editor, "save"));
    EXPECT_NE(top<FocusLabelEditor>(), editor);
    EXPECT_EQ(state().labelById(math.labelUgid)->name, QStringLiteral("Algebra"));
    EXPECT_EQ(state().labelById(math.labelUgid)->color, QStringLiteral("#10B981"));

    // Deleting with its time while the server refuses the clear keeps the label.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/clear-scope"), ServerModel::Fault::serverError, -1);
    click(find(manager, QStringLiteral("focus-manage-delete-") + math.labelUgid));
    // Read right after the click: the question opens over the manager and is now the content on
    // top.
    QWidget *ask = navigator->current()->content();
    click(find(ask, "focus-delete-withTime"));
    click(find(ask, "focus-delete-confirm"));
    EXPECT_TRUE(state().labelById(math.labelUgid).has_value());
    // The fault was set with a count of -1 and no number of requests to wear it out, so it is
    // lifted by hand before the second try.
    model.clearFaults();
    click(find(manager, QStringLiteral("focus-manage-delete-") + math.labelUgid));
    // No choice is clicked this time, so the default applies, which keeps the time and removes the
    // label.
    click(find(navigator->current()->content(), "focus-delete-confirm"));
    EXPECT_FALSE(state().labelById(math.labelUgid).has_value()) << "kept its time, the label went";
    pump();
    // The manager stayed open throughout, so the missing row shows that it follows the state and
    // is not only right when opened.
    EXPECT_EQ(find(manager, QStringLiteral("focus-manage-") + math.labelUgid), nullptr);
}

// Makes pictures to look at and compares none of them. Each look runs through the same states in a
// fixed order, and many steps build on the one before: the timer paused for one picture is resumed
// for a later one.
TEST_F(FocusScreenTest, Screenshots)
{
    const QString dir = Screenshots::folder(QStringLiteral("focus"));
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    load();
    for (const Screenshots::Look &look : Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1280, 800)}, QStringLiteral("ar"))) {
        // Timers of the look before are still in the provider, and the empty page can be pictured
        // only without them.
        for (const FocusTimer &t : state().timers())
            runTask(state().deleteTimer(t.timerUgid));
        auto *screen = new FocusScreen;
        show(look.size, screen);
        const QString name = look.apply(window.get());
        pump();
        window->grab().save(QDir(dir).filePath(name + QStringLiteral("_empty.png")));
        const FocusTimer running = timer(QStringLiteral("🐝 Busy Bee"));
        timer(QStringLiteral("Reading"), {.kind = FocusKind::countdown, .focusSeconds = 45 * 60});
        timer(QStringLiteral("Stopwatch"), {.kind = FocusKind::stopwatch});
        // The keep-screen-on hint shows once the first timer runs; it is a tooltip, a window
        // of its own, so it is drawn onto the page's picture where it stands.
        FocusKeepScreenOnButton::resetHintForTests();
        // Both the process's memory and the stored mark have to be cleared, or the hint would show
        // for the first look alone.
        Preferences::instance().setBool(FocusKeepScreenOnButton::kHintKey, false);
        runTask(state().start(running.timerUgid));
        pump();
        {
            QPixmap page = window->grab();
            QPainter over(&page);
            // Qt's tooltip class is private, so it is recognised by its class name. Its place is
            // taken relative to the window's, as both are given in screen coordinates.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("QTipLabel"))
                    over.drawPixmap(w->geometry().topLeft() - window->geometry().topLeft(), w->grab());
            // The painter has to finish before the pixmap it paints on is saved.
            over.end();
            page.save(QDir(dir).filePath(name + QStringLiteral("_hint.png")));
        }
        advance(65000);
        pump();
        window->grab().save(QDir(dir).filePath(name + QStringLiteral("_list.png")));
        click(screen->tiles().first());
        pump();
        window->grab().save(QDir(dir).filePath(name + QStringLiteral("_face.png")));
        navigator->pop();
        pump();
        click(find(screen, "focus-settings"));
        window->grab().save(QDir(dir).filePath(name + QStringLiteral("_settings.png")));
        navigator->pop();
        pump();
        // Opened for its picture and then popped without an answer, so the timer is still there
        // for the steps that follow.
        Detached::start(deleteFocusTimerAsking(screen, focusPaletteOf(), running), QStringLiteral("[Test] "));
        pump();
        window->grab().save(QDir(dir).filePath(name + QStringLiteral("_delete.png")));
        navigator->pop();
        pump();
        // Pumps before it grabs, so a sheet started just before the call is already in the
        // picture.
        const auto shot = [&](const char *what) {
            pump();
            window->grab().save(QDir(dir).filePath(name + QStringLiteral("_") + QString::fromLatin1(what) + QStringLiteral(".png")));
        };
        // The paused face, the editor with a range error, the managers, the picker, the ask sheet.
        runTask(state().pause(running.timerUgid));
        pump();
        // Clicks the first tile on show and stops there, since opening a face may change the list
        // being walked.
        for (FocusTimerTile *tile : screen->tiles())
            if (tile->isVisible()) {
                click(tile);
                break;
            }
        shot("face_paused");
        // A wide window shows the face beside the list, so the screen itself is still on top and
        // there is nothing to pop.
        if (navigator->current()->content() != screen)
            navigator->pop();
        pump();
        Detached::start(showFocusEditor(screen, *state().timerById(running.timerUgid)), QStringLiteral("[Test] "));
        pump();
        if (FocusEditor *editor = top<FocusEditor>()) {
            click(editor->goalSegments()->segment(int(FocusGoalPeriod::week)));
            // A focus time of 0 is out of range, so the click on save leaves the editor open with
            // its error in view.
            editor->minuteField(QStringLiteral("focus-min"))->edit()->setText(QStringLiteral("0"));
            click(find(editor, "save"));
        }
        shot("editor_error");
        navigator->pop();
        pump();
        runTask(state().createLabel(QStringLiteral("Math"), QStringLiteral("#F4674F")));
        runTask(state().createLabel(QStringLiteral("Languages"), QStringLiteral("#0EA5E9")));
        Detached::start(showFocusTimerManager(screen), QStringLiteral("[Test] "));
        shot("timer_manager");
        navigator->pop();
        pump();
        Detached::start(showFocusLabelManager(screen), QStringLiteral("[Test] "));
        shot("label_manager");
        navigator->pop();
        pump();
        Detached::start(showFocusLabelPicker(screen, std::nullopt), QStringLiteral("[Test] "));
        pump();
        if (auto *picker = navigator->current()->content()->findChild<FocusLabelPicker *>())
            picker->search()->setText(QStringLiteral("Chem"));
        shot("picker");
        navigator->pop();
        pump();
        runTask(state().resume(running.timerUgid));
        advance(20000);
        Detached::start(
            [](FocusScreen *at, QString id) -> QCoro::Task<> {
                // The screen and the id come in as parameters and not as captures, so they live in
                // the coroutine's frame while it waits for the sheet. If the stop leaves nothing
                // to file, no sheet opens.
                const std::optional<FocusUnfiled> unfiled = co_await AppState::get<FocusProvider>().stopAndAsk(id);
                if (unfiled)
                    co_await askFocusLabel(at, *unfiled, QStringLiteral("Busy Bee"));
            }(screen, running.timerUgid),
            QStringLiteral("[Test] "));
        shot("ask");
        navigator->pop();
        pump();
        // The chip in a bar of the app's own colours: idle, then with a running timer.
        const QColor barColor = window->grab(QRect(0, 0, 4, 4)).toImage().pixelColor(1, 1);
        auto *bar = new QWidget(window.get());
        QPalette barPalette = bar->palette();
        // The colour was read from the page's own corner, so the bar follows the look's theme
        // without naming a colour here.
        barPalette.setColor(QPalette::Window, barColor);
        bar->setPalette(barPalette);
        bar->setAutoFillBackground(true);
        bar->setGeometry(0, 0, look.size.width(), 56);
        auto *row = new QHBoxLayout(bar);
        row->addStretch();
        auto *chip = new FocusTopBarTimer(bar);
        row->addWidget(chip);
        bar->show();
        bar->raise();
        pump();
        bar->grab().save(QDir(dir).filePath(name + QStringLiteral("_chip_idle.png")));
        runTask(state().start(running.timerUgid));
        advance(83000);
        pump();
        bar->grab().save(QDir(dir).filePath(name + QStringLiteral("_chip.png")));
        // The bar lies over the top 56 pixels of the page and would hide part of the face in the
        // last picture.
        delete bar;
        // An idle face offers the recent labels in its bar.
        runTask(state().stop(running.timerUgid));
        runTask(state().setTimerLabel(running.timerUgid, state().labels().value(0).labelUgid));
        pump();
        click(screen->tiles().first());
        shot("face_label_bar");
        // The page goes before the next look begins by deleting the timers that it shows.
        window.reset();
    }
}

// Paints straight into an image, without a window or the app's state, so it needs none of the
// fixtures above.
TEST(FocusRings, TheProgressRingPaintsItsTrackThenAClockwiseArcFromTheTop)
{
    const QColor track(0x10, 0x20, 0x30);
    // Both ends of the gradient are the same red, so one test for red recognises the arc at any
    // point of the circle.
    const QList<QColor> colors = {QColor(0xFF0000), QColor(0xFF0000)};
    auto paint = [&](double progress, int side = 100) {
        QImage image(side, side, QImage::Format_ARGB32);
        // White is neither the track nor the arc, so a point left unpainted passes neither test
        // below, and the last case can prove that nothing was drawn.
        image.fill(Qt::white);
        QPainter p(&image);
        paintFocusProgressRing(p, QRectF(0, 0, side, side), progress, colors, track);
        return image;
    };
    // Points on the circle: the top, the right (a quarter clockwise) and the left.
    const QPoint top(50, 2), right(98, 50), left(2, 50);
    // The limits leave room for smoothed edges. The track is told by its exact blue, 0x30, which
    // the pure red of the arc does not have.
    const auto isArc = [](const QImage &img, QPoint at) { return img.pixelColor(at).red() > 200 && img.pixelColor(at).green() < 80; };
    const auto isTrack = [&](const QImage &img, QPoint at) { return img.pixelColor(at).blue() == track.blue() && !isArc(img, at); };

    const QImage none = paint(0);
    EXPECT_TRUE(isTrack(none, top) && isTrack(none, right) && isTrack(none, left)) << "only the track";
    const QImage nan = paint(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(isTrack(nan, right)) << "an undefined progress counts as none";
    const QImage half = paint(0.5);
    EXPECT_TRUE(isArc(half, right)) << "clockwise from the top";
    // At one half the arc goes from the top through the right to the bottom; painted the other way
    // round it would cover the left point instead.
    EXPECT_FALSE(isArc(half, left));
    const QImage over = paint(1.2);
    EXPECT_TRUE(isArc(over, right) && isArc(over, left)) << "clamped to a full circle";
    // In a square of 4 pixels full progress must still draw nothing, so the ring has to give up
    // before it paints a shape of no or negative size.
    const QImage tiny = paint(1, 4);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(tiny.pixelColor(x, y), QColor(Qt::white)) << "no room for a ring: nothing";
}

TEST_F(FocusScreenTest, AFaceSaysItsTimerWentOnceAndItsRingBreathesOnlyWhileRunningWithMotionAllowed)
{
    load();
    const FocusTimer t = timer(QStringLiteral("Face"));
    int gone = 0;
    // The face calls this when its timer has gone; the count tells one report from several.
    auto *face = new FocusTimerFace(t.timerUgid, [&gone] { ++gone; });
    show(QSize(400, 900), face);
    EXPECT_NEAR(face->ringSize(), 312, 2) << "a pomodoro's ring in 400 × 900";
    EXPECT_FALSE(face->ring()->breathing());
    runTask(state().start(t.timerUgid));
    pump();
    EXPECT_TRUE(face->ring()->breathing());
    ReduceMotion::setOverride(true);
    // The run is paused and resumed so that the face decides about breathing anew, now under the
    // changed setting.
    runTask(state().pause(t.timerUgid));
    runTask(state().resume(t.timerUgid));
    pump();
    EXPECT_FALSE(face->ring()->breathing()) << "the desktop asks for less motion";
    // The override is static, so it is lifted here to keep later tests on the desktop's own
    // setting.
    ReduceMotion::setOverride(std::nullopt);

    runTask(state().deleteTimer(t.timerUgid));
    pump();
    // A further change to the list gives the face a second occasion to find its timer missing, and
    // it must stay silent about it.
    timer(QStringLiteral("Another"));
    pump();
    EXPECT_EQ(gone, 1);
}

TEST_F(FocusScreenTest, StoppingALabelledRunFromTheChipAsksNothing)
{
    load();
    const std::optional<FocusLabel> math = runTask(state().createLabel(QStringLiteral("Math")));
    ASSERT_TRUE(math);
    const FocusTimer t = timer(QStringLiteral("Labelled"));
    // The label is set before the run begins; the one difference from the chip test further up is
    // that this session has somewhere to go.
    runTask(state().setTimerLabel(t.timerUgid, math->labelUgid));
    auto *chip = new FocusTopBarTimer;
    show(QSize(390, 844), chip);
    runTask(state().start(t.timerUgid));
    advance(60000);
    pump();
    click(find(chip, "focus-top-bar-stop"));
    EXPECT_EQ(top<FocusAskSheet>(), nullptr);
    ASSERT_FALSE(state().pendingSessions().isEmpty());
    // The session is pending with its label at once, so not asking did not leave it behind as a
    // held one.
    EXPECT_EQ(state().pendingSessions().last().labelUgid, math->labelUgid);
}

TEST_F(FocusScreenTest, TheAskSheetFindsCreatesOrOffersALabelAndClosesWhenFiledElsewhere)
{
    load();
    const std::optional<FocusLabel> math = runTask(state().createLabel(QStringLiteral("Mathematics"), QStringLiteral("#F4674F")));
    ASSERT_TRUE(math);
    // One suggestion is new and the other repeats the label's name in another case, so the sheet
    // should offer the first and leave out the second.
    part.setLabelSuggestions(kAccount, QJsonArray{QJsonObject{{"name", "Biology"}}, QJsonObject{{"name", "mathematics"}}});
    // The suggestions are one instance for the process; a list still fresh from another test would
    // keep this one from asking the server.
    LabelSuggestions::instance().reset();
    const FocusTimer t = timer(QStringLiteral("Asked"));
    auto *chip = new FocusTopBarTimer;
    show(QSize(390, 844), chip);

    // Plays one whole run and stops it from the chip. Null comes back when no question opened, so
    // the callers check it before they go on.
    const auto stopAfter = [&](qint64 ms) {
        runTask(state().start(t.timerUgid));
        advance(ms);
        pump();
        click(find(chip, "focus-top-bar-stop"));
        return top<FocusAskSheet>();
    };
    FocusAskSheet *ask = stopAfter(2 * 60000);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(find<QLabel>(ask, "subtitle")->text(), QStringLiteral("Asked · 2 min"));
    // The suggestions come from the server after the sheet has opened, so the test waits for them
    // and then lets the picker draw its chips.
    ASSERT_TRUE(TestEnv::waitUntil([] { return !LabelSuggestions::instance().suggestions().isEmpty(); }, 5000));
    pump();
    EXPECT_NE(find(ask, "focus-suggest-Biology"), nullptr);
    EXPECT_EQ(find(ask, "focus-suggest-mathematics"), nullptr) << "already a label, in another case";
    // Typing finds: the create chip offers the typed name in the least used colour.
    ask->picker()->search()->setText(QStringLiteral("Chem"));
    pump();
    // The search hides a label that does not match, even though it is the only one there is.
    EXPECT_EQ(find(ask, QStringLiteral("focus-pick-") + math->labelUgid), nullptr);
    click(find(ask, "focus-pick-create"));
    // One click both creates the label and files the session under it, so there is no second step
    // to confirm.
    EXPECT_EQ(top<FocusAskSheet>(), nullptr);
    const QList<FocusLabel> labels = state().labels();
    ASSERT_EQ(labels.size(), 2);
    const auto made = std::find_if(labels.begin(), labels.end(), [](const FocusLabel &l) { return l.name == QLatin1String("Chem"); });
    ASSERT_NE(made, labels.end());
    // The existing label uses #F4674F, so the new one is given a colour that no label has yet.
    EXPECT_EQ(made->color, QStringLiteral("#F59E0B"));
    EXPECT_EQ(state().pendingSessions().last().labelUgid, made->labelUgid);

    // Enter on a name that is one label's picks it.
    ask = stopAfter(60000);
    ASSERT_NE(ask, nullptr);
    // The spaces and the small letter must not matter: Enter has to pick the existing label and
    // not create a second one.
    ask->picker()->search()->setText(QStringLiteral(" mathematics "));
    QTest::keyClick(ask->picker()->search(), Qt::Key_Return);
    pump();
    EXPECT_EQ(top<FocusAskSheet>(), nullptr);
    EXPECT_EQ(state().pendingSessions().last().labelUgid, math->labelUgid);

    // Filed from elsewhere (the menu-bar panel), the sheet closes by itself.
    ask = stopAfter(60000);
    ASSERT_NE(ask, nullptr);
    // The sheet is not touched. The sessions are filed through the provider, and the sheet has to
    // notice by itself that nothing is left to ask.
    state().fileUnfiled(FocusUnfiled{state().heldSessions()});
    pump();
    EXPECT_EQ(top<FocusAskSheet>(), nullptr);
    EXPECT_EQ(state().pendingSessions().last().labelUgid, std::nullopt);
}

TEST_F(FocusScreenTest, TheFacesLabelChipPicksALabelAndNoLabelClearsIt)
{
    load();
    const std::optional<FocusLabel> math = runTask(state().createLabel(QStringLiteral("Math")));
    ASSERT_TRUE(math);
    const FocusTimer t = timer(QStringLiteral("Chip"));
    auto *face = new FocusTimerFace(t.timerUgid);
    show(QSize(390, 844), face);
    // Idle, the bar's add chip opens the picker.
    click(find(face, "focus-label-add"));
    QWidget *picker = navigator->current()->content();
    ASSERT_EQ(picker->objectName(), QStringLiteral("focusLabelPickerSheet"));
    // "No label" is offered when there is a label to take off, as at the end of this test.
    EXPECT_EQ(find(picker, "focus-pick-none"), nullptr) << "nothing to clear yet";
    click(find(picker, QStringLiteral("focus-pick-") + math->labelUgid));
    EXPECT_EQ(state().timerById(t.timerUgid)->runLabelUgid, math->labelUgid);
    EXPECT_TRUE(find<QPushButton>(face, QStringLiteral("focus-label-") + math->labelUgid)->text().contains(QStringLiteral("Math")));

    // Running, the one chip names the label and opens the picker, whose "No label" clears it.
    runTask(state().start(t.timerUgid));
    pump();
    EXPECT_TRUE(find<QPushButton>(face, "focus-label-current")->text().contains(QStringLiteral("Math")));
    click(find(face, "focus-label-current"));
    // The first picker has closed, so the one just opened is fetched again; the old pointer must
    // not be used.
    picker = navigator->current()->content();
    click(find(picker, "focus-pick-none"));
    EXPECT_EQ(state().timerById(t.timerUgid)->runLabelUgid, std::nullopt);
}

TEST_F(FocusScreenTest, AFinishedLongBreakThrowsTheFacesConfetti)
{
    load();
    // With one round before the long break, the first focus minute leads straight to it and no
    // short break comes between.
    const FocusTimer t = timer(QStringLiteral("Party"), {.focusSeconds = 60, .longBreakSeconds = 60, .roundsBeforeLongBreak = 1});
    auto *face = new FocusTimerFace(t.timerUgid);
    show(QSize(390, 844), face);
    runTask(state().start(t.timerUgid));
    // The focus ends at 60 s and the break at 120 s. The two advances stop at 61 s and 121 s, each
    // one second past an end.
    advance(61000);
    pump();
    EXPECT_EQ(state().timerById(t.timerUgid)->phase, FocusPhase::longBreak);
    EXPECT_FALSE(face->confetti()->isPlaying()) << "a focus phase ending is no party";
    advance(60000);
    pump();
    EXPECT_TRUE(face->confetti()->isPlaying());
}

TEST_F(FocusScreenTest, TheRingPopsOnAPhaseChangeAndTheMascotBouncesOnAStartEachOnceOnTheAppsClock)
{
    load();
    const FocusTimer t = timer(QStringLiteral("Bouncy"), {.focusSeconds = 600, .shortBreakSeconds = 300});
    auto *face = new FocusTimerFace(t.timerUgid);
    show(QSize(390, 844), face);
    EXPECT_EQ(find<QLabel>(face, "mascot")->text(), QStringLiteral("\u23F1\uFE0F")) << "no emoji: the stopwatch";
    // Drives the animation frames from the fixture's fake clock, so that the peaks do not depend
    // on how fast the machine draws.
    AnimationClock frames(clock, face);
    double peakScale = 1;
    double peakClock = 1;
    // Up is negative on the screen, so the highest point of a bounce is the smallest value, and it
    // is kept with std::min.
    double highest = 0;
    frames.onFrame([&](qint64) {
        peakScale = std::max(peakScale, face->popScale());
        peakClock = std::max(peakClock, face->clock()->scale());
        highest = std::min(highest, face->bounceY());
    });
    const QString id = t.timerUgid;
    // Each row is something the learner can do, with whether it should make the ring pop and the
    // mascot bounce. The rows run in order on one timer: resuming needs the pause before it. The
    // last row does nothing and shows that time alone moves neither.
    const struct {
        const char *what;
        std::function<QCoro::Task<>()> act;
        bool pops;
        bool bounces;
    } steps[] = {
        {"starting", [&] { return state().start(id); }, false, true},
        {"pausing", [&] { return state().pause(id); }, false, false},
        {"resuming", [&] { return state().resume(id); }, false, true},
        {"skipping to the break", [&] { return state().skip(id); }, true, true},
        {"a tick", [&]() -> QCoro::Task<> { co_return; }, false, false},
    };
    for (const auto &step : steps) {
        // The peaks start from rest for each step, or the pop of one row would pass for that of
        // the next.
        peakScale = 1;
        peakClock = 1;
        highest = 0;
        runTask(step.act());
        // 450 ms outlast both movements, as the checks for rest at the end of the loop demand.
        frames.run(450);
        // Frames are samples and may miss the very top, so a pop counts from 1.06 while its limit
        // is 1.07. The bounce has the same margin, with -12 against -14.
        EXPECT_EQ(peakScale > 1.06, step.pops) << step.what << ": peak scale " << peakScale;
        EXPECT_EQ(peakClock > 1.06, step.pops) << step.what << ": the clock grows with the circle, to " << peakClock;
        EXPECT_LE(peakScale, 1.07 + 1e-9) << step.what;
        EXPECT_EQ(highest < -12, step.bounces) << step.what << ": highest " << highest;
        EXPECT_GE(highest, -14 - 1e-9) << step.what;
        EXPECT_DOUBLE_EQ(face->popScale(), 1.0) << step.what << ": the pop has ended";
        EXPECT_DOUBLE_EQ(face->bounceY(), 0.0) << step.what << ": the bounce has ended";
        // Ring and clock are checked apart from the face, since each has a scale of its own that
        // could be left enlarged.
        EXPECT_DOUBLE_EQ(face->ring()->scale(), 1.0) << step.what;
        EXPECT_DOUBLE_EQ(face->clock()->scale(), 1.0) << step.what;
    }
}

TEST_F(FocusScreenTest, TheFacesControlsRunStopStartSkipFromTheLeftAlsoInArabicWithTheMainButtonInTheMiddle)
{
    load();
    // Set before the face is built, so that its layout is made for a language written from right
    // to left.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("ar")));
    const FocusTimer t = timer(QStringLiteral("Order"), {.start = true});
    auto *face = new FocusTimerFace(t.timerUgid);
    show(QSize(390, 844), face);
    ASSERT_EQ(face->layoutDirection(), Qt::RightToLeft);
    // Positions are mapped to the face, so the buttons can be compared even if they have different
    // parents.
    const auto x = [this, face](const char *name) { return find(face, QString::fromLatin1(name))->mapTo(face, QPoint()).x(); };
    EXPECT_LT(x("stop"), x("toggle"));
    EXPECT_LT(x("toggle"), x("skip"));
    QWidget *toggle = find(face, QStringLiteral("toggle"));
    EXPECT_NEAR(toggle->mapTo(face, toggle->rect().center()).x(), face->width() / 2, 2) << "the main button in the middle";

    // A countdown has no skip, and its main button stays in the middle all the same.
    const FocusTimer countdown = timer(QStringLiteral("Count"), {.kind = FocusKind::countdown, .focusSeconds = 600});
    auto *other = new FocusTimerFace(countdown.timerUgid);
    // This destroys the first window and its face, so `toggle` is looked up again in the new one.
    show(QSize(390, 844), other);
    // The missing button must not pull the others aside, so the space it would take has to be
    // balanced in some other way.
    EXPECT_FALSE(find(other, QStringLiteral("skip"))->isVisible());
    toggle = find(other, QStringLiteral("toggle"));
    EXPECT_NEAR(toggle->mapTo(other, toggle->rect().center()).x(), other->width() / 2, 2);
    // The language belongs to the app and not to this face, so it is set back.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}

TEST_F(FocusScreenTest, TheClockKeepsEachCharacterInAFixedCellWhateverTheDigitsAndDirection)
{
    // The name hides the fixture's fake clock inside this test; here it means the widget.
    auto *clock = new FocusClockText;
    clock->setLook(Qt::black, 50);
    auto *holder = new QWidget;
    holder->resize(400, 80);
    // The holder owns the clock from here, so deleting the holder at the end removes both. Nothing
    // is shown: the cells are worked out from size and look alone.
    clock->setParent(holder);
    clock->setGeometry(holder->rect());
    // The texts mix narrow and wide digits and the Arabic-Indic ones, which in most fonts would
    // each give another width if set as plain text.
    const QStringList texts{QStringLiteral("11:11"), QStringLiteral("00:00"), QStringLiteral("48:59"), QStringLiteral("٢٥:٠٠")};
    QList<QRectF> first;
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        clock->setLayoutDirection(direction);
        for (const QString &text : texts) {
            clock->setText(text);
            // 4 * 34 + 15 = 151. A width that followed the digits would make the clock jitter from
            // second to second.
            EXPECT_EQ(clock->sizeHint().width(), 151) << "four digits of 34 and a colon of 15: " << text.toStdString();
            QList<QRectF> cells;
            for (int i = 0; i < text.size(); ++i)
                cells << clock->cellRect(i);
            // The first text, left to right, is the measure; the other seven combinations have to
            // give exactly the same cells.
            if (first.isEmpty())
                first = cells;
            EXPECT_EQ(cells, first) << text.toStdString() << (direction == Qt::RightToLeft ? " right to left" : "");
        }
    }
    EXPECT_DOUBLE_EQ(first[2].width(), 15);
    EXPECT_LT(first[0].left(), first[4].left()) << "the first character on the left";
    // The holder is 400 wide and the row 151, so 249 are left over and the first cell starts at
    // 124.5.
    EXPECT_DOUBLE_EQ(first[0].left(), (400 - 151) / 2.0) << "the row is centred";
    delete holder;
}

TEST_F(FocusScreenTest, TheFacesClockIsLargeUpToFiveCharactersAndSmallerAboveAsReadersHearIt)
{
    load();
    const struct {
        int seconds;
        const char *clock;
        double factor;
    } cases[] = {{3540, "59:00", 0.19}, {3600, "1:00:00", 0.14}};
    // The two cases are one minute apart and lie on either side of the limit: "59:00" has five
    // characters and "1:00:00" has seven.
    for (const auto &c : cases) {
        const FocusTimer t = timer(QString::fromLatin1(c.clock), {.kind = FocusKind::countdown, .focusSeconds = c.seconds});
        auto *face = new FocusTimerFace(t.timerUgid);
        show(QSize(390, 844), face);
        FocusClockText *clockText = face->clock();
        EXPECT_EQ(clockText->text(), QString::fromLatin1(c.clock));
        EXPECT_DOUBLE_EQ(clockText->pixelSize(), face->ringSize() * c.factor) << c.clock;
        // Asked for the way a screen reader does it, so that the time is heard as one text
        // although each character is painted in a cell of its own.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(clockText);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->role(), QAccessible::StaticText);
        EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromLatin1(c.clock)) << "the whole clock, not its cells";
        // The face must be gone before the next case brings its own, and `face` and `clockText`
        // are dead from here on.
        window.reset();
        pump();
    }
}

TEST_F(FocusScreenTest, ATimerTileReadsAsAButtonNamedByItsTimerWithItsClockAndStateAndOpensByItsAction)
{
    load();
    const FocusTimer t = timer(QStringLiteral("Reading"), {.kind = FocusKind::countdown, .focusSeconds = 1500});
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    FocusTimerTile *tile = screen->tiles().value(0);
    ASSERT_NE(tile, nullptr);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(tile);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Reading"));
    // 1500 seconds are 25 minutes. The time is the value and not part of the name, so the button's
    // name stays the same while the clock runs.
    EXPECT_EQ(read->text(QAccessible::Value), QStringLiteral("25:00"));
    EXPECT_EQ(read->text(QAccessible::Description), QStringLiteral("Countdown"));
    QAccessibleInterface *toggle = QAccessible::queryAccessibleInterface(tile->toggleButton());
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Start"));

    runTask(state().start(t.timerUgid));
    advance(61000);
    pump();
    // Starting the timer may have rebuilt the list, so both the tile and its accessible interface
    // are fetched anew.
    tile = screen->tiles().value(0);
    read = QAccessible::queryAccessibleInterface(tile);
    // 1500 - 61 = 1439 seconds, which is 23 minutes and 59 seconds.
    EXPECT_EQ(read->text(QAccessible::Value), QStringLiteral("23:59")) << "the value follows the clock";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tile->toggleButton())->text(QAccessible::Name), QStringLiteral("Pause"));

    QAccessibleActionInterface *actions = read->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Opened through the accessible action without any mouse event, so the tile must not depend on
    // press and release alone.
    actions->doAction(QAccessibleActionInterface::pressAction());
    pump();
    ASSERT_NE(onTop<FocusTimerFace>(), nullptr) << "pressing the tile opens its face";
    EXPECT_EQ(onTop<FocusTimerFace>()->timerId(), t.timerUgid);
}

TEST_F(FocusScreenTest, AnIdleFacesLabelBarOffersSixRecentLabelsWithTheCurrentFirstAndARunningOneOnlyItsLabel)
{
    load();
    QList<FocusLabel> made;
    for (int i = 1; i <= 9; ++i) {
        made << runTask(state().createLabel(QStringLiteral("Subject %1").arg(i))).value_or(FocusLabel{});
        // One second between the labels gives each its own creation time, so which of them are
        // recent is not left to chance.
        clock.advance(1000);
    }
    const FocusTimer t = timer(QStringLiteral("Bar"));
    const QString oldest = made.first().labelUgid;
    // "Subject 1" is the oldest of nine and would have no place among six recent ones. It can be
    // in the bar only because it is the timer's label.
    runTask(state().setTimerLabel(t.timerUgid, oldest));
    auto *face = new FocusTimerFace(t.timerUgid);
    show(QSize(390, 844), face);
    QWidget *bar = find(face, "focus-label-bar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FALSE(find(face, "focus-label-current")->isVisible());
    QList<QPushButton *> chips;
    for (QPushButton *b : bar->findChildren<QPushButton *>())
        if (b->objectName().startsWith(QStringLiteral("focus-label-")) && b->objectName() != QStringLiteral("focus-label-add"))
            chips << b;
    // findChildren() follows the tree of objects and not the places on the screen, so the chips
    // are sorted from left to right before the first one is judged.
    std::sort(chips.begin(), chips.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    ASSERT_EQ(chips.size(), 6) << "six quick chips";
    EXPECT_EQ(chips.first()->objectName(), QStringLiteral("focus-label-") + state().labelOf(t.timerUgid)->labelUgid)
        << "the current label comes first";
    ASSERT_NE(find(bar, "focus-label-add"), nullptr);
    EXPECT_EQ(find(bar, "focus-label-add")->accessibleName(), QStringLiteral("Find or add a label"));

    // The first chip is the current label, as checked above, so the click takes it off and does
    // not choose another.
    click(chips.first());
    EXPECT_EQ(state().labelOf(t.timerUgid), std::nullopt) << "tapping the current label takes it off";
    // Index 8 is "Subject 9", the newest label, which the bar offers among the recent ones.
    click(find(bar, QStringLiteral("focus-label-") + made[8].labelUgid));
    EXPECT_EQ(state().labelOf(t.timerUgid).value_or(FocusLabel{}).labelUgid, made[8].labelUgid);

    runTask(state().start(t.timerUgid));
    pump();
    EXPECT_FALSE(bar->isVisible()) << "a running timer shows only its label";
    // The label moves from the bar to the single chip, which both the idle and the running face
    // have and show in turn.
    QPushButton *current = find<QPushButton>(face, "focus-label-current");
    ASSERT_TRUE(current->isVisible());
    EXPECT_TRUE(current->text().contains(QStringLiteral("Subject 9")));
}

TEST_F(FocusScreenTest, AtAHundredTimersTheEditorDoesNotOpenAndTheLimitIsToldOnce)
{
    load();
    // Made through the provider one by one; timer() marks the test failed if any of the hundred is
    // refused, so the limit is not reached too early unnoticed.
    for (int i = 0; i < 100; ++i)
        timer(QStringLiteral("T%1").arg(i));
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    RecordingToasts toasts;
    click(screen->newTimerButton());
    EXPECT_EQ(top<FocusEditor>(), nullptr);
    // The whole list is compared, so telling the limit twice fails as much as not telling it.
    EXPECT_EQ(toasts.texts(), QStringList{CurrentTexts::of(screen).focusLimitReached()});
    EXPECT_EQ(state().timers().size(), 100);
}

namespace {

// Counts the paint events of the widgets it is installed on, by widget. It only listens: returning
// false passes each event on, so the widgets still paint as usual.
class PaintWatch : public QObject
{
public:
    QHash<const QObject *, int> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

// Reads what the window was really given on the screen, where QWidget::grab() would render it
// anew. Comparing the two shows up areas that a partial repaint left out of date. The common
// format makes the pixels comparable.
QImage onScreen(QWidget *window, const QRect &area)
{
    return window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(FocusScreenTest, ATickRepaintsOnlyTheClocksAndTheyLookAsAFreshPaintWould)
{
    load();
    // The ring's breath repaints it every frame; what a tick alone repaints is the question.
    ReduceMotion::setOverride(true);
    // Already running and chosen by its id, so the wide screen shows its face beside its tile and
    // both have a clock to repaint.
    const FocusTimer t = timer(QStringLiteral("Ticking"), {.kind = FocusKind::countdown, .focusSeconds = 1500, .start = true});
    auto *screen = new FocusScreen(t.timerUgid);
    show(QSize(1280, 800), screen);
    // Two seconds pass before anything is counted, so the paints of the first showing are over.
    advance(2000);
    pump();
    FocusTimerFace *face = screen->findChild<FocusTimerFace *>();
    ASSERT_NE(face, nullptr);
    FocusTimerTile *tile = screen->tiles().value(0);
    ASSERT_NE(tile, nullptr);
    PaintWatch watch;
    QList<QWidget *> parents;
    // Goes from the clock's parent up to the window. In Qt, an update of a child that is not
    // opaque also repaints what lies under it in its parents, which is the cost a tick must avoid.
    for (QWidget *w = face->clock()->parentWidget(); w; w = w->parentWidget())
        parents << w;
    parents << tile;
    for (QWidget *w : parents)
        w->installEventFilter(&watch);
    // The clock is watched but is not in `parents`: it has to repaint, and they must not.
    face->clock()->installEventFilter(&watch);

    for (int second = 0; second < 3; ++second) {
        // Cleared for each second, so a repaint cannot hide in a total over all three.
        watch.paints.clear();
        const QString before = face->clock()->text();
        advance(1000);
        pump();
        // Without a changed text, the absence of other repaints would prove nothing.
        ASSERT_NE(face->clock()->text(), before) << "it ticked";
        EXPECT_GE(watch.paints.value(face->clock()), 1);
        for (QWidget *w : parents)
            EXPECT_EQ(watch.paints.value(w), 0) << w->metaObject()->className() << " repainted for a tick";
    }
    // What the window was given for the clock and the tile equals a full fresh rendering.
    const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget *w : {static_cast<QWidget *>(face->clock()), static_cast<QWidget *>(tile)}) {
        const QRect area(w->mapTo(window.get(), QPoint()), w->size());
        const QImage given = onScreen(window.get(), area);
        const QImage wanted = fresh.copy(area);
        ASSERT_EQ(given.size(), wanted.size());
        int differ = 0;
        for (int y = 0; y < given.height(); ++y)
            for (int x = 0; x < given.width(); ++x) {
                const QRgb a = given.pixel(x, y), b = wanted.pixel(x, y);
                // Layers composed into a picture first may round a channel by one.
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 3)
                    ++differ;
            }
        EXPECT_EQ(differ, 0) << w->metaObject()->className();
    }
    ReduceMotion::setOverride(std::nullopt);
}

TEST_F(FocusScreenTest, TheFaceShowsItsRoundsAsDotsAndUnderTheClockTheRoundOrTheCountdownsLength)
{
    load();
    // The number of rounds is left at its default, which the captions below show to be four.
    const FocusTimer pomodoro = timer(QStringLiteral("Rounds"), {.focusSeconds = 600, .shortBreakSeconds = 300});
    const FocusTimer countdown = timer(QStringLiteral("Count"), {.kind = FocusKind::countdown, .focusSeconds = 600});
    const FocusTimer stopwatch = timer(QStringLiteral("Watch"), {.kind = FocusKind::stopwatch});
    // Each row says what to do first and what the face should then show. The pomodoro's rows build
    // on each other: the first skip ends round 1 and the second ends its break, so their order
    // must stay. `ringed` counts from 0, so round 2 has ring 1, and a break has none.
    const struct {
        const char *what;
        QString id;
        std::function<void()> act;
        QString caption;
        int dots;
        int done;
        std::optional<int> ringed;
    } cases[] = {
        {"a pomodoro's first focus", pomodoro.timerUgid, [] {}, QStringLiteral("Round 1 of 4"), 4, 0, 0},
        {"its break after the first round", pomodoro.timerUgid, [&] { runTask(state().skip(pomodoro.timerUgid)); },
         QStringLiteral("Round 1 of 4"), 4, 1, std::nullopt},
        {"the second focus", pomodoro.timerUgid, [&] { runTask(state().skip(pomodoro.timerUgid)); }, QStringLiteral("Round 2 of 4"), 4, 1, 1},
        {"a countdown", countdown.timerUgid, [] {}, QStringLiteral("10 min"), 0, 0, std::nullopt},
        {"a stopwatch", stopwatch.timerUgid, [] {}, QString(), 0, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        // Acts before the face exists, so the face is checked for what it reads from the state
        // when built.
        c.act();
        auto *face = new FocusTimerFace(c.id);
        show(QSize(390, 844), face);
        EXPECT_EQ(face->clock()->caption(), c.caption) << c.what;
        FocusRoundDots *dots = face->roundDots();
        EXPECT_EQ(dots->isVisible(), c.dots > 0) << c.what;
        // Countdown and stopwatch have no rounds; there is no dot to measure, and dotCentre(c.dots
        // - 1) would ask for index -1.
        if (c.dots == 0)
            continue;
        EXPECT_EQ(dots->count(), c.dots) << c.what;
        EXPECT_EQ(dots->done(), c.done) << c.what;
        EXPECT_EQ(dots->ringed(), c.ringed) << c.what;
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(dots);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), c.caption) << c.what << ": one label for the row";
        // Painted: a done dot in the accent, one to come in the track colour over the page.
        const QImage picture = dots->grab().toImage();
        const QColor accent = focusAccentOf(focusPaletteOf().paper, *state().timerById(c.id));
        const QColor last = picture.pixelColor(dots->dotCentre(c.dots - 1).toPoint());
        // At most one of the four rounds is done in these cases, so the last dot is still to come
        // and must not have the accent.
        EXPECT_NE(last, accent) << c.what;
        if (c.done > 0) {
            const QColor first = picture.pixelColor(dots->dotCentre(0).toPoint());
            // The differences of the three channels are added up and may come to 11, which leaves
            // room for blending when the dot is painted.
            EXPECT_LT(std::abs(first.red() - accent.red()) + std::abs(first.green() - accent.green()) + std::abs(first.blue() - accent.blue()), 12)
                << c.what;
        }
    }
}

TEST_F(FocusScreenTest, ALabelChipsDotSitsAtTheStartOfTheRowInEitherDirection)
{
    load();
    const std::optional<FocusLabel> math = runTask(state().createLabel(QStringLiteral("Math"), QStringLiteral("#F4674F")));
    ASSERT_TRUE(math);
    const FocusTimer t = timer(QStringLiteral("Chips"));
    for (const char *language : {"en", "ar"}) {
        runTask(AppState::get<LocaleProvider>().setLocale(QString::fromLatin1(language)));
        // Each language gets a new face, built after the change, so its layout direction is right
        // from the start.
        auto *face = new FocusTimerFace(t.timerUgid);
        show(QSize(390, 844), face);
        QPushButton *chip = find<QPushButton>(face, QStringLiteral("focus-label-") + math->labelUgid);
        ASSERT_NE(chip, nullptr) << language;
        ASSERT_TRUE(chip->isVisible());
        EXPECT_EQ(chip->text(), QStringLiteral("Math")) << "the dot is painted, not written";
        const QImage picture = chip->grab().toImage();
        // The dot has no widget to ask for its place. Pixels near the label's colour are counted
        // in each half of the chip, and the half with more of them holds the dot.
        int left = 0, right = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Each channel may be off by 15, so the smoothed edge of the dot counts too; the
                // text has to be in a colour outside that range.
                if (std::abs(c.red() - 0xF4) < 16 && std::abs(c.green() - 0x67) < 16 && std::abs(c.blue() - 0x4F) < 16)
                    ++(x < picture.width() / 2 ? left : right);
            }
        if (QString::fromLatin1(language) == QLatin1String("ar"))
            EXPECT_GT(right, left) << "on the right in Arabic";
        else
            EXPECT_GT(left, right) << "on the left in English";
        // The window goes while `face` and `chip` are still this round's, so the next language
        // starts without the old page.
        window.reset();
        pump();
    }
    // Later tests expect English texts, so the language is set back once both rounds are over.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}
