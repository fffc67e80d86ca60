#pragma once

#include "utils/reply_wait.h"

#include <QString>
#include <QStringList>

// How long the REST client waits for the whole reply to a path. Each room adds the rules of
// its own paths: a text the path must contain and a deadline. The rules are tried by rank,
// lowest first, and the first whose text occurs anywhere in the path decides (a plain,
// case-sensitive substring test), so a narrower rule takes a lower rank than a wider one it
// would lose to. A path no rule matches gets the default.
//
// The same table holds how long a JSON reply to a path may be: size rules match the same way,
// and a path none matches may read kDefaultMaxBytes. A longer reply is cut off as it arrives.
namespace RestDeadlines {

constexpr qint64 kDefaultMs = 5000;
constexpr qint64 kDefaultMaxBytes = ReplyWait::kDefaultMaxBytes;

void add(int rank, const QString &contains, qint64 ms);
qint64 forPath(const QString &path);
void addSizeCap(int rank, const QString &contains, qint64 maxBytes);
qint64 maxBytesFor(const QString &path);
// The texts in the order they are tried.
QStringList rules();
void reset();

} // namespace RestDeadlines
