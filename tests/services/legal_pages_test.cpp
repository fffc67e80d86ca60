/*
 * Runs LegalPages against a local fake web server and checks which pages end up as copies in
 * Preferences. Caching starts with the privacy page: an answer other than 200 skips that page,
 * while no reply at all ends the run and leaves the pages after it unrequested. Copies are stored
 * under a key built from the page's full address, so the address set before each test decides
 * where they land. Refreshing one page follows the same rule that a failed fetch leaves the old
 * copy alone.
 */
#include "services/legal_pages.h"

#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;
using Page = LegalPages::Page;

class LegalPagesTest : public ::testing::Test
{
protected:
    // The configured address ends in a slash while the expected keys have a single one before the
    // page name, so joining the two must not double it.
    void SetUp() override { AppConfig::overrideValue(QStringLiteral("legal_site"), site.baseUrl() + QStringLiteral("/")); }

    // Returns the pages in the order the callback reported them. The callback refers to the local
    // list, which is sound because runTask finishes the caching before this returns.
    QList<Page> cacheAll(bool *completed = nullptr)
    {
        QList<Page> stored;
        const std::function<void(Page)> tell = [&](Page p) { stored << p; };
        const bool done = runTask(LegalPages::cacheAll(tell));
        if (completed)
            *completed = done;
        return stored;
    }

    FakeServer site;
};

} // namespace

TEST_F(LegalPagesTest, PagesAnsweredWith200AreKeptUnderTheirFullAddressAndOthersSkipped)
{
    site.on(QStringLiteral("GET"), QStringLiteral("/privacy"), Response::text("<h1>Privacy</h1>"));
    // A 404 is still a reply: the page is skipped, the next one is fetched and the run counts as
    // completed.
    site.on(QStringLiteral("GET"), QStringLiteral("/terms-and-conditions"), Response::text("gone", 404));
    site.on(QStringLiteral("GET"), QStringLiteral("/eula"), Response::text("<h1>EULA ✓</h1>"));

    bool completed = false;
    EXPECT_EQ(cacheAll(&completed), (QList<Page>{Page::privacy, Page::eula}));
    EXPECT_TRUE(completed);
    // The key is spelled out here instead of taken from cacheKey, so a change of its form, which
    // would orphan copies already stored, shows up.
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("legal_") + site.baseUrl() + QStringLiteral("/privacy")),
              QStringLiteral("<h1>Privacy</h1>"));
    EXPECT_EQ(LegalPages::cachedCopy(LegalPages::address(Page::eula)), QStringLiteral("<h1>EULA ✓</h1>"));
    EXPECT_TRUE(LegalPages::isCached(Page::privacy));
    EXPECT_FALSE(LegalPages::isCached(Page::terms));
    // A plain GET: nothing of the session goes to the maker's web site.
    for (const FakeServer::Request &r : site.requests()) {
        EXPECT_TRUE(r.header(QStringLiteral("Authorization")).isEmpty());
        EXPECT_TRUE(r.header(QStringLiteral("Cache-Control")).isEmpty());
    }
}

TEST_F(LegalPagesTest, AFetchWithoutReplyStopsThePagesAfterItAndKeepsEarlierCopies)
{
    Preferences::instance().setString(LegalPages::cacheKey(LegalPages::address(Page::eula)), QStringLiteral("old eula"));
    site.on(QStringLiteral("GET"), QStringLiteral("/privacy"), Response::dropped());
    site.on(QStringLiteral("GET"), QStringLiteral("/eula"), Response::text("new eula"));

    // Starts as true so that the false below must come from cacheAll.
    bool completed = true;
    EXPECT_TRUE(cacheAll(&completed).isEmpty());
    EXPECT_FALSE(completed);
    EXPECT_EQ(site.count(QStringLiteral("GET"), QStringLiteral("/terms-and-conditions")), 0);
    EXPECT_EQ(site.count(QStringLiteral("GET"), QStringLiteral("/eula")), 0);
    EXPECT_EQ(LegalPages::cachedCopy(LegalPages::address(Page::eula)), QStringLiteral("old eula"));
}

TEST_F(LegalPagesTest, APageThatStallsPastTheDeadlineCountsAsNoReply)
{
    FakeClock clock;
    // Held past the deadline, which runs on the test clock.
    site.on(QStringLiteral("GET"), QStringLiteral("/privacy"), Response::held(Response::text("late privacy")));
    site.on(QStringLiteral("GET"), QStringLiteral("/eula"), Response::text("eula"));

    // Started without waiting, since the test has to move the clock while the fetch is still open.
    auto caching = RunTask::startTask(LegalPages::cacheAll({}));
    ASSERT_TRUE(site.waitForRequests(QStringLiteral("GET"), QStringLiteral("/privacy"), 1));
    clock.advance(LegalPages::kFetchTimeoutMs - 1);
    // Gives a timer that fired one millisecond early the chance to end the task, which the next
    // check would notice.
    QCoreApplication::processEvents();
    EXPECT_FALSE(caching->done);
    clock.advance(1);
    ASSERT_TRUE(RunTask::waitFor(caching, 2000));
    EXPECT_EQ(caching->value, false) << "the caching ends incomplete";
    EXPECT_FALSE(LegalPages::isCached(Page::privacy));
    EXPECT_EQ(site.count(QStringLiteral("GET"), QStringLiteral("/eula")), 0);
}

TEST_F(LegalPagesTest, ARefreshReplacesTheCopyOnlyWithAFreshPage)
{
    const QString terms = LegalPages::address(Page::terms);
    Preferences::instance().setString(LegalPages::cacheKey(terms), QStringLiteral("v1"));
    site.on(QStringLiteral("GET"), QStringLiteral("/terms-and-conditions"), Response::text("down", 503));
    // A 503 yields no value, and the copy stored beforehand must survive it.
    EXPECT_FALSE(runTask(LegalPages::refresh(terms)).has_value());
    EXPECT_EQ(LegalPages::cachedCopy(terms), QStringLiteral("v1"));

    // Registering the same path again replaces the earlier answer.
    site.on(QStringLiteral("GET"), QStringLiteral("/terms-and-conditions"), Response::text("v2"));
    EXPECT_EQ(runTask(LegalPages::refresh(terms)), QStringLiteral("v2"));
    EXPECT_EQ(LegalPages::cachedCopy(terms), QStringLiteral("v2"));
}
