/*
 * Drives the test interval sheet and the study settings sheet through their own buttons, against a
 * fake server, and checks what is sent, stored, toasted and reported back. A test first scripts
 * the server's replies, then opens a sheet over the stage's page, clicks, and pumps events until
 * the sheet closes or the save ends. The fixture's report counter and recorded toasts show the
 * outcome. Replies can be held back, which lets a test look at a sheet in the middle of a save or
 * run it into its timeout.
 */
#include "features/decks/ui/balance_cards_setting_dialog.h"
#include "features/decks/ui/deck_stage.h"
#include "features/decks/ui/test_interval_settings.h"

#include "l10n/app_language.h"
#include "platform/preferences.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/signed_in_server_test.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using Response = FakeServer::Response;

namespace {

// The balance tests script their GET path with this id written out as "/box-3", so the two must
// change together.
const QString kDeck = QStringLiteral("box-3");
const QString kInterval = QStringLiteral("/v1/box/change-test-interval");
const QString kSubtract = QStringLiteral("/v1/box/subtract-time");
const QString kBalance = QStringLiteral("/v1/box/balance");

class DeckSettingsSheets : public SignedInServerTest
{
protected:
    // The language is set through a static call and one test switches it to Persian, so English is
    // restored for whichever test runs next. The stage goes before the base fixture is torn down,
    // so its page and sheets are destroyed while the signed-in setup still stands.
    void TearDown() override
    {
        AppLanguage::setCurrent(QStringLiteral("en"));
        stage.reset();
        SignedInServerTest::TearDown();
    }

    // Shows the sheet without waiting for its result, since that task would end only when the
    // sheet closes; the short pump lets it appear. The same pointer is returned so that a test can
    // reach the sheet's buttons.
    template<typename T>
    T *open(T *sheet)
    {
        SheetOptions options;
        options.backgroundColor = QColor(Qt::transparent);
        options.isScrollControlled = true;
        RunTask::startTask(showModalBottomSheet(stage->page, sheet, options));
        TestEnv::pump(30);
        return sheet;
    }
    TestIntervalSettings *intervalSheet(int current)
    {
        return open(new TestIntervalSettings(kDeck, current, QStringLiteral("default"), [this] { ++reports; }));
    }
    BalanceCardsSettingDialog *settingsSheet(bool reserve)
    {
        return open(new BalanceCardsSettingDialog(kDeck, QStringLiteral("default"), reserve, [this] { ++reports; }));
    }
    // The stage's own page counts as one route, so a second one means a sheet is still up.
    bool sheetOpen() const { return stage->routes() > 1; }

    std::unique_ptr<DeckStage> stage = std::make_unique<DeckStage>();
    RecordingToasts toasts;
    // Raised by the callback handed to both kinds of sheet, so a test can tell whether the opener
    // was told of a change.
    int reports = 0;
};

} // namespace

TEST_F(DeckSettingsSheets, IntervalSheetHighlightsTheDecksIntervalOrADay)
{
    // Pairs of the deck's interval and the one expected to be selected. 0 and -1 fall back to 24,
    // while 36 is kept although no button stands for it, so for that case the loop below expects
    // all three buttons unchecked.
    const std::pair<int, int> cases[] = {{0, 24}, {-1, 24}, {12, 12}, {18, 18}, {36, 36}};
    for (const auto &[current, selected] : cases) {
        TestIntervalSettings *sheet = intervalSheet(current);
        EXPECT_EQ(sheet->selectedInterval(), selected) << current;
        for (int hours : {12, 18, 24})
            EXPECT_EQ(sheet->optionButton(hours)->isChecked(), hours == selected) << current << " " << hours;
        sheet->cancelButton()->click();
        TestEnv::pump(20);
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(reports, 0);
}

TEST_F(DeckSettingsSheets, SavingTwiceQuicklySendsOneRequestAndClosesWithTheSuccessToast)
{
    // Holding the reply keeps the first save in flight, so the second click lands while the sheet
    // is still saving.
    const Response slow = Response::held(Response::json(QJsonObject{{"message", "Success"}}));
    server.on(QStringLiteral("POST"), kInterval, slow);
    TestIntervalSettings *sheet = intervalSheet(0);
    sheet->optionButton(18)->click();
    sheet->saveButton()->click();
    sheet->saveButton()->click();
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), kInterval, 1));
    EXPECT_TRUE(sheet->isSaving());
    // While the interval is saved, the start-now button still answers.
    EXPECT_TRUE(sheet->startNowButton()->isEnabled());
    slow.heldBy->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheetOpen(); }));
    // Counted after the sheet has closed, so a second request sent by the extra click would show
    // up here.
    EXPECT_EQ(server.count(QStringLiteral("POST"), kInterval), 1);
    EXPECT_EQ(server.requestsTo(QStringLiteral("POST"), kInterval)[0].json().value("testTimeInterval"), 18);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(toasts.shown.last().text, QStringLiteral("Test interval updated successfully"));
    EXPECT_EQ(toasts.shown.last().icon, ToastIcon::success);
}

