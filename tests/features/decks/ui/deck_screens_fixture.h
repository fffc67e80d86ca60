#pragma once

#include "server/model/deck_archive_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/app_window_test.h"
#include "support/run_task.h"

#include <QJsonObject>

// The app's window signed in against the server model, with a blank page at the bottom of its
// stack for the deck screens to open over, and the decks' parts of the model.
class DeckScreensTest : public AppWindowTest
{
protected:
    static QJsonObject deck(const QString &ugid, const QString &title, int cards = 5)
    {
        return QJsonObject{{"box_ugid", ugid}, {"box_title", title}, {"box_theme", "biology"},
                           {"time_created", "2026-01-05T09:00:00.000Z"}, {"total_cards_count", cards},
                           {"position_one_cards_count", cards}};
    }
    static void store(const QJsonObject &box) { runTask(DatabaseService::instance().saveBoxes({box})); }

    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    DeckArchivePart &serverArchive = model.use<DeckArchivePart>();
};
