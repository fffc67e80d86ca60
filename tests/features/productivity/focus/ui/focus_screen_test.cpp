// The focus screen, the timer face and the top-bar chip, clicked as a learner would, against
// the server model.
#include "../focus_kit.h"

#include "features/productivity/focus/ui/focus_screen.h"
#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_timer_face.h"
#include "features/productivity/focus/ui/focus_top_bar_timer.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "widgets/common/confetti.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/reduce_motion.h"
#include "providers/theme.h"
#include "shell/shell_install.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/screenshots.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

using namespace FocusKit;

namespace {

class FocusScreenTest : public FocusStateTest
{
protected:
    void SetUp() override
    {
        FocusStateTest::SetUp();
        ShellInstall::install(StartValues{});
        AppState::declare<FocusProvider>(6, [] { return std::make_unique<FocusProvider>(); });
        Route::setAnimationsEnabled(false);
    }
    void TearDown() override
    {
        window.reset();
        if (FocusProvider *made = AppState::find<FocusProvider>())
            made->dispose();
        settle();
        Route::setAnimationsEnabled(true);
        FocusStateTest::TearDown();
    }

    FocusProvider &state() { return AppState::get<FocusProvider>(); }
    void load()
    {
        runTask(state().initialize());
        settle();
    }
    FocusTimer timer(const QString &name, FocusTimerOptions options = {})
    {
        const std::optional<FocusTimer> t = runTask(state().createTimer(QString(), name, options));
        EXPECT_TRUE(t);
        return t.value_or(FocusTimer{});
    }
    // A window of `size` with a navigator, and `content` pushed on it as the app's first page.
    void show(QSize size, QWidget *content)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        navigator = new Navigator(window.get());
        navigator->resize(size);
        Navigator::setRoot(navigator);
        RunTask::startTask(navigator->push(new PageRoute(content, QStringLiteral("home"))));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pump();
    }
    void pump()
    {
        TestEnv::pump(20);
        TestEnv::finishDetached(2000);
        TestEnv::pump(20);
    }
    FocusScreen *screenOnTop() const
    {
        return navigator->current() ? qobject_cast<FocusScreen *>(navigator->current()->content()) : nullptr;
    }
    template<typename T>
    T *onTop() const
    {
        return navigator->current() ? navigator->current()->content()->findChild<T *>() : nullptr;
    }
    template<typename T>
    T *top() const
    {
        return navigator->current() ? qobject_cast<T *>(navigator->current()->content()) : nullptr;
    }
    void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pump();
    }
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
    advance(20000);
    click(find(chip, "focus-top-bar-stop"));
    FocusAskSheet *ask = top<FocusAskSheet>();
    ASSERT_NE(ask, nullptr) << "the label question opened";
    click(find(ask, "skip"));
    EXPECT_EQ(top<FocusAskSheet>(), nullptr);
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
    editor->kindField()->setCurrentIndex(editor->kindField()->findData(int(FocusKind::countdown)));
    editor->minutesField()->setValue(45);
    click(find(editor, "save"));
    ASSERT_EQ(state().timers().size(), 2);
    const FocusTimer reading = state().timers().last();
    EXPECT_EQ(reading.name, QStringLiteral("Reading"));
    EXPECT_EQ(reading.kind, FocusKind::countdown);
    EXPECT_EQ(reading.focusSeconds, 45 * 60);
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
    runTask(state().start(b.timerUgid));
    runTask(state().pause(b.timerUgid));
    auto *screen = new FocusScreen(QStringLiteral("gone-timer-0000"));
    show(QSize(1280, 800), screen);
    EXPECT_EQ(screen->shownFaceId(), b.timerUgid) << "an unknown initial id: the first paused or running timer";

    click(screen->tiles()[2]);
    EXPECT_EQ(screen->shownFaceId(), c.timerUgid);
    const int rebuilds = screen->rebuilds();
    advance(5000);
    pump();
    EXPECT_EQ(screen->rebuilds(), rebuilds) << "ticks and syncs that change nothing shown rebuild nothing";

    // The selected timer goes: the face says so and the selection falls back by the rule.
    runTask(state().deleteTimer(c.timerUgid));
    pump();
    pump();
    EXPECT_EQ(screen->shownFaceId(), b.timerUgid);
    runTask(state().stop(b.timerUgid));
    pump();
    EXPECT_EQ(screen->shownFaceId(), a.timerUgid) << "chosen anew: with every timer idle, the first";

    // 700 wide but not tablet-sized (shortest side 599): the plain list.
    window->resize(700, 599);
    navigator->resize(700, 599);
    pump();
    EXPECT_FALSE(FocusScreen::isWide(screen));
    EXPECT_EQ(screen->shownFaceId(), std::nullopt);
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
    advance(61000);
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    const int clearsBefore = server.count("POST", "/v1/timer/sessions/clear-scope");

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
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/clear-scope"), ServerModel::Fault::dropped, 5);
    Detached::start(deleteFocusTimerAsking(screen, focusPaletteOf(), wipe), QStringLiteral("[Test] "));
    pump();
    dialog = top<FocusDeleteChoiceDialog>();
    ASSERT_NE(dialog, nullptr);
    click(find(dialog, "focus-delete-withTime"));
    click(find(dialog, "focus-delete-confirm"));
    settle();
    pump();
    EXPECT_TRUE(state().timerById(wipe.timerUgid)) << "kept";
    EXPECT_TRUE(toasts.texts().contains(CurrentTexts::of(screen).reportsClearFailed())) << toasts.texts().join(" | ").toStdString();

    // Cancel deletes nothing.
    Detached::start(deleteFocusTimerAsking(screen, focusPaletteOf(), wipe), QStringLiteral("[Test] "));
    pump();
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
    QWidget *settings = navigator->current()->content();
    ASSERT_EQ(settings->objectName(), QStringLiteral("focusSettings"));
    click(find(settings, "timers"));
    QWidget *manager = navigator->current()->content();
    ASSERT_EQ(manager->objectName(), QStringLiteral("focusTimerManager"));
    click(find(manager, QStringLiteral("edit-") + t.timerUgid));
    FocusEditor *editor = top<FocusEditor>();
    ASSERT_NE(editor, nullptr);
    editor->nameField()->setText(QStringLiteral("New name"));
    click(find(editor, "save"));
    EXPECT_EQ(state().timerById(t.timerUgid)->name, QStringLiteral("New name"));
}

