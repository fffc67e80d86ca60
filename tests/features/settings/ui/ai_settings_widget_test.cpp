// The AI settings card: the two choices stored only when they change, and the usage section's
// cards as the reply shapes them.
#include "features/settings/ui/ai_settings_widget.h"

#include "features/settings/ui/ai_usage_section.h"
#include "features/settings/ui/settings_bottom_sheet.h"
#include "features/settings/ui/settings_screens.h"
#include "platform/preferences.h"
#include "settings_test_kit.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "widgets/common/charts/line_chart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Opens the AI card through the settings sheet, as the learner would, with the usage reply chosen
// per test. The card asks for its usage when it opens, so `usageReply()` has to come before
// `openCard()`, and a second reply needs a fresh opening or a refresh.
class AiSettingsWidgetTest : public SettingsWindowTest
{
protected:
    // Walks from the sheet's first entry to the card and returns once the usage has stopped
    // loading. A missing page is reported as a failure and gives null.
    AISettingsWidget *openCard()
    {
        NamedRoutes::open(screen, "settings_sheet");
        auto *sheet = topAs<SettingsBottomSheet>();
        click(sheet->entry(0));
        auto *page = topAs<AISettingsScreen>();
        AISettingsWidget *card = page ? page->findChild<AISettingsWidget *>() : nullptr;
        EXPECT_TRUE(card && TestEnv::waitUntil([&] { return !card->usage()->state()->isLoading(); }));
        // The cards of earlier builds go and the new ones show on the next turns.
        TestEnv::pump(20);
        return card;
    }
    // Replaces the reply for later requests only; a card already open keeps what it has loaded.
    void usageReply(const char *json)
    {
        server.on("GET", "/v1/analytics/ai-usage", FakeServer::Response::json(QJsonDocument::fromJson(QByteArray(json)).object()));
    }
    // Lists the usage cards on show. The window cards share one object name, so they are listed by
    // title and the others by name. Cards that are hidden are left out, so that leftovers of an
    // earlier build don't count.
    QStringList cardNames(AISettingsWidget *card) const
    {
        QStringList names;
        for (QWidget *w : card->usage()->findChildren<QWidget *>()) {
            if (w->isVisibleTo(card) && (w->objectName() == "windowsCard" || w->objectName() == "fileGeneration" || w->objectName() == "noteUsage"))
                names << (w->objectName() == "windowsCard" ? w->property("title").toString() : w->objectName());
        }
        return names;
    }
};

} // namespace

TEST_F(AiSettingsWidgetTest, EachChoiceIsStoredOnlyWhenItChanges)
{
    Preferences::instance().setString("ai_language", "fa");
    AISettingsWidget *card = openCard();
    EXPECT_EQ(card->languageValue()->text(), QStringLiteral("فارسی"));
    EXPECT_EQ(card->modeValue()->text(), QStringLiteral("Normal"));

    click(card->languageRow());
    ASSERT_TRUE(routeOnTop("aiLanguageDialog"));
    EXPECT_TRUE(onTop("entry_fa")->property("marked").toBool());
    EXPECT_FALSE(onTop("entry_en")->property("marked").toBool());
    // Changes the store without the card knowing. The card still shows "fa", and if choosing it
    // again wrote "fa" the marker would be gone. With "fa" left in the store such a write could
    // not be seen.
    Preferences::instance().setString("ai_language", "sentinel");
    click(onTop("entry_fa"));
    TestEnv::pump(20);
    EXPECT_EQ(Preferences::instance().getString("ai_language"), QStringLiteral("sentinel")) << "the same choice writes nothing";

    click(card->modeRow());
    ASSERT_TRUE(routeOnTop("aiModeDialog"));
    EXPECT_TRUE(onTop("entry_normal")->property("marked").toBool());
    click(onTop("entry_minimal"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return card->modeValue()->text() == QStringLiteral("Minimal"); }));
    EXPECT_EQ(Preferences::instance().getString("ai_mode"), QStringLiteral("minimal"));
    // Without a value at all, not merely unchanged: neither dialog may write the interface
    // language's key.
    EXPECT_EQ(Preferences::instance().getString("app_language"), std::nullopt) << "the interface language stays";

    click(card->languageRow());
    ASSERT_TRUE(routeOnTop("aiLanguageDialog"));
    // Leaving the dialog without a choice must not write either, so the marker is still there.
    QTest::keyClick(current(), Qt::Key_Escape);
    TestEnv::pump(20);
    EXPECT_EQ(Preferences::instance().getString("ai_language"), QStringLiteral("sentinel"));
}