TEST_F(DeckSettingsSheets, AFailedRequestSaysWhetherAnythingMayHaveChanged)
{
    // A refusal or a dropped connection gives a plain failure toast. A timeout cannot tell whether
    // the server acted, so its toast asks the learner to check. Both buttons are covered, as they
    // use different methods and paths.
    struct Case {
        const char *name;
        bool startNow;
        Response reply;
        const char *toast;
    } cases[] = {
        {"save refused", false, Response::json(QJsonObject{{"message", "Nope"}}, 400), "Failed to save settings"},
        {"save without connection", false, Response::dropped(), "Failed to save settings"},
        {"save timed out", false, Response::held(Response::json(QJsonObject{})), "Test interval may have been updated. Please check."},
        {"start refused", true, Response::json(QJsonObject{{"message", "Nope"}}, 500), "Failed to save settings"},
        {"start timed out", true, Response::held(Response::json(QJsonObject{})), "Test interval may have been updated. Please check."},
    };
    FakeClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reports = 0;
        const QString path = c.startNow ? kSubtract : kInterval;
        const QString method = c.startNow ? QStringLiteral("PUT") : QStringLiteral("POST");
        // Clears the requests of earlier cases, so the wait below is met by this case's own
        // request; three cases share the interval path.
        server.clearLog();
        server.on(method, path, c.reply);
        TestIntervalSettings *sheet = intervalSheet(12);
        (c.startNow ? sheet->startNowButton() : sheet->saveButton())->click();
        ASSERT_TRUE(server.waitForRequests(method, path, 1));
        // Only the held replies carry a holder. For those, moving the fake clock on by 5000 ms
        // brings the timeout without a real wait, and it must follow the request's arrival.
        if (c.reply.heldBy)
            clock.advance(5000);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheetOpen(); }));
        // This sheet closes and reports even when the request fails, unlike the study settings
        // sheet, which stays open and reports nothing.
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(toasts.shown.last().text, QString::fromLatin1(c.toast));
        EXPECT_EQ(toasts.shown.last().icon, ToastIcon::error);
        // Lets the late reply go once the timeout has been checked, so it is not left held into
        // the next case.
        if (c.reply.heldBy)
            c.reply.heldBy->release();
    }
}

TEST_F(DeckSettingsSheets, StartNowTellsTheTestIsReady)
{
    server.on(QStringLiteral("PUT"), kSubtract, Response::json(QJsonObject{{"message", "Success"}}));
    intervalSheet(24)->startNowButton()->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("PUT"), kSubtract).value(0).json(), (QJsonObject{{"boxUgid", kDeck}}));
    EXPECT_EQ(toasts.shown.last().text, QStringLiteral("Test Ready"));
    EXPECT_EQ(reports, 1);
}

