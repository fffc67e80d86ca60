/*
 * Computes where pages end up after one reorder, deletion or insertion. A factory method stores
 * the parameters of its kind, and the const queries switch on that kind, so one object can
 * renumber many items and the shown page consistently.
 */
#include "features/pdf_editor/pdf_page_renumbering.h"

#include <algorithm>

PdfPageRenumbering PdfPageRenumbering::reorder(const QList<int> &newOrder)
{
    PdfPageRenumbering r;
    r.m_kind = Kind::reorder;
    r.m_order = newOrder;
    return r;
}

PdfPageRenumbering PdfPageRenumbering::deletion(int page, int pageCount)
{
    PdfPageRenumbering r;
    r.m_kind = Kind::deletion;
    r.m_page = page;
    r.m_pageCount = pageCount;
    return r;
}

PdfPageRenumbering PdfPageRenumbering::insertion(int index)
{
    PdfPageRenumbering r;
    r.m_kind = Kind::insertion;
    r.m_page = index;
    return r;
}

std::optional<int> PdfPageRenumbering::map(int oldPage) const
{
    switch (m_kind) {
    case Kind::reorder: {
        // With the order [3, 1, 2], old page 3 is found at 0 and becomes page 1, and old page 1
        // becomes page 2.
        const qsizetype at = m_order.indexOf(oldPage);
        return at < 0 ? oldPage : int(at) + 1;
    }
    case Kind::deletion:
        if (oldPage == m_page)
            return std::nullopt;
        return oldPage > m_page ? oldPage - 1 : oldPage;
    case Kind::insertion:
        return oldPage > m_page ? oldPage + 1 : oldPage;
    }
    return oldPage;
}

int PdfPageRenumbering::currentPageAfter(int currentPage) const
{
    switch (m_kind) {
    case Kind::reorder: {
        const qsizetype at = m_order.indexOf(currentPage);
        // Unlike in map(), a page the order does not name leads to page 1.
        return at < 0 ? 1 : int(at) + 1;
    }
    case Kind::deletion:
        if (m_page < currentPage)
            return currentPage - 1;
        // Deleting the last page while it is shown steps back: page 5 of 5 gives min(5, 4) = 4.
        return std::min(currentPage, m_pageCount - 1);
    case Kind::insertion:
        // The number stays, not the content: with index 2 and page 3 shown, page 3 is now the
        // blank one.
        return currentPage;
    }
    return currentPage;
}

int PdfPageRenumbering::pageCountAfter(int pageCount) const
{
    switch (m_kind) {
    case Kind::reorder:
        return pageCount;
    case Kind::deletion:
        return pageCount - 1;
    case Kind::insertion:
        return pageCount + 1;
    }
    return pageCount;
}
