/*
 * Keeps the deck lists in memory and the local database in step with the server. Calls to
 * fetchBoxes() are merged into one chain of runs; a run reads the server's list, deletes stored
 * decks missing from it, downloads the cards of changed decks through a few workers, saves the
 * rest and publishes the result. A process-wide count of local changes tells a run that what it
 * read is out of date, and mayWrite() compares it ahead of the writes. Such a run is repeated,
 * while any other failure is logged and flagged.
 */
#include "features/decks/deck_list_sync.h"

#include "features/decks/deck_record.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "services/api.h"
#include "services/box_order.h"
#include "services/database.h"
#include "services/database/deck_rows.h"
#include "services/session_cleanup.h"
#include "services/toast.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

const QString kTag = QStringLiteral("[Boxes] ");
const QString kSyncedKey = QStringLiteral("has_synced_before");
const QString kSyncIcon = QStringLiteral("round/sync");
const QString kCheckIcon = QStringLiteral("round/check_circle");

// Local deletes, archives and moves so far; a run compares the count it began with.
quint64 g_removals = 0;

// A run that must write nothing because a deck went locally after it began.
struct Superseded : std::runtime_error {
    Superseded()
        : std::runtime_error("a deck was removed locally while the run went on")
    {
    }
};

QString id(const QJsonObject &deck)
{
    return DeckRecord::text(deck, "box_ugid");
}

bool isOnline()
{
    // Without a registered ConnectionProvider the app counts as online.
    const ConnectionProvider *connection = AppState::find<ConnectionProvider>();
    return !connection || connection->isOnline();
}

QList<QJsonObject> serverDecks(const QJsonValue &data, const char *what)
{
    // Anything but a list has to fail here. Read as an empty list, it would make every stored deck
    // look deleted on the server, and the run would delete them all.
    if (!data.isArray())
        throw std::runtime_error(std::string(what) + " is not a list");
    QList<QJsonObject> out;
    for (const QJsonObject &deck : DeckRows::strictBoxes(data.toArray(), kTag))
        out.append(DeckRecord::fromServer(deck));
    return out;
}

QList<QJsonObject> completeOf(const QList<QJsonObject> &decks)
{
    QList<QJsonObject> out;
    for (const QJsonObject &deck : decks)
        if (DeckRecord::isComplete(deck))
            out.append(deck);
    return out;
}

} // namespace

// Shared by the run and its card workers, so a worker that meets a local change can mark the run,
// and the run can see which decks the workers stored.
struct DeckListSync::Run {
    quint64 removals = g_removals;
    bool overlay = false;          // this run showed the overlay
    bool superseded = false;       // a deck went locally after the run began
    QSet<QString> storedWithCards; // changed decks stored together with their cards
};

DeckListSync::DeckListSync(Feedback feedback, QObject *parent)
    : QObject(parent)
    , m_feedback(feedback)
    , m_categories{QStringLiteral("Archive"), QStringLiteral("All")}
{
    m_runsEnded.complete(true);
}

DeckListSync::~DeckListSync()
{
    // Whoever waits for a run goes on; the run itself stops at its next step.
    m_runsEnded.complete(true);
}

void DeckListSync::noteLocalRemoval()
{
    ++g_removals;
}

// Raises the same count as a removal: for a run, any local change makes the list it read out of
// date.
void DeckListSync::noteLocalChange()
{
    ++g_removals;
}

void DeckListSync::setFolderOf(const QString &boxUgid, const std::optional<QString> &folderUgid)
{
    // Stops at the first deck with the id, and an unknown id sends no changed(). No folder is kept
    // as a missing key, not as an empty text.
    for (QJsonObject &deck : m_boxes) {
        if (id(deck) != boxUgid)
            continue;
        if (folderUgid)
            deck.insert(QStringLiteral("folder_ugid"), *folderUgid);
        else
            deck.remove(QStringLiteral("folder_ugid"));
        Q_EMIT changed();
        return;
    }
}

void DeckListSync::setOrder(QList<QJsonObject> decks)
{
    // Unlike publish(), leaves the loading flag alone, so a drag during a load does not end the
    // loading state.
    m_boxes = std::move(decks);
    Q_EMIT changed();
}

void DeckListSync::showStored(QList<QJsonObject> decks)
{
    publish(std::move(decks));
}

QList<QJsonObject> DeckListSync::ordered(const QList<QJsonObject> &decks, const QStringList &savedOrder)
{
    if (!savedOrder.isEmpty())
        return BoxOrderService::applyOrder(decks, savedOrder);
    // Without a saved order the greatest time_created comes first. The stamps are compared as
    // text, and the stable sort keeps decks with equal stamps in their incoming order.
    QList<QJsonObject> out = decks;
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return DeckRecord::text(a, "time_created") > DeckRecord::text(b, "time_created");
    });
    return out;
}

