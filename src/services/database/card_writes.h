#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

// The local writes to single cards (an edit, a colour change, a removal, a new card), each
// stamped in the order the database thread ran it. A card refresh takes the stamp before it
// asks the server; when its list is stored, the cards written since keep what was written.
// Safe from any thread.
namespace CardWrites {

// The stamp of the latest local card write; 0 before any.
quint64 mark();
// Called by the store as it writes the card.
void note(const QString &cardUgid);
// The cards written after `stamp`.
QSet<QString> since(quint64 stamp);

} // namespace CardWrites
