// The focus page on a wide window with a running timer's face beside it, on the real clock and
// signed in against the server model with the focus part:
// 1. shown, once the idle gate has parked the ring's breathing: how often the event loop wakes
//    (one tick a second is the floor), what each tick repaints and whether the page rebuilds;
// 2. covered by another page: the ticks focus code runs and what it paints (none; the phase-end
//    timer aside);
// 3. a bare QLabel clock set once a second: what its tick costs, next to the focus tick.
//
//   tavora_bench_focus_face_wakeups [seconds]     (default 60)

#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "benchmarks/idle_cpu.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_repository.h"
#include "features/productivity/focus/ui/focus_screen.h"
#include "features/productivity/focus/ui/focus_timer_face.h"
#include "server/model/focus_part.h"
#include "server/model/server_model.h"
#include "services/session_cleanup.h"
#include "shell/shell_install.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/idle_gate.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Every wake-up of the event loop and every paint, by the painted widget's class.
class Watch : public QObject
{
public:
    // Needs the application object, since both the dispatcher and the filter hang on it. A filter
    // on the application sees the events of every object in the main thread, so no widget has to
    // be registered.
    Watch()
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++wakes; });
        qApp->installEventFilter(this);
    }
    void reset()
    {
        wakes = 0;
        timerEvents = 0;
        paintedArea = 0;
        paints.clear();
        areas.clear();
    }
    // Goes by the class name's prefix, so a plain QLabel inside the focus page isn't counted here
    // but under QLabel. A widget class without Q_OBJECT shows up under its base class's name.
    qint64 focusPaints() const
    {
        qint64 n = 0;
        for (auto it = paints.cbegin(); it != paints.cend(); ++it)
            if (it.key().startsWith(QLatin1String("Focus")))
                n += it.value();
        return n;
    }
    // Paints and pixels are divided by the ticks of the stretch, so 120 paints over 60 ticks print
    // as 2.00. With no ticks both print as 0 instead of dividing by zero.
    void print(const char *stretch, int ticks) const
    {
        for (auto it = paints.cbegin(); it != paints.cend(); ++it)
            std::printf("INFO %s: %s painted %.2f times a tick, %.0f px\n", stretch, qPrintable(it.key()),
                        ticks > 0 ? double(it.value()) / ticks : 0.0, ticks > 0 ? double(areas.value(it.key())) / ticks : 0.0);
    }

    int wakes = 0;
    // Timers that fired, whoever owns them: what woke the loop, less the repaints it posted.
    int timerEvents = 0;
    // Summed over widgets, so a pixel that a parent and its child both paint counts twice.
    qint64 paintedArea = 0;
    QHash<QString, qint64> paints;
    QHash<QString, qint64> areas;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++timerEvents;
        // Only widgets count: a paint event can also go to a window object, which would add the
        // same frame again.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QString name = QString::fromLatin1(watched->metaObject()->className());
            ++paints[name];
            // The rectangles of a region don't overlap, so their areas add up to what this event
            // repaints, not to its bounding box.
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region()) {
                paintedArea += qint64(r.width()) * r.height();
                areas[name] += qint64(r.width()) * r.height();
            }
        }
        // Lets each event go on to its receiver; returning true would swallow the timers and
        // paints being counted.
        return false;
    }
};

// The focus state's own timers' firings, the phase end's apart.
class FocusTimers
{
public:
    // Connects to the timers that exist at this moment, so it has to be made after initialize(); a
    // timer created later isn't counted. The slots hold this object's address, so it must stay in
    // place while the timers can fire.
    explicit FocusTimers(FocusProvider &focus)
    {
        for (ClockTimer *t : focus.findChildren<ClockTimer *>()) {
            const bool boundary = t->objectName() == QLatin1String("focusBoundary");
            QObject::connect(t, &ClockTimer::timeout, t, [this, boundary] { ++(boundary ? m_boundary : m_other); });
        }
    }
    int other() const { return m_other; }
    int boundary() const { return m_boundary; }
    void reset() { m_other = m_boundary = 0; }

private:
    int m_other = 0;
    int m_boundary = 0;
};

