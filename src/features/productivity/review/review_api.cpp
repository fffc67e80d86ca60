/*
 * Sends the weekly review's requests through the injected SyncRequest and turns the replies into
 * typed records. A call builds a path or JSON body, awaits the request, unwraps the reply with
 * dataOf and hands the map to a fromJson reader. Failures travel as exceptions out of week, save
 * and history, except that save turns a locked week into a normal result. feedback instead maps
 * its failures to a CoachResult, using fromRefusal for ApiException and a logged CoachFailed for
 * other exceptions.
 */
#include "features/productivity/review/review_api.h"

#include "services/api.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace {

// Items keep the order given, and the query is percent-encoded, so history for 26 weeks ends in
// "&weeks=26".
QString withQuery(const char *path, const QList<QPair<QString, QString>> &items)
{
    QUrlQuery query;
    query.setQueryItems(items);
    return QLatin1String(path) + u'?' + query.toString(QUrl::FullyEncoded);
}

QString weekPath(const QString &start, const QString &today)
{
    return withQuery("/v1/review/week", {{QStringLiteral("start"), start}, {QStringLiteral("today"), today}});
}

QString historyPath(const QString &start, const QString &today, int weeks)
{
    return withQuery("/v1/review/history", {{QStringLiteral("start"), start},
                                            {QStringLiteral("today"), today},
                                            {QStringLiteral("weeks"), QString::number(weeks)}});
}

QJsonArray linesOf(const QStringList &lines)
{
    return QJsonArray::fromStringList(lines);
}

// Network trouble is told apart by classifySyncError alone, so this agrees with other code that
// sorts errors the same way.
bool isOffline(std::exception_ptr error)
{
    return classifySyncError(error) == SyncErrorKind::offline;
}

// Rethrowing is the only way to look inside an exception_ptr. ApiException is caught first so that
// its own message is used; what() is read as UTF-8, the form ReviewFormatError stores.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Sorts a refused coach request by status: 429 is limited, 409 answered before or busy, 422
// unusable, anything else failed. It runs inside a catch handler of feedback, whose sibling
// catch-all does not cover it, so an exception thrown here would leave feedback.
CoachResultPtr fromRefusal(const ApiException &e)
{
    const QJsonObject data = e.data.value_or(QJsonObject());
    const QJsonValue ai = data.value(QLatin1String("ai"));
    std::optional<CoachUsage> usage;
    // Stays empty unless the refusal carries an "ai" object, so the branches below can tell a
    // reported allowance from none.
    if (ai.isObject())
        usage = CoachUsage::fromJson(ai.toObject());
    // An error without a status code counts as 0 and falls through to CoachFailed at the end.
    const int status = e.statusCode.value_or(0);
    if (status == 429) {
        // CoachLimited needs a usage, so one is built when the reply has none: 0 of 5 remaining,
        // with the reset time taken from "resets_at" beside "ai" rather than inside it.
        if (!usage) {
            CoachUsage fallback;
            fallback.limit = 5;
            fallback.remaining = 0;
            fallback.resetsAt = ReviewRead::localTime(data.value(QLatin1String("resets_at")));
            usage = fallback;
        }
        return std::make_shared<CoachLimited>(*usage);
    }
    if (status == 409) {
        const QJsonValue week = data.value(QLatin1String("week"));
        // Both the code and a week object are required; "answered" without a week is reported as
        // busy, since there is no stored answer to show.
        if (data.value(QLatin1String("code")).toString() == QLatin1String("answered") && week.isObject())
            return std::make_shared<CoachAnsweredBefore>(WeekReview::fromJson(week.toObject()));
        return CoachBusy::instance();
    }
    if (status == 422)
        return std::make_shared<CoachUnusable>(usage);
    return std::make_shared<CoachFailed>(isOffline(std::make_exception_ptr(e)));
}

} // namespace

std::shared_ptr<const CoachBusy> CoachBusy::instance()
{
    // CoachBusy has no fields, so a single shared object serves all callers; the static is created
    // on first use.
    static const auto busy = std::make_shared<const CoachBusy>();
    return busy;
}

ReviewApi::ReviewApi(SyncRequest request)
    : m_request(std::move(request))
{
}

// Shared by all four calls. A "data" that is missing, null, a list or a scalar throws
// ReviewFormatError, which feedback turns into CoachFailed and the other calls pass on.
QJsonObject ReviewApi::dataOf(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QLatin1String("data"));
    if (!data.isObject())
        throw ReviewFormatError(QStringLiteral("no data"));
    return data.toObject();
}

