// The feed's links: only subscribe forms reach the desktop, and the two web calendar pages
// carry the right address.
#include "features/productivity/planner/planner_feed_links.h"

#include "support/qt_printers.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

CalendarFeed feed(const char *url, const char *webcal)
{
    CalendarFeed f;
    f.enabled = true;
    // A null pointer leaves the field at its default, which is how the cases stand for a feed that
    // lacks one of the two addresses.
    if (url)
        f.url = QString::fromLatin1(url);
    if (webcal)
        f.webcalUrl = QString::fromLatin1(webcal);
    return f;
}

// Keeps a missing link as nullopt instead of an empty string, so "no link" and "empty link" can't
// be mistaken for each other in a comparison.
std::optional<QString> text(const std::optional<QUrl> &url)
{
    return url ? std::optional<QString>(url->toString()) : std::nullopt;
}

} // namespace

TEST(PlannerFeedLinks, OnlySubscribeFormsOfTheServersAddressesAreOffered)
{
    // The server's own address decides about plain http: the second case, on this same host and
    // port, gets a web link, while the third, http on another host, gets none.
    const QString rest = QStringLiteral("http://127.0.0.1:8765");
    // The two expected links are judged apart. In the third case the web address is refused but
    // the webcals one still stands. In the fifth the smb address is dropped and subscribing falls
    // back to the https one. An address that carries a user name and password, as in the last
    // case, yields neither.
    const struct {
        const char *url;
        const char *webcal;
        std::optional<QString> web;
        std::optional<QString> subscribe;
    } cases[] = {
        {"https://api.tavora.app/f/abc.ics", "webcal://api.tavora.app/f/abc.ics", QStringLiteral("https://api.tavora.app/f/abc.ics"),
         QStringLiteral("webcal://api.tavora.app/f/abc.ics")},
        {"http://127.0.0.1:8765/f/abc.ics", nullptr, QStringLiteral("http://127.0.0.1:8765/f/abc.ics"),
         QStringLiteral("http://127.0.0.1:8765/f/abc.ics")},
        {"http://evil.example/f.ics", "webcals://x.example/f.ics", std::nullopt, QStringLiteral("webcals://x.example/f.ics")},
        {"file:///etc/passwd", "javascript:alert(1)", std::nullopt, std::nullopt},
        {"https://a.example/f.ics", "smb://share/f.ics", QStringLiteral("https://a.example/f.ics"), QStringLiteral("https://a.example/f.ics")},
        {"https://user:pw@a.example/f.ics", nullptr, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const FeedLinks links = feedLinks(feed(c.url, c.webcal), rest, QStringLiteral("calendar.google.com"), QStringLiteral("outlook.live.com"));
        EXPECT_EQ(text(links.web), c.web) << c.url;
        EXPECT_EQ(text(links.webcal), c.subscribe) << c.url;
        // The Google link is expected just when both other links exist, so the third case, with a
        // subscribe address but no web link, must not have one.
        EXPECT_EQ(links.google.has_value(), c.web.has_value() && c.subscribe.has_value()) << c.url;
    }
    EXPECT_FALSE(feedLinks(CalendarFeed{}, rest, QStringLiteral("calendar.google.com"), QStringLiteral("outlook.live.com")).web);
}

TEST(PlannerFeedLinks, GoogleGetsTheWebcalAddressAndOutlookTheWebAddress)
{
    // The query string is there on purpose: its ? and & must survive being nested inside another
    // address's query.
    const FeedLinks links = feedLinks(feed("https://api.tavora.app/f/ab.ics?k=1&x=2", "webcal://api.tavora.app/f/ab.ics?k=1&x=2"),
                                      QStringLiteral("https://api.tavora.app"), QStringLiteral("calendar.google.com"),
                                      QStringLiteral("outlook.live.com"));
    // Stops the test here if a link is missing, as each one is dereferenced below.
    ASSERT_TRUE(links.google && links.outlook && links.apple);
    EXPECT_EQ(links.google->scheme(), QStringLiteral("https"));
    EXPECT_EQ(links.google->host(), QStringLiteral("calendar.google.com"));
    EXPECT_EQ(links.google->path(), QStringLiteral("/calendar/render"));
    EXPECT_EQ(QUrlQuery(*links.google).queryItemValue(QStringLiteral("cid"), QUrl::FullyDecoded),
              QStringLiteral("webcal://api.tavora.app/f/ab.ics?k=1&x=2"));
    EXPECT_EQ(links.outlook->path(), QStringLiteral("/calendar/0/addfromweb"));
    // The nested ?k=1&x=2 has to be written as %3Fk%3D1%26x%3D2. A bare & would end the cid value
    // after k=1 and make x a parameter of the outer page.
    EXPECT_TRUE(links.google->toString(QUrl::FullyEncoded).contains(QStringLiteral("%3Fk%3D1%26x%3D2")));
    const QUrlQuery outlook(*links.outlook);
    EXPECT_EQ(outlook.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded), QStringLiteral("https://api.tavora.app/f/ab.ics?k=1&x=2"));
    EXPECT_EQ(outlook.queryItemValue(QStringLiteral("name")), QStringLiteral("Tavora"));
    EXPECT_EQ(links.apple->scheme(), QStringLiteral("webcal"));
    // A configured host that is no host opens nothing.
    EXPECT_FALSE(feedLinks(feed("https://a.example/f.ics", nullptr), QString(), QStringLiteral("evil.example/x?"), QString()).google);
}

TEST(PlannerFeedLinks, SubscriptionColoursStepThroughThePalette)
{
    // An unknown colour such as #123456 gets the same answer as #EC4899, so a row with a foreign
    // colour still enters the palette at #F4674F.
    EXPECT_EQ(PlannerSubscriptionColors::next(QStringLiteral("#EC4899")), QStringLiteral("#F4674F"));
    // Matching ignores case: the lower-case value is found and moves on to the next colour, where
    // an exact comparison would treat it as unknown and return #F4674F again.
    EXPECT_EQ(PlannerSubscriptionColors::next(QStringLiteral("#f4674f")), QStringLiteral("#F59E0B"));
    EXPECT_EQ(PlannerSubscriptionColors::next(QStringLiteral("#123456")), QStringLiteral("#F4674F"));
    EXPECT_EQ(PlannerSubscriptionColors::forNew(3), QStringLiteral("#14B8A6"));
    // A count of 9 must still give a colour; it lands on #F59E0B, the one that follows #F4674F
    // above.
    EXPECT_EQ(PlannerSubscriptionColors::forNew(9), QStringLiteral("#F59E0B"));
    // What a row paints: the hash is optional, anything else is the quiet default.
    const QList<std::pair<QString, QColor>> swatches{
        {QStringLiteral("#10B981"), QColor(0xFF10B981)}, {QStringLiteral("a855f7"), QColor(0xFFA855F7)},
        {QStringLiteral("#10B98"), QColor(0xFF8EA2CC)},  {QStringLiteral("#10B981FF"), QColor(0xFF8EA2CC)},
        {QStringLiteral("red"), QColor(0xFF8EA2CC)},     {QString(), QColor(0xFF8EA2CC)},
    };
    // Just six hex digits count. Five digits, eight digits, a colour name and an empty string all
    // end in the default, even though QColor itself could read "red".
    for (const auto &[text, color] : swatches)
        EXPECT_EQ(PlannerSubscriptionColors::swatch(text), color) << text.toStdString();
}
