#pragma once

#include <QCoroTask>
#include <QJsonObject>

#include <functional>

class QWidget;

// Asks to archive a deck and, on yes, archives it through DeckRemoval: once the server has
// taken it the deck list is told and the deck leaves the local tables (a local failure then is
// only logged). The opener's `onArchived` decides what follows.
class ArchiveBoxModal
{
public:
    // `boxData` names the deck by its box_ugid; `boxInfo`'s boxTitle is the title shown.
    // Completes once the sheet has closed and any request has ended. A failure shows
    // "Failed to archive deck" while `context` still stands; `onArchived` then does not run.
    static QCoro::Task<> show(QJsonObject boxData, QJsonObject boxInfo, QWidget *context, std::function<void()> onArchived);
};
