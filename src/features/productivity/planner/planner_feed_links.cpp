/*
 * Derives the links for the task feed from the server's texts and picks colours for subscriptions.
 * feedLinks passes each address through checked, which lets through only listed schemes, and then
 * wraps the accepted addresses as query values in pages on the configured hosts. A link that can't
 * be formed stays unset. The colour functions all work on the one palette, except swatch, which
 * reads any six-digit colour.
 */
#include "features/productivity/planner/planner_feed_links.h"

#include <QRegularExpression>

namespace {

std::optional<QUrl> checked(const std::optional<QString> &text, const QStringList &schemes, const QString &plainHttpHost)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (schemes.contains(scheme))
        return url;
    // Plain http passes only for the given host; an empty plainHttpHost therefore rules it out
    // altogether.
    if (scheme == QLatin1String("http") && !plainHttpHost.isEmpty() && url.host().compare(plainHttpHost, Qt::CaseInsensitive) == 0)
        return url;
    return std::nullopt;
}

// A bare host name from the configuration, else none: it must not smuggle a path or a scheme.
std::optional<QString> hostOf(const QString &host)
{
    // Each dot-separated label starts and ends with a letter or digit, so "a-b.c" passes while
    // "a/b", "a:80" and the empty string don't.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    if (!name.match(host).hasMatch())
        return std::nullopt;
    return host;
}

QUrl page(const QString &host, const QString &path, const QList<std::pair<QString, QString>> &query)
{
    QStringList parts;
    // Values are percent-encoded so that an "&" or "=" inside a nested address can't split the
    // outer query. Keys go in as they are and must need no encoding.
    for (const auto &[key, value] : query)
        parts << key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path);
    url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    return url;
}

} // namespace

FeedLinks feedLinks(const CalendarFeed &feed, const QString &restBaseUrl, const QString &googleHost, const QString &outlookHost)
{
    FeedLinks links;
    if (!feed.enabled)
        return links;
    const QString restHost = QUrl(restBaseUrl).host();
    links.web = checked(feed.url, {QStringLiteral("https")}, restHost);
    links.webcal = checked(feed.webcalUrl, {QStringLiteral("webcal"), QStringLiteral("webcals"), QStringLiteral("https")}, QString());
    if (!links.webcal)
        links.webcal = links.web;
    // The fallback above fills webcal from web, so this stops when web is missing; an accepted
    // webcal is still returned alone.
    if (!links.web || !links.webcal)
        return links;
    links.apple = links.webcal;
    if (const auto host = hostOf(googleHost))
        links.google = page(*host, QStringLiteral("/calendar/render"), {{QStringLiteral("cid"), links.webcal->toString(QUrl::FullyEncoded)}});
    if (const auto host = hostOf(outlookHost))
        links.outlook = page(*host, QStringLiteral("/calendar/0/addfromweb"),
                             {{QStringLiteral("url"), links.web->toString(QUrl::FullyEncoded)}, {QStringLiteral("name"), QStringLiteral("Tavora")}});
    return links;
}

namespace PlannerSubscriptionColors {

const QStringList &palette()
{
    static const QStringList colors{"#F4674F", "#F59E0B", "#10B981", "#14B8A6", "#0EA5E9", "#6366F1", "#A855F7", "#EC4899"};
    return colors;
}

QString next(const QString &color)
{
    const QStringList &p = palette();
    for (qsizetype i = 0; i < p.size(); ++i)
        if (p[i].compare(color, Qt::CaseInsensitive) == 0)
            return p[(i + 1) % p.size()];
    return p.first();
}

QString forNew(qsizetype listed)
{
    // With eight colours, 8 listed gives index 0 and 10 gives index 2. The count must not be
    // negative, as the remainder would be too.
    return palette().at(listed % palette().size());
}

QColor swatch(const QString &color)
{
    static const QRegularExpression sixHex(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch m = sixHex.match(color);
    // The "#" is added back because the capture leaves it out. The fallback has the same RGB value
    // as OutsideCalendar::kDefaultColor, so change both together.
    return m.hasMatch() ? QColor(u'#' + m.captured(1)) : QColor(0xFF8EA2CC);
}

} // namespace PlannerSubscriptionColors
