#pragma once

#include <QCoroTask>
#include <QString>

// Deletes one card on the server and then locally, for the card list and the editor. The card
// counts as already gone from the server only when the server answers 404.
namespace CardRemoval {

// True when the card is gone locally; false when it stays (on the server and locally).
QCoro::Task<bool> remove(QString cardUgid);

} // namespace CardRemoval
