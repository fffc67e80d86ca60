// The planner tab's settings sheet against the reference server's model with its samples: the
// calendars chosen, the task feed made, copied, opened and renewed, and outside calendars
// added, refused, recoloured, hidden and removed, all through the sheet's own controls.
#include "features/productivity/planner/planner_feed_links.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/planner_sheet_state.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/planner/ui/planner_settings_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/calendar_native.h"
#include "platform/preferences.h"
#include "platform/url_opener.h"
#include "providers/locale.h"
#include "screens/home.h"
#include "server/model/calendar_part.h"
#include "server/model/server_model.h"
#include "server/model/todo_part.h"
#include "server/program/sample_data.h"
#include "services/reengagement_notification.h"
#include "support/app_window_test.h"
#include "support/run_task.h"
#include "widgets/common/elided_label.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Drives the planner's settings sheet by clicking its named controls and checks the outcome in the
// widgets, in the planner provider's settings and in the model server's calendar data. Setting up
// answers the version request, ties the account's token to the sample learner and loads the sample
// calendars, which has to happen before the home screen is pushed and starts asking for them. A
// test then opens the tab, opens the sheet from it and finds controls by object name. Replies
// arrive later than the click that asked for them, so most checks wait for a condition. Links the
// sheet opens land in a list instead of a browser.
class PlannerSettingsSheetTest : public AppWindowTest
{
protected:
    // The calendar systems' side the app's start puts in place.
    void beforeWindow() override { CalendarNative::install(); }
    // The base set-up runs first, and the answers, session, samples and link handler follow it, so
    // all of them stand before a test pushes the home screen.
    void SetUp() override
    {
        // Seeding comes after this call and not in beforeWindow, which installs the calendar
        // systems and nothing else.
        AppWindowTest::SetUp();
        // The home screen's own first-start dialog would stand over the sheet.
        Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/version"), FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
        // The app's account is the sample learner on this server: its timetable and holidays.
        // The tab shows its days once the todo lists are loaded.
        model.use<TodoPart>();
        // The token of the app's account is bound to the sample learner, so what the sheet changes
        // can be read back with calendars.feedPath(SampleData::kLearner).
        model.addSession(tokenOf(kAccount), SampleData::kLearner);
        SampleData::loadCalendars(calendars, QStringLiteral(TAVORA_SERVER_SAMPLE_DIR));
        UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    // The handler set in SetUp captures this fixture, so it is taken out before the fixture goes;
    // left in place it would write into a destroyed list at the next opened link.
    void TearDown() override
    {
        UrlOpener::setHandler(nullptr);
        AppWindowTest::TearDown();
    }

    // Checks here are EXPECT and not ASSERT because a gtest ASSERT returns without a value and so
    // does not compile in a function that returns one.
    PlannerScreen *openTab()
    {
        auto *home = new HomeScreen(6);
        // The push is started and not waited for; the screen becoming visible is the sign to go
        // on. The 6 given to HomeScreen is the same tab index asked of tabScreen below.
        RunTask::startTask(navigator()->push(new PageRoute(home, "home")));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));
        auto *tab = qobject_cast<PlannerScreen *>(home->tabScreen(6));
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    // Waits for the sheet's route by name before taking the top page, since the click returns
    // before the sheet has to be there. Tests check the result for null.
    PlannerSettingsSheet *openSheet(PlannerScreen *tab)
    {
        tab->settingsButton()->click();
        EXPECT_TRUE(waitForRoute(QLatin1String(PlannerSettingsSheet::kRouteName)));
        return topAs<PlannerSettingsSheet>();
    }
    // Polls for a child by type and object name until it is visible within the given parent. After
    // a time-out it returns what the last lookup gave, which is null when no such child exists.
    template<typename W>
    static W *waitFor(QWidget *in, const QString &name)
    {
        W *found = nullptr;
        // The lookup is repeated on each turn, so a control that appears, or is replaced, while a
        // reply is under way is still found.
        TestEnv::waitUntil([&] {
            found = in->findChild<W *>(name);
            return found && found->isVisibleTo(in);
        });
        return found;
    }
    // Collects the subscription rows visible in the sheet, in the order of the widget tree. Tests
    // index into this list, so first() and at(2) depend on that order.
    static QList<QWidget *> rows(QWidget *sheet)
    {
        QList<QWidget *> out;
        for (QWidget *w : sheet->findChildren<QWidget *>(QStringLiteral("subscription")))
            if (w->isVisibleTo(sheet))
                out << w;
        return out;
    }
    static QString rowText(QWidget *row, const char *name) { return row->findChild<ElidedLabel *>(QLatin1String(name))->fullText(); }
    // Chooses an option as a user would, by its stored data and not by its text, which changes
    // with the language. A failed ASSERT here leaves this helper but not the calling test.
    static void pick(QComboBox *box, const QString &value)
    {
        // findData gives -1 for a value that is not offered, which the next check turns into a
        // failure naming the value.
        const int index = box->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand for handlers that listen to it.
        Q_EMIT box->activated(index);
        TestEnv::pump(50);
    }
    // Reads the settings back from the provider for the current language, so the tests compare
    // what was saved and not what a box shows.
    PlannerSettings settings() const
    {
        const QString language = LocaleProvider::currentLanguageCode();
        // Qt numbers weekdays from Monday 1 to Sunday 7, while the planner counts Sunday as 0. The
        // remainder maps one to the other: Sunday 7 % 7 = 0, Monday 1 % 7 = 1, Saturday 6 % 7 = 6.
        return AppState::get<PlannerProvider>().settingsFor(language, int(QLocale(language).firstDayOfWeek()) % 7);
    }

