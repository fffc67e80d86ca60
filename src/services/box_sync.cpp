/*
 * Compares the server's deck list with the local rows by their `last_update` stamps and downloads
 * cards for the decks whose stamps differ. syncFromServer sorts the decks into changed and
 * unchanged and stores just the unchanged ones; syncAll then takes the changed ones one at a time,
 * fetches their cards and stores deck and cards in one call. syncCards refreshes a single deck
 * without looking at stamps. Ownership of the local data is asked before a download starts and,
 * for cards, again after the reply came, since the account can change during the wait.
 */
#include "services/box_sync.h"

#include "models/json_read.h"
#include "services/api.h"
#include "services/database.h"
#include "services/database/deck_rows.h"
#include "services/session_cleanup.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QHash>
#include <QJsonArray>

#include <optional>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[BoxSync] ");

QString field(const QJsonObject &record, const char *name)
{
    return JsonRead::textOrEmpty(record.value(QString::fromLatin1(name)));
}

bool usable(const QJsonObject &box)
{
    // A deck that lacks its title, image or id is left out of the sync: it is neither stored nor
    // reported as changed.
    return !field(box, "box_title").isEmpty() && !field(box, "box_image").isEmpty() && !field(box, "box_ugid").isEmpty();
}

// The list's records that read strictly (DeckRows); a value that is not a list of records
// fails the whole reply.
QList<QJsonObject> recordsOf(const QJsonValue &data, const char *what,
                             QList<QJsonObject> (*strictly)(const QJsonArray &, const QString &))
{
    if (!data.isArray())
        throw std::runtime_error(std::string(what) + " is not a list");
    const QJsonArray list = data.toArray();
    for (const QJsonValue &v : list)
        if (!v.isObject())
            throw std::runtime_error(std::string(what) + " holds an element that is not a record");
    return strictly(list, kTag);
}

// Server data is written only into local data of the token's account.
QCoro::Task<bool> mayWrite()
{
    const bool owner = co_await SessionCleanupService::isLocalDataOwner();
    if (owner)
        co_return true;
    Diag::line(kTag + QStringLiteral("the local data is not this account's, nothing is written"));
    co_return false;
}

// Logs the failure being handled as the deck's failed card download.
void logCardFailure(const QString &boxUgid)
{
    // std::current_exception() has a value only while an exception is handled, so this must be
    // called from a catch block.
    Diag::line(QStringLiteral("[BoxSync] card sync failed for ") + boxUgid + QStringLiteral(": ")
               + Detached::describe(std::current_exception()));
}

} // namespace

QCoro::Task<QList<QJsonObject>> BoxSyncService::syncFromServer()
{
    try {
        const bool writable = co_await mayWrite();
        if (!writable)
            co_return QList<QJsonObject>();
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/box/list/all"));
        QList<QJsonObject> usableBoxes;
        for (const QJsonObject &box : recordsOf(reply.value(QStringLiteral("data")), "The deck list", DeckRows::strictBoxes))
            if (usable(box))
                usableBoxes.append(box);

        QHash<QString, QString> localStamps;
        for (const QJsonObject &row : co_await DatabaseService::instance().getBoxes()) {
            const QString id = field(row, "box_ugid");
            // Rows without an id cannot match, because usable() lets no server deck without an id
            // through.
            if (!id.isEmpty())
                localStamps.insert(id, field(row, "last_update"));
        }

        QList<QJsonObject> changed;
        QList<QJsonObject> unchanged;
        for (const QJsonObject &box : usableBoxes) {
            const auto local = localStamps.constFind(field(box, "box_ugid"));
            // Stamps are tested for being different, not for being newer: local 7 against server 5
            // counts as changed too. A deck with no local row is changed as well.
            if (local == localStamps.constEnd() || *local != field(box, "last_update"))
                changed.append(box);
            else
                unchanged.append(box);
        }
        // A changed deck's row (and with it its new stamp) is written after its cards.
        co_await DatabaseService::instance().saveBoxes(unchanged);
        Diag::line(QStringLiteral("[BoxSync] synced %1 boxes, %2 changed").arg(usableBoxes.size()).arg(changed.size()));
        co_return changed;
    } catch (...) {
        // An exception ends here as a log line and an empty list, so callers get no exception from
        // a failed request or an unreadable list.
        Diag::line(QStringLiteral("[BoxSync] sync failed: ") + Detached::describe(std::current_exception()));
    }
    co_return QList<QJsonObject>();
}

