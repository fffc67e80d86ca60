#pragma once

#include "models/folder.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The deck tab's sheets: a deck's options, moving it to a folder, and adding a deck.
namespace DeckHomeSheets {

inline constexpr char kOptionsRoute[] = "box_options_sheet";
inline constexpr char kMoveRoute[] = "move_to_folder_sheet";
inline constexpr char kAddRoute[] = "add_options_sheet";

// What the options rows do. Edit, Reorder and Move find the sheet closed; Archive and Delete
// get a way to close it, which does nothing once it has gone.
struct OptionHandlers {
    std::function<void(QJsonObject deck)> edit;
    std::function<void(QJsonObject deck, std::function<void()> closeSheet)> archive;
    std::function<void()> reorder;
    std::function<void(QJsonObject deck)> move;
    std::function<void(QJsonObject deck, std::function<void()> closeSheet)> remove;
};

// The deck's title, "Manage your deck" and the five rows, always all of them.
QCoro::Task<> showBoxOptions(QWidget *context, QJsonObject deck, OptionHandlers handlers);

// What the move sheet chose: none when it was cancelled or the current folder was tapped;
// otherwise the folder to move to, itself none for "Remove from Folder".
using MoveChoice = std::optional<std::optional<QString>>;
QCoro::Task<MoveChoice> showMoveToFolder(QWidget *context, QJsonObject deck, QList<Folder> folders);

enum class AddChoice { none, newDeck, library };
QCoro::Task<AddChoice> showAddOptions(QWidget *context);

} // namespace DeckHomeSheets
