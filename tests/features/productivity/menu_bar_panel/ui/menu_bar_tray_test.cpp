// The panel's tray menu on Linux: it shows what the player holds in the language's texts,
// and each entry drives the player (or brings the window back) through the panel's channel.
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/fake_queue_player.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_window.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_tray.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "providers/locale.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The one name serves as id and as title, so a test can tell the current track by its fileUgid and
// find the same text in the menu.
CloudFile track(const QString &name)
{
    CloudFile f;
    f.fileUgid = name;
    f.originalFilename = name;
    f.fileType = QStringLiteral("mp3");
    return f;
}

// Joins a tray, an audio provider on a fake player and a locale through MenuBarService's channel.
// Tests change the provider or the locale, read the result with seen(), and go the other way with
// choose().
class MenuBarTrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tray = std::make_shared<MenuBarTray>([this]() -> QWidget * { return &window; });
        // Registered before the two binds below, so that anything they send already has a
        // receiver.
        MethodChannel::registerNativeSide(MenuBarService::kChannel, tray);
        auto fake = std::make_unique<FakeQueuePlayer>();
        player = fake.get();
        audio = std::make_unique<AudioPlayerProvider>(std::move(fake));
        MenuBarService::bindAudio(*audio);
        MenuBarService::bindLocale(locale);
    }
    void TearDown() override
    {
        // The tray leaves the channel before the provider goes, so nothing sent during the
        // provider's end reaches it.
        MethodChannel::unregisterNativeSide(MenuBarService::kChannel);
        audio.reset();
    }

    // Looks the action up by its object name, not by its text, so the same name finds the entry in
    // any language.
    QAction &entry(const char *name) const
    {
        auto *action = tray->menu().findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }
    // The menu as the user sees it: shown entries, "(off)" after a disabled one.
    QStringList seen() const
    {
        QStringList out;
        // Keeps the menu's own order, so comparing the list checks the order of the entries too. A
        // disabled title "Part 2.mp3" comes out as "Part 2.mp3 (off)".
        for (QAction *a : tray->menu().actions())
            if (a->isVisible() && !a->isSeparator())
                out << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return out;
    }
    // Triggers the entry as a click would, then waits for the detached work it started. Without
    // the wait a test could look at the player before the change has arrived.
    void choose(const char *name)
    {
        entry(name).trigger();
        ASSERT_TRUE(TestEnv::finishDetached());
    }

    // Declared before the tray so that it is destroyed after it: the tray's function hands out
    // this widget's address.
    QWidget window;
    LocaleProvider locale{QStringLiteral("en")};
    std::shared_ptr<MenuBarTray> tray;
    FakeQueuePlayer *player = nullptr;
    std::unique_ptr<AudioPlayerProvider> audio;
};

TEST_F(MenuBarTrayTest, TheMenuShowsWhatPlaysAndItsEntriesDriveThePlayer)
{
    EXPECT_EQ(seen(), (QStringList{"Open Tavora", "Quit Tavora"})) << "nothing loaded: only the way to the window and out";

    runTask(audio->playQueue({track(QStringLiteral("Intro & Outro.mp3")), track(QStringLiteral("Part 2.mp3"))}));
    // A single '&' in a menu text marks the shortcut letter, so the title needs it doubled. The
    // first of two tracks has nothing before it, which turns Previous off.
    EXPECT_EQ(seen(), (QStringList{"Intro && Outro.mp3 (off)", "Pause", "Previous (off)", "Next", "Close", "Open Tavora", "Quit Tavora"}))
        << "the title reads as a title, its '&' as itself";
    EXPECT_TRUE(tray->icon().toolTip().startsWith(QStringLiteral("Intro & Outro.mp3")));

    choose("menuBarNext");
    EXPECT_EQ(audio->current()->fileUgid, QStringLiteral("Part 2.mp3"));
    // On the last track the neighbours swap: Previous comes on and Next goes off, so the queue
    // does not wrap around.
    EXPECT_EQ(seen(), (QStringList{"Part 2.mp3 (off)", "Pause", "Previous", "Next (off)", "Close", "Open Tavora", "Quit Tavora"}));

    choose("menuBarToggle");
    EXPECT_FALSE(audio->isPlaying());
    // One entry serves both states: its text changes while its object name stays.
    EXPECT_EQ(entry("menuBarToggle").text(), QStringLiteral("Play"));

    choose("menuBarPrevious");
    EXPECT_EQ(audio->current()->fileUgid, QStringLiteral("Intro & Outro.mp3"));

    choose("menuBarClose");
    EXPECT_TRUE(audio->queue().isEmpty());
    EXPECT_EQ(seen(), (QStringList{"Open Tavora", "Quit Tavora"}));
}

