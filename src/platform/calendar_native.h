#pragma once

#include "platform/method_channel.h"

// The Linux side of "tavora/calendar", on the locale data (ICU): labels and titles of days in
// fourteen calendar systems, the Gregorian bounds of their months, which of them it knows and
// their names, and runs of months in one pass. A day D with an islamic shift s is described as the day D + s.
class CalendarNative : public NativeSide
{
public:
    static const QString kChannel;

    // Serves the channel unless tavora.conf sets calendar_companion=off.
    static void install();

    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override;

    static QVariantMap describe(const QVariantMap &arguments);
    static QVariantMap monthRange(const QVariantMap &arguments);
    // "monthRanges": `count` months (1 to kMostMonths) ending with the one that holds "iso",
    // oldest first, each as "first" and "last", in one pass.
    static constexpr int kMostMonths = 240;
    static QVariantList monthRanges(const QVariantMap &arguments);
    static QStringList supported();
    static QVariantMap names(const QVariantMap &arguments);
};