QStringList DeckListSync::categoriesOf(const QList<QJsonObject> &completeDecks)
{
    QStringList out{QStringLiteral("Archive"), QStringLiteral("All")};
    QSet<QString> seen;
    for (const QJsonObject &deck : completeDecks) {
        const QString theme = DeckRecord::text(deck, "box_theme");
        if (!seen.contains(theme)) {
            seen.insert(theme);
            out.append(theme);
        }
    }
    return out;
}

QObject *DeckListSync::screen() const
{
    QObject *owner = parent();
    while (owner && !owner->isWidgetType())
        owner = owner->parent();
    return owner;
}

void DeckListSync::checkIfFirstSync()
{
    // A missing setting counts as a first sync. Call this before initializeData(), which uses the
    // flag to decide whether its fetch shows messages.
    m_isFirstSync = !Preferences::instance().getBool(kSyncedKey).value_or(false);
}

void DeckListSync::setLoading()
{
    m_isLoading = true;
    Q_EMIT changed();
}

QCoro::Task<> DeckListSync::initializeData()
{
    QPointer<DeckListSync> self(this);
    co_await loadLocalBoxes();
    if (!self)
        co_return;
    co_await loadLocalArchivedBoxes();
    if (!self)
        co_return;
    Detached::start(fetchBoxes(m_isFirstSync), kTag);
}

void DeckListSync::publish(QList<QJsonObject> decks)
{
    m_boxes = std::move(decks);
    m_isLoading = false;
    Q_EMIT changed();
}

