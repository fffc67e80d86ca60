/*
 * Checks the sync overlay by itself, checks the phone deck list inside the home screen, and writes
 * pictures of both. The overlay tests need only a bare window with an OverlayHost set as root, and
 * drive the static SyncOverlayService through show, update and hide. The list tests put decks on
 * the model server, push a HomeScreen and wait for the sync to fill the list. The overlay is
 * shared by the whole process, so each test or picture pass has to leave it hidden for the next.
 */
#include "app/rooms.h"
#include "app/tavora_app.h"
#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/deck_actions.h"
#include "features/decks/ui/deck_list_view.h"
#include "features/decks/ui/deck_tile_list.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/home_main_widget.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/home.h"
#include "screens/home_registry.h"
#include "server/model/deck_archive_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "services/toast.h"
#include "support/app_window_test.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/refresh_ticks.h"
#include "widgets/menu/modern_menu.h"

#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs against the whole app window, with decks supplied by a model server.
class DeckListScreenTest : public AppWindowTest
{
protected:
    // Adds a deck with the given number of cards, whose ids are built from the deck's: "b1" with
    // two cards gets b1-0 and b1-1. The numeric id counts up within one test, so it stays unique
    // however many decks are put.
    void put(const QString &id, const QString &title, const QString &created, int cards = 2)
    {
        QList<QJsonObject> list;
        for (int i = 0; i < cards; ++i)
            list.append({{"card_ugid", QStringLiteral("%1-%2").arg(id).arg(i)}});
        decks.addDeck({{"id", ++ids},
                       {"box_ugid", id},
                       {"box_title", title},
                       {"box_image", "math"},
                       {"box_theme", "math"},
                       {"last_update", "s1"},
                       {"time_created", created}},
                      list);
    }
    template<typename W>
    W *open(W *screen)
    {
        RunTask::startTask(app->navigator()->push(new PageRoute(screen, QStringLiteral("screen"))));
        TestEnv::pump();
        return screen;
    }
    static bool listed(DeckListView *view, const QStringList &titles)
    {
        return TestEnv::waitUntil([&] { return view->titles() == titles; });
    }
    QStringList overlayMessages;
    void watchOverlay()
    {
        QObject::connect(&SyncOverlayService::instance(), &SyncOverlayService::messageShown, app.get(),
                         [this](const QString &m) { overlayMessages << m; });
    }

    // Has to come before decks, which is a reference into it.
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    int ids = 0;
};


