#pragma once

#include "features/card_editing/card_search.h"

#include <QCoroTask>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ClockTimer;

// What the card list shows of one deck: every card as last read from the local store, the
// current list (search results, the chosen sections, or all), the pages of it on screen, the
// search with its delay, and the counts of the statistics drawer and the chip row. The screen
// shows it and forwards taps; it tells of every change with changed().
class CardListState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    enum class Header { allCards, filteredCards, searchResults, searchInCategories };

    explicit CardListState(QString boxUgid, QObject *parent = nullptr);

    const QString &boxUgid() const { return m_boxUgid; }
    const QList<QJsonObject> &allCards() const { return m_allCards; }
    int totalCards() const { return int(m_allCards.size()); }
    const QList<QJsonObject> &displayedCards() const { return m_displayed; }
    bool isLoading() const { return m_loading; }
    bool isSearching() const { return m_searching; }
    const QString &searchQuery() const { return m_query; }
    const QSet<QString> &selectedSections() const { return m_selected; }
    bool statisticsLoaded() const { return m_statisticsLoaded; }
    const QList<QPair<QString, int>> &sectionCounts() const { return m_counts; }
    bool isStatisticsExpanded() const { return m_statisticsExpanded; }
    bool isFilterExpanded() const { return m_filterExpanded; }
    bool searchPending() const;

    // Search results while searching, else the chosen sections' cards, else every card.
    QList<QJsonObject> currentList() const;
    int currentCount() const;
    bool hasMore() const { return m_displayed.size() < currentCount(); }
    Header header() const;
    // The sections with cards, in level order, for the chips (empty until counted).
    QList<QPair<QString, int>> sectionsWithCards() const;

    // The first local read, then the server's list in the background.
    QCoro::Task<> loadThenSync();
    // Reads the deck's cards again; the active search runs again on them.
    QCoro::Task<> loadCardsFromLocal();
    // Replaces the local cards with the server's list, then reads them; any failure is silent.
    QCoro::Task<> syncWithServer();
    // The next page (or the first one again).
    void loadMoreCards(bool initial);

    // The search field: a change starts the search 300 ms later (not for one character);
    // submitting starts it at once.
    void fieldChanged(const QString &text);
    void submit(const QString &text);
    void performSearch(const QString &text);
    void clearSearch();

    // The drawer and the chip row.
    void toggleStatistics();
    void loadStatistics();
    void toggleFilters();
    void toggleFilter(const QString &key);
    void clearAllFilters();

    // Stops everything delayed; nothing changes afterwards.
    void dispose();

Q_SIGNALS:
    void changed();
    // The search field is to be emptied (a filter change or a cleared search).
    void searchFieldCleared();

private:
    // Whether the current list is every card, in their order (no search, no sections chosen).
    bool listIsAll() const { return !m_searching && m_selected.isEmpty(); }
    void collectChosenSections();
    CardSearch::Index &searchIndex();
    void startIndexing();
    void applyFilter();
    void runSearch();

    QString m_boxUgid;
    QList<QJsonObject> m_allCards;
    // The lower-cased search texts of m_allCards: made off the UI thread after each read, and
    // waited for by a search that comes before they are done.
    std::shared_ptr<CardSearch::Index> m_index;
    std::optional<QFuture<std::shared_ptr<CardSearch::Index>>> m_indexing;
    QList<QJsonObject> m_displayed;
    int m_loaded = 0;
    bool m_loading = true;
    bool m_searching = false;
    QString m_query;
    // The current list as positions in m_allCards when it is not every card: the search's
    // ranking or the chosen sections' cards. Only the cards shown are copied.
    std::vector<int> m_list;
    std::vector<double> m_scores; // of m_list while searching

    QSet<QString> m_selected;
    QList<QPair<QString, int>> m_counts;
    bool m_statisticsLoaded = false;
    bool m_statisticsExpanded = false;
    bool m_filterExpanded = false;
    bool m_disposed = false;
    QPointer<ClockTimer> m_debounce;
};
