// The longest streak of a ten-year record of active days (3,650 dates, a few gaps), read from
// the preferences as the gamification page and the medals read it, against decoding the stored
// record alone. Best of many runs each, in microseconds.
//
//   tavora_bench_longest_streak [runs]     (default 200)

#include "benchmarks/bench_report.h"
#include "features/progress/activity_streak.h"
#include "platform/preferences.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    // Ten years up to today; every 97th day missed, every 211th known inactive.
    QJsonObject record;
    const QDate today = QDate::currentDate();
    for (int k = 0; k < 3650; ++k) {
        if (k % 97 == 5)
            continue;
        record.insert(ActivityStreakService::formatDate(today.addDays(-k)), k % 211 != 7);
    }
    const QString text = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    Preferences::instance().setString(QStringLiteral("user_activity_streak"), text);

    double readUs = 1e12;
    double longestUs = 1e12;
    int longest = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QString stored = Preferences::instance().getString(QStringLiteral("user_activity_streak")).value_or(QString());
        const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
        readUs = std::min(readUs, timer.nsecsElapsed() / 1e3);
        if (doc.object().size() != record.size())
            return 1;
        timer.restart();
        longest = runTask(ActivityStreakService::getLongestStreak());
        longestUs = std::min(longestUs, timer.nsecsElapsed() / 1e3);
    }
    if (longest < 90)
        return 1;
    std::printf("a record of %lld days, best of %d runs: longest streak %d days in %.0f us; the record's decoding alone %.0f us\n",
                static_cast<long long>(record.size()), runs, longest, longestUs, readUs);
    BenchReport::figure("longest streak of a ten-year record, against decoding it alone", longestUs, readUs, "us");
    return 0;
}
