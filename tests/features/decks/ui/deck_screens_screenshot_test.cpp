#include "features/decks/ui/add_cards_options_modal.h"
#include "features/decks/ui/archive_box_modal.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/field_box.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "support/screenshots.h"

namespace {

class DeckScreensPictures : public DeckScreensTest
{
protected:
    void settle(int ms = 400) { TestEnv::pump(ms); }
    void save(const QString &dir, const QString &what, const QString &look)
    {
        settle();
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
    void backToBlank()
    {
        while (current() && current()->content() != screen) {
            navigator()->pop();
            TestEnv::pump(50);
        }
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
    const QJsonObject withCards = deck(QStringLiteral("d1"), QStringLiteral("Photosynthesis and the light reactions"), 24);
    const QJsonObject empty = deck(QStringLiteral("d2"), QStringLiteral("Organic chemistry"), 0);
    store(withCards);
    store(empty);
    struct Look {
        QString theme, language;
        QSize size;
    };
    QList<Look> looks;
    for (const QString theme : {QStringLiteral("default"), QStringLiteral("papercraft"), QStringLiteral("anime"), QStringLiteral("fantasy")})
        for (const QSize size : {QSize(390, 844), QSize(1180, 820)})
            looks.append({theme, QStringLiteral("en"), size});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(1180, 820)});

    for (const Look &l : looks) {
        runTask(AppState::get<ThemeProvider>().setTheme(l.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(l.language));
        app->resize(l.size);
        const QString look = QStringLiteral("%1_%2_%3x%4").arg(l.theme, l.language).arg(l.size.width()).arg(l.size.height());

        setOnline(true);
        DialogHandlerBox::Args host;
        host.type = QStringLiteral("main");
        host.mainButtonLevel = QStringLiteral("Study");
        host.boxUgid = QStringLiteral("d1");
        host.boxTheme = QStringLiteral("biology");
        DialogHandlerBox::open(screen, host);
        save(dir, QStringLiteral("host_main"), look);
        backToBlank();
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
        settle(100);
        RunTask::startTask(ArchiveBoxModal::show(withCards, QJsonObject{{"boxTitle", withCards.value("box_title")}}, deckPage, {}));
        save(dir, QStringLiteral("archive_sheet"), look);
        navigator()->pop();
        setOnline(false);
        save(dir, QStringLiteral("deck_offline"), look);
        backToBlank();

        RunTask::startTask(navigator()->push(new PageRoute(new FieldBox(empty, {}, {}), QStringLiteral("deck"))));
        save(dir, QStringLiteral("deck_empty"), look);
        backToBlank();
    }
}