QCoro::Task<WeekBundle> ReviewApi::week(QString start, QString today) const
{
    // The request is copied into the coroutine before it suspends, and no member is touched after
    // the await, so the reply can still be handled if this ReviewApi is gone by then. The other
    // calls do the same.
    const SyncRequest request = m_request;
    const QString path = weekPath(start, today);
    const QJsonObject reply = co_await request(path, QStringLiteral("GET"), std::nullopt);
    co_return WeekBundle::fromJson(dataOf(reply));
}

QCoro::Task<ReviewSaved> ReviewApi::save(QString start, QStringList positives, QStringList negatives,
                                         QString today) const
{
    const SyncRequest request = m_request;
    QJsonObject body;
    body.insert(QLatin1String("start"), start);
    body.insert(QLatin1String("today"), today);
    body.insert(QLatin1String("positives"), linesOf(positives));
    body.insert(QLatin1String("negatives"), linesOf(negatives));
    std::optional<QJsonObject> lockedWeek;
    try {
        const QJsonObject reply = co_await request(QStringLiteral("/v1/review/week"), QStringLiteral("POST"), body);
        const QJsonValue week = dataOf(reply).value(QLatin1String("week"));
        // A missing or null week is accepted as a successful save and read as an empty object,
        // giving a record with default fields; any other non-object is a format error.
        if (week.isUndefined() || week.isNull())
            co_return ReviewSaved{WeekReview::fromJson(QJsonObject()), false};
        if (!week.isObject())
            throw ReviewFormatError(QStringLiteral("week is not a map"));
        co_return ReviewSaved{WeekReview::fromJson(week.toObject()), false};
    } catch (const ApiException &e) {
        const QJsonObject data = e.data.value_or(QJsonObject());
        const QJsonValue week = data.value(QLatin1String("week"));
        // Only a 409 with code "locked" and a week object becomes a result. Other API errors,
        // including a 409 with another code, are rethrown unchanged.
        if (e.statusCode != 409 || data.value(QLatin1String("code")).toString() != QLatin1String("locked")
            || !week.isObject())
            throw;
        lockedWeek = week.toObject();
    }
    co_return ReviewSaved{WeekReview::fromJson(*lockedWeek), true};
}

QCoro::Task<CoachResultPtr> ReviewApi::feedback(QString start, QString lang, QStringList positives,
                                                QStringList negatives, QString today) const
{
    const SyncRequest request = m_request;
    QJsonObject body;
    body.insert(QLatin1String("start"), start);
    body.insert(QLatin1String("today"), today);
    body.insert(QLatin1String("lang"), lang);
    body.insert(QLatin1String("positives"), linesOf(positives));
    body.insert(QLatin1String("negatives"), linesOf(negatives));
    std::exception_ptr failure;
    try {
        const QJsonObject data = dataOf(co_await request(QStringLiteral("/v1/review/week/feedback"),
                                                         QStringLiteral("POST"), body));
        const QJsonValue week = data.value(QLatin1String("week"));
        const QJsonValue ai = data.value(QLatin1String("ai"));
        if (!week.isObject())
            throw ReviewFormatError(QStringLiteral("week is not a map"));
        // Missing or null "ai" is tolerated and read as an empty map below, while a list or scalar
        // there is rejected.
        if (!ai.isUndefined() && !ai.isNull() && !ai.isObject())
            throw ReviewFormatError(QStringLiteral("ai is not a map"));
        co_return std::make_shared<CoachAnswered>(WeekReview::fromJson(week.toObject()),
                                                  CoachUsage::fromJson(ReviewRead::map(ai)));
    } catch (const ApiException &e) {
        co_return fromRefusal(e);
    } catch (...) {
        // Also catches the format errors thrown in the try block, so a malformed answer ends as
        // CoachFailed like a lost connection, though only the latter should set its offline flag
        // through isOffline.
        failure = std::current_exception();
    }
    Diag::line(QStringLiteral("[Review] coach failed: ") + describe(failure));
    co_return std::make_shared<CoachFailed>(isOffline(failure));
}

QCoro::Task<QList<ReviewHistoryWeek>> ReviewApi::history(QString start, QString today, int weeks) const
{
    const SyncRequest request = m_request;
    const QString path = historyPath(start, today, weeks);
    const QJsonObject reply = co_await request(path, QStringLiteral("GET"), std::nullopt);
    // "weeks" is passed a second time as the name of the list being read.
    co_return ReviewRead::rows<ReviewHistoryWeek>(dataOf(reply).value(QLatin1String("weeks")), "weeks");
}
