/*
 * Sends the test interval changes of a deck and turns every ending into an Outcome, so that
 * callers need not catch a failed request. Each change first checks the identifier, then goes
 * through send(), which logs a failure and has outcomeOf() sort it.
 */
#include "features/decks/test_interval_requests.h"

#include "services/api.h"
#include "utils/diag.h"
#include "utils/detached.h"

#include <QJsonObject>

namespace TestIntervalRequests {

namespace {

const QString kTag = QStringLiteral("[TestInterval] ");

// A request whose deck has an identifier that names no record: nothing leaves.
bool namesDeck(const QString &boxUgid)
{
    try {
        // Called for its exception alone; the segment itself is not needed because the identifier
        // travels in the body.
        ApiService::pathSegment(boxUgid);
        return true;
    } catch (const ApiException &) {
        Diag::line(kTag + QStringLiteral("no deck to send for: \"%1\"").arg(boxUgid));
        return false;
    }
}

QCoro::Task<Outcome> send(QString path, QJsonObject body, QString method)
{
    std::exception_ptr error;
    try {
        co_await ApiService::get(path, QJsonValue(body), method);
        co_return Outcome::saved;
    } catch (...) {
        // Kept beyond the handler, so that the log line and the outcome read the same exception.
        error = std::current_exception();
    }
    Diag::line(kTag + path + QStringLiteral(" failed: ") + Detached::describe(error));
    co_return outcomeOf(error);
}

} // namespace

int initialSelection(int currentInterval)
{
    // 0 gives 24 and 12 stays 12. An interval that is not among kOptions is returned unchanged.
    return currentInterval < 1 ? 24 : currentInterval;
}

QCoro::Task<Outcome> updateInterval(QString boxUgid, int hours)
{
    if (!namesDeck(boxUgid))
        co_return Outcome::notSaved;
    QJsonObject body{{QStringLiteral("boxUgid"), boxUgid}, {QStringLiteral("testTimeInterval"), hours}};
    co_return co_await send(QStringLiteral("/v1/box/change-test-interval"), std::move(body), QStringLiteral("POST"));
}

QCoro::Task<Outcome> subtractTimeAndStartTest(QString boxUgid)
{
    if (!namesDeck(boxUgid))
        co_return Outcome::notSaved;
    QJsonObject body{{QStringLiteral("boxUgid"), boxUgid}};
    co_return co_await send(QStringLiteral("/v1/box/subtract-time"), std::move(body), QStringLiteral("PUT"));
}

Outcome outcomeOf(std::exception_ptr error)
{
    try {
        // Rethrowing is how the stored exception's type is read. The pointer must not be null.
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        // Only a request left without an answer may have been applied; a refusal, an error
        // reply or no connection changed nothing.
        return e.isTimeout() ? Outcome::mayHaveSaved : Outcome::notSaved;
    } catch (...) {
        return Outcome::notSaved;
    }
}

} // namespace TestIntervalRequests
