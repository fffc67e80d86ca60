#pragma once

#include "models/db_row.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The result of one server call of the answer queue.
enum class TestSyncOutcome {
    acked,     // the server took the request
    uncertain, // no usable answer: the server may or may not have acted
    rejected,  // refused for good
    authWait,  // the session is not accepted: wait for the next drain
};

// One queued study answer ("know", "dontknow") or test finish ("finish"), a row of
// `test_action`.
struct TestAction {
    TestAction() = default;
    TestAction(QString actionId, QString boxUgid, qint64 createdAt, QString op, QString sessionId);

    QString op;
    QString actionId;
    QString sessionId;
    QString boxUgid;
    std::optional<QString> cardUgid;
    bool isNight = false;
    qint64 createdAt = 0;
    QString state = QStringLiteral("pending");
    int attempts = 0;
    qint64 nextTryAt = 0;
    std::optional<qint64> uncertainSince;
    QJsonObject meta;

    bool isFinish() const { return op == QLatin1String("finish"); }
    bool isUncertain() const { return state == QLatin1String("uncertain"); }

    // The twelve columns, the only ones a caller may name.
    static const QStringList &columns();
    // All twelve columns.
    DbRow toRow() const;
    // The five columns that change after insertion.
    DbRow stateRow() const;
    // Raises StorageException for a row that breaks the rules of the table.
    static TestAction fromRow(const DbRow &row);
};
