// Writes one deck's cards again and again, each time as one whole batch tagged with its
// number, and says on stdout when each batch starts and ends. The crash test kills it.
#include "services/database.h"
#include "support/run_task.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});

    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString expectedPath = args.at(1);
    const int batchSize = args.at(2).toInt();
    if (DatabaseService::databasePath() != expectedPath)
        return 3;

    for (int batch = 1;; ++batch) {
        QList<QJsonObject> cards;
        cards.reserve(batchSize);
        const QString tag = QStringLiteral("batch-%1").arg(batch);
        for (int i = 0; i < batchSize; ++i)
            cards.append({{"card_ugid", QStringLiteral("%1-%2").arg(tag).arg(i)},
                          {"card_top", tag},
                          {"card_bottom", QStringLiteral("answer %1 of %2").arg(i).arg(tag)},
                          {"card_position", i % 7}});
        std::printf("start %d\n", batch);
        std::fflush(stdout);
        runTask(DatabaseService::instance().replaceCardsForBox(QStringLiteral("deck"), cards), 120000);
        std::printf("done %d\n", batch);
        std::fflush(stdout);
    }
}