TEST_F(DeckSettingsSheets, StudySettingsSaveTheSwitchesAndCloseWithoutABalanceForADeckWithoutReserve)
{
    BalanceCardsSettingDialog *sheet = settingsSheet(false);
    // Without a reserve the sheet has no balance control, so saving touches only the preferences
    // and the request log stays empty.
    EXPECT_EQ(sheet->balanceStops(), nullptr);
    sheet->switchButton(BalanceSettings::flipTest)->click();
    sheet->saveButton()->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheetOpen(); }));
    // The preference is a list of deck ids, and a deck being in it means the switch is on for that
    // deck.
    EXPECT_EQ(Preferences::instance().getStringList(QStringLiteral("flipTestBoxes")), QStringList{kDeck});
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(toasts.shown.last().text, QStringLiteral("Settings saved successfully"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DeckSettingsSheets, TheBalanceStandsAtTheServersValueAndATapOnALabelMovesIt)
{
    server.on(QStringLiteral("GET"), kBalance + QStringLiteral("/box-3"),
              Response::json(QJsonObject{{"data", QJsonObject{{"balance_cards", 35}}}}));
    server.on(QStringLiteral("PUT"), kBalance, Response::json(QJsonObject{{"message", "Success"}}));
    BalanceCardsSettingDialog *sheet = settingsSheet(true);
    // The server's 35 is shown at the stop for 30. Waiting for that value comes before the tap, so
    // that a late load cannot overwrite the learner's choice.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->balanceStops()->value() == 30; }));
    BalanceStops *stops = sheet->balanceStops();
    QTest::mouseClick(stops, Qt::LeftButton, {}, stops->labelCentre(60));
    EXPECT_EQ(sheet->settings().balanceCards(), 60);
    sheet->saveButton()->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("PUT"), kBalance).value(0).json().value("balanceCards"), 60);
}

TEST_F(DeckSettingsSheets, AFailedSaveKeepsTheSheetAndTheLearnersChoices)
{
    server.on(QStringLiteral("GET"), kBalance + QStringLiteral("/box-3"),
              Response::json(QJsonObject{{"data", QJsonObject{{"balance_cards", 30}}}}));
    server.on(QStringLiteral("PUT"), kBalance, Response::json(QJsonObject{{"message", "Nope"}}, 400));
    BalanceCardsSettingDialog *sheet = settingsSheet(true);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->balanceStops()->value() == 30; }));
    sheet->switchButton(BalanceSettings::shuffleStudy)->click();
    QTest::mouseClick(sheet->balanceStops(), Qt::LeftButton, {}, sheet->balanceStops()->labelCentre(40));
    sheet->saveButton()->click();
    // Waits for both the end of the save and its toast. The pump after it gives a sheet that
    // wrongly closes time to do so before the check that it is still open.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->settings().isSaving() && !toasts.shown.isEmpty(); }));
    TestEnv::pump(20);
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(toasts.shown.last().text, QStringLiteral("Failed to save settings"));
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(sheet->switchButton(BalanceSettings::shuffleStudy)->isChecked());
    // The tapped 40 has to survive the refusal rather than fall back to the 30 that was loaded,
    // and the save button is enabled again for another try.
    EXPECT_EQ(sheet->balanceStops()->value(), 40);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // The switches were stored before the balance was refused.
    EXPECT_EQ(Preferences::instance().getStringList(QStringLiteral("shuffleStudyBoxes")), QStringList{kDeck});
}

TEST_F(DeckSettingsSheets, PersianLabelsCarryPersianDigits)
{
    AppLanguage::setCurrent(QStringLiteral("fa"));
    TestIntervalSettings *sheet = intervalSheet(12);
    EXPECT_TRUE(sheet->optionButton(12)->text().contains(QStringLiteral("۱۲")));
    EXPECT_TRUE(sheet->optionButton(24)->text().contains(QStringLiteral("۲۴")));
    // Looks for a Latin 8 because 18 is the one option that would contain it if its digits were
    // left unconverted.
    EXPECT_FALSE(sheet->optionButton(18)->text().contains(QLatin1Char('8')));
    EXPECT_EQ(sheet->layoutDirection(), Qt::RightToLeft);
}
