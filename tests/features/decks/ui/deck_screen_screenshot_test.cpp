/*
 * Takes pictures of the whole deck screen for people to compare by eye, and asserts nothing about
 * them. For each look it opens the same deck at five button levels, then an empty deck, and
 * returns to the blank route after each. The Start level also gets its two sheets and an offline
 * picture.
 */
#include "features/decks/ui/field_box.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "support/screenshots.h"

namespace {

class DeckScreenPictures : public DeckScreensTest
{
protected:
    void save(const QString &dir, const QString &what, const QString &look)
    {
        TestEnv::pump(500);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
    // The navigator's route shows the page, while the returned pointer lets the caller open the
    // sheets on it. It is of no use once the route has been popped.
    FieldBox *openDeck(const QJsonObject &box)
    {
        auto *page = new FieldBox(box, {}, {});
        RunTask::startTask(navigator()->push(new PageRoute(page, QStringLiteral("deck"))));
        waitForRoute(QStringLiteral("deck"));
        return page;
    }
    // The deck's options sheet and its delete sheet over the screen, each closed again.
    void saveSheets(FieldBox *page, const QString &dir, const QString &look)
    {
        page->showBoxOptions();
        waitForRoute(QStringLiteral("deck_options"));
        save(dir, QStringLiteral("options_sheet"), look);
        navigator()->pop();
        waitForRoute(QStringLiteral("deck"));
        page->deleteDeck();
        // Waits for the current content to change instead of for a route name, as the sheet has
        // just been asked for and the page is still on top.
        TestEnv::waitUntil([&] { return current()->content() != page; });
        save(dir, QStringLiteral("delete_sheet"), look);
        navigator()->pop();
        waitForRoute(QStringLiteral("deck"));
    }
};

} // namespace

// The deck screen at each level, empty and offline, with its options and delete sheets, in every
// look, for a person to look at.
TEST_F(DeckScreenPictures, ScreenshotsOfTheDeckScreen)
{
    const QString dir = Screenshots::folder(QStringLiteral("deck_screen"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    QJsonObject box = deck(QStringLiteral("d1"), QStringLiteral("Photosynthesis and the light reactions"), 24);
    // Sections of 6, 5, 4, 3 and 2 cards account for 20 of the deck's 24.
    box.insert("box_image", "biology");
    box.insert("sections", QJsonObject{{"section_one", 6}, {"section_2", 5}, {"section_3", 4}, {"section_4", 3}, {"section_5", 2}});
    box.insert("position_one_cards_count", 6);
    box.insert("time_last_finish", "2026-03-02T07:00:00.000Z");
    box.insert("test_time_interval", 24);
    // The server knows the deck as shown, so the entry refresh keeps it.
    serverDecks.addDeck(box, {});
    const QJsonObject empty = deck(QStringLiteral("d2"), QStringLiteral("Organic chemistry"), 0);
    serverDecks.addDeck(empty, {});
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    // Arabic is added by hand for two looks at phone size, before withRightToLeft() processes the
    // list.
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(390, 844)});

    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        // Applies theme, language and size to the app and returns the text that ends each file
        // name, so it must run before a page is opened.
        const QString look = l.apply(app.get());
        setOnline(true);
        for (const char *level : {"Start", "Continue", "Study", "Update", ""}) {
            // A fresh copy per level, so a status from the previous round can't linger in the base
            // deck.
            QJsonObject atLevel = box;
            // The empty string stands for a deck without a status: it gets an empty object, and
            // its picture is named deck_none.
            atLevel.insert("boxStatus", *level ? QJsonObject{{"mainButtonLevel", level}} : QJsonObject{});
            // The server's copy must carry the same level, or the refresh on entry would replace
            // it with the former one before the picture is taken.
            serverDecks.addDeck(atLevel, {});
            FieldBox *page = openDeck(atLevel);
            save(dir, QStringLiteral("deck_%1").arg(*level ? QLatin1String(level) : QLatin1String("none")), look);
            if (QLatin1String(level) == QLatin1String("Start")) {
                saveSheets(page, dir, look);
                // Goes offline with the page still open, so the picture shows the screen reacting,
                // not a screen opened offline. The connection is restored for the next levels.
                setOnline(false);
                save(dir, QStringLiteral("deck_offline"), look);
                setOnline(true);
            }
            backToBlank();
        }
        openDeck(empty);
        save(dir, QStringLiteral("deck_empty"), look);
        backToBlank();
    }
}