    // Members are built in the order they are declared, so the model has to stay above the
    // calendar part that is taken from it.
    ServerModel model{server};
    CalendarPart &calendars = model.use<CalendarPart>();
    QList<QUrl> opened;
};

} // namespace

// Follows one feed through its whole life in a single sheet: made, copied, opened in three
// calendar services, kept on cancel, renewed, kept on a failed request and turned off. Each stage
// starts from the state the one before left.
TEST_F(PlannerSettingsSheetTest, TheTabListsTheWeekAndItsSheetMakesCopiesOpensAndRenewsTheFeed)
{
    PlannerScreen *tab = openTab();
    tab->rebuildNow();
        tab->state().setView(PlannerView::week, std::nullopt, false);
    // The sample timetable's weekly classes are in this week's list.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->shownText().contains(QStringLiteral("Biology")); })) << tab->shownText().toStdString();
    // No second wait is needed: both classes come from the same sample timetable, and the list
    // already shows the first.
    EXPECT_TRUE(tab->shownText().contains(QStringLiteral("Maths tutorial"))) << tab->shownText().toStdString();
    const AppLocalizations &t = CurrentTexts::of();
    EXPECT_TRUE(tab->settingsButton()->text().endsWith(t.plannerSettingsShort()));

    PlannerSettingsSheet *sheet = openSheet(tab);
    ASSERT_NE(sheet, nullptr);
    QPushButton *create = waitFor<QPushButton>(sheet, QStringLiteral("feedCreate"));
    ASSERT_NE(create, nullptr);
    create->click();
    QToolButton *copy = waitFor<QToolButton>(sheet, QStringLiteral("feedCopy"));
    ASSERT_NE(copy, nullptr);
    // The address shown before any renewal; the copy, the Outlook link and the later check for a
    // new address all compare with it.
    const QString web = sheet->findChild<QLabel *>(QStringLiteral("feedAddress"))->text();
    const std::optional<QString> path = calendars.feedPath(SampleData::kLearner);
    ASSERT_TRUE(path.has_value());
    // The server knows the path alone, while the label shows a full address, so just the end is
    // compared.
    EXPECT_TRUE(web.endsWith(*path)) << web.toStdString();
    EXPECT_EQ(copy->text(), t.plannerFeedCopy());
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), web);
    // The button's text turning to the copied message is the user's sign that the click worked.
    // The button is looked up afresh in case the sheet has rebuilt its feed section.
    EXPECT_TRUE(TestEnv::waitUntil([&] {
        auto *c = sheet->findChild<QToolButton *>(QStringLiteral("feedCopy"));
        return c && c->isVisibleTo(sheet) && c->text() == t.plannerFeedCopied();
    }));

    // Each subscribe button opens its own form of the address.
    const QUrl webcal = sheet->state().feedLinks().webcal.value();
    EXPECT_EQ(webcal.scheme(), QStringLiteral("webcal"));
    const QList<std::pair<QString, std::function<bool(const QUrl &)>>> links{
        {QStringLiteral("feedGoogle"),
         [&](const QUrl &u) {
             // The webcal address travels as the value of cid and is percent-encoded there, so it
             // is fully decoded before the comparison.
             return u.scheme() == QLatin1String("https") && u.path() == QLatin1String("/calendar/render") &&
                    QUrlQuery(u).queryItemValue(QStringLiteral("cid"), QUrl::FullyDecoded) == webcal.toString();
         }},
        {QStringLiteral("feedApple"), [&](const QUrl &u) { return u == webcal; }},
        {QStringLiteral("feedOutlook"),
         [&](const QUrl &u) {
             // This link carries the web address and not the webcal one, with a name for the
             // calendar beside it.
             const QUrlQuery q(u);
             return u.scheme() == QLatin1String("https") && u.path() == QLatin1String("/calendar/0/addfromweb") &&
                    q.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded) == web && q.queryItemValue(QStringLiteral("name")) == QLatin1String("Tavora");
         }},
    };
    for (const auto &[name, expected] : links) {
        // Emptied before each click, so a size of 1 proves that this button opened exactly one
        // link.
        opened.clear();
        sheet->findChild<QPushButton *>(name)->click();
        ASSERT_EQ(opened.size(), 1) << name.toStdString();
        EXPECT_TRUE(expected(opened.first())) << name.toStdString() << " " << opened.first().toString().toStdString();
    }

    // "New link" asks first; cancelling keeps the address, confirming renews it.
    waitFor<QPushButton>(sheet, QStringLiteral("feedReset"))->click();
    QLabel *warning = waitFor<QLabel>(sheet, QStringLiteral("feedResetWarning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), t.plannerFeedResetConfirm());
    waitFor<QPushButton>(sheet, QStringLiteral("feedResetCancel"))->click();
    // The reset button coming back shows that the question has closed, and the server's path is
    // then compared with the one read at the start.
    ASSERT_NE(waitFor<QPushButton>(sheet, QStringLiteral("feedReset")), nullptr);
    EXPECT_EQ(calendars.feedPath(SampleData::kLearner), path);
    waitFor<QPushButton>(sheet, QStringLiteral("feedReset"))->click();
    waitFor<QPushButton>(sheet, QStringLiteral("feedResetConfirm"))->click();
    // Waits for the text to differ from the old address, because the label may go on showing that
    // one until the reply arrives.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        auto *a = sheet->findChild<QLabel *>(QStringLiteral("feedAddress"));
        return a && a->isVisibleTo(sheet) && a->text() != web;
    }));
    EXPECT_NE(calendars.feedPath(SampleData::kLearner), path);
    EXPECT_TRUE(sheet->findChild<QLabel *>(QStringLiteral("feedAddress"))->text().endsWith(calendars.feedPath(SampleData::kLearner).value()));

    // A failed action keeps the address shown and says so.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/calendar/feed/"), ServerModel::Fault::dropped);
    // failNext spoils one matching request, so this click fails and the same click further down
    // goes through.
    waitFor<QPushButton>(sheet, QStringLiteral("feedOff"))->click();
    QLabel *error = waitFor<QLabel>(sheet, QStringLiteral("feedError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), t.plannerErrorGeneric());
    // After the dropped request the address must still be there, as the feed was not turned off.
    EXPECT_NE(sheet->findChild<QLabel *>(QStringLiteral("feedAddress")), nullptr);
    waitFor<QPushButton>(sheet, QStringLiteral("feedOff"))->click();
    EXPECT_NE(waitFor<QPushButton>(sheet, QStringLiteral("feedCreate")), nullptr);
    // The server is asked too: a sheet showing the create button alone would not prove that the
    // feed is gone.
    EXPECT_FALSE(calendars.feedPath(SampleData::kLearner).has_value());

    // The cross closes it; Escape too.
    sheet->findChild<QToolButton *>(QStringLiteral("close"))->click();
    ASSERT_TRUE(waitForRoute(QStringLiteral("home")));
    // The sheet is opened again and its pointer taken anew, since the first one was closed with
    // its route.
    sheet = openSheet(tab);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitForRoute(QStringLiteral("home")));
}

