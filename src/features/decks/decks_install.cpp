#include "features/decks/decks_install.h"

#include "services/account_data.h"

namespace DecksInstall {

void install()
{
    // Cards before their decks: a card names its deck.
    AccountData::addTables({QStringLiteral("card"), QStringLiteral("box"), QStringLiteral("archived_box"),
                            QStringLiteral("folder")});
    AccountData::addKeys({QStringLiteral("has_synced_before")});
}

} // namespace DecksInstall
