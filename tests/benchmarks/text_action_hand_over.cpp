// `tavora --text-action=explain --text=…` to the sheet on screen: a launch's hand-over over the
// single-instance socket until the running app shows the sheet, median of 40, against a bare
// hand-over that only raises the window.
#include "app/desktop_hand_over.h"
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "features/text_actions/text_action_launch.h"
#include "features/text_actions/text_actions.h"
#include "features/text_actions/text_actions_install.h"
#include "features/text_actions/ui/text_action_sheet.h"
#include "features/text_actions/ui/text_actions_ui_install.h"
#include "platform/single_instance.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/detached.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

namespace {

// One process plays both sides: the main thread owns the primary instance and the window, while a
// worker thread sends each request through a second SingleInstance. Received requests go to
// DesktopHandOver. Each round times a bare request first, then a text action, and removes the
// sheet before the next round.
constexpr int kRounds = 40;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Needs at least one value; 40 rounds give index 20, the upper middle.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    FakeServer server;
    TestSession::signInAt(server.baseUrl());
    // Keeps transition time out of the measured hand-over.
    Route::setAnimationsEnabled(false);

    QWidget window;
    auto *navigator = new Navigator(&window);
    (new QVBoxLayout(&window))->addWidget(navigator);
    Navigator::setRoot(navigator);
    Detached::start(navigator->push(new PageRoute(new QWidget, QStringLiteral("blank"))), QStringLiteral("[Bench] "));
    window.resize(390, 844);
    window.show();
    TestEnv::pump(50);

    TextActionsInstall::install();
    TextActionsUiInstall::install();
    TextActionsService::setHomeReady(true);
    // Answers at once with the text it was given, so the figure holds no server round trip for the
    // action itself.
    TextActionSheetState::runAction = [](QString, QString text) -> QCoro::Task<QVariantMap> {
        co_return QVariantMap{{"ok", true}, {"kind", "text"}, {"text", text}, {"example", ""}};
    };

    QTemporaryDir run;
    const QString dir = run.filePath(QStringLiteral("tavora"));
    SingleInstance primary(dir);
    if (primary.becomePrimary() != SingleInstance::Claim::primary) {
        std::fprintf(stderr, "no socket\n");
        return 1;
    }
    int received = 0;
    // The count rises for bare and text action requests alike, and delivery is called in the same
    // slot, before control returns to the polling loop.
    QObject::connect(&primary, &SingleInstance::received, &window, [&](const SingleInstance::Request &r) {
        ++received;
        DesktopHandOver::deliver(r, &window);
    });
    // The sheet of the route on top: a closed one lingers, hidden, until its deferred delete.
    const auto sheet = [&]() -> TextActionSheet * {
        for (TextActionSheet *s : window.findChildren<TextActionSheet *>(QStringLiteral("textActionSheet")))
            if (Route::of(s) == navigator->current())
                return s;
        return nullptr;
    };
    const auto handOver = [&](SingleInstance::Request request, const std::function<bool()> &done) {
        QElapsedTimer t;
        t.start();
        // Sending happens on another thread because the main one has to keep handling events to
        // receive the request. The lambda copies the folder and the request, so it shares no
        // locals with the main thread.
        auto sent = std::async(std::launch::async, [dir, request] { return SingleInstance(dir).handOver(request, 3000); });
        // A zero wait only polls the future. Time stops when the sender has finished and the
        // round's own condition holds, whichever comes last.
        if (!TestEnv::waitUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready && done(); }, 5000)) {
            std::fprintf(stderr, "no sheet within 5 s\n");
            // exit() does not unwind the stack, so the future's destructor cannot block here
            // waiting for the sender.
            std::exit(1);
        }
        return double(t.nsecsElapsed()) / 1e6;
    };

    std::vector<double> bare, action;
    for (int i = 0; i < kRounds; ++i) {
        // Taken anew each round because the text action raises the count too: if each request
        // arrives once, round 1 starts at 2 and waits for 3.
        const int before = received;
        bare.push_back(handOver(SingleInstance::Request{}, [&] { return received > before; }));
        SingleInstance::Request request =
            SingleInstance::parseArguments({QStringLiteral("--text-action=explain"), QStringLiteral("--text=Osmosis %1").arg(i)});
        // Runs before handOver starts its timer, so preparation is not part of the figure.
        runTask(TextActionLaunch::prepare(request, TextActionLaunch::Sources{}));
        action.push_back(handOver(request, [&] {
            TextActionSheet *s = sheet();
            // A visible sheet is not enough; its state must also have reached the text phase.
            return s && s->isVisible() && s->state().phase() == TextActionSheetState::Phase::text;
        }));
        navigator->pop();
        // A sheet still on top would meet the next round's condition before its own request had
        // arrived.
        TestEnv::waitUntil([&] { return !sheet(); });
        // No event loop runs here to carry out the closed sheet's deferred delete.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double shown = median(action);
    BenchReport::figure("text action hand-over to the sheet shown (median)", shown, median(bare), "ms");
    std::printf("text action hand-over to the sheet shown: %.2f ms (target <= 300 ms); bare hand-over: %.2f ms\n", shown, median(bare));
    // Exactly 300 ms still passes; the bare figure has no say in the exit code.
    return shown <= 300 ? 0 : 1;
}
