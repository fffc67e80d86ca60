// Pictures of the planner tab's week list and its settings sheet (the calendars, the task feed,
// renewing its link, a refused outside calendar) in the four looks at a phone's and a wide
// window's size, and in Persian and Chinese; written only when TAVORA_SCREENSHOT_DIR is set.
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/planner/ui/planner_settings_sheet.h"
#include "platform/calendar_native.h"
#include "platform/preferences.h"
#include "platform/url_opener.h"
#include "screens/home.h"
#include "server/model/calendar_part.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/progress_part.h"
#include "server/model/server_model.h"
#include "server/model/todo_part.h"
#include "server/program/sample_data.h"
#include "services/reengagement_notification.h"
#include "support/app_window_test.h"
#include "support/run_task.h"
#include "support/screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Takes pictures of the planner inside the home screen, and of its settings sheet, against a model
// server filled with sample data. The server's state lasts through the loop while the screens are
// built anew for each look, so a pass has to leave the feed off: the next one begins by looking
// for feedCreate. Within a pass the order matters. The feed is created, its link copied, the reset
// asked for and cancelled, and the feed turned off; then the subscriptions are changed.
class PlannerSettingsPictures : public AppWindowTest
{
protected:
    void beforeWindow() override { CalendarNative::install(); }
    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The home screen's own first-start asks and calls, which the pictures are not about.
        Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/version"), FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
        model.use<DecksPart>();
        model.use<DeckEditingPart>();
        model.use<DrivePart>();
        model.use<DriveContentPart>();
        model.use<ProgressPart>();
        // The tab shows its days once the todo lists are loaded.
        model.use<TodoPart>();
        // Ties the test account's token to the sample learner, so that the app's requests are
        // answered as that learner's.
        model.addSession(tokenOf(kAccount), SampleData::kLearner);
        SampleData::loadCalendars(calendars, QStringLiteral(TAVORA_SERVER_SAMPLE_DIR));
        // Accepts each address without opening it, so no browser starts while the pictures are
        // taken.
        UrlOpener::setHandler([](const QUrl &) { return true; });
    }
    void TearDown() override
    {
        // The handler is not tied to this fixture, so it is taken out again for the tests that
        // follow.
        UrlOpener::setHandler(nullptr);
        AppWindowTest::TearDown();
    }
    void save(const QString &dir, const QString &what, const QString &look)
    {
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
    template<typename W>
    static W *shown(QWidget *in, const QString &name)
    {
        W *found = nullptr;
        // Widgets can appear while the sheet works, so the name is looked up again on each poll.
        // Visibility is asked relative to the given parent, so the state of the window above it
        // does not matter. The result is null if no child has that name when the wait ends.
        TestEnv::waitUntil([&] {
            found = in->findChild<W *>(name);
            return found && found->isVisibleTo(in);
        });
        return found;
    }
    static void scrollTo(QWidget *sheet, QWidget *widget)
    {
        auto *scroll = sheet->findChild<QScrollArea *>();
        // New rows get their geometry in the event loop; scrolling before that would aim at an old
        // position.
        TestEnv::pump(50);
        scroll->ensureWidgetVisible(widget, 0, 120);
    }

    ServerModel model{server};
    // Initialised from model, so it has to stay declared below it. This also adds the part before
    // SetUp() runs, ahead of the others.
    CalendarPart &calendars = model.use<CalendarPart>();
};

} // namespace

TEST_F(PlannerSettingsPictures, ScreenshotsOfTheWeekListAndTheSettingsSheet)
{
    const QString dir = Screenshots::folder(QStringLiteral("planner_settings"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const QList<QSize> sizes{QSize(390, 844), QSize(1280, 800)};
    QList<Screenshots::Look> looks = Screenshots::themesAt(sizes);
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("zh")})
        for (const QSize &size : sizes)
            looks.append({QStringLiteral("default"), language, size});

    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        backToBlank();
        // Index 6 opens the home screen on the planner's tab, and tabScreen(6) below asks for the
        // same one.
        auto *home = new HomeScreen(6);
        RunTask::startTask(navigator()->push(new PageRoute(home, "home")));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));
        auto *tab = qobject_cast<PlannerScreen *>(home->tabScreen(6));
        ASSERT_NE(tab, nullptr);
        tab->rebuildNow();
        tab->state().setView(PlannerView::week, std::nullopt, false);
        // Waits for text from the sample data and not just for the view, so that the picture does
        // not show an empty week.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->shownText().contains(QStringLiteral("Biology")); }));
        save(dir, QStringLiteral("week_list"), look);

        tab->settingsButton()->click();
        ASSERT_TRUE(waitForRoute(QLatin1String(PlannerSettingsSheet::kRouteName)));
        auto *sheet = topAs<PlannerSettingsSheet>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(shown<QPushButton>(sheet, QStringLiteral("feedCreate")), nullptr);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->findChildren<QWidget *>(QStringLiteral("subscription")).size() >= 1; }));
        save(dir, QStringLiteral("sheet_calendars"), look);

        shown<QPushButton>(sheet, QStringLiteral("feedCreate"))->click();
        QToolButton *copy = shown<QToolButton>(sheet, QStringLiteral("feedCopy"));
        ASSERT_NE(copy, nullptr);
        copy->click();
        scrollTo(sheet, sheet->findChild<QWidget *>(QStringLiteral("feed")));
        save(dir, QStringLiteral("sheet_feed"), look);
        shown<QPushButton>(sheet, QStringLiteral("feedReset"))->click();
        QLabel *warning = shown<QLabel>(sheet, QStringLiteral("feedResetWarning"));
        ASSERT_NE(warning, nullptr);
        scrollTo(sheet, warning);
        save(dir, QStringLiteral("sheet_reset_confirm"), look);
        shown<QPushButton>(sheet, QStringLiteral("feedResetCancel"))->click();
        shown<QPushButton>(sheet, QStringLiteral("feedOff"))->click();
        // The button's return shows that turning the feed off has come through, and the next look
        // needs it at its start.
        ASSERT_NE(shown<QPushButton>(sheet, QStringLiteral("feedCreate")), nullptr);

        // The holidays listed beside the timetable, and an address the server refuses.
        auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("subscriptionAddress"));
        // An added calendar stays on the server for later looks, so this one is added only while
        // fewer than two are listed. The emptied field is the sign that the address was taken.
        if (sheet->findChildren<QWidget *>(QStringLiteral("subscription")).size() < 2) {
            field->setText(SampleData::kHolidaysAddress);
            sheet->findChild<QPushButton *>(QStringLiteral("subscriptionAdd"))->click();
            ASSERT_TRUE(TestEnv::waitUntil([&] { return field->text().isEmpty(); }));
        }
        // An address inside a private network, which the server turns down; the error it brings up
        // is what the picture is about.
        field->setText(QStringLiteral("https://192.168.1.20/timetable.ics"));
        sheet->findChild<QPushButton *>(QStringLiteral("subscriptionAdd"))->click();
        QLabel *error = shown<QLabel>(sheet, QStringLiteral("subscriptionError"));
        ASSERT_NE(error, nullptr);
        TestEnv::pump(100);
        scrollTo(sheet, sheet->findChild<QWidget *>(QStringLiteral("subscriptions")));
        save(dir, QStringLiteral("sheet_subscription_error"), look);
        backToBlank();
    }
}
