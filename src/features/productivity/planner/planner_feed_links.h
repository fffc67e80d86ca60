#pragma once

#include "features/productivity/planner/planner_events.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The addresses the settings sheet shows and opens for the task feed. The server's texts are
// taken only in the forms a calendar application subscribes to, so a reply can never make the
// desktop open some other kind of link.
struct FeedLinks {
    std::optional<QUrl> web;    // https:, or http: on the REST server's own host
    std::optional<QUrl> webcal; // webcal:, webcals: or https:; else the web address
    std::optional<QUrl> google;
    std::optional<QUrl> apple;
    std::optional<QUrl> outlook;
};

FeedLinks feedLinks(const CalendarFeed &feed, const QString &restBaseUrl, const QString &googleHost, const QString &outlookHost);

namespace PlannerSubscriptionColors {

const QStringList &palette();
// The palette colour after `color` (case ignored), wrapping; the first for any other colour.
QString next(const QString &color);
// The colour a new subscription gets when `listed` are already there.
QString forNew(qsizetype listed);
// The swatch a row paints: "#" (optional) and six hex digits, else a quiet blue-grey.
QColor swatch(const QString &color);

} // namespace PlannerSubscriptionColors
