// Where the legal page view may go: the site's own pages over https (plain http only from this
// machine) show inside, a link the learner follows elsewhere opens in the browser.
#include "features/settings/legal_document.h"

#include <gtest/gtest.h>

using Navigation = LegalDocument::Navigation;

// Each row is one call of `judge`, which gets the site's page, the address wanted, whether it is
// for the main frame and whether the learner clicked.
TEST(LegalDocument, OnlyTheSitesSecurePagesShowInside)
{
    // Scheme, host and port have to match this page while the path is free: another path on the
    // host shows, but port 8443 or plain http is refused.
    const QUrl site(QStringLiteral("https://tavora.app/privacy"));
    // Carries an explicit port, so the row with 9090 proves that the port counts for a local site
    // too.
    const QUrl local(QStringLiteral("http://127.0.0.1:8080/privacy"));
    const struct {
        const char *name;
        QUrl site;
        const char *url;
        // Another site goes to the browser only when both are true. Without a click, or inside a
        // frame, it is refused. A data page is the reverse: shown when the app loads it, refused
        // when a click leads there.
        bool mainFrame, clicked;
        Navigation expected;
    } cases[] = {
        {"the page itself", site, "https://tavora.app/privacy", true, false, Navigation::show},
        {"another page of the site", site, "https://tavora.app/eula", true, true, Navigation::show},
        {"the site over plain http", site, "http://tavora.app/privacy", true, false, Navigation::refuse},
        {"the site on another port", site, "https://tavora.app:8443/privacy", true, false, Navigation::refuse},
        {"a link to another site", site, "https://cookies.example/opt-out", true, true, Navigation::openInBrowser},
        {"another site without a click", site, "https://tracker.example/", true, false, Navigation::refuse},
        {"another site in a frame", site, "https://ads.example/frame", false, true, Navigation::refuse},
        {"a mail link", site, "mailto:help@tavora.app", true, true, Navigation::refuse},
        {"a file", site, "file:///etc/passwd", true, true, Navigation::refuse},
        {"the kept copy", site, "data:text/html;charset=UTF-8,%3Cp%3E", true, false, Navigation::show},
        {"a data link followed", site, "data:text/html,%3Cscript%3E", true, true, Navigation::refuse},
        {"a local site over http", local, "http://127.0.0.1:8080/terms-and-conditions", true, false, Navigation::show},
        {"another local port", local, "http://127.0.0.1:9090/terms-and-conditions", true, false, Navigation::refuse},
        {"a plain-http site elsewhere", QUrl(QStringLiteral("http://tavora.app/privacy")), "http://tavora.app/eula", true, false,
         Navigation::refuse},
    };
    // The row's name is printed on a mismatch, and the loop goes on, so one run reports all wrong
    // rows.
    for (const auto &c : cases)
        EXPECT_EQ(LegalDocument::judge(c.site, QUrl(QString::fromLatin1(c.url)), c.mainFrame, c.clicked), c.expected) << c.name;
}
