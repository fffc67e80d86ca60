#pragma once

#include "platform/method_channel.h"

#include <QStringList>

// The Linux side of "tavora/open_with": the files the desktop asked the app to open (on its
// command line or handed over by a later launch), answered one per "getInitialFile" and
// forgotten once answered.
class OpenWithNative : public NativeSide
{
public:
    static const QString kChannel;

    // Serves the channel from now on (again after a reset).
    static void install();
    static void enqueue(const QStringList &paths);
    static bool hasPending();

    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override;
};