struct Stretch {
    int wakes = 0;
    int timerEvents = 0;
    int ticks = 0;
    // CPU time in seconds; it is multiplied by 1000 where it is printed as ms.
    double cpu = 0;
    double areaPerTick = 0;
};

// Clears the watch, lets the event loop run for ms and reads the counts. The tick counter is a
// running total that isn't cleared, so the ticks are a difference: 70 before and 130 after make
// 60. The watch keeps its paints until the next call, so they have to be read before that.
Stretch measure(Watch &watch, const std::function<int()> &ticksSoFar, int ms)
{
    watch.reset();
    const int before = ticksSoFar();
    const double cpu = IdleCpu::cpuOver(ms);
    Stretch s;
    s.wakes = watch.wakes;
    s.timerEvents = watch.timerEvents;
    s.ticks = ticksSoFar() - before;
    s.cpu = cpu;
    s.areaPerTick = s.ticks > 0 ? double(watch.paintedArea) / s.ticks : 0;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    IdleGate::install();
    // At least 6 s; an argument that isn't a number reads as 0 and so gives 6 as well.
    const int seconds = argc > 1 ? std::max(6, atoi(argv[1])) : 60;

    FakeServer server;
    ServerModel model{server};
    model.use<FocusPart>();
    // Accepts every token and takes the account from the token itself, or an empty one if it names
    // none.
    model.setTokenCheck([](const QString &token) {
        return ServerModel::Verdict{ServerModel::Verdict::accepted, SessionCleanupService::ownerOf(token).value_or(QString())};
    });
    TestSession::signInAt(server.baseUrl());
    ShellInstall::install(StartValues{});
    AppState::declare<FocusProvider>(6, [] { return std::make_unique<FocusProvider>(); });
    Route::setAnimationsEnabled(false);

    FocusProvider &focus = AppState::get<FocusProvider>();
    runTask(focus.initialize());
    FocusTimerOptions options;
    // Two hours, so that no phase ends during the stretches at the default length. The shown and
    // covered stretches both run within it, so an argument near 3600 would bring a phase end into
    // them.
    options.focusSeconds = 2 * 3600;
    const std::optional<FocusTimer> timer = runTask(focus.createTimer(QString(), QStringLiteral("Bench"), options));
    if (!timer) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    runTask(focus.start(timer->timerUgid));
    int ticks = 0;
    // Counts the changes of the state's clock, whether or not a view draws them, so ticks are
    // still seen while the page is covered.
    QObject::connect(&focus, &FocusProvider::nowChanged, &focus, [&ticks] { ++ticks; });
    const auto ticksSoFar = [&ticks] { return ticks; };

    QWidget window;
    window.resize(1280, 800);
    auto *navigator = new Navigator(&window);
    navigator->resize(window.size());
    Navigator::setRoot(navigator);
    auto *screen = new FocusScreen(timer->timerUgid);
    RunTask::startTask(navigator->push(new PageRoute(screen, QStringLiteral("focus"))));
    window.show();
    IdleCpu::run(3000);
    // Without the face the figures would describe a narrower page, so the run ends here instead of
    // reporting them.
    if (!screen->findChild<FocusTimerFace *>()) {
        std::fprintf(stderr, "the wide page shows no face\n");
        return 1;
    }
    // Has to come before the first stretch: while the ring still breathes, its frames would be
    // counted as wake-ups and paints of the tick.
    IdleCpu::waitIdle();

    Watch watch;
    FocusTimers timers(focus);
    const int rebuildsBefore = screen->rebuilds();
    const Stretch shown = measure(watch, ticksSoFar, seconds * 1000);
    const int rebuilds = screen->rebuilds() - rebuildsBefore;
    std::printf("INFO page and face shown, %d s: %d timers fired, %d wake-ups, %d ticks, %d page rebuilds, %.0f px painted a tick, %.2f ms CPU a tick\n",
                seconds, shown.timerEvents, shown.wakes, shown.ticks, rebuilds, shown.areaPerTick, shown.ticks > 0 ? shown.cpu * 1000 / shown.ticks : 0);
    watch.print("shown", shown.ticks);
    // The limit leaves room for one firing more than the seconds, as the stretch needn't begin on
    // a tick: over 60 s it is 61/60, about 1.017.
    BenchReport::figure("timers fired with the focus page and a running face shown, idle", shown.timerEvents, seconds, "firings",
                        double(seconds + 1) / seconds);
    BenchReport::figure("event-loop wake-ups with the focus page and a running face shown, idle", shown.wakes, seconds, "wake-ups");

    auto *cover = new QLabel(QStringLiteral("Another page"));
    RunTask::startTask(navigator->push(new PageRoute(cover, QStringLiteral("cover"))));
    // Time for the change of page and its last repaints to pass. The firings are cleared after it
    // and the watch at the start of measure(), so neither counts them.
    IdleCpu::run(1500);
    timers.reset();
    const Stretch covered = measure(watch, ticksSoFar, seconds * 1000);
    const qint64 coveredPaints = watch.focusPaints();
    std::printf("INFO covered, %d s: %d wake-ups, %d ticks, %d focus timer firings, %d phase-end firings, %lld focus paints\n", seconds,
                covered.wakes, covered.ticks, timers.other(), timers.boundary(), static_cast<long long>(coveredPaints));
    // A tick may count twice here, as a firing and as a clock change. That does no harm, since the
    // sum is only held against 0.
    BenchReport::figure("focus ticks and firings while the page is covered", covered.ticks + timers.other(), 0, "firings");
    BenchReport::figure("focus paints while the page is covered", double(coveredPaints), 0, "paints");
    navigator->pop();
    // The pop uncovers the focus page again; hiding the window keeps its paints out of the bare
    // label's stretch.
    window.hide();

    // The same second by second, done by a bare label.
    QWidget bare;
    bare.resize(1280, 800);
    auto *label = new QLabel(&bare);
    QFont f = label->font();
    f.setPixelSize(64);
    label->setFont(f);
    label->setText(QStringLiteral("00:00"));
    label->adjustSize();
    label->move(600, 360);
    bare.show();
    int bareTicks = 0;
    QTimer second;
    // A coarse timer may be off by 5 %, which is 50 ms in a second; a precise one keeps close to
    // the full second.
    second.setTimerType(Qt::PreciseTimer);
    QObject::connect(&second, &QTimer::timeout, &second, [&] {
        ++bareTicks;
        label->setText(QDateTime::currentDateTime().toString(QStringLiteral("mm:ss")));
        // Aims at the next full second each time, so lateness doesn't add up: fired 3 ms late, it
        // waits 997 ms. The wait lies between 1 and 1000 ms and is never 0.
        second.start(int(1000 - QDateTime::currentMSecsSinceEpoch() % 1000));
    });
    second.start(int(1000 - QDateTime::currentMSecsSinceEpoch() % 1000));
    IdleCpu::run(1500);
    const Stretch plain = measure(watch, [&bareTicks] { return bareTicks; }, seconds * 1000);
    second.stop();
    std::printf("INFO a bare QLabel clock, %d s: %d timers fired, %d wake-ups, %d ticks, %.0f px painted a tick, %.2f ms CPU a tick\n", seconds,
                plain.timerEvents, plain.wakes, plain.ticks, plain.areaPerTick, plain.ticks > 0 ? plain.cpu * 1000 / plain.ticks : 0);
    watch.print("bare", plain.ticks);
    // Seconds of CPU per tick, or 0 if the stretch had no ticks.
    const double focusTick = shown.ticks > 0 ? shown.cpu / shown.ticks : 0;
    const double bareTick = plain.ticks > 0 ? plain.cpu / plain.ticks : 0;
    BenchReport::figure("CPU of a focus tick (page and face) next to a bare QLabel clock's", focusTick * 1000, bareTick * 1000, "ms", 1.5);
    BenchReport::figure("pixels a focus tick repaints next to a bare QLabel clock's", shown.areaPerTick, plain.areaPerTick, "px", 1.5);

    focus.dispose();
    runTask(FocusRepository::flush());
    TestEnv::resetAll();
    // Only the exact rules decide the exit code: no ticks, other firings or focus paints while
    // covered, and no rebuild while shown. Phase-end firings are left out, and the CPU, pixel and
    // wake-up figures don't change it.
    return covered.ticks + timers.other() == 0 && coveredPaints == 0 && rebuilds == 0 ? 0 : 1;
}
