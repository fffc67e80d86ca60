// Pictures of the tray panel for a person to look at, opened as `tavora --panel` opens it: each
// tab (timers running and paused, an overdue task, reminders with notifications off, the
// reminder form) and the signed-out line, in the four looks and Arabic. Run on a real display
// (QT_QPA_PLATFORM=xcb under Xvfb) the pictures are taken from the screen.
#include "app/desktop_hand_over.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_window.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_tray.h"
#include "platform/single_instance.h"
#include "support/app_window_test.h"
#include "support/screenshots.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Fills the real tray panel with made-up data and saves a PNG of each tab, the reminder form and
// the signed-out line for each look. A look is applied to the app window first, then push hands
// the panel its maps, and the panel is opened through the same hand-over as a "--panel" start.
// Each look ends signed out and hidden, so the next one has to push everything again. Without a
// screenshot folder the test is skipped.
QVariantMap timer(const char *id, const char *label, const char *state, qint64 anchor, qint64 frozen, const char *kind)
{
    // Running follows from the state, so the two cannot disagree, and the anchor is kept for a
    // running timer only. The paused one passes 0 and gets null; its time comes from frozen,
    // 754000 ms or 12:34.
    const bool running = QLatin1String(state) == QLatin1String("running");
    return {{"id", id},
            {"label", QString::fromUtf8(label)},
            {"mode", "countdown"},
            {"running", running},
            {"anchorEpochMs", running ? QVariant(anchor) : QVariant()},
            {"frozenMs", frozen},
            {"name", id},
            {"kind", kind},
            {"state", state},
            {"focusMinutes", 25}};
}

