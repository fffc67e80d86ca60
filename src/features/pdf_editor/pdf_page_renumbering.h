#pragma once

#include <QList>

#include <optional>

// Where each page of a document goes in one page operation, so that what hangs on a page (its
// annotations, the page being read) follows it. Pages are 1-based.
class PdfPageRenumbering
{
public:
    // `newOrder` lists the old pages in their new sequence: its item i becomes page i + 1.
    static PdfPageRenumbering reorder(const QList<int> &newOrder);
    static PdfPageRenumbering deletion(int page, int pageCount);
    // `index` pages stay in front of the new blank page, which becomes page index + 1.
    static PdfPageRenumbering insertion(int index);

    // The old page's new number; none when the page was deleted. A page a reorder does not
    // name keeps its number.
    std::optional<int> map(int oldPage) const;
    // The page to show after the operation, before it is limited to the new page count.
    int currentPageAfter(int currentPage) const;
    // How many pages the operation must leave in a document of `pageCount` pages.
    int pageCountAfter(int pageCount) const;

    // The items with their pages renumbered and those on a deleted page left out. T has
    // pageNumber() and withPageNumber(int).
    template<typename T>
    QList<T> apply(const QList<T> &items) const
    {
        QList<T> out;
        for (const T &item : items)
            if (const std::optional<int> page = map(item.pageNumber()))
                out.append(*page == item.pageNumber() ? item : item.withPageNumber(*page));
        return out;
    }

private:
    enum class Kind { reorder, deletion, insertion };
    Kind m_kind = Kind::reorder;
    QList<int> m_order;
    int m_page = 0;      // deleted page, or insertion index
    int m_pageCount = 0; // before a deletion
};
