/*
 * Keeps one deck's cards in memory and works out which of them are listed and which are on screen.
 * loadCardsFromLocal() replaces m_allCards and starts a background index; a search or a choice of
 * sections then fills m_list with positions in m_allCards, and loadMoreCards() copies one page at
 * a time into m_displayed. Because m_list holds positions, it has to be rebuilt whenever
 * m_allCards is replaced. Work that resumes after a co_await or a timer checks m_disposed before
 * it touches the state, and the coroutines also check a QPointer to the object.
 */
#include "features/card_editing/card_list_state.h"

#include "features/card_editing/card_search.h"
#include "features/card_editing/card_sections.h"
#include "features/card_editing/card_statistics.h"
#include "services/box_sync.h"
#include "services/database.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {
const QString kTag = QStringLiteral("[ManageModule] ");
}

CardListState::CardListState(QString boxUgid, QObject *parent)
    : QObject(parent)
    , m_boxUgid(std::move(boxUgid))
{
}

bool CardListState::searchPending() const
{
    return m_debounce && m_debounce->isActive();
}

QList<QJsonObject> CardListState::currentList() const
{
    if (listIsAll())
        return m_allCards;
    QList<QJsonObject> out;
    out.reserve(qsizetype(m_list.size()));
    for (int i : m_list)
        out.append(m_allCards.at(i));
    return out;
}

int CardListState::currentCount() const
{
    return listIsAll() ? int(m_allCards.size()) : int(m_list.size());
}

CardListState::Header CardListState::header() const
{
    if (m_searching)
        return m_selected.isEmpty() ? Header::searchResults : Header::searchInCategories;
    return m_selected.isEmpty() ? Header::allCards : Header::filteredCards;
}

QList<QPair<QString, int>> CardListState::sectionsWithCards() const
{
    QList<QPair<QString, int>> out;
    for (const auto &entry : m_counts)
        if (entry.second > 0)
            out.append(entry);
    return out;
}

QCoro::Task<> CardListState::loadThenSync()
{
    // Taken before the first suspension: the object may be deleted while the read is awaited, and
    // then no member, m_disposed included, may be read.
    QPointer<CardListState> self(this);
    co_await loadCardsFromLocal();
    if (!self || m_disposed)
        co_return;
    // Not awaited, so this task ends with the local read; a successful sync brings a second read
    // later.
    Detached::start(syncWithServer(), kTag);
}

QCoro::Task<> CardListState::loadCardsFromLocal()
{
    QPointer<CardListState> self(this);
    QList<QJsonObject> cards;
    try {
        cards = co_await DatabaseService::instance().getCardsForBox(m_boxUgid);
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("local read failed: ") + QString::fromUtf8(e.what()));
        if (self && !m_disposed) {
            m_loading = false;
            Q_EMIT changed();
        }
        co_return;
    }
    if (!self || m_disposed)
        co_return;
    // What the previous read left is let go off the UI thread: 50,000 records and their index
    // take tens of milliseconds to free.
    (void)QtConcurrent::run([old = std::exchange(m_allCards, std::move(cards)), index = std::exchange(m_index, nullptr),
                       indexing = std::exchange(m_indexing, std::nullopt)] {});
    // Has to follow the exchange, since the worker copies m_allCards, and precede runSearch(),
    // which waits for this worker's index.
    startIndexing();
    m_displayed.clear();
    // These positions belong to the replaced cards and may lie beyond the end of the new ones.
    m_list.clear();
    m_scores.clear();
    m_loaded = 0;
    m_loading = false;
    m_statisticsLoaded = false;
    m_counts.clear();
    // A search that stays active runs again on the new cards, so it never shows "No cards found"
    // for cards that are there; chosen sections are looked up again the same way.
    if (m_searching && !m_query.isEmpty())
        runSearch();
    else
        collectChosenSections();
    // Reads m_list, so it comes after the search or the sections have filled it; the list goes
    // back to its first page.
    loadMoreCards(true);
    // The chip row needs the counts as much as the drawer does.
    if (m_statisticsExpanded || m_filterExpanded)
        loadStatistics();
    Q_EMIT changed();
}

QCoro::Task<> CardListState::syncWithServer()
{
    QPointer<CardListState> self(this);
    // A closed screen's refresh still stores what it fetched.
    const bool stored = co_await BoxSyncService::syncCards(m_boxUgid, BoxSyncService::ListIn::dataOrCardsList);
    if (!stored || !self || m_disposed)
        co_return;
    co_await loadCardsFromLocal();
}

void CardListState::loadMoreCards(bool initial)
{
    if (initial) {
        m_loaded = 0;
        m_displayed.clear();
    }
    // With 12 cards and pages of 5, m_loaded goes 5, 10, 12; one more call gets end = min(17, 12)
    // = 12 and the loop adds nothing.
    const int end = std::min(m_loaded + kPageSize, currentCount());
    for (int i = m_loaded; i < end; ++i) {
        QJsonObject card = m_allCards.at(listIsAll() ? i : m_list[size_t(i)]);
        // The score goes into the copy for the screen, so m_allCards stays as read.
        if (m_searching && size_t(i) < m_scores.size())
            card.insert(QStringLiteral("_searchScore"), m_scores[size_t(i)]);
        m_displayed.append(card);
    }
    m_loaded = std::max(end, m_loaded);
    Q_EMIT changed();
}

