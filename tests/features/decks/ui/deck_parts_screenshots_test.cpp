/*
 * Renders the deck screen's charts, countdown rows, icons and sheets and saves them as PNG
 * pictures, judging almost nothing itself beyond whether the parts picture could be written. The
 * fixture's fill() stacks the parts on a DeckStage and save() runs the event loop before grabbing
 * it. One test walks the looks and sizes, the other opens sheets and presses charts in two
 * languages. Both share a fake clock, a stubbed balance reply and an output folder, and both skip
 * when that folder is empty. fill() must come before a sheet is opened or a chart looked up, since
 * it creates what lies beneath.
 */
#include "features/decks/ui/balance_cards_setting_dialog.h"
#include "features/decks/ui/deck_stage.h"
#include "features/decks/ui/floating_fantasy_elements.h"
#include "features/decks/ui/papercraft_background_painter.h"
#include "features/decks/ui/papercraft_chart_widget.h"
#include "features/decks/ui/papercraft_icon_widget.h"
#include "features/decks/ui/pie_chart_painter.h"
#include "features/decks/ui/test_interval_settings.h"
#include "features/decks/ui/time_till_test.h"

#include "l10n/app_language.h"
#include "support/fake_clock.h"
#include "support/screenshots.h"
#include "support/signed_in_server_test.h"
#include "utils/idle_gate.h"
#include "utils/iso_time.h"

#include <QDir>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Section name to card count, fed to both chart widgets so that their pictures can be compared.
// The counts add up to 39, and section_5 with a single card gives a very thin slice, about 9
// degrees of the circle.
const QJsonObject kSections{{"section_one", 12}, {"section_2", 7}, {"section_3", 9},
                            {"section_4", 4},   {"section_5", 1},  {"section_6", 6}};

// One visual variant: the theme name handed to the widgets and the colour the stage is filled with
// behind them.
struct Look {
    const char *theme;
    QColor background;
};
// The order matters: the sheets test picks entries 0 and 1 by index, as the plain and the
// papercraft look. New looks belong at the end.
const Look kLooks[] = {
    {"default", QColor(0x0A1628)}, {"papercraft", QColor(0xF5EEDC)}, {"anime", QColor(0x2A1B3D)}, {"fantasy", QColor(0x10152B)}};

