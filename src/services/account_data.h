#pragma once

#include <QString>
#include <QStringList>

// What belongs to the signed-in account rather than to the device, named by the room that
// keeps it: the local tables emptied and the preferences removed when another account signs
// in (logout removes every preference anyway). Everything not named here stays with the
// device.
namespace AccountData {

// Emptied in the order added, in one transaction; the queues are added first, so a wipe that
// fails never leaves one account's queued work for the next.
void addTables(const QStringList &tables);
void addKeys(const QStringList &keys);
// Every key that begins with one of these.
void addKeyPrefixes(const QStringList &prefixes);

const QStringList &tables();
const QStringList &keys();
const QStringList &keyPrefixes();
bool isAccountBound(const QString &key);

void reset();

} // namespace AccountData