QCoro::Task<> DeckListSync::loadLocalBoxes()
{
    QPointer<DeckListSync> self(this);
    try {
        const QList<QJsonObject> local = co_await DatabaseService::instance().getBoxes();
        if (!self)
            co_return;
        const QStringList order = co_await BoxOrderService::getOrder();
        if (!self)
            co_return;
        const QList<QJsonObject> complete = completeOf(local);
        // Set only after both reads, and before publish(), so that a view answering its changed()
        // finds categories and decks that match. A failed read leaves both as they were.
        m_categories = categoriesOf(complete);
        publish(ordered(complete, order));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("local decks not read: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<> DeckListSync::loadLocalArchivedBoxes()
{
    QPointer<DeckListSync> self(this);
    try {
        const QList<QJsonObject> archived = co_await DatabaseService::instance().getArchivedBoxes();
        if (self)
            m_archivedBoxes = archived;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("local archived decks not read: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<> DeckListSync::setFirstSyncCompleted()
{
    Preferences::instance().setBool(kSyncedKey, true);
    m_isFirstSync = false;
    co_return;
}

QCoro::Task<> DeckListSync::fetchBoxes(bool showSyncMessage)
{
    if (m_running) {
        // One more run after this one serves every call that came meanwhile.
        m_again = true;
        m_againShows = m_againShows || showSyncMessage;
        // A waiter holds its own copy and touches no member after waking, because the destructor
        // wakes it too.
        const Completer<bool> ended = m_runsEnded;
        co_await ended.wait();
        co_return;
    }
    QPointer<DeckListSync> self(this);
    // Set before the first wait, so that a call coming during the run joins it. The completer is
    // renewed because the previous one has been completed already.
    m_running = true;
    m_runsEnded = Completer<bool>();
    Completer<bool> ended = m_runsEnded;
    bool show = showSyncMessage;
    for (;;) {
        co_await runOnce(show);
        if (!self)
            co_return;
        if (!m_again)
            break;
        // Cleared before the next run, so that calls during that one ask for yet another. If three
        // calls come during a silent run and one wants messages, a single further run serves all
        // three and shows them.
        m_again = false;
        show = m_againShows;
        m_againShows = false;
    }
    // Cleared before the waiters wake, so that one of them calling fetchBoxes() starts a new run
    // and does not wait for an ended one.
    m_running = false;
    ended.complete(true);
}

QCoro::Task<bool> DeckListSync::mayWrite(std::shared_ptr<Run> run) const
{
    // A run that began at count 4 and finds 5 is out of date and gets false. The mark stays on the
    // run, so the other workers and runOnce() see it too. Local data of another account is no
    // reason to repeat the run, so that case throws instead.
    if (run->superseded || run->removals != g_removals) {
        run->superseded = true;
        co_return false;
    }
    const bool owner = co_await SessionCleanupService::isLocalDataOwner();
    if (!owner)
        throw std::runtime_error("the local data is not this account's");
    co_return true;
}

void DeckListSync::overlayUpdate(const QString &message, const QString &icon)
{
    Q_EMIT overlayUpdateRequested(message, icon);
}

void DeckListSync::hideOverlayIn(int ms)
{
    // A new hide replaces a pending one; with two timers the earlier could close the overlay too
    // soon.
    delete m_hideTimer;
    m_hideTimer = Clock::instance().createTimer(this);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &ClockTimer::timeout, this, [this] { Q_EMIT overlayHideRequested(); });
    m_hideTimer->start(ms);
}

QCoro::Task<> DeckListSync::runOnce(bool showSyncMessage)
{
    QPointer<DeckListSync> self(this);
    auto run = std::make_shared<Run>();
    m_lastRunFailed = false;
    const bool wasOnline = isOnline();
    // Offline the stored decks show first. The request below is tried all the same, and when it
    // fails the run counts as failed.
    if (!wasOnline) {
        co_await loadLocalBoxes();
        if (!self)
            co_return;
    }
    const AppLocalizations &texts = CurrentTexts::of(screen());
    if (m_feedback == Feedback::overlayAndToasts && showSyncMessage && m_isFirstSync) {
        run->overlay = true;
        m_isShowingSyncOverlay = true;
        // A hide still pending from an earlier overlay would close this one.
        delete m_hideTimer;
        m_hideTimer = nullptr;
        Q_EMIT overlayShowRequested(texts.syncFirstTime());
    }
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/box/list/all"));
        if (!self)
            co_return;
        const QList<QJsonObject> server = serverDecks(reply.value(QStringLiteral("data")), "the deck list");
        const QList<QJsonObject> local = co_await DatabaseService::instance().getBoxes();
        if (!self)
            co_return;

        // Decks deleted elsewhere go first, in one transaction, before any download.
        QSet<QString> serverIds;
        // Taken before incomplete decks are filtered out, so that a deck the server still lists is
        // not mistaken for a deleted one.
        for (const QJsonObject &deck : server)
            if (!id(deck).isEmpty())
                serverIds.insert(id(deck));
        QStringList gone;
        QHash<QString, QString> localStamps;
        // With A and B on the server and B and C stored, only C is gone. Of two stored decks with
        // one id, the first gives the stamp.
        for (const QJsonObject &deck : local) {
            const QString localId = id(deck);
            if (!localStamps.contains(localId))
                localStamps.insert(localId, DeckRecord::text(deck, "last_update"));
            if (!localId.isEmpty() && !serverIds.contains(localId) && !gone.contains(localId))
                gone.append(localId);
        }
        if (!gone.isEmpty()) {
            const bool may = co_await mayWrite(run);
            if (!self)
                co_return;
            if (!may)
                throw Superseded();
            co_await DatabaseService::instance().deleteBoxes(gone);
            if (!self)
                co_return;
            Diag::line(kTag + QStringLiteral("deleted %1 decks the server no longer lists").arg(gone.size()));
        }

        QList<QJsonObject> changedDecks;
        for (const QJsonObject &deck : server) {
            // Any difference counts, not only a later stamp, and so does a deck not stored yet:
            // with A stored at 5, a reply of A at 7 and a new B makes both changed.
            const auto found = localStamps.constFind(id(deck));
            if (found == localStamps.constEnd() || *found != DeckRecord::text(deck, "last_update"))
                changedDecks.append(deck);
        }
        m_changedBoxCount = static_cast<int>(changedDecks.size());
        if (run->overlay && m_changedBoxCount > 0)
            overlayUpdate(localDigits(texts.syncPreparingBoxes(m_changedBoxCount)));
        if (!changedDecks.isEmpty()) {
            if (run->overlay)
                overlayUpdate(QStringLiteral("Syncing %1 boxes...").arg(changedDecks.size()));
            co_await downloadCards(run, changedDecks, false);
            if (!self)
                co_return;
            // A worker that was refused just returns, and downloadCards() ends normally, so the
            // run has to look at the mark itself.
            if (run->superseded)
                throw Superseded();
        }

        // The rest in one batch; a changed deck whose cards did not arrive keeps the stamp it
        // had (none when new), so the next run downloads them again.
        const QList<QJsonObject> complete = completeOf(server);
        QList<QJsonObject> rest;
        // Each deck is a copy: the altered stamp goes to the database only, and the published list
        // keeps the server's.
        for (QJsonObject deck : complete) {
            const QString deckId = id(deck);
            if (run->storedWithCards.contains(deckId))
                continue;
            // With 5 stored, 7 on the server and the cards not arrived, the deck is saved with 5;
            // the next run finds 5 and 7 different and asks again.
            const auto found = localStamps.constFind(deckId);
            if (found == localStamps.constEnd())
                deck.insert(QStringLiteral("last_update"), QString());
            else if (*found != DeckRecord::text(deck, "last_update"))
                deck.insert(QStringLiteral("last_update"), *found);
            rest.append(deck);
        }
        const bool may = co_await mayWrite(run);
        if (!self)
            co_return;
        if (!may)
            throw Superseded();
        co_await DatabaseService::instance().saveBoxes(rest);
        if (!self)
            co_return;
        const QStringList order = co_await BoxOrderService::getOrder();
        if (!self)
            co_return;
        m_categories = categoriesOf(complete);
        publish(ordered(complete, order));

        if (m_isFirstSync || showSyncMessage) {
            // Comes after publish(), so the main list is out before the archived decks are
            // fetched; a later silent run skips them.
            co_await syncArchivedBoxes(run);
            if (!self)
                co_return;
        }
        if (run->overlay && m_isShowingSyncOverlay) {
            overlayUpdate(texts.syncCompleted(), kCheckIcon);
            hideOverlayIn(kCompletedHideMs);
            m_isShowingSyncOverlay = false;
            Q_EMIT changed();
        } else if (m_feedback == Feedback::overlayAndToasts && m_changedBoxCount > 0 && !m_isFirstSync
                   && showSyncMessage && wasOnline) {
            // Only a sync that was asked to show messages, began online and found changes gets
            // here; a first sync has the overlay instead.
            ToastService::show(screen(), localDigits(texts.syncUpdatedBoxes(m_changedBoxCount)), ToastIcon::sync);
        }
        // Last, because the archived sync and the toast's condition still read the flag, and a run
        // that throws before this point leaves the next one a first sync.
        if (m_isFirstSync)
            co_await setFirstSyncCompleted();
    } catch (const Superseded &) {
        if (!self)
            co_return;
        Diag::line(kTag + QStringLiteral("a deck changed locally during the run: nothing written, running again"));
        // Not a failure: m_lastRunFailed stays false and the loop in fetchBoxes() goes round
        // again, with messages if this run was to show them.
        m_again = true;
        m_againShows = m_againShows || showSyncMessage;
    } catch (...) {
        if (!self)
            co_return;
        Diag::line(kTag + QStringLiteral("fetch failed: ") + Detached::describe(std::current_exception()));
        // Read before the flag is cleared below.
        const bool showed = run->overlay && m_isShowingSyncOverlay;
        m_lastRunFailed = true;
        m_isLoading = false;
        m_isShowingSyncOverlay = false;
        Q_EMIT changed();
        // Only an overlay of this run turns into the error; any other stays as it is.
        if (showed) {
            overlayUpdate(texts.syncError());
            hideOverlayIn(kErrorHideMs);
        }
    }
}

// Catches its own errors, so that trouble with the archived decks does not fail a run that has
// saved the main list.
QCoro::Task<> DeckListSync::syncArchivedBoxes(std::shared_ptr<Run> run)
{
    QPointer<DeckListSync> self(this);
    const AppLocalizations &texts = CurrentTexts::of(screen());
    if (run->overlay && m_isShowingSyncOverlay)
        overlayUpdate(texts.syncArchivedBoxes());
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/box/list/archived"));
        if (!self)
            co_return;
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // Missing or null data leaves the stored archive alone; any other value that is not a list
        // throws in serverDecks().
        if (data.isUndefined() || data.isNull())
            co_return;
        const QList<QJsonObject> archived = serverDecks(data, "the archived deck list");
        const bool may = co_await mayWrite(run);
        // A local change ends only this step here; the main list is saved already, so the run is
        // not repeated.
        if (!self || !may)
            co_return;
        co_await DatabaseService::instance().replaceArchivedBoxes(archived);
        if (!self)
            co_return;
        if (m_isFirstSync && !archived.isEmpty()) {
            if (run->overlay && m_isShowingSyncOverlay)
                overlayUpdate(QStringLiteral("Syncing %1 archived boxes...").arg(archived.size()));
            co_await downloadCards(run, archived, true);
            if (!self)
                co_return;
        }
        m_archivedBoxes = archived;
        Q_EMIT changed();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("archived decks not synced: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<> DeckListSync::fetchArchivedBoxes()
{
    QPointer<DeckListSync> self(this);
    try {
        const QList<QJsonObject> local = co_await DatabaseService::instance().getArchivedBoxes();
        if (!self)
            co_return;
        m_archivedBoxes = local;
        Q_EMIT changed();
        if (!isOnline())
            co_return;
        // Works without a Run, so it keeps the count itself, taken before the request.
        const quint64 removals = g_removals;
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/box/list/archived"));
        if (!self)
            co_return;
        const QJsonValue data = reply.value(QStringLiteral("data"));
        if (data.isUndefined() || data.isNull())
            co_return;
        const QList<QJsonObject> archived = serverDecks(data, "the archived deck list");
        const bool owner = co_await SessionCleanupService::isLocalDataOwner();
        // A deck that went locally meanwhile may still be in the reply, and storing it would bring
        // the deck back. The reply is dropped and the stored archive stays.
        if (!self || !owner || removals != g_removals)
            co_return;
        co_await DatabaseService::instance().replaceArchivedBoxes(archived);
        if (!self)
            co_return;
        m_archivedBoxes = archived;
        Q_EMIT changed();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("archived decks not fetched: ") + Detached::describe(std::current_exception()));
    }
}

struct DeckListSync::CardQueue {
    QList<QJsonObject> decks;
    qsizetype next = 0;
};

QCoro::Task<> DeckListSync::cardWorker(QPointer<DeckListSync> self, std::shared_ptr<Run> run,
                                       std::shared_ptr<CardQueue> queue, bool archived)
{
    while (self && queue->next < queue->decks.size()) {
        // No wait lies between the test and the increment, so on one thread two workers never take
        // the same deck. A worker that finishes early takes the next one, so a slow deck holds up
        // only its own worker.
        const QJsonObject deck = queue->decks.at(queue->next++);
        co_await self->syncBoxCards(run, deck, archived);
    }
}

QCoro::Task<> DeckListSync::downloadCards(std::shared_ptr<Run> run, QList<QJsonObject> decks, bool archived)
{
    // A few at a time: a request that waits in the network's own queue would spend its
    // deadline there.
    auto queue = std::make_shared<CardQueue>();
    queue->decks = std::move(decks);
    const qsizetype workers = std::min<qsizetype>(m_fetchesAtOnce, queue->decks.size());
    std::vector<QCoro::Task<>> running;
    running.reserve(static_cast<size_t>(workers));
    // QCoro tasks start when they are called, so the workers run side by side, and the loop after
    // this only waits for each to end.
    for (qsizetype w = 0; w < workers; ++w)
        running.push_back(cardWorker(QPointer<DeckListSync>(this), run, queue, archived));
    for (QCoro::Task<> &worker : running)
        co_await std::move(worker);
}

// Errors stay with the one deck, so the others go on. Success shows only in storedWithCards; a
// changed deck missing there keeps its old stamp in runOnce().
QCoro::Task<> DeckListSync::syncBoxCards(std::shared_ptr<Run> run, QJsonObject deck, bool archived)
{
    QPointer<DeckListSync> self(this);
    const QString deckId = id(deck);
    // Taken before the list is asked for: a card written here after it keeps what was written.
    const quint64 since = DatabaseService::cardWriteMark();
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/card/list/") + ApiService::pathSegment(deckId));
        if (!self)
            co_return;
        const QJsonValue data = reply.value(QStringLiteral("data"));
        const QJsonValue list = data.toObject().value(QStringLiteral("cardsList"));
        if (!data.isObject() || !list.isArray()) {
            Diag::line(kTag + QStringLiteral("no card list for ") + deckId + QStringLiteral(", its cards stay as they are"));
            co_return;
        }
        const QList<QJsonObject> cards = DeckRows::strictCards(list.toArray(), kTag);
        const bool may = co_await mayWrite(run);
        if (!self || !may)
            co_return;
        // A complete deck is saved in one call with its cards, so its new stamp goes in together
        // with them. For archived or incomplete decks only the cards are replaced.
        if (!archived && DeckRecord::isComplete(deck))
            co_await DatabaseService::instance().saveBoxWithCards(deck, cards, since);
        else
            co_await DatabaseService::instance().replaceCardsForBox(deckId, cards, since);
        if (!self)
            co_return;
        if (archived)
            co_return;
        run->storedWithCards.insert(deckId);
        if (run->overlay && m_isShowingSyncOverlay) {
            m_syncCardCount = static_cast<int>(cards.size());
            if (m_syncCardCount > 0)
                overlayUpdate(localDigitsAround(DeckRecord::text(deck, "box_title"), [&](const QString &title) {
                    return CurrentTexts::of(screen()).homeSyncingCards(title, 0, m_syncCardCount);
                }));
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("cards of ") + deckId + QStringLiteral(" not synced: ")
                   + Detached::describe(std::current_exception()));
    }
}
