/*
 * Walks the deck screens through a list of looks and writes a PNG of the window at each stop. Two
 * decks are stored once, then each look opens the host, the filled deck with its two sheets, and
 * the empty deck in turn, going back to the blank page between them. Online state and the page
 * stack carry over from one step to the next, so the order of steps matters. Nothing is compared;
 * without a folder the test skips.
 */
#include "features/decks/ui/add_cards_options_modal.h"
#include "features/decks/ui/archive_box_modal.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/field_box.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "support/screenshots.h"

namespace {

class DeckScreensPictures : public DeckScreensTest
{
protected:
    void settle(int ms = 400) { TestEnv::pump(ms); }
    void save(const QString &dir, const QString &what, const QString &look)
    {
        // Pumps events before grabbing, so that a page or sheet just opened has time to lay out
        // and finish moving.
        settle();
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
};

} // namespace

// Pictures of the module host, the deck sheets and the deck's layouts for a person to look at;
// written only when a folder is given.
TEST_F(DeckScreensPictures, ScreenshotsOfTheDeckHostSheetsAndLayouts)
{
    const QString dir = Screenshots::folder(QStringLiteral("deck_host"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // The card counts, 24 and 0, give the same page its filled and its empty layout.
    const QJsonObject withCards = deck(QStringLiteral("d1"), QStringLiteral("Photosynthesis and the light reactions"), 24);
    const QJsonObject empty = deck(QStringLiteral("d2"), QStringLiteral("Organic chemistry"), 0);
    store(withCards);
    store(empty);
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(1180, 820)});

    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());

        // The previous look ended offline, so each look has to switch the connection back on.
        setOnline(true);
        DialogHandlerBox::Args host;
        host.type = QStringLiteral("main");
        host.mainButtonLevel = QStringLiteral("Study");
        host.boxUgid = QStringLiteral("d1");
        host.boxTheme = QStringLiteral("biology");
        DialogHandlerBox::open(screen, host);
        save(dir, QStringLiteral("host_main"), look);
        backToBlank();
        // Only the type changes; the button label, deck and theme set above are used again.
        host.type = QStringLiteral("ai_pdf");
        DialogHandlerBox::open(screen, host);
        save(dir, QStringLiteral("host_ai_pdf"), look);
        backToBlank();

        auto *deckPage = new FieldBox(withCards, {}, {});
        RunTask::startTask(navigator()->push(new PageRoute(deckPage, QStringLiteral("deck"))));
        save(dir, QStringLiteral("deck_actions"), look);
        AddCardsOptionsModal::show(withCards, QJsonObject{{"boxTheme", "biology"}}, deckPage, {});
        save(dir, QStringLiteral("add_cards_sheet"), look);
        navigator()->pop();
        // Gives the popped sheet a moment to leave before the next opens over the same page.
        settle(100);
        RunTask::startTask(ArchiveBoxModal::show(withCards, QJsonObject{{"boxTitle", withCards.value("box_title")}}, deckPage, {}));
        save(dir, QStringLiteral("archive_sheet"), look);
        navigator()->pop();
        // The deck page is still open here, so this shows it losing its connection; the state also
        // holds for the empty deck below.
        setOnline(false);
        save(dir, QStringLiteral("deck_offline"), look);
        backToBlank();

        RunTask::startTask(navigator()->push(new PageRoute(new FieldBox(empty, {}, {}), QStringLiteral("deck"))));
        save(dir, QStringLiteral("deck_empty"), look);
        backToBlank();
    }
}
