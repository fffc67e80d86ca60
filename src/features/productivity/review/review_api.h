#pragma once

#include "features/productivity/common/sync_errors.h"
#include "features/productivity/review/review_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The outcome of one request to the coach; callers tell the six kinds apart by kind().
class CoachResult
{
public:
    enum class Kind { answered, limited, answeredBefore, busy, unusable, failed };
    virtual ~CoachResult() = default;
    virtual Kind kind() const = 0;
};

class CoachAnswered final : public CoachResult
{
public:
    CoachAnswered(WeekReview week, CoachUsage usage) : week(std::move(week)), usage(std::move(usage)) {}
    Kind kind() const override { return Kind::answered; }
    const WeekReview week; // holds the new feedback
    const CoachUsage usage; // the allowance after the answer
};

class CoachLimited final : public CoachResult
{
public:
    explicit CoachLimited(CoachUsage usage) : usage(std::move(usage)) {}
    Kind kind() const override { return Kind::limited; }
    const CoachUsage usage;
};

// The coach answered this week before; the stored answer instead of a new one.
class CoachAnsweredBefore final : public CoachResult
{
public:
    explicit CoachAnsweredBefore(WeekReview week) : week(std::move(week)) {}
    Kind kind() const override { return Kind::answeredBefore; }
    const WeekReview week;
};

// Another conflict without a stored answer: the coach is still at it.
class CoachBusy final : public CoachResult
{
public:
    Kind kind() const override { return Kind::busy; }
    static std::shared_ptr<const CoachBusy> instance();
};

class CoachUnusable final : public CoachResult
{
public:
    explicit CoachUnusable(std::optional<CoachUsage> usage) : usage(std::move(usage)) {}
    Kind kind() const override { return Kind::unusable; }
    const std::optional<CoachUsage> usage;
};

class CoachFailed final : public CoachResult
{
public:
    explicit CoachFailed(bool offline) : offline(offline) {}
    Kind kind() const override { return Kind::failed; }
    const bool offline;
};

using CoachResultPtr = std::shared_ptr<const CoachResult>;

// A save's answer: the week as stored, and whether the server kept it locked (the coach has
// answered it, so the lines sent were not taken).
struct ReviewSaved {
    WeekReview week;
    bool locked = false;
};

// The weekly review's only door to the server. Requests are silent; every call but the
// coach's passes its failure on.
class ReviewApi
{
public:
    explicit ReviewApi(SyncRequest request);

    QCoro::Task<WeekBundle> week(QString start, QString today) const;
    QCoro::Task<ReviewSaved> save(QString start, QStringList positives, QStringList negatives, QString today) const;
    // Never fails.
    QCoro::Task<CoachResultPtr> feedback(QString start, QString lang, QStringList positives, QStringList negatives,
                                         QString today) const;
    // Newest week first, as the server sends them.
    QCoro::Task<QList<ReviewHistoryWeek>> history(QString start, QString today, int weeks = 26) const;

    // The reply's "data" map; fails with "no data" when there is none.
    static QJsonObject dataOf(const QJsonObject &reply);

private:
    SyncRequest m_request;
};