// Works on a third calendar added beside the two sample ones, so the final count of two shows that
// removal took the right row and left the others.
TEST_F(PlannerSettingsSheetTest, OutsideCalendarsAreAddedRefusedRecolouredHiddenAndRemoved)
{
    PlannerSettingsSheet *sheet = openSheet(openTab());
    ASSERT_NE(sheet, nullptr);
    const AppLocalizations &t = CurrentTexts::of();
    // The two sample subscriptions are loaded after the sheet opens, so their rows are waited for.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows(sheet).size() == 2; }));
    EXPECT_EQ(rowText(rows(sheet).first(), "name"), QStringLiteral("Class timetable"));
    EXPECT_EQ(rowText(rows(sheet).first(), "status"), QStringLiteral("samples.tavora.app"));
    EXPECT_EQ(rowText(rows(sheet).at(1), "name"), QStringLiteral("Study group"));

    auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("subscriptionAddress"));
    auto *add = sheet->findChild<QPushButton *>(QStringLiteral("subscriptionAdd"));
    auto *error = sheet->findChild<QLabel *>(QStringLiteral("subscriptionError"));
    ASSERT_TRUE(field && add && error);
    // Only blanks: nothing to add, and Enter sends nothing.
    QTest::keyClicks(field, QStringLiteral("   "));
    EXPECT_FALSE(add->isEnabled());
    // Enter is a second way to submit besides the button, so it is tried separately while the
    // button is disabled.
    QTest::keyClick(field, Qt::Key_Return);
    // Nothing should happen here, so there is no condition to wait for; a fixed pause gives a
    // wrongly sent request time to show a row.
    TestEnv::pump(100);
    EXPECT_EQ(rows(sheet).size(), 2);

    // The sample holidays, typed with blanks around them.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("  ") + SampleData::kHolidaysAddress + QStringLiteral(" "));
    ASSERT_TRUE(add->isEnabled());
    add->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows(sheet).size() == 3; }));
    QWidget *holidays = rows(sheet).at(2);
    EXPECT_EQ(rowText(holidays, "name"), QStringLiteral("Public holidays"));
    EXPECT_EQ(rowText(holidays, "status"), QStringLiteral("samples.tavora.app"));
    // A successful add empties the field, while a refused address stays in it further down.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(error->isVisibleTo(sheet));
    // The row is followed by its id from here on, because its widget may be replaced when the list
    // is drawn again.
    const QString holidaysId = holidays->property("subUgid").toString();
    // Loads the subscriptions anew on each call and keys them by id, so checks see the stored
    // state and not the row's. An id that is missing yields a default calendar from value(), which
    // is why the removal check uses contains().
    const auto listed = [&] {
        const auto subs = runTask(AppState::get<PlannerProvider>().loadSubscriptions());
        QHash<QString, OutsideCalendar> byId;
        for (const OutsideCalendar &c : subs.value().calendars)
            byId.insert(c.subUgid, c);
        return byId;
    };
    // The third one listed takes the palette's third colour.
    EXPECT_EQ(listed().value(holidaysId).color, PlannerSubscriptionColors::palette().at(2));

    // Refused addresses show their message and stay in the field.
    const QList<std::pair<QString, QString>> refused{
        {QStringLiteral("https://127.0.0.1/school.ics"), t.plannerErrorBlockedAddress()},
        {QStringLiteral("ftp://example.org/school.ics"), t.plannerErrorInvalidUrl()},
    };
    for (const auto &[address, message] : refused) {
        field->setText(address);
        QTest::keyClick(field, Qt::Key_Return);
        // Both conditions are needed: in the second round the first message may still be visible,
        // so the text tells which refusal is shown.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return error->isVisibleTo(sheet) && error->text() == message; }))
            << address.toStdString() << " " << error->text().toStdString();
        EXPECT_EQ(field->text(), address);
        EXPECT_TRUE(add->isEnabled());
    }
    EXPECT_EQ(rows(sheet).size(), 3);

    // The swatch steps to the next colour; the eye hides and shows; the server keeps both.
    const auto row = [&] {
        // Finds the row by id at each call, and waits for it, so no step holds a row widget across
        // a change of the list.
        QWidget *found = nullptr;
        TestEnv::waitUntil([&] {
            for (QWidget *r : rows(sheet))
                if (r->property("subUgid") == holidaysId)
                    found = r;
            return found != nullptr;
        });
        return found;
    };
    ASSERT_NE(row(), nullptr);
    row()->findChild<QToolButton *>(QStringLiteral("swatch"))->click();
    // The new calendar began at palette index 2, so one click on the swatch has to give index 3.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return listed().value(holidaysId).color == PlannerSubscriptionColors::palette().at(3); }));
    QToolButton *eye = row()->findChild<QToolButton *>(QStringLiteral("visibility"));
    // The tooltip names what a click would do and not the present state: a shown calendar offers
    // to hide.
    EXPECT_EQ(eye->toolTip(), t.plannerSubsHide());
    eye->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !listed().value(holidaysId).isEnabled; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return row() && row()->findChild<QToolButton *>(QStringLiteral("visibility"))->toolTip() == t.plannerSubsShow(); }));
    row()->findChild<QToolButton *>(QStringLiteral("refresh"))->click();
    // The status reads the same before and after a good refresh, so there is no change to wait for
    // and a fixed pause is used.
    TestEnv::pump(200);
    EXPECT_EQ(rowText(row(), "status"), QStringLiteral("samples.tavora.app"));
    row()->findChild<QToolButton *>(QStringLiteral("remove"))->click();
    // The row must leave the sheet and the id must leave the loaded list; either alone could hold
    // while the other lagged.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows(sheet).size() == 2 && !listed().contains(holidaysId); }));
    EXPECT_EQ(rowText(rows(sheet).first(), "name"), QStringLiteral("Class timetable"));
}