// Plays the app's part by giving the maps straight to the panel. The one flag sets both the
// direction and the language code, so the two match.
void push(MenuBarPanel &panel, bool rtl)
{
    // Read once and used for the running timer's anchor, 21 minutes ahead. The panel counts
    // against the real clock here, so the seconds in the picture differ from run to run.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    panel.take(QStringLiteral("setLabels"), QVariantMap{{"rtl", rtl}, {"lang", rtl ? "ar" : "en"}});
    // Needed on every pass, because the look before ended with signedIn false.
    panel.take(QStringLiteral("setSession"), QVariantMap{{"signedIn", true}});
    panel.take(QStringLiteral("setTimers"),
               QVariantMap{{"timers", QVariantList{timer("t1", "🍅 Pomodoro · Exam", "running", now + 21 * 60'000, 0, "pomodoro"),
                                                   timer("t2", "⏳ Reading", "paused", 0, 754'000, "countdown")}},
                           {"labels", QVariantList{QVariantMap{{"id", "lab1"}, {"name", "Exam"}, {"color", "#FF0000"}}}}});
    // Days and overdue flags are given ready-made beside fixed dates, so the overdue row looks the
    // same on whatever day the pictures are taken. The total of 7 with three items leaves four for
    // the line about further tasks.
    panel.take(QStringLiteral("setTasks"),
               QVariantMap{{"items", QVariantList{QVariantMap{{"id", "a"}, {"title", "Hand in the lab report"}, {"priority", 3},
                                                              {"dueDate", "2026-03-01"}, {"dueDays", -2}, {"overdue", true}},
                                                  QVariantMap{{"id", "b"}, {"title", "Revise chapter 4"}, {"priority", 1},
                                                              {"dueDate", "2026-03-03"}, {"dueDays", 0}, {"overdue", false}},
                                                  QVariantMap{{"id", "c"}, {"title", "Buy index cards"}, {"priority", 0},
                                                              {"dueDate", QVariant()}, {"dueDays", QVariant()}, {"overdue", false}}}},
                           {"total", 7},
                           {"doneTodayLabel", "2 done today"},
                           {"lists", QVariantList{QVariantMap{{"id", ""}, {"name", "Tasks"}, {"count", 6}},
                                                  QVariantMap{{"id", "uni"}, {"name", "Uni"}, {"count", 1}}}},
                           {"listId", ""}});
    // The refused permission is what brings up the notice about notifications. One reminder is
    // weekly and on, the other monthly and off, so both wordings and both switch states are in the
    // picture.
    panel.take(QStringLiteral("setReminders"),
               QVariantMap{{"study", QVariantMap{{"enabled", true}, {"hour", 19}, {"minute", 30}}},
                           {"items", QVariantList{QVariantMap{{"id", "r1"}, {"text", "Gym"}, {"freq", "weekly"}, {"hour", 18},
                                                              {"minute", 5}, {"weekday", 3}, {"day", QVariant()}, {"enabled", true}},
                                                  QVariantMap{{"id", "r2"}, {"text", "Pay rent"}, {"freq", "monthly"}, {"hour", 9},
                                                              {"minute", 0}, {"weekday", QVariant()}, {"day", 1}, {"enabled", false}}}},
                           {"permission", "denied"},
                           {"max", 20}});
}

class ScreenshotMenuBarPanel : public AppWindowTest
{
protected:
    void afterWindow() override
    {
        // The channel is let go before the tray, so that a push arriving in between is not led to
        // a tray that is going away.
        MethodChannel::unregisterNativeSide(MenuBarService::kChannel);
        tray.reset();
    }

    // Held by the fixture and not by the test body, so the tray lives until afterWindow releases
    // it. It stays null when the test is skipped, and resetting it is then harmless.
    std::shared_ptr<MenuBarTray> tray;
};

TEST_F(ScreenshotMenuBarPanel, EachTabInTheFourLooks)
{
    const QString dir = Screenshots::folder(QStringLiteral("menu_bar_panel"));
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    // The window is looked up each time the tray asks for it, so the tray does not hold on to a
    // pointer of its own.
    tray = MenuBarTray::install([this]() -> QWidget * { return app.get(); });
    MenuBarPanel &panel = tray->panel();
    const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    for (const Screenshots::Look &look : Screenshots::themesAndLanguageAt({QSize(390, 844)}, QStringLiteral("ar"))) {
        const QString name = look.apply(app.get());
        push(panel, look.language == QLatin1String("ar"));
        // What the socket's "--panel" message does in the running app.
        DesktopHandOver::deliver(SingleInstance::parseArguments({QStringLiteral("--panel")}), app.get());
        // Delivering the message need not show the panel before it returns, so the pictures wait
        // until it is visible.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return panel.isVisible(); }));
        // Gives the panel time to draw before the picture, ten times as long on a real screen,
        // where the display server has to catch up too.
        const auto save = [&](const char *what) {
            TestEnv::pump(onScreen ? 200 : 20);
            // From the screen, the panel's rectangle is cut out of the whole desktop, as a person
            // would see it; elsewhere the widget paints itself into the pixmap.
            const QPixmap shot = onScreen ? panel.screen()->grabWindow(0, panel.x(), panel.y(), panel.width(), panel.height()) : panel.grab();
            // An EXPECT, so one picture that cannot be written does not keep the others from being
            // taken.
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("%1_%2.png").arg(QString::fromLatin1(what), name))));
        };
        panel.showTab(MenuBarPanel::Tab::timers);
        save("timers");
        panel.showTab(MenuBarPanel::Tab::tasks);
        save("tasks");
        panel.showTab(MenuBarPanel::Tab::reminders);
        save("reminders_notifications_off");
        panel.findChild<QPushButton *>(QStringLiteral("reminderAdd"))->click();
        save("reminder_form");
        // Taken last, since the signed-out state would otherwise cover the tabs.
        panel.take(QStringLiteral("setSession"), QVariantMap{{"signedIn", false}});
        save("signed_out");
        // Hidden before the next look, so that its wait for a visible panel really waits for a new
        // opening.
        panel.hide();
        TestEnv::pump();
    }
}

} // namespace