TEST_F(AiSettingsWidgetTest, FileAiReplacesBothLogCardsAndTheEmptyStateShowsTheFileAllowance)
{
    // Carries the combined file allowance and both logs at once. Only the two window cards may
    // appear, although the logs alone would have been enough for cards of their own.
    usageReply(R"({"data": {"aiGeneration": {"used": 3, "limit": 4}, "fileAi": {"used": 1, "limit": 2},
                  "fileGeneration": {"used": 1}, "noteUsage": {"used": 1}}})");
    AISettingsWidget *card = openCard();
    EXPECT_EQ(cardNames(card), (QStringList{"AI Cards & AI Tutor", "Cards & Smart Notes from Files"}));
    backToBlank();

    // A successful reply without "data" counts as no usage yet, not as a failure, and gives the
    // default allowance of 2 files with 0 used.
    usageReply(R"({"message": "Success"})");
    card = openCard();
    EXPECT_EQ(cardNames(card), (QStringList{"AI Cards & AI Tutor", "fileGeneration"}));
    EXPECT_NE(card->usage()->findChild<QLabel *>("noLimit"), nullptr);
    auto *file = card->usage()->findChild<QWidget *>("fileGeneration");
    EXPECT_EQ(file->findChild<QLabel *>("used")->text(), QStringLiteral("0 / 2"));
    EXPECT_EQ(file->findChild<QLabel *>("remaining")->text(), QStringLiteral("2"));
    EXPECT_EQ(file->findChild<QLabel *>("cardPercent")->text(), QStringLiteral("0%"));
    auto *chart = file->findChild<LineChart *>("dayChart");
    EXPECT_EQ(chart->spec().series.value(0).values, QList<double>(30, 0));
    // All 30 days are zero, yet the scale ends at 1, one above the busiest day, so it never has a
    // height of zero.
    EXPECT_EQ(LineChart::scaleOf(chart->spec()).max, 1);
}

TEST_F(AiSettingsWidgetTest, TheDayChartCountsTheLogByLocalDayAndLabelsItsScaleDaysAndTouch)
{
    // Fixes today as 2 March 2026. The chart covers 30 days ending today, so point 0 is 1 February
    // and point 29 is 2 March.
    FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    // Two entries fall on today, one written with a T and one with a space. One falls three days
    // earlier, one can't be read and one lies before the 30 days; the last two must be left out
    // without spoiling the rest.
    usageReply(R"({"data": {"aiGeneration": {"used": 1, "limit": 2}, "fileGeneration": {"used": 3, "limit": 10,
                  "logs": ["2026-03-02T08:00:00", "2026-03-02 07:30:00", "2026-02-27T10:00:00", "not a time", "2026-01-01T10:00:00"]}}})");
    AISettingsWidget *card = openCard();
    auto *chart = card->usage()->findChild<QWidget *>("fileGeneration")->findChild<LineChart *>("dayChart");
    ASSERT_NE(chart, nullptr);
    const LineChartSpec &spec = chart->spec();
    QList<double> counts(30, 0);
    // 27 February is three days before today, so its point is 29 - 3 = 26.
    counts[26] = 1;
    counts[29] = 2;
    EXPECT_EQ(spec.series.value(0).values, counts);

    // Four quarters up to one above the busiest day, whole numbers, the top left empty.
    const ChartScale scale = LineChart::scaleOf(spec);
    // The busiest day has 2, so the scale ends at 3.
    EXPECT_EQ(scale.max, 3);
    QStringList scaleTexts;
    for (const double t : scale.ticks)
        scaleTexts << LineChart::scaleTextOf(spec, t);
    // The marks are 0, 0.75, 1.5, 2.25 and 3. Their fractions are cut off and not rounded, which
    // is why 0 appears twice and 1.5 reads "1".
    EXPECT_EQ(scaleTexts, (QStringList{"0", "0", "1", "2", ""}));

    QStringList days;
    for (const QString &label : spec.xLabels) {
        if (!label.isEmpty())
            days << label;
    }
    // Labels stand at every seventh point, 0, 7, 14, 21 and 28, and also at the last one. That is
    // why 03/01 and 03/02 follow each other directly.
    EXPECT_EQ(days, (QStringList{"02/01", "02/08", "02/15", "02/22", "03/01", "03/02"}));
    EXPECT_EQ(spec.xLabels.value(29), QStringLiteral("03/02")) << "today is the last point";

    // Touching the right end names today's count.
    chart->hoverAt(QPointF(chart->width() - 1, chart->height() / 2.0));
    // The touch is one pixel inside the right edge and not exactly on a point, so the nearest
    // point has to be taken.
    EXPECT_EQ(chart->hoveredIndex(), 29);
    EXPECT_EQ(LineChart::touchTextOf(spec, chart->hoveredIndex()), QStringLiteral("2"));
}