// Walks the four boxes in an order that matters: persian is chosen as second first, so that making
// it the main calendar has something to clear.
TEST_F(PlannerSettingsSheetTest, TheCalendarChoicesSaveTheLanguagesSettings)
{
    PlannerSettingsSheet *sheet = openSheet(openTab());
    ASSERT_NE(sheet, nullptr);
    auto *main = sheet->findChild<QComboBox *>(QStringLiteral("mainCalendar"));
    auto *second = sheet->findChild<QComboBox *>(QStringLiteral("secondCalendar"));
    auto *weekStart = sheet->findChild<QComboBox *>(QStringLiteral("weekStart"));
    auto *shift = sheet->findChild<QComboBox *>(QStringLiteral("islamicShift"));
    ASSERT_TRUE(main && second && weekStart && shift);
    // The calendar options can arrive after the sheet opens, so picking waits until persian is
    // offered.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return main->findData(QStringLiteral("persian")) >= 0; }));
    const AppLocalizations &t = CurrentTexts::of();

    pick(second, QStringLiteral("persian"));
    EXPECT_EQ(settings().second, QStringLiteral("persian"));
    // The second calendar made the main one goes.
    pick(main, QStringLiteral("persian"));
    EXPECT_EQ(settings().calendar, QStringLiteral("persian"));
    EXPECT_FALSE(settings().second.has_value());
    // The main calendar is no longer offered as second, so the same one cannot be chosen on both
    // sides.
    EXPECT_EQ(second->findData(QStringLiteral("persian")), -1);
    EXPECT_EQ(second->currentText(), t.plannerNone());

    // The day shift shows with an islamic calendar on either side.
    EXPECT_FALSE(shift->isVisibleTo(sheet));
    pick(second, QStringLiteral("islamic-umalqura"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shift->isVisibleTo(sheet); }));
    // The first option is minus one, written with the minus sign U+2212 and not with a hyphen.
    EXPECT_EQ(shift->itemText(0), QStringLiteral("\u2212" "1"));
    pick(shift, QStringLiteral("1"));
    EXPECT_EQ(settings().islamicShift, 1);
    // The option for no second calendar carries empty data, which is saved as no value at all.
    pick(second, QString());
    EXPECT_FALSE(settings().second.has_value());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !shift->isVisibleTo(sheet); }));
    // Hiding the shift box does not reset its value: the 1 chosen above is still stored.
    EXPECT_EQ(settings().islamicShift, 1);

    // Option 0 is Sunday whatever the locale starts its weeks on.
    EXPECT_EQ(weekStart->itemText(0), QLocale(QStringLiteral("en")).dayName(7));
    // With Sunday as 0, the value 6 is Saturday, in the same numbering that settings() converts
    // to.
    pick(weekStart, QStringLiteral("6"));
    EXPECT_EQ(settings().weekStart, 6);
    EXPECT_EQ(weekStart->currentData().toString(), QStringLiteral("6"));
}
