#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The three legal pages on the maker's web site, kept in the preferences for offline reading
// under "legal_" followed by the page's full address.
namespace LegalPages {

enum class Page { privacy, terms, eula };

// A page that has not arrived by then counts as no reply, so a stalled site cannot keep the
// sign-in screen's links waiting for the rest of the run.
inline constexpr qint64 kFetchTimeoutMs = 20000;
// A longer reply is no legal page: it counts as no reply, and nothing of it is kept.
inline constexpr qint64 kMaxPageBytes = qint64(2) * 1024 * 1024;

struct Entry {
    Page page;
    QString address; // the site's address and the page's path
};

// The site's root address, without a trailing "/".
QString site();

// Privacy policy, terms and conditions, end-user licence agreement, in that order.
QList<Entry> entries();
QString address(Page page);
QString cacheKey(const QString &address);

// The stored copy of a page, when there is one.
std::optional<QString> cachedCopy(const QString &address);
bool isCached(Page page);

// Fetches the pages in order with a plain GET and stores each page answered with 200, telling
// `stored` at once. Stops at the first fetch that gets no reply and answers false then; any
// other status skips that page.
QCoro::Task<bool> cacheAll(std::function<void(Page)> stored);

// Fetches one page again; stores and answers its text on a 200 reply, else nothing.
QCoro::Task<std::optional<QString>> refresh(QString address);

} // namespace LegalPages
