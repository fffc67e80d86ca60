// The notebooks tab over 500 stored notes: made and painted up to its first screen, against a
// bare QListView painting the same rows' texts; then a type chip's tap, from the filter's change
// to the repainted screen, against one 16 ms frame. Prints the medians.
#include "benchmarks/bench_report.h"
#include "features/notebooks/note.h"
#include "features/notebooks/notebooks_install.h"
#include "features/notebooks/ui/notebooks_main.h"
#include "platform/app_config.h"
#include "services/database.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/app_state.h"
#include "utils/diag.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr int kNotes = 500;
// Ten minutes, 600,000 ms, passed to runTask for both set-up steps, which are not measured.
constexpr int kNoLimitMs = 10 * 60 * 1000;
const QSize kPhone(390, 844);

// Takes a copy, so sorting leaves the caller's samples in order. Five samples give index 2, the
// middle one; an empty vector makes at() throw.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// main ignores the returned time and calls this for the painting alone, as its own timer spans
// more steps. Creating the canvas therefore counts there, though not in the value returned here.
double paintMs(QWidget &w)
{
    QImage canvas(kPhone, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    QPainter p(&canvas);
    w.render(&p);
    p.end();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first and so destroyed last: the directory is removed only after the application
    // and the other locals are gone.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("bench-device"));
    // The server is away: the list is the local table's.
    FakeServer server;
    // The address and the dropping fallback are both in place before the install and the first
    // load below.
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    server.setFallback([](const FakeServer::Request &) { return FakeServer::Response::dropped(); });
    NotebooksInstall::install();

    QList<Note> stored;
    QStringList texts;
    const char *types[] = {"full_review", "treemap", "example_learning"};
    const char *subjects[] = {"biology", "math", "history", "art", ""};
    // Types, subjects and states repeat at different periods, which mixes them. Note 7 is a
    // treemap on history and still processing; ten of the 500 are processing.
    for (int i = 0; i < kNotes; ++i) {
        Note n;
        n.noteUgid = QStringLiteral("note-%1").arg(i);
        n.title = QStringLiteral("Chapter %1: cells, energy and the ways they meet").arg(i);
        n.status = i % 50 == 7 ? QStringLiteral("processing") : QStringLiteral("complete");
        n.guideLength = QString::fromLatin1(types[i % 3]);
        // Every fifth note has an empty subject and keeps its theme unset, which the bare list's
        // text below turns into an empty string.
        if (*subjects[i % 5])
            n.noteTheme = QString::fromLatin1(subjects[i % 5]);
        n.timeCreated = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(i) * 60'000, Qt::UTC);
        stored.append(n);
        texts << n.title + QStringLiteral("\n") + n.noteTheme.value_or(QString()) + QStringLiteral(" · ") + n.guideLength;
    }
    runTask(DatabaseService::instance().insertNotes(stored), kNoLimitMs);
    NoteProvider &notes = AppState::get<NoteProvider>();
    try {
        runTask(notes.initialize(), kNoLimitMs);
    } catch (...) {
        // The server is away; the stored notes are loaded.
    }

    std::vector<double> tab, bare, tap;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        // Runs from before the tab is constructed until it is painted. The provider is shared by
        // all rounds, but the tab is made anew in each.
        t.start();
        {
            NotebooksMain main;
            main.resize(kPhone);
            main.show();
            QCoreApplication::processEvents();
            paintMs(main);
            tab.push_back(t.nsecsElapsed() / 1e6);

            // The filter menu is opened and painted before the timer restarts, so the tap's time
            // covers only the filter change and the repaint.
            main.toggleFilterMenu();
            QCoreApplication::processEvents();
            paintMs(main);
            t.start();
            // Changes the provider directly, with no mouse event. Rounds 0 to 4 use types 0, 1, 2,
            // 0 and 1.
            notes.setTypeFilter(QString::fromLatin1(types[round % 3]));
            paintMs(main);
            tap.push_back(t.nsecsElapsed() / 1e6);
            // Puts the shared provider back to all notes, or the next round would build its tab
            // over a filtered list.
            notes.setTypeFilter(NoteProvider::kAll);
        }
        // Events left by the destroyed tab are handled before the bare list's clock starts.
        QCoreApplication::processEvents();
        t.start();
        {
            // The model is declared before the view, so the view is destroyed first and never
            // outlives its model.
            QStringListModel model(texts);
            QListView view;
            view.setModel(&model);
            view.resize(kPhone);
            view.show();
            QCoreApplication::processEvents();
            paintMs(view);
            bare.push_back(t.nsecsElapsed() / 1e6);
        }
        QCoreApplication::processEvents();
    }
    BenchReport::figure("notebooks tab, 500 notes, made to painted", median(tab), median(bare), "ms", 1.5);
    BenchReport::figure("notebooks tab, type chip tap to repainted", median(tap), 16.0, "ms", 1.0);
    return 0;
}