namespace {

// The deck's card list from the server, or nothing when the reply has none; a failure is
// logged and gives nothing too.
QCoro::Task<std::optional<QList<QJsonObject>>> fetchCards(QString boxUgid, BoxSyncService::ListIn listIn = BoxSyncService::ListIn::cardsList)
{
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/card/list/") + ApiService::pathSegment(boxUgid));
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // With ListIn::cardsList a bare array in `data` is not taken; it falls through to the test
        // below and counts as no list.
        if (listIn == BoxSyncService::ListIn::dataOrCardsList && data.isArray())
            co_return recordsOf(data, "The card list", DeckRows::strictCards);
        const QJsonValue cards = data.toObject().value(QStringLiteral("cardsList"));
        // An absent list must not turn into an empty one: syncCards would then replace the deck's
        // cards with none. An empty `cardsList` array is a real answer and does pass.
        if (!data.isObject() || cards.isNull() || cards.isUndefined()) {
            Diag::line(QStringLiteral("[BoxSync] no card list for ") + boxUgid + QStringLiteral(", its cards stay as they are"));
            co_return std::nullopt;
        }
        co_return recordsOf(cards, "The card list", DeckRows::strictCards);
    } catch (...) {
        logCardFailure(boxUgid);
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<bool> BoxSyncService::syncCards(QString boxUgid, ListIn listIn)
{
    // Taken before the list is asked for: what is written here after it stays.
    const quint64 since = DatabaseService::cardWriteMark();
    const bool writable = co_await mayWrite();
    if (!writable)
        co_return false;
    const std::optional<QList<QJsonObject>> cards = co_await fetchCards(boxUgid, listIn);
    if (!cards)
        co_return false;
    try {
        // The owner may have changed while the cards came.
        const bool stillWritable = co_await mayWrite();
        if (!stillWritable)
            co_return false;
        // The mark goes along so that the store can tell the cards written since the request left
        // from those the list may replace.
        co_await DatabaseService::instance().replaceCardsForBox(boxUgid, *cards, since);
        co_return true;
    } catch (...) {
        logCardFailure(boxUgid);
    }
    co_return false;
}

QCoro::Task<> BoxSyncService::syncAll(Progress onProgress)
{
    const QList<QJsonObject> changed = co_await syncFromServer();
    if (changed.isEmpty()) {
        Diag::line(QStringLiteral("[BoxSync] all boxes up-to-date, no card sync needed"));
        co_return;
    }
    const qsizetype n = changed.size();
    qsizetype failed = 0;
    // Decks go one after another, and a failed one is counted and skipped, so it does not hold up
    // those after it.
    for (qsizetype i = 0; i < n; ++i) {
        // The reference stays good across the awaits below because `changed` is const and lives as
        // long as this coroutine.
        const QJsonObject &box = changed.at(i);
        const QString id = field(box, "box_ugid");
        if (onProgress)
            onProgress(QStringLiteral("Syncing box %1/%2").arg(i + 1).arg(n));
        // Each deck gets its own mark right before its request, so cards written while earlier
        // decks were downloading count as already there.
        const quint64 since = DatabaseService::cardWriteMark();
        const std::optional<QList<QJsonObject>> cards = co_await fetchCards(id);
        if (!cards) {
            ++failed;
            continue;
        }
        try {
            // The owner may have changed while the cards came.
            const bool writable = co_await mayWrite();
            if (!writable) {
                ++failed;
                continue;
            }
            // This is where a changed deck's new stamp reaches the local store. When an earlier
            // step fails, the old stamp stays, differs again on the next run and brings the deck
            // back.
            co_await DatabaseService::instance().saveBoxWithCards(box, *cards, since);
        } catch (...) {
            ++failed;
            logCardFailure(id);
        }
    }
    if (onProgress)
        onProgress(QStringLiteral("Boxes synced"));
    Diag::line(QStringLiteral("[BoxSync] synced cards for %1 changed boxes").arg(n - failed));
    if (failed > 0)
        Diag::line(QStringLiteral("[BoxSync] %1 boxes stay due for the next sync").arg(failed));
}
