#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// All local data belongs to one account at a time. This records which one, lets the queues
// and syncs ask before they send, wipes the account's data when another account signs in and
// everything on logout. The rooms add their own steps to the wipes (WipeSteps) and name what
// of theirs belongs to the account (AccountData).
//
// A wipe marks itself pending in the preferences before it starts and clears the mark only
// once the account tables (queues first) and the account's preferences are gone. While the
// mark stands nobody counts as the owner, so the queues hold; the next ensureLocalDataOwner
// finishes the wipe before recording anyone. A token that names no account owns nothing and
// wipes nothing: what is queued waits for a token that names one. No wipe leaves rows without
// an owner record, so rows found without one are the learner's, and the account named next
// takes them over.
class SessionCleanupService
{
public:
    static const QString kOwnerKey;       // "local_data_owner_ugid"
    static const QString kWipePendingKey; // "local_data_wipe_pending"
    // Preferences removed when another account signs in (besides the prefixed ones): what the
    // rooms named in AccountData.
    static const QStringList &accountBoundKeys();
    static const QStringList &accountBoundPrefixes();

    // The "ugid" of a session token's payload.
    static std::optional<QString> ownerOf(const QString &token);
    // Whether the signed-in account may use and send the local data: false without a token
    // naming an account.
    static QCoro::Task<bool> isLocalDataOwner();
    // Wipes another account's data (or an unfinished wipe), then records the signed-in
    // account as owner; on a failed wipe nobody is recorded. Never fails.
    static QCoro::Task<> ensureLocalDataOwner(QObject *context = nullptr);
    // The logout wipe.
    static QCoro::Task<> wipe(QObject *context);

    // The account-change wipe; answers whether the account tables and preferences are gone.
    static QCoro::Task<bool> _wipeAccountData(QObject *context);
    static void _resetProviders(QObject *context);
    static QCoro::Task<> _cancelScheduledNotifications(bool cancelDailyReminder);
    // Answers whether the account tables were emptied.
    static QCoro::Task<bool> _clearDatabase();
    static QCoro::Task<> _wipeCloudFiles();
    static QCoro::Task<> _clearImageCaches();
    static QCoro::Task<> _wipeTempFiles();
};
