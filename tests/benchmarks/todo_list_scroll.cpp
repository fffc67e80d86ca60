// The todo page with 2,000 active tasks (notes, due chips, flags, a few running focus dots):
// the median frame that scrolls its list by 37 px and paints it, at phone and desktop sizes,
// against a QListView of the 2,000 titles (the floor) and a 16 ms frame; then the UI thread's
// part of ticking one task off (the tap on its box, and the completion with the page's rebuild
// when its exit ends) against 4 ms, and the cache write that follows on the next turn.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "benchmarks/bench_scroll.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/ui/todo_screen.h"
#include "features/productivity/todo/ui/todo_task_list.h"
#include "shell/shell_install.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"
#include "utils/app_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QListView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

constexpr int kTasks = 2000;
constexpr int kFrames = 240;
constexpr int kTicks = 40;

using BenchScroll::median;

// The median frame of scrolling `view` down, in milliseconds.
double scroll(QAbstractItemView *view)
{
    view->viewport()->repaint();
    return BenchScroll::medianFrameMs(view, kFrames, 2);
}

// A server that keeps what it is sent and answers it whole, as the real one does.
struct EchoServer {
    QHash<QString, QJsonObject> tasks;
    QHash<QString, QJsonObject> lists;
    ApiTransport transport()
    {
        return [this](QString, QString, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            const QJsonObject b = body.value_or(QJsonObject());
            for (const QJsonValue &v : b.value("upserts").toArray())
                tasks.insert(v.toObject().value("todo_ugid").toString(), v.toObject());
            for (const QJsonValue &v : b.value("deletes").toArray())
                tasks.remove(v.toString());
            for (const QJsonValue &v : b.value("lists").toArray())
                lists.insert(v.toObject().value("list_ugid").toString(), v.toObject());
            QJsonArray t, l;
            for (const QJsonObject &o : std::as_const(tasks))
                t.append(o);
            for (const QJsonObject &o : std::as_const(lists))
                l.append(o);
            co_return QJsonObject{{"data", QJsonObject{{"todos", t}, {"lists", l}}}};
        };
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    FakeServer server;
    TestSession::signInAt(server.baseUrl());
    FakeClock clock;
    ShellInstall::install(StartValues{});

    AppState::declare<FocusProvider>([] {
        auto focus = std::make_unique<FocusProvider>();
        focus->setOnlineTest([] { return false; });
        return focus;
    });
    EchoServer echo;
    AppState::declare<TodoProvider>([&echo] { return std::make_unique<TodoProvider>(echo.transport()); });
    TodoProvider &todo = AppState::get<TodoProvider>();
    runTask(todo.ensureLoaded());

    const QDateTime now = clock.now();
    QStringList titles;
    for (int i = 0; i < kTasks; ++i) {
        const QString title = QStringLiteral("Task %1: read the chapter on topic %2 and write up the notes").arg(i).arg(i % 37);
        const QString due = now.date().addDays(i % 9 - 3).toString(Qt::ISODate);
        const std::optional<TodoItem> t = todo.add(title, i % 4 == 3 ? std::nullopt : std::optional<QString>(due));
        todo.updateItem(t->todoUgid, t->dueDate, i % 2 ? std::optional<QString>(QStringLiteral("Pages %1 to %2, with the exercises").arg(i).arg(i + 12)) : std::nullopt,
                        i % 4, title);
        titles << title;
    }
    // A few running focus timers named as tasks near the top, so their dots blink in view.
    FocusProvider &focus = AppState::get<FocusProvider>();
    runTask(focus.initialize());
    for (int i : {1, 4, 9}) {
        FocusTimerOptions options;
        options.start = true;
        runTask(focus.createTimer(QString(), titles[i], options));
    }
    TestEnv::pump(50);
    if (todo.active().size() != kTasks) {
        std::fprintf(stderr, "setup failed: %d tasks\n", int(todo.active().size()));
        return 1;
    }

    QStringListModel plain(titles);
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        QListView floorView;
        floorView.setModel(&plain);
        floorView.setUniformItemSizes(true);
        floorView.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        floorView.resize(size);
        floorView.show();
        TodoScreen page(false);
        page.resize(size);
        page.show();
        TestEnv::pump(50);
        std::vector<double> floors, figures;
        for (int run = 0; run < 3; ++run) {
            floors.push_back(scroll(&floorView));
            figures.push_back(scroll(page.taskList()));
        }
        const QByteArray what = QStringLiteral("todo page, median scroll frame (2,000 tasks, %1x%2)").arg(size.width()).arg(size.height()).toUtf8();
        BenchReport::figure(what.constData(), median(figures), median(floors), "ms", 2.0);
        BenchReport::figure((what + " against a frame").constData(), median(figures), 16.0, "ms", 1.0);
    }

    // Ticking: the tap on a box, then the completion its exit ends with, which rebuilds the page.
    TodoScreen page(false);
    page.resize(390, 844);
    page.show();
    TestEnv::pump(50);
    TodoTaskList *list = page.taskList();
    std::vector<double> taps, completions, writes;
    QElapsedTimer timer;
    for (int i = 0; i < kTicks; ++i) {
        list->verticalScrollBar()->setValue(0);
        const QString id = list->ids().value(0);
        const QRect box = list->checkRect(id);
        timer.start();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        taps.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!list->isLeaving(id)) {
            std::fprintf(stderr, "the tap ticked nothing\n");
            return 1;
        }
        timer.start();
        todo.setCompleted(id, true);
        completions.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The next turn: the list's layout and frame, and the cache write.
        timer.start();
        QApplication::processEvents();
        list->viewport()->repaint();
        writes.push_back(double(timer.nsecsElapsed()) / 1e6);
        TestEnv::pump(5);
    }
    BenchReport::figure("ticking a task, the tap on its box (2,000 tasks)", median(taps), 4.0, "ms", 1.0);
    BenchReport::figure("ticking a task, its completion and the page's rebuild (2,000 tasks)", median(completions), 4.0, "ms", 1.0);
    BenchReport::figure("ticking a task, the next turn: layout, frame and cache write (2,000 tasks)", median(writes), 16.0, "ms", 1.0);
    todo.dispose();
    return 0;
}
