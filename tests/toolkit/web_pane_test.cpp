/*
 * Opens a web pane in a process that has not loaded the web engine, checks that the engine's
 * library is mapped only from then on, and waits for the page to load and answer a script.
 */
#include "toolkit/web_pane.h"

#include "support/test_env.h"

#include <QWidget>

#include <gtest/gtest.h>

// The app starts without the web engine; the first pane brings it, and its page then runs.
TEST(WebPaneTest, TheWebEngineArrivesWithTheFirstPaneWhichThenShowsItsPage)
{
    // A library mapped by an earlier pane would make the check below fail, so the test is skipped
    // then.
    if (TestEnv::libraryMapped(QStringLiteral("libtavora_web.so")))
        GTEST_SKIP() << "a web page was opened earlier in this process";
    EXPECT_FALSE(TestEnv::libraryMapped(QStringLiteral("libQt6WebEngineCore.so")));

    QWidget window;
    window.resize(400, 300);
    // Empty until loading ends, which keeps a page still loading apart from one that failed.
    std::optional<bool> loaded;
    WebPane::Setup setup;
    setup.javaScript = true;
    setup.rule = [](const QUrl &, bool, bool) { return WebPane::Decision::allow; };
    setup.openInBrowser = [](const QUrl &) {};
    setup.log = [](const QString &) {};
    setup.loadFinished = [&](bool ok) { loaded = ok; };
    std::unique_ptr<WebPane> pane = WebPane::create(std::move(setup), &window);
    pane->widget()->resize(window.size());
    window.show();
    EXPECT_TRUE(TestEnv::libraryMapped(QStringLiteral("libQt6WebEngineCore.so")));

    // The page's text is passed in, and the address is the one url() reports afterwards.
    pane->setHtml(QStringLiteral("<title>Terms</title><p>Page</p>"), QUrl(QStringLiteral("https://legal.test/terms")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return loaded.has_value(); }, 20000));
    EXPECT_TRUE(*loaded);
    EXPECT_EQ(pane->url(), QUrl(QStringLiteral("https://legal.test/terms")));
    QString title;
    pane->runJavaScript(QStringLiteral("document.title"), [&](const QVariant &value) { title = value.toString(); });
    // The script's answer comes through a callback, so the loop has to turn until it arrives.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !title.isEmpty(); }, 10000));
    EXPECT_EQ(title, QStringLiteral("Terms"));
}