class DeckPartsScreenshots : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        IdleGate::poke();
        dir = Screenshots::folder(QStringLiteral("deck_parts"));
        // The settings sheet loads its balance from here; the sheets test waits for that value
        // before it touches a switch.
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/balance/*"),
                  FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"balance_cards", 25}}}}));
    }
    void TearDown() override
    {
        // The language is a global setting and the sheets test ends on Arabic, so it goes back to
        // English here, where it also happens after a failed assertion.
        AppLanguage::setCurrent(QStringLiteral("en"));
        SignedInServerTest::TearDown();
    }
    void save(DeckStage &stage, const QString &name)
    {
        // Lets pending layout, painting and animations run before the grab. A picture that can't
        // be written fails the test but doesn't stop it, so the remaining pictures are still made.
        TestEnv::pump(700);
        EXPECT_TRUE(stage.grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
    // The deck screen's parts in one column, as the deck screen will stack them.
    void fill(DeckStage &stage, const Look &look, bool tablet)
    {
        // The test clock runs on from picture to picture; the user counts as present.
        IdleGate::poke();
        const QString theme = QString::fromLatin1(look.theme);
        const bool paper = theme == QLatin1String("papercraft");
        if (paper) {
            auto *background = new PapercraftBackgroundPainter(stage.page);
            background->setGeometry(stage.page->rect());
            // Put at the bottom of the stacking order, so the paper texture stays behind its
            // sibling widgets.
            background->lower();
            background->show();
        }
        if (theme == QLatin1String("fantasy")) {
            auto *shapes = new FloatingFantasyElements(QStringLiteral("purple"), stage.page);
            shapes->setGeometry(stage.page->rect());
            shapes->show();
        }
        // Chart side in pixels. The callers count a stage wider than 600 as a tablet, so 390 gives
        // 300 and 1180 gives 360.
        const int side = tablet ? 360 : 300;
        // Papercraft has a chart class of its own. The other looks share PieChartPainter and
        // differ by two flags, fantasy and anime; the default look sets neither.
        if (paper)
            stage.add(new PapercraftChartWidget(kSections, side), Qt::AlignHCenter);
        else
            stage.add(new PieChartPainter(kSections, QStringLiteral("purple"), theme == QLatin1String("fantasy"),
                                          theme == QLatin1String("anime"), side),
                      Qt::AlignHCenter);
        // A countdown in mid-run: the last test ended 12034 seconds ago (3 h 20 min 34 s), so of
        // the 12-hour interval 8 h 39 min 26 s are left.
        TimeTillTest::Inputs counting{IsoTime::format(clock.now().addSecs(-3 * 3600 - 1234)), 12, QStringLiteral("b1"), theme};
        stage.add(new TimeTillTest(counting, [] {}));
        TimeTillTest::Inputs ready = counting;
        // Two days is well past the 12-hour interval, so this row shows its finished state.
        ready.timeLastFinish = IsoTime::format(clock.now().addDays(-2));
        stage.add(new TimeTillTest(ready, [] {}));
        TimeTillTest::Inputs locked = counting;
        // Copied from the running countdown, not from the ready one, so the lock is the one
        // difference between the first row and the third.
        locked.isLocked = true;
        stage.add(new TimeTillTest(locked, [] {}));
        auto *icons = new QWidget;
        auto *row = new QHBoxLayout(icons);
        for (const char *icon : {"add", "style", "settings", "other"})
            row->addWidget(new PapercraftIconWidget(QString::fromLatin1(icon)));
        stage.add(icons, Qt::AlignHCenter);
        stage.finish();
    }

    // As a member it exists before SetUp runs and outlives TearDown, so the widgets a test builds
    // live entirely on fake time.
    FakeClock clock;
    // Empty when no screenshot folder is configured, which is what both tests check before doing
    // any work.
    QString dir;
};

} // namespace

TEST_F(DeckPartsScreenshots, ScreenshotsOfEveryLookAndSize)
{
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    const std::pair<QSize, const char *> sizes[] = {{{390, 844}, "phone"}, {{1180, 820}, "tablet"}};
    for (const Look &look : kLooks) {
        for (const auto &[size, sizeName] : sizes) {
            // Built anew for each picture, so no widget or animation state carries over from the
            // look before.
            DeckStage stage(size, look.background);
            fill(stage, look, size.width() > 600);
            clock.advance(1500);
            // The fantasy shapes are halfway through their fade-in by then.
            if (QString::fromLatin1(look.theme) == QLatin1String("fantasy"))
                TestEnv::pump(1500);
            // Names such as parts_fantasy_phone.png; four looks in two sizes give eight files.
            save(stage, QStringLiteral("parts_%1_%2").arg(QString::fromLatin1(look.theme), QString::fromLatin1(sizeName)));
        }
    }
}

TEST_F(DeckPartsScreenshots, ScreenshotsOfTheSheetsTooltipAndPaperDialog)
{
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    // Per language: two looks, two sizes and two sheets make eight pictures, plus one tooltip and
    // one paper dialog, so twenty files in the end.
    for (const char *language : {"en", "ar"}) {
        AppLanguage::setCurrent(QString::fromLatin1(language));
        for (const Look &look : {kLooks[0], kLooks[1]}) {
            const QString theme = QString::fromLatin1(look.theme);
            const QString suffix = theme + QLatin1Char('_') + QString::fromLatin1(language);
            for (const auto &[size, sizeName] : {std::pair{QSize(390, 844), "phone"}, std::pair{QSize(1180, 820), "tablet"}}) {
                const QString name = suffix + QLatin1Char('_') + QString::fromLatin1(sizeName);
                {
                    // The inner block destroys this stage, with its open sheet, before the next
                    // one is built.
                    DeckStage stage(size, look.background);
                    fill(stage, look, size.width() > 600);
                    SheetOptions options;
                    options.backgroundColor = QColor(Qt::transparent);
                    options.isScrollControlled = true;
                    RunTask::startTask(showModalBottomSheet(
                        stage.page, new TestIntervalSettings(QStringLiteral("b1"), 18, theme, [] {}), options));
                    save(stage, QStringLiteral("interval_sheet_") + name);
                }
                {
                    DeckStage stage(size, look.background);
                    fill(stage, look, size.width() > 600);
                    SheetOptions options;
                    options.backgroundColor = QColor(Qt::transparent);
                    options.isScrollControlled = true;
                    // The pointer is kept because the sheet is still needed after it is shown, to
                    // wait for its balance and to reach its switch.
                    auto *sheet = new BalanceCardsSettingDialog(QStringLiteral("b1"), theme, true, [] {});
                    RunTask::startTask(showModalBottomSheet(stage.page, sheet, options));
                    // The balance arrives from the server after the sheet opens. Without this wait
                    // the picture could catch the sheet still loading.
                    TestEnv::waitUntil([&] { return sheet->settings().loadedBalance().has_value(); });
                    // Flips a switch so that the picture shows the sheet after a change, not just
                    // in its opening state.
                    sheet->switchButton(BalanceSettings::shuffleTest)->click();
                    save(stage, QStringLiteral("settings_sheet_") + name);
                }
            }
        }
        DeckStage stage({390, 844}, kLooks[0].background);
        fill(stage, kLooks[0], false);
        auto *pie = stage.page->findChild<PieChartPainter *>();
        // The chart must have finished its opening turn, or the slice might not yet lie where
        // sliceCentre() says.
        TestEnv::pump(PieChartPainter::kIntroMs + 100);
        // The button stays down while the picture is taken and is let go afterwards, so the
        // tooltip is caught during the press.
        QTest::mousePress(pie, Qt::LeftButton, {}, pie->sliceCentre(2).toPoint());
        save(stage, QStringLiteral("tooltip_") + QString::fromLatin1(language));
        QTest::mouseRelease(pie, Qt::LeftButton, {}, pie->sliceCentre(2).toPoint());

        DeckStage paper({390, 844}, kLooks[1].background);
        fill(paper, kLooks[1], false);
        auto *chart = paper.page->findChild<PapercraftChartWidget *>();
        // Aims 40 pixels in from the right edge at half height: on a chart 300 wide and 300 high
        // that is the point (260, 150).
        QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(chart->width() - 40, chart->height() / 2));
        save(paper, QStringLiteral("paper_details_") + QString::fromLatin1(language));
    }
}