TEST_F(MenuBarTrayTest, TheMenuSpeaksTheLanguageAndItsDirection)
{
    // The tracks are loaded before the language changes, so the player entries must be rewritten
    // in place with their on and off states kept.
    runTask(audio->playQueue({track(QStringLiteral("a.mp3")), track(QStringLiteral("b.mp3"))}));
    runTask(locale.setLocale(QStringLiteral("ar")));
    const auto ar = lookupAppLocalizations(AppLocale(QStringLiteral("ar")));
    EXPECT_EQ(seen(), (QStringList{"a.mp3 (off)", ar->menuBarPause(), ar->menuBarPrevious() + " (off)", ar->menuBarNext(),
                                   ar->menuBarClose(), ar->menuBarOpenApp(), ar->menuBarQuit()}));
    EXPECT_EQ(tray->menu().layoutDirection(), Qt::RightToLeft);

    // Going on to German shows that the direction is also set back, not just switched to
    // right-to-left once.
    runTask(locale.setLocale(QStringLiteral("de")));
    EXPECT_EQ(tray->menu().layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(entry("menuBarOpen").text(), lookupAppLocalizations(AppLocale(QStringLiteral("de")))->menuBarOpenApp());
}

TEST_F(MenuBarTrayTest, OpenBringsTheWindowBackAndTellsTheApp)
{
    QStringList panelActions;
    // The list is captured by reference; choose() waits for the detached work, so the action is
    // recorded before the list is compared.
    MenuBarService::onPanelAction([&](const QString &action, const QVariantMap &) -> QCoro::Task<QVariant> {
        panelActions << action;
        co_return QVariant();
    });
    window.hide();
    choose("menuBarOpen");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(panelActions, QStringList{QStringLiteral("openApp")});
}

TEST_F(MenuBarTrayTest, ThePanelDrawsThePushesAndOpensInACornerWithoutATray)
{
    // The session is pushed while the panel is hidden: the push alone must not open it, yet its
    // effect must show once it opens.
    MenuBarService::setSession(true);
    ASSERT_TRUE(TestEnv::finishDetached());
    EXPECT_FALSE(tray->panel().isVisible());
    tray->openPanel();
    EXPECT_TRUE(tray->panel().isVisible());
    const QRect area = tray->panel().screen()->availableGeometry();
    EXPECT_LE(tray->panel().frameGeometry().right(), area.right());
    EXPECT_LE(tray->panel().frameGeometry().top(), area.top() + 16) << "a top corner";
    // Checked while the panel is open, because a child of a hidden widget is never visible and the
    // check would then pass whatever the session.
    EXPECT_FALSE(tray->panel().findChild<QWidget *>(QStringLiteral("panelSignedOut"))->isVisible()) << "signed in";
    tray->togglePanel();
    EXPECT_FALSE(tray->panel().isVisible());
}

TEST_F(MenuBarTrayTest, ClosingTheWindowKeepsTheAppOnlyWithATray)
{
    tray->keepInTrayOnClose(&window);
    window.show();
    // close() returns true only when the close event is accepted, so this shows that the tray's
    // hook let it pass.
    EXPECT_TRUE(window.close()) << "without a tray the close goes through";
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MenuBarTrayTest, ClearingForgetsThePlayerButKeepsTheTexts)
{
    runTask(audio->playQueue({track(QStringLiteral("a.mp3"))}));
    // German is set before the clear so that kept texts can be told from a fallback to English,
    // which would read "Open Tavora".
    runTask(locale.setLocale(QStringLiteral("de")));
    runTask(MenuBarService::clear());
    const auto de = lookupAppLocalizations(AppLocale(QStringLiteral("de")));
    EXPECT_EQ(seen(), (QStringList{de->menuBarOpenApp(), de->menuBarQuit()}));
}

TEST_F(MenuBarTrayTest, ScreenshotsOfTheTrayMenu)
{
    const QString dir = Screenshots::folder(QStringLiteral("menu_bar_tray"));
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    runTask(audio->playQueue({track(QStringLiteral("Lecture 1 recap.wav")), track(QStringLiteral("Sample tone.wav"))}));
    for (const char *language : {"en", "ar"}) {
        runTask(locale.setLocale(QString::fromLatin1(language)));
        QMenu &menu = tray->menu();
        // The menu is never popped up here, so its style and size are settled by hand before it is
        // grabbed.
        menu.ensurePolished();
        menu.adjustSize();
        // Both places are filled in one call, so a "%2" inside the folder's path is not taken for
        // the language.
        EXPECT_TRUE(menu.grab().save(QStringLiteral("%1/tray_menu_%2.png").arg(dir, QString::fromLatin1(language))));
    }
}

TEST(MenuBarTrayInstallTest, WithoutATrayNoIconShowsAndThePanelsPushesStillLand)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a tray";
    const std::shared_ptr<MenuBarTray> tray = MenuBarTray::install([]() -> QWidget * { return nullptr; });
    // install() also registers the tray on the channel, so this test needs no registration of its
    // own.
    EXPECT_EQ(MethodChannel::nativeSide(MenuBarService::kChannel), tray);
    // Has to exist before the push, or a failure logged during it would be missed.
    DiagCapture log;
    MenuBarService::setAudio(MenuBarAudio{QStringLiteral("a.mp3"), true, false, false});
    ASSERT_TRUE(TestEnv::finishDetached());
    EXPECT_FALSE(tray->icon().isVisible());
    EXPECT_FALSE(log.contains(QStringLiteral("failed"))) << qPrintable(log.lines().join(u'\n'));
    // A QAction's visibility is its own flag, so it can be true while neither icon nor menu is on
    // screen.
    EXPECT_TRUE(tray->menu().findChild<QAction *>(QStringLiteral("menuBarTitle"))->isVisible()) << "shown once a tray appears";
}

} // namespace
