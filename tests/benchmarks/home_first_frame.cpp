// Time from process start to the home screen's first frame over a store of 200 decks and
// 50,000 cards, next to a bare Qt window that opens the same SQLite file.
//
//   tavora_bench_home_first_frame [runs]
//
// The parent seeds a throw-away store once, then starts itself as a child for each run and
// measures until the child reports its first frame.

#include "app/app_state_wiring.h"
#include "app/tavora_app.h"
#include "screens/home.h"
#include "services/database.h"
#include "services/session.h"
#include "support/run_task.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "utils/diag.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDecks = 200;
constexpr int kCardsPerDeck = 250;

QString storePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("tavora.db"));
}

void seed()
{
    QList<QJsonObject> decks;
    for (int d = 0; d < kDecks; ++d)
        decks << QJsonObject{{"box_ugid", QStringLiteral("box-%1").arg(d)}, {"box_title", QStringLiteral("Deck %1").arg(d)},
                             {"box_image", "img"}, {"last_update", "2026-01-01T00:00:00"}};
    runTask(DatabaseService::instance().saveBoxes(decks), 600000);
    for (int d = 0; d < kDecks; ++d) {
        QList<QJsonObject> cards;
        for (int c = 0; c < kCardsPerDeck; ++c)
            cards << QJsonObject{{"card_ugid", QStringLiteral("card-%1-%2").arg(d).arg(c)},
                                 {"card_top", QStringLiteral("Question %1").arg(c)},
                                 {"card_bottom", QStringLiteral("Answer %1 with a little more text").arg(c)},
                                 {"box_ugid", QStringLiteral("box-%1").arg(d)}, {"position", 1}};
        runTask(DatabaseService::instance().replaceCardsForBox(QStringLiteral("box-%1").arg(d), cards), 600000);
    }
    runTask(DatabaseService::instance().closeAndReset());
}

int runHome()
{
    AppStateWiring::declareAll(StartValues{});
    Session::set(QStringLiteral("bench.token.x"), QStringLiteral("device"));
    HomeScreen::duties().openSignIn = [](QWidget *) {};
    runTask(DatabaseService::instance().database());
    const int decks = runTask(DatabaseService::instance().getBoxes()).size();
    TavoraApp app;
    app.resize(390, 844);
    auto *home = new HomeScreen(2);
    PostFrame::afterNextPaint(home, [decks] {
        std::printf("FRAME %d\n", decks);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    app.show();
    RunTask::startTask(app.navigator()->push(new PageRoute(home, "home")));
    return QApplication::exec();
}

int runBare()
{
    SQLite::Database db(storePath().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement count(db, "SELECT COUNT(*) FROM card");
    count.executeStep();
    const int cards = count.getColumn(0).getInt();
    QWidget window;
    window.resize(390, 844);
    PostFrame::afterNextPaint(&window, [cards] {
        std::printf("FRAME %d\n", cards);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    window.show();
    return QApplication::exec();
}

double timeChild(const QString &mode, const QString &home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")));
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    child.waitForStarted();
    QByteArray out;
    while (!out.contains("FRAME") && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(10000);
    if (!out.contains("FRAME"))
        std::fprintf(stderr, "%s child gave no frame: %s\n", qPrintable(mode), child.readAllStandardError().constData());
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    Diag::setEnabled(false);
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        QStandardPaths::setTestModeEnabled(true);
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("tavora"));
        return QByteArray(argv[2]) == "home" ? runHome() : runBare();
    }

    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavora"));
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 5;

    QElapsedTimer seeding;
    seeding.start();
    seed();
    std::printf("store: %d decks, %d cards, seeded in %.0f ms (%s)\n", kDecks, kDecks * kCardsPerDeck,
                seeding.nsecsElapsed() / 1e6, qPrintable(storePath()));

    QList<double> homeTimes, bareTimes;
    for (int i = 0; i < runs; ++i) {
        bareTimes << timeChild(QStringLiteral("bare"), home.path());
        homeTimes << timeChild(QStringLiteral("home"), home.path());
    }
    auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    std::printf("bare window + open store, first frame: median %.1f ms over %d runs\n", median(bareTimes), runs);
    std::printf("home screen, first frame:              median %.1f ms over %d runs\n", median(homeTimes), runs);
    return 0;
}