void CardListState::fieldChanged(const QString &text)
{
    // An empty text does pass: after the delay performSearch() ends the search.
    if (m_disposed || (text.size() == 1))
        return;
    if (m_debounce)
        m_debounce->deleteLater();
    ClockTimer *timer = Clock::instance().createTimer(this);
    m_debounce = timer;
    timer->setSingleShot(true);
    // deleteLater() leaves a replaced timer alive until the event loop runs again, so the callback
    // acts only if its own timer is still the current one.
    connect(timer, &ClockTimer::timeout, this, [this, timer, text] {
        if (m_disposed || m_debounce != timer)
            return;
        m_debounce = nullptr;
        timer->deleteLater();
        performSearch(text);
    });
    timer->start(CardSearch::kDebounceMs);
}

void CardListState::submit(const QString &text)
{
    performSearch(text);
}

void CardListState::startIndexing()
{
    m_index.reset();
    // The worker reads its own shared copy of the cards; a later read starts another.
    m_indexing = QtConcurrent::run([cards = m_allCards] {
        QList<QString> texts;
        texts.reserve(cards.size());
        for (const QJsonObject &card : cards)
            texts.append(CardSearch::searchText(card));
        return std::make_shared<CardSearch::Index>(std::move(texts));
    });
}

CardSearch::Index &CardListState::searchIndex()
{
    if (!m_index) {
        if (!m_indexing)
            startIndexing();
        // Blocks the calling thread until the worker is done, so a search right after a large read
        // can wait here.
        m_index = m_indexing->result();
        m_indexing.reset();
    }
    return *m_index;
}

void CardListState::runSearch()
{
    // The chosen sections' cards keep the order of all cards, so filtering the whole ranking
    // ranks them as searching them alone would.
    const std::vector<CardSearch::Ranked> ranked = searchIndex().rank(m_query);
    m_list.clear();
    m_scores.clear();
    m_list.reserve(ranked.size());
    m_scores.reserve(ranked.size());
    // Both vectors grow together: m_scores[i] is the score of m_list[i], which loadMoreCards()
    // relies on.
    for (const CardSearch::Ranked &r : ranked) {
        if (!m_selected.isEmpty() && !m_selected.contains(CardSections::keyOf(m_allCards.at(r.index))))
            continue;
        m_list.push_back(r.index);
        m_scores.push_back(r.score);
    }
}

void CardListState::collectChosenSections()
{
    m_list.clear();
    m_scores.clear();
    // An empty m_list is right here: without a search or chosen sections, listIsAll() sends
    // readers to m_allCards.
    if (m_selected.isEmpty())
        return;
    for (int i = 0; i < m_allCards.size(); ++i)
        if (m_selected.contains(CardSections::keyOf(m_allCards.at(i))))
            m_list.push_back(i);
}

void CardListState::performSearch(const QString &text)
{
    if (m_disposed)
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_searching = false;
        m_query.clear();
        m_loaded = 0;
        applyFilter();
        return;
    }
    // Set before paging: it makes listIsAll() false, so a search without hits shows an empty list
    // and not every card.
    m_searching = true;
    m_query = trimmed.toLower();
    runSearch();
    loadMoreCards(true);
}

void CardListState::clearSearch()
{
    if (m_debounce)
        m_debounce->deleteLater();
    m_debounce = nullptr;
    Q_EMIT searchFieldCleared();
    performSearch(QString());
}

void CardListState::toggleStatistics()
{
    if (m_disposed)
        return;
    m_statisticsExpanded = !m_statisticsExpanded;
    if (m_statisticsExpanded && !m_statisticsLoaded)
        loadStatistics();
    Q_EMIT changed();
}

void CardListState::loadStatistics()
{
    if (m_statisticsLoaded || m_disposed)
        return;
    m_counts = CardStatistics::sectionCounts(m_allCards);
    m_statisticsLoaded = true;
    Q_EMIT changed();
}

void CardListState::toggleFilters()
{
    if (m_disposed)
        return;
    m_filterExpanded = !m_filterExpanded;
    if (m_filterExpanded && !m_statisticsLoaded)
        loadStatistics();
    Q_EMIT changed();
}

void CardListState::toggleFilter(const QString &key)
{
    if (m_disposed)
        return;
    // remove() returns false when the key was not chosen, so the same call either chooses a
    // section or drops it.
    if (!m_selected.remove(key))
        m_selected.insert(key);
    m_query.clear();
    m_filterExpanded = false;
    Q_EMIT searchFieldCleared();
    applyFilter();
}

void CardListState::clearAllFilters()
{
    if (m_disposed)
        return;
    m_selected.clear();
    m_query.clear();
    m_filterExpanded = false;
    Q_EMIT searchFieldCleared();
    applyFilter();
}

void CardListState::applyFilter()
{
    // Turned off before loadMoreCards(), or with no sections chosen the empty m_list would be
    // shown instead of every card.
    m_searching = false;
    collectChosenSections();
    m_loaded = 0;
    loadMoreCards(true);
}

void CardListState::dispose()
{
    // Coroutines still waiting see this flag when they resume; stopping the timer ends only the
    // delayed search.
    m_disposed = true;
    if (m_debounce)
        m_debounce->stop();
}
