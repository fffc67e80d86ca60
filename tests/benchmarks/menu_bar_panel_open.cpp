// The tray panel opened up to its first paint with 50 tasks, 10 timers and 20 reminders: cold
// (the panel made and filled), then warm (made before, the pushes taken again while it opens),
// against a plain window of as many labels painted once. Targets: warm < 16 ms, cold < 100 ms.
#include "benchmarks/bench_report.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Holds the three large maps ready before a clock starts, so building them is in neither the cold
// nor the warm time.
struct Pushes {
    QVariantMap timers;
    QVariantMap tasks;
    QVariantMap reminders;
};

// The values cycle with the index so that rows differ. For tasks, i % 3 - 1 gives dueDays of -1, 0
// or 1, and overdue is true just where dueDays is -1: task 3 gets -1 and overdue, task 4 gets 0
// and not overdue.
Pushes pushes()
{
    QVariantList timers;
    // Even timers run with nothing frozen; odd ones are paused with 60,000 ms frozen. Running,
    // state and frozenMs follow the same parity and have to be changed together.
    for (int i = 0; i < 10; ++i)
        timers << QVariantMap{{"id", QStringLiteral("timer%1").arg(i)}, {"label", QStringLiteral("🍅 Timer %1 · Focus").arg(i)},
                              {"mode", "countdown"}, {"running", i % 2 == 0}, {"anchorEpochMs", 1'772'442'000'000LL + i * 1000},
                              {"frozenMs", i % 2 == 0 ? 0 : 60'000}, {"name", QStringLiteral("Timer %1").arg(i)}, {"kind", "pomodoro"},
                              {"state", i % 2 == 0 ? "running" : "paused"}, {"focusMinutes", 25}};
    QVariantList tasks;
    for (int i = 0; i < 50; ++i)
        tasks << QVariantMap{{"id", QStringLiteral("task%1").arg(i)}, {"title", QStringLiteral("Read chapter %1 and take notes").arg(i)},
                             {"priority", i % 4}, {"dueDate", "2026-03-01"}, {"dueDays", i % 3 - 1}, {"overdue", i % 3 == 0}};
    QVariantList reminders;
    for (int i = 0; i < 20; ++i)
        reminders << QVariantMap{{"id", QStringLiteral("rem%1").arg(i)}, {"text", QStringLiteral("Reminder %1").arg(i)},
                                 {"freq", i % 3 == 0 ? "weekly" : "daily"}, {"hour", 9}, {"minute", i}, {"weekday", 3}, {"enabled", true}};
    return {QVariantMap{{"timers", timers}},
            QVariantMap{{"items", tasks}, {"total", 64}, {"doneTodayLabel", "2 done today"}, {"lists", QVariantList{}}, {"listId", ""}},
            QVariantMap{{"study", QVariantMap{{"enabled", true}, {"hour", 10}, {"minute", 30}}}, {"items", reminders},
                        {"permission", "authorized"}, {"max", 20}}};
}

void fill(MenuBarPanel &panel, const Pushes &p)
{
    panel.take(QStringLiteral("setSession"), QVariantMap{{"signedIn", true}});
    panel.take(QStringLiteral("setTimers"), p.timers);
    panel.take(QStringLiteral("setTasks"), p.tasks);
    panel.take(QStringLiteral("setReminders"), p.reminders);
}

// Draws into an image as large as the widget, so the painting happens inside this call and not at
// some later paint event. The painter is declared after the image and so ends before the image
// goes.
void paint(QWidget &w)
{
    QImage canvas(w.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    w.render(&painter);
}

// The clock starts before the constructor, so making, filling, showing and painting all count.
// main calls this once, before it makes another panel, since a later one would profit from fonts
// and other things the process has already loaded.
double coldMs(const Pushes &p)
{
    QElapsedTimer t;
    t.start();
    MenuBarPanel panel([](const QVariantMap &, std::function<void(const QVariant &)>) {});
    fill(panel, p);
    panel.showTab(MenuBarPanel::Tab::tasks);
    panel.show();
    paint(panel);
    // Read before hide(), which is not part of opening.
    const double ms = t.nsecsElapsed() / 1e6;
    panel.hide();
    return ms;
}

double warmMs(MenuBarPanel &panel, const Pushes &p)
{
    // Hiding and draining the event queue come before the clock, so work left by the previous
    // round is not charged to this one.
    panel.hide();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    // Only the tasks are pushed again; session, timers and reminders stay as fill() left them.
    panel.take(QStringLiteral("setTasks"), p.tasks);
    panel.show();
    paint(panel);
    return t.nsecsElapsed() / 1e6;
}

// The result is computed before the window and its labels are destroyed, so teardown is not timed.
double floorMs()
{
    QElapsedTimer t;
    t.start();
    QWidget w;
    w.resize(MenuBarPanel::kWidth, MenuBarPanel::kHeight);
    auto *layout = new QVBoxLayout(&w);
    for (int i = 0; i < 16; ++i)
        layout->addWidget(new QLabel(QStringLiteral("Read chapter %1 and take notes").arg(i), &w));
    w.show();
    paint(w);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication picks its platform plugin while it is constructed, so this has to come first. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Pushes p = pushes();
    const double cold = coldMs(p);
    MenuBarPanel panel([](const QVariantMap &, std::function<void(const QVariant &)>) {});
    fill(panel, p);
    panel.showTab(MenuBarPanel::Tab::tasks);
    panel.show();
    paint(panel);
    // Starts above any real sample, so the first round replaces it; the minimum then keeps the
    // round least disturbed by the rest of the machine.
    double warm = 1e9;
    double floor = 1e9;
    for (int i = 0; i < 10; ++i) {
        warm = std::min(warm, warmMs(panel, p));
        floor = std::min(floor, floorMs());
    }
    std::printf("panel open, cold: %.2f ms (target < 100 ms); warm: %.2f ms (target < 16 ms)\n", cold, warm);
    BenchReport::figure("menu bar panel open cold", cold, floor, "ms");
    BenchReport::figure("menu bar panel open warm", warm, floor, "ms");
    // Both limits are strict: a warm time of exactly 16 ms returns 1.
    return cold < 100 && warm < 16 ? 0 : 1;
}