// The overlay alone, in a window of the phone's size.
class SyncOverlayTest : public ::testing::Test
{
protected:
    // The service is given no host by the tests, so the root must be set before the first show.
    // The window is exposed first, because geometry and visibility are only meaningful on a shown
    // window.
    void SetUp() override
    {
        window.resize(390, 844);
        host = new OverlayHost(&window);
        OverlayHost::setRoot(host);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The pill is hidden while its host is still the root. The root is then cleared, because the
    // window and host belong to this fixture and a later test must not reach them through it.
    void TearDown() override
    {
        SyncOverlayService::hide();
        OverlayHost::setRoot(nullptr);
    }
    // Counts the service's pill among the host's entries, but only if nothing else is there: no
    // entries give 0, the pill alone gives 1, and the pill beside a foreign widget gives -1.
    // Comparing with 1 thus also proves that no earlier entry was left behind.
    int pills() const
    {
        int n = 0;
        for (QWidget *entry : host->entries())
            n += entry == SyncOverlayService::widget() ? 1 : 0;
        return static_cast<int>(host->entries().size()) == n ? n : -1;
    }

    QWidget window;
    OverlayHost *host = nullptr;
};

TEST_F(SyncOverlayTest, UpdateOrHideWithoutAShowChangeNothing)
{
    QStringList seen;
    QObject::connect(&SyncOverlayService::instance(), &SyncOverlayService::messageShown, &window,
                     [&](const QString &m) { seen << m; });
    // With no pill up, an update must neither create one nor emit messageShown; the list of seen
    // messages proves the latter.
    SyncOverlayService::update(QStringLiteral("Preparing"));
    SyncOverlayService::hide();
    EXPECT_FALSE(SyncOverlayService::isShown());
    EXPECT_TRUE(host->entries().isEmpty());
    EXPECT_TRUE(seen.isEmpty());
    // Without a widget to show on, the call is dropped and the service stays hidden.
    SyncOverlayService::show(nullptr, QStringLiteral("no screen"));
    EXPECT_FALSE(SyncOverlayService::isShown());
}

TEST_F(SyncOverlayTest, TwoShowsLeaveOnePillWithTheSecondMessage)
{
    SyncOverlayService::show(&window, QStringLiteral("first"));
    // The second show comes without a hide in between and must replace the first pill, not stack
    // another on it.
    SyncOverlayService::show(&window, QStringLiteral("second"));
    TestEnv::pump();
    EXPECT_EQ(pills(), 1);
    EXPECT_EQ(SyncOverlayService::message(), "second");
    EXPECT_TRUE(SyncOverlayService::isTurning());
}

TEST_F(SyncOverlayTest, OnlyTheSyncIconTurns)
{
    SyncOverlayService::show(&window, QStringLiteral("Syncing"));
    // The icon decides the turning: the check icon stands still, and going back to the sync icon
    // starts it again.
    SyncOverlayService::update(QStringLiteral("Done"), QString::fromLatin1(SyncOverlayService::kCheckIcon));
    EXPECT_FALSE(SyncOverlayService::isTurning());
    EXPECT_EQ(SyncOverlayService::icon(), SyncOverlayService::kCheckIcon);
    // An update without an icon changes the message alone, so the check mark stays and nothing
    // starts to turn.
    SyncOverlayService::update(QStringLiteral("Still done"));
    EXPECT_EQ(SyncOverlayService::icon(), SyncOverlayService::kCheckIcon) << "no icon given keeps the icon";
    EXPECT_FALSE(SyncOverlayService::isTurning());
    SyncOverlayService::update(QStringLiteral("Again"), QString::fromLatin1(SyncOverlayService::kSyncIcon));
    EXPECT_TRUE(SyncOverlayService::isTurning());
    EXPECT_EQ(SyncOverlayService::message(), "Again");
}

TEST_F(SyncOverlayTest, ThePillSpansTheScreenNearItsTopWithItsBottomAt18PercentOfTheHeight)
{
    for (const QSize &size : {QSize(390, 844), QSize(1180, 820)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        TestEnv::pump();
        // On the second size the pill from the first is still up, so this also covers showing
        // again after a resize.
        SyncOverlayService::show(&window, QStringLiteral("Syncing your data for the first time..."));
        TestEnv::pump();
        // The pill leaves 16 px on each side, so on a 390 px window it is 358 px wide; whatever
        // the entry has beyond that is split evenly into the two shadow margins.
        const QRect entry = SyncOverlayService::widget()->geometry();
        // The entry holds the pill with a margin for its shadow.
        const int margin = (entry.width() - (size.width() - 32)) / 2;
        EXPECT_GE(margin, 0);
        EXPECT_EQ(entry.left() + margin, 16);
        // QRect::right() and bottom() give the last pixel inside the rectangle, one less than the
        // edge, hence the + 1 here and below.
        EXPECT_EQ(entry.right() - margin + 1, size.width() - 16);
        // The pill's lower edge lies at 18 percent of the height: about 151.9 px on 844 and 147.6
        // px on 820. One pixel of tolerance takes up the rounding to whole pixels.
        EXPECT_NEAR(entry.bottom() + 1 - margin, size.height() - 0.82 * size.height(), 1.0);
        EXPECT_GE(entry.height() - 2 * margin, 36) << "20 px icon and 8 px padding above and below";
    }
}

// Pictures for a person to look at; written only when a folder is given.
TEST_F(DeckListScreenTest, ThePhoneListScrollsItsLastDeckAboveTheFloatingMenu)
{
    for (int i = 1; i <= 6; ++i)
        put(QStringLiteral("b%1").arg(i), QStringLiteral("Deck %1").arg(i), QStringLiteral("2025-01-0%1").arg(i));
    Preferences::instance().setBool("has_synced_before", true);
    // Put in place before the home screen is made, so the first frame finds the empty handler and
    // no dialog opens over the list.
    HomeRegistry::replace(HomeEvent::firstFrame, QStringLiteral("reengagementDialog"), [](HomeHost &) {});
    auto *home = new HomeScreen(3);
    RunTask::startTask(app->navigator()->push(new PageRoute(home, "home")));
    auto *tab = home->findChild<HomeMainWidget *>();
    ASSERT_NE(tab, nullptr);
    // All six titles must be there and the sync finished, since the row asked for below is the
    // last of six.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->list()->titles().size() == 6 && !tab->sync()->isLoading(); }));
    auto *menu = home->findChild<ModernMenu *>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    DeckTileList *list = tab->list();
    // Scrolled to its end once the list has settled (a finished sync eases it back to the top).
    const auto lastBottom = [&] {
        // Scrolls to the end on every call, because one scroll could be undone by the list easing
        // back to its top.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        TestEnv::pump(20);
        // Row 5 is the sixth deck. Its bottom is moved from viewport to home screen coordinates,
        // to be held against the menu's top edge.
        return list->viewport()->mapTo(home, list->rowRect(5).bottomLeft()).y();
    };
    // The result is not checked here: the wait only gives the layout up to three seconds, and the
    // expectation after it measures again and prints both values on failure.
    TestEnv::waitUntil([&] { return lastBottom() <= menu->geometry().top(); }, 3000);
    EXPECT_LE(lastBottom(), menu->geometry().top()) << "the last deck stays clear of the menu";
}

TEST_F(DeckListScreenTest, ScreenshotsOfTheDeckListAndTheSyncOverlay)
{
    const QString dir = Screenshots::folder(QStringLiteral("deck_list"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // The titles cover plain Latin text, right-to-left script and markup that must be shown as
    // typed, with dates falling from b1 to b4.
    put("b1", "Calculus Essentials", "2025-03-01", 24);
    put("b2", "Spanish verbs: the preterite", "2025-02-01", 40);
    put("b3", "الكيمياء العضوية", "2025-01-15", 12);
    put("b4", "<b>Markup</b> stays text", "2025-01-01", 3);
    Preferences::instance().setBool("has_synced_before", true);
    // The pictures are of the deck list: no start-up dialog over it.
    HomeRegistry::replace(HomeEvent::firstFrame, QStringLiteral("reengagementDialog"), [](HomeHost &) {});
    auto *home = new HomeScreen(3);
    RunTask::startTask(app->navigator()->push(new PageRoute(home, "home")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));
    const QList<Screenshots::Look> shots = Screenshots::withRightToLeft({
        {"default", "en", {390, 844}},  {"default", "en", {1180, 820}},    {"papercraft", "en", {390, 844}},
        {"papercraft", "en", {1180, 820}}, {"anime", "en", {390, 844}},    {"anime", "en", {1180, 820}},
        {"fantasy", "en", {390, 844}},  {"fantasy", "en", {1180, 820}},    {"default", "ar", {390, 844}},
        {"default", "ar", {1180, 820}},
    });
    // One home screen serves all looks: theme, language and size are changed under it while it
    // stays open.
    for (const Screenshots::Look &s : shots) {
        runTask(AppState::get<ThemeProvider>().setTheme(s.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(s.language));
        app->resize(s.size);
        // The app's own sync may have its pill up. It gets up to eight seconds to go away, as it
        // would otherwise be in the picture of the bare list.
        TestEnv::waitUntil([] { return !SyncOverlayService::isShown(); }, 8000);
        TestEnv::pump(600);
        // A toast would cover part of the list, so the current one is dismissed and given 400 ms
        // to leave before the grab.
        ToastService::_hideCurrentToast();
        TestEnv::pump(400);
        // Gives names such as default_en_390x844, so that no two looks of different theme,
        // language or size share a file.
        const QString name = QStringLiteral("%1_%2_%3x%4").arg(s.theme, s.language).arg(s.size.width()).arg(s.size.height());
        app->grab().save(QStringLiteral("%1/list_%2.png").arg(dir, name));
        // Shown only after the list picture is saved. The Arabic looks get an Arabic message, so
        // the pill is seen with right-to-left text as well.
        SyncOverlayService::show(home, s.language == QLatin1String("ar") ? QStringLiteral("جارٍ مزامنة بياناتك لأول مرة...")
                                                                        : QStringLiteral("Syncing cards for Calculus Essentials (0/24)"));
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/overlay_%2.png").arg(dir, name));
        SyncOverlayService::update(QStringLiteral("Sync completed successfully!"), QString::fromLatin1(SyncOverlayService::kCheckIcon));
        TestEnv::pump(100);
        // The finished state is saved for the phone width only.
        if (s.size.width() == 390)
            app->grab().save(QStringLiteral("%1/overlay_done_%2.png").arg(dir, name));
        // Needed before the next look: its wait for the overlay to vanish would otherwise run to
        // its full eight seconds, and the pill would be in the list picture.
        SyncOverlayService::hide();
    }
}

} // namespace