TEST_F(FocusScreenTest, Screenshots)
{
    const QString dir = Screenshots::folder(QStringLiteral("focus"));
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    load();
    for (const Screenshots::Look &look : Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1280, 800)}, QStringLiteral("ar"))) {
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
        runTask(state().start(running.timerUgid));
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
        Detached::start(deleteFocusTimerAsking(screen, focusPaletteOf(), running), QStringLiteral("[Test] "));
        pump();
        window->grab().save(QDir(dir).filePath(name + QStringLiteral("_delete.png")));
        navigator->pop();
        pump();
        auto *chip = new FocusTopBarTimer;
        chip->resize(220, 34);
        pump();
        chip->grab().save(QDir(dir).filePath(name + QStringLiteral("_chip.png")));
        delete chip;
        window.reset();
    }
}

TEST(FocusRings, TheProgressRingPaintsItsTrackThenAClockwiseArcFromTheTop)
{
    const QColor track(0x10, 0x20, 0x30);
    const QList<QColor> colors = {QColor(0xFF0000), QColor(0xFF0000)};
    auto paint = [&](double progress, int side = 100) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        paintFocusProgressRing(p, QRectF(0, 0, side, side), progress, colors, track);
        return image;
    };
    // Points on the circle: the top, the right (a quarter clockwise) and the left.
    const QPoint top(50, 2), right(98, 50), left(2, 50);
    const auto isArc = [](const QImage &img, QPoint at) { return img.pixelColor(at).red() > 200 && img.pixelColor(at).green() < 80; };
    const auto isTrack = [&](const QImage &img, QPoint at) { return img.pixelColor(at).blue() == track.blue() && !isArc(img, at); };

    const QImage none = paint(0);
    EXPECT_TRUE(isTrack(none, top) && isTrack(none, right) && isTrack(none, left)) << "only the track";
    const QImage nan = paint(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(isTrack(nan, right)) << "an undefined progress counts as none";
    const QImage half = paint(0.5);
    EXPECT_TRUE(isArc(half, right)) << "clockwise from the top";
    EXPECT_FALSE(isArc(half, left));
    const QImage over = paint(1.2);
    EXPECT_TRUE(isArc(over, right) && isArc(over, left)) << "clamped to a full circle";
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
    auto *face = new FocusTimerFace(t.timerUgid, [&gone] { ++gone; });
    show(QSize(400, 900), face);
    EXPECT_NEAR(face->ringSize(), 312, 2) << "a pomodoro's ring in 400 × 900";
    EXPECT_FALSE(face->ring()->breathing());
    runTask(state().start(t.timerUgid));
    pump();
    EXPECT_TRUE(face->ring()->breathing());
    ReduceMotion::setOverride(true);
    runTask(state().pause(t.timerUgid));
    runTask(state().resume(t.timerUgid));
    pump();
    EXPECT_FALSE(face->ring()->breathing()) << "the desktop asks for less motion";
    ReduceMotion::setOverride(std::nullopt);

    runTask(state().deleteTimer(t.timerUgid));
    pump();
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
    runTask(state().setTimerLabel(t.timerUgid, math->labelUgid));
    auto *chip = new FocusTopBarTimer;
    show(QSize(390, 844), chip);
    runTask(state().start(t.timerUgid));
    advance(60000);
    pump();
    click(find(chip, "focus-top-bar-stop"));
    EXPECT_EQ(top<FocusAskSheet>(), nullptr);
    ASSERT_FALSE(state().pendingSessions().isEmpty());
    EXPECT_EQ(state().pendingSessions().last().labelUgid, math->labelUgid);
}

TEST_F(FocusScreenTest, AFinishedLongBreakThrowsTheFacesConfetti)
{
    load();
    const FocusTimer t = timer(QStringLiteral("Party"), {.focusSeconds = 60, .longBreakSeconds = 60, .roundsBeforeLongBreak = 1});
    auto *face = new FocusTimerFace(t.timerUgid);
    show(QSize(390, 844), face);
    runTask(state().start(t.timerUgid));
    advance(61000);
    pump();
    EXPECT_EQ(state().timerById(t.timerUgid)->phase, FocusPhase::longBreak);
    EXPECT_FALSE(face->confetti()->isPlaying()) << "a focus phase ending is no party";
    advance(60000);
    pump();
    EXPECT_TRUE(face->confetti()->isPlaying());
}

TEST_F(FocusScreenTest, AtAHundredTimersTheEditorDoesNotOpenAndTheLimitIsToldOnce)
{
    load();
    for (int i = 0; i < 100; ++i)
        timer(QStringLiteral("T%1").arg(i));
    auto *screen = new FocusScreen;
    show(QSize(390, 844), screen);
    RecordingToasts toasts;
    click(screen->newTimerButton());
    EXPECT_EQ(top<FocusEditor>(), nullptr);
    EXPECT_EQ(toasts.texts(), QStringList{CurrentTexts::of(screen).focusLimitReached()});
    EXPECT_EQ(state().timers().size(), 100);
}
