#pragma once

#include <QCoroTask>
#include <QString>

// Deleting, archiving and unarchiving one deck: the one path of the deck tab, the tablet panel
// and the deck screen. A delete or an archive the server has taken tells the deck list first
// (DeckListSync::noteLocalRemoval), so no sync run that began before brings the deck back, and
// then takes the deck and its cards off the local tables. A local failure after the server's
// yes is logged and the action still counts as done: the next sync's deletions finish it.
// Each answers whether the server took the action; a refusal changes nothing locally and is
// logged, and the REST client has shown its own toast.
namespace DeckRemoval {

QCoro::Task<bool> deleteDeck(QString boxUgid);
QCoro::Task<bool> archiveDeck(QString boxUgid);
QCoro::Task<bool> unarchiveDeck(QString boxUgid);

} // namespace DeckRemoval
