// A legal page inside the app: the kept copy first, a fresh one when the site answers in time,
// the page's own scripts never run, and the links card opens the pages and the site.
#include "features/settings/ui/legal_web_view.h"

#include "features/settings/ui/legal_links_widget.h"
#include "features/settings/ui/settings_screens.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "platform/url_opener.h"
#include "services/legal_pages.h"
#include "settings_test_kit.h"
#include "support/run_task.h"
#include "toolkit/web_pane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QToolButton>

#include <tuple>

#include <gtest/gtest.h>

namespace {

// Runs the legal page against a fake server that the fixture names as legal_site before the window
// exists. open() pushes the "legal" route and normally waits for pageCleaned, then script()
// questions the document the web view holds. The copy under LegalPages::cacheKey in Preferences
// links page and tests, which seed it or read it back. Addresses handed to UrlOpener are collected
// in opened for comparison. kPage holds a header that must go, a script that must not run and a
// paragraph that must stay.
const QByteArray kPage = "<title>Privacy</title><header>Site menu</header>"
                         "<script>document.title = 'ran';</script><p id=\"policy\">We keep little.</p>";

class LegalWebViewTest : public SettingsWindowTest
{
protected:
    void beforeWindow() override
    {
        SettingsWindowTest::beforeWindow();
        AppConfig::overrideValue(QStringLiteral("legal_site"), server.baseUrl());
        UrlOpener::setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    void afterWindow() override
    {
        // The handler captures this fixture, so it is replaced with an empty one before the
        // fixture goes away.
        UrlOpener::setHandler({});
        SettingsWindowTest::afterWindow();
    }

    // With waitForClean the view comes back after its next pageCleaned, or after 30 seconds with a
    // failure recorded but the test still running. Pass false where no cleaned page is expected.
    LegalWebView *open(bool waitForClean = true)
    {
        NamedRoutes::open(screen, QStringLiteral("legal"), {{"title", "Privacy"}, {"address", address()}});
        LegalWebView *view = topAs<LegalWebView>();
        if (view && waitForClean) {
            cleaned = false;
            QObject::connect(view, &LegalWebView::pageCleaned, view, [this] { cleaned = true; });
            EXPECT_TRUE(TestEnv::waitUntil([&] { return cleaned; }, 30000));
        }
        return view;
    }
    QString address() const { return LegalPages::address(LegalPages::Page::privacy); }
    QVariant script(LegalWebView *view, const QString &code)
    {
        // runJavaScript answers later through the callback. The optional tells "no answer yet"
        // from an answer that is itself an empty QVariant, as a script returning null may give.
        std::optional<QVariant> value;
        view->view()->runJavaScript(code, [&](const QVariant &v) { value = v; });
        EXPECT_TRUE(TestEnv::waitUntil([&] { return value.has_value(); }, 10000));
        return value.value_or(QVariant());
    }

    QList<QUrl> opened;
    bool cleaned = false;
};

} // namespace

TEST_F(LegalWebViewTest, AFreshPageIsKeptShownCleanedAndItsScriptsNeverRun)
{
    server.on("GET", "/privacy", FakeServer::Response::text(kPage));
    LegalWebView *view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(server.count("GET", "/privacy"), 1);
    // The copy is kept as received, header and script included; the cleaning checked below happens
    // in the shown document.
    EXPECT_EQ(Preferences::instance().getString(LegalPages::cacheKey(address())), QString::fromUtf8(kPage));
    EXPECT_TRUE(view->showsCopy());
    EXPECT_FALSE(view->isLoading());
    // Had the page's script run, the title would read 'ran'.
    EXPECT_EQ(script(view, "document.title").toString(), QStringLiteral("Privacy"));
    EXPECT_EQ(script(view, "document.querySelector('header') === null").toBool(), true);
    EXPECT_EQ(script(view, "document.getElementById('policy').textContent").toString(), QStringLiteral("We keep little."));
}

TEST_F(LegalWebViewTest, ARefusalKeepsTheCopyAndAStalledSiteNeverHoldsItBack)
{
    Preferences::instance().setString(LegalPages::cacheKey(address()), "<p id=\"policy\">Kept copy</p>");
    server.on("GET", "/privacy", FakeServer::Response::text("<p>Not found</p>", 404));
    LegalWebView *view = open();
    EXPECT_EQ(view->shownHtml(), QStringLiteral("<p id=\"policy\">Kept copy</p>"));
    EXPECT_EQ(Preferences::instance().getString(LegalPages::cacheKey(address())), QStringLiteral("<p id=\"policy\">Kept copy</p>"));
    // Closes the first view; the kept copy stays in Preferences for the second opening.
    backToBlank();

    auto gate = std::make_shared<FakeServer::Gate>();
    FakeServer::Response stalled = FakeServer::Response::text(kPage);
    stalled.heldBy = gate;
    server.on("GET", "/privacy", stalled);
    view = open();
    // The count runs on from the first half: one refused request, then the one the gate is
    // holding.
    EXPECT_TRUE(server.waitForRequests("GET", "/privacy", 2));
    // Read before the gate opens, so the text can come from nowhere but the kept copy.
    EXPECT_EQ(script(view, "document.getElementById('policy').textContent").toString(), QStringLiteral("Kept copy"));
    gate->release();
}

TEST_F(LegalWebViewTest, WithoutACopyAndWithoutTheSiteTheAddressItselfIsTried)
{
    server.on("GET", "/privacy", FakeServer::Response::text("<p>gone</p>", 404));
    LegalWebView *view = open(false);
    // The first request is the fetch that got the 404, the second is the web view going to the
    // address itself.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return server.count("GET", "/privacy") == 2; }, 30000)) << "the page loads it live";
    EXPECT_FALSE(view->showsCopy());
    EXPECT_FALSE(Preferences::instance().containsKey(LegalPages::cacheKey(address())));
}

TEST_F(LegalWebViewTest, ShareCopiesTheAddressAndTheBarOpensTheBrowser)
{
    server.on("GET", "/privacy", FakeServer::Response::text(kPage));
    LegalWebView *view = open();
    click(view->shareButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address());
    click(view->browserButton());
    // The list holds exactly one address, which also shows that sharing opened nothing.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(address())});
}

TEST_F(LegalWebViewTest, TheLinksCardOpensThePagesInsideAndTheSiteOutside)
{
    server.on("GET", "/terms-and-conditions", FakeServer::Response::text("<p>Terms</p>"));
    server.on("GET", "/eula", FakeServer::Response::text("<p>EULA</p>"));
    auto *screenPage = new AccountSettingsScreen;
    navigator()->push(new PageRoute(screenPage, "account"));
    auto *links = topAs<AccountSettingsScreen>()->findChild<LegalLinksWidget *>();
    click(links->websiteRow());
    click(links->feedbackRow());
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(server.baseUrl()), QUrl(server.baseUrl() + "/contact")}));
    // The number is the button's place on the card; button 1, the privacy page, is left out and
    // has no answer set here.
    for (const auto &[index, title, path] : {std::tuple{0, "Terms", "/terms-and-conditions"}, std::tuple{2, "EULA", "/eula"}}) {
        click(links->legalButton(index));
        LegalWebView *view = topAs<LegalWebView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->title(), QString::fromLatin1(title));
        EXPECT_EQ(view->address(), server.baseUrl() + path);
        // Waits for the request before the pop, since the view that makes it is about to be
        // closed.
        EXPECT_TRUE(server.waitForRequests("GET", path, 1));
        navigator()->pop();
        TestEnv::pump(20);
    }
    EXPECT_EQ(links->legalButton(2)->text(), QStringLiteral("EULA"));
}
