/*
 * Builds each page's address from the configured site, downloads the page and keeps its text in
 * Preferences under a key made from that address. Both cacheAll() and refresh() go through
 * fetch(), which folds timeouts, oversized bodies and network failures into one "no reply" result.
 * No state is held here: the site is read again on each call, so addresses and keys follow the
 * current configuration.
 */
#include "services/legal_pages.h"

#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "utils/reply_wait.h"

#include <memory>

namespace LegalPages {

namespace {

QString pathOf(Page page)
{
    switch (page) {
    case Page::privacy: return QStringLiteral("/privacy");
    case Page::terms: return QStringLiteral("/terms-and-conditions");
    case Page::eula: return QStringLiteral("/eula");
    }
    return QString();
}

struct Fetched {
    bool replied = false;
    int status = 0;
    QString body;
};

// `replied` tells a server that answered from one that did not. A reply that passes the checks
// keeps its status, whatever the number, and the callers decide what to do with anything but 200.
QCoro::Task<Fetched> fetch(QString address)
{
    NetworkBackend::Request request;
    request.url = QUrl(address);
    // Public pages: a move to another host of the maker's is fine to follow.
    request.redirects = NetworkBackend::Redirects::noLessSafe;
    OwnedReply reply(ApiService::network().send(request));
    ReplyWait::Collected got = co_await ReplyWait::collect(reply.get(), kFetchTimeoutMs, kMaxPageBytes);
    if (got.deadlineHit || got.tooLarge)
        co_return Fetched{};
    const std::optional<int> status = reply->status();
    if (ApiService::failureOf(reply->error(), false) || !status)
        co_return Fetched{};
    co_return Fetched{true, *status, QString::fromUtf8(got.body)};
}

} // namespace

QString site()
{
    QString site = AppConfig::instance().legalSite();
    // A loop, as the setting may end in several slashes: with "//" at its end both go, and adding
    // "/eula" leaves a single one.
    while (site.endsWith(u'/'))
        site.chop(1);
    return site;
}

QList<Entry> entries()
{
    return {{Page::privacy, address(Page::privacy)}, {Page::terms, address(Page::terms)}, {Page::eula, address(Page::eula)}};
}

QString address(Page page)
{
    return site() + pathOf(page);
}

QString cacheKey(const QString &address)
{
    // The whole address is in the key, so after a change of site the copies from the former one
    // are no longer found.
    return QStringLiteral("legal_") + address;
}

std::optional<QString> cachedCopy(const QString &address)
{
    return Preferences::instance().getString(cacheKey(address));
}

bool isCached(Page page)
{
    return cachedCopy(address(page)).has_value();
}

QCoro::Task<bool> cacheAll(std::function<void(Page)> stored)
{
    for (const Entry &entry : entries()) {
        const Fetched fetched = co_await fetch(entry.address);
        if (!fetched.replied)
            co_return false;
        if (fetched.status != 200)
            continue;
        // The callback runs only after a write that succeeded, and an empty callback is allowed.
        if (Preferences::instance().setString(cacheKey(entry.address), fetched.body) && stored)
            stored(entry.page);
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> refresh(QString address)
{
    const Fetched fetched = co_await fetch(address);
    if (!fetched.replied || fetched.status != 200)
        co_return std::nullopt;
    Preferences::instance().setString(cacheKey(address), fetched.body);
    co_return fetched.body;
}

} // namespace LegalPages