TEST_F(AiSettingsWidgetTest, WindowsStandSideBySideFrom520PixelsOn)
{
    // The figures cover a plain share, a very small one and one over the limit: 3 of 4 is 75%, 1
    // of 1000 is 0.1%, and 7 of 5 would be 140% but is held at 100%.
    usageReply(R"({"data": {"aiGeneration": {"used": 3, "limit": 4, "hourlyCounts": [0, 1, 2],
                  "weekly": {"used": 1, "limit": 1000}, "monthly": {"used": 7, "limit": 5}}}})");
    for (const int width : {390, 1180}) {
        SCOPED_TRACE(width);
        // The window gets its width before the card opens, so the panels are laid out for it from
        // the start.
        app->resize(width, 844);
        AISettingsWidget *card = openCard();
        TestEnv::pump(50);
        QWidget *panels = card->usage()->findChild<QWidget *>("windowPanels");
        QWidget *day = panels->findChild<QWidget *>("window_24h");
        QWidget *week = panels->findChild<QWidget *>("window_7d");
        QWidget *month = panels->findChild<QWidget *>("window_30d");
        ASSERT_TRUE(day && week && month);
        // The limit applies to the width of the panels, not of the window. The next check makes
        // sure that the two window widths really fall on different sides of it.
        const bool sideBySide = panels->width() >= 520;
        EXPECT_EQ(sideBySide, width == 1180);
        // Equal tops mean one row; when stacked, the week lies below the day.
        EXPECT_EQ(day->y() == week->y(), sideBySide);
        EXPECT_EQ(day->findChild<QLabel *>("percent")->text(), QStringLiteral("75%"));
        EXPECT_EQ(week->findChild<QLabel *>("percent")->text(), QStringLiteral("0.1%"));
        EXPECT_EQ(month->findChild<QLabel *>("percent")->text(), QStringLiteral("100%"));
        EXPECT_EQ(month->findChild<QLabel *>("limitReached")->text(), QStringLiteral("Limit reached"));
        EXPECT_EQ(day->findChild<QLabel *>("limitReached"), nullptr);
        const LineChartSpec &spark = day->findChild<LineChart *>("sparkline")->spec();
        EXPECT_EQ(spark.series.value(0).values, (QList<double>{0, 1, 2}));
        // The small chart leaves a fifth of room above its peak: 2 * 1.2 = 2.4. The day chart
        // instead goes one above its busiest day.
        EXPECT_DOUBLE_EQ(LineChart::scaleOf(spark).max, 2.4);
        EXPECT_FALSE(spark.touch);
        // Closes the card, so that the next width opens a new one.
        backToBlank();
    }
}

TEST_F(AiSettingsWidgetTest, ARefreshShowsItsSpinnerAndKeepsWhatItHadWhenItFails)
{
    usageReply(R"({"data": {"aiGeneration": {"used": 1, "limit": 2}}})");
    AISettingsWidget *card = openCard();
    EXPECT_EQ(card->usage()->findChild<QWidget *>("window_24h")->findChild<QLabel *>("percent")->text(), QStringLiteral("50%"));
    // With the failing reply held back, the loading state lasts long enough to be checked.
    auto gate = std::make_shared<FakeServer::Gate>();
    FakeServer::Response failing = FakeServer::Response::json(QJsonObject{{"message", "Server error"}}, 500);
    failing.heldBy = gate;
    server.on("GET", "/v1/analytics/ai-usage", failing);
    click(card->usage()->refreshButton());
    EXPECT_TRUE(card->usage()->state()->isLoading());
    // The spinner takes the place of the button, so a second refresh can't be tapped while one is
    // running.
    EXPECT_FALSE(card->usage()->refreshButton()->isVisible());
    EXPECT_NE(card->usage()->findChild<QWidget *>("usageLoading"), nullptr);
    gate->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card->usage()->state()->isLoading(); }));
    TestEnv::pump(20);
    // The old 50% is still there after the failure, so a failed refresh doesn't clear the usage or
    // show the empty state.
    EXPECT_EQ(card->usage()->findChild<QWidget *>("window_24h")->findChild<QLabel *>("percent")->text(), QStringLiteral("50%"));
    // One request from the opening and one from the refresh.
    EXPECT_EQ(server.count("GET", "/v1/analytics/ai-usage"), 2);
}
