/*
 * Checks the drawn pieces of the deck screens by putting widgets on a DeckStage and looking at
 * what they report, record or paint. Timed waits run on the fixture's FakeClock through advance(),
 * while TestEnv::pump() and waitUntil() let events and animations run, so the timing tests need
 * both. Whether a picture is kept or drawn anew is read from renders() before and after repaints,
 * and looks are read from image pixels or from the texts of a PaintRecorder. The idle gate and the
 * language are set through static calls, outside the fixture's own members, so the tests bring
 * them into a known state themselves.
 */
#include "features/decks/ui/deck_stage.h"
#include "features/decks/ui/floating_fantasy_elements.h"
#include "features/decks/ui/papercraft_background_painter.h"
#include "features/decks/ui/papercraft_chart_widget.h"
#include "features/decks/ui/papercraft_icon_widget.h"
#include "features/decks/ui/pie_chart_painter.h"

#include "l10n/app_language.h"
#include "support/fake_clock.h"
#include "support/paint_recorder.h"
#include "toolkit/icons.h"
#include "utils/idle_gate.h"

#include <QJsonObject>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class DeckChartsAndArt : public ::testing::Test
{
protected:
    // Counts as activity, so a test starts with the gate active; an idle gate would hold back the
    // floating shapes' fades.
    void SetUp() override { IdleGate::poke(); }
    void TearDown() override
    {
        // The widgets go first, so nothing on the stage is still alive when resetAll() runs.
        stage.reset();
        TestEnv::resetAll();
    }

    // Picks the tooltips out of the overlay by object name, so other entries do not count. The
    // list keeps the overlay's order.
    QList<QWidget *> tooltips() const
    {
        QList<QWidget *> out;
        for (QWidget *entry : stage->overlay->entries()) {
            if (entry->objectName() == QLatin1String("pieTooltip"))
                out << entry;
        }
        return out;
    }
    // The pie at rest after its turn.
    PieChartPainter *restingPie(const QJsonObject &sections)
    {
        auto *pie = stage->add(new PieChartPainter(sections, QStringLiteral("blue"), false, false, 300), Qt::AlignHCenter);
        // Pumps 200 ms past the intro, so that sliceCentre() and the touches refer to slices that
        // no longer turn.
        TestEnv::pump(PieChartPainter::kIntroMs + 200);
        return pie;
    }

    // Declared before the stage: members are built in order, so the fake clock stands before there
    // is any widget to time.
    FakeClock clock;
    std::unique_ptr<DeckStage> stage = std::make_unique<DeckStage>();
};

} // namespace

TEST_F(DeckChartsAndArt, TouchingASliceNamesItsSectionSkippingEmptyOnes)
{
    // Slice numbers count only the sections with cards: section_2 has none, so slice 1 is
    // section_3 with its 6 cards.
    PieChartPainter *pie = restingPie(QJsonObject{{"section_one", 4}, {"section_2", 0}, {"section_3", 6}});
    const QPointF second = pie->sliceCentre(1);
    QTest::mousePress(pie, Qt::LeftButton, {}, second.toPoint());
    EXPECT_EQ(pie->touchedIndex(), 1);
    ASSERT_EQ(tooltips().size(), 1);
    EXPECT_EQ(tooltips()[0]->property("text").toString(), QStringLiteral("Getting Better (6 cards)"));
    // Letting go ends the touch mark at once; the tooltip is not tied to it and stays for its own
    // time.
    QTest::mouseRelease(pie, Qt::LeftButton, {}, second.toPoint());
    EXPECT_EQ(pie->touchedIndex(), -1);
}

// A slice's tooltip counts in the language's plural form ("1 card"), and the tooltip and the
// slices' percentages are written in its digits.
TEST_F(DeckChartsAndArt, SliceLabelsAndTooltipsCountInTheLanguagesFormsAndDigits)
{
    // 1 and 4 of 5 cards make slices of 20 % and 80 %, the figures looked for below in Arabic
    // digits.
    PieChartPainter *pie = restingPie(QJsonObject{{"section_one", 1}, {"section_3", 4}});
    EXPECT_EQ(pie->tooltipText(0), QStringLiteral("Starting Out (1 card)"));
    EXPECT_EQ(pie->tooltipText(1), QStringLiteral("Getting Better (4 cards)"));
    AppLanguage::setCurrent(QStringLiteral("ar"));
    EXPECT_EQ(pie->tooltipText(1), QString::fromUtf8("\u0641\u064A \u062A\u062D\u0633\u0651\u0646 (\u0664 \u0628\u0637\u0627\u0642\u0627\u062A)"));
    PaintRecorder recorder;
    pie->render(&recorder);
    EXPECT_TRUE(recorder.texts().contains(QString::fromUtf8("\u0662\u0660%"))) << recorder.texts().toStdString();
    EXPECT_TRUE(recorder.texts().contains(QString::fromUtf8("\u0668\u0660%"))) << recorder.texts().toStdString();
    // The language outlasts this pie, and other tests compare English texts. The checks after the
    // switch are all EXPECTs, so this line is reached even when one of them fails.
    AppLanguage::setCurrent(QStringLiteral("en"));
}

TEST_F(DeckChartsAndArt, ATapInTheHoleShowsNothing)
{
    PieChartPainter *pie = restingPie(QJsonObject{{"section_one", 4}, {"section_5", 6}});
    // The chart is 300 wide, so (150, 150) is its very middle, inside the hole.
    QTest::mousePress(pie, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(pie->touchedIndex(), -1);
    EXPECT_TRUE(tooltips().isEmpty());
    // Outside the ring, likewise.
    QTest::mousePress(pie, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(tooltips().isEmpty());
}

TEST_F(DeckChartsAndArt, EachTooltipGoesOneSecondAfterItsOwnTap)
{
    PieChartPainter *pie = restingPie(QJsonObject{{"section_one", 5}, {"section_2", 5}});
    QTest::mousePress(pie, Qt::LeftButton, {}, pie->sliceCentre(0).toPoint());
    QTest::mouseRelease(pie, Qt::LeftButton, {}, pie->sliceCentre(0).toPoint());
    // The taps lie 400 ms apart, so the first tooltip is due at 1000 ms and the second at 1400.
    // After 400 + 600 ms only the second is left, and 400 ms more end it too. A single timer for
    // both would fail one of the two counts.
    clock.advance(400);
    QTest::mousePress(pie, Qt::LeftButton, {}, pie->sliceCentre(1).toPoint());
    ASSERT_EQ(tooltips().size(), 2);
    // Two different slices were tapped, yet both tooltips stand at one place: it does not depend
    // on the slice.
    EXPECT_EQ(tooltips()[0]->geometry().topLeft(), tooltips()[1]->geometry().topLeft());
    clock.advance(600);
    TestEnv::pump(20);
    EXPECT_EQ(tooltips().size(), 1);
    clock.advance(400);
    TestEnv::pump(20);
    EXPECT_TRUE(tooltips().isEmpty());
}

TEST_F(DeckChartsAndArt, AChartOverAClipIsDrawnOnceAtEightyPercentWhileWhatLiesOverItRepaints)
{
    const QJsonObject sections{{"section_one", 5}, {"section_3", 5}};
    auto *pie = stage->add(new PieChartPainter(sections, QStringLiteral("yellow"), true, false, 300), Qt::AlignHCenter);
    // A twin with the same sections at full opacity gives the cover to compare with.
    auto *solid = stage->add(new PieChartPainter(sections, QStringLiteral("yellow"), true, false, 300), Qt::AlignHCenter);
    pie->setPaintOpacity(0.8);
    TestEnv::pump(PieChartPainter::kIntroMs + 200);
    // A slice's pixel shows through at 80 % of the full chart's cover.
    const QPoint at = pie->sliceCentre(0).toPoint();
    QImage faded(pie->size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    // Only DrawChildren is passed, which leaves out the window background: the alpha read below is
    // the chart's own.
    pie->render(&faded, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage full(solid->size(), QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    solid->render(&full, QPoint(), QRegion(), QWidget::DrawChildren);
    // A point that both charts leave clear would pass the next check, as 0.8 times 0 is 0. A fully
    // covered pixel of 255 has to come out near 204.
    ASSERT_GT(qAlpha(full.pixel(at)), 0);
    EXPECT_NEAR(qAlpha(faded.pixel(at)), 0.8 * qAlpha(full.pixel(at)), 3);

    // Something over the chart repaints again and again: the chart's picture is only copied.
    auto *above = new QLabel(QStringLiteral("over"), pie->parentWidget());
    above->setGeometry(QRect(pie->geometry().center(), QSize(80, 30)));
    above->show();
    TestEnv::pump(30);
    const int renders = pie->renders();
    for (int i = 0; i < 5; ++i) {
        above->setText(QStringLiteral("over %1").arg(i));
        above->repaint();
    }
    EXPECT_EQ(pie->renders(), renders);
    // A touch changes what the chart shows: drawn afresh once.
    QTest::mousePress(pie, Qt::LeftButton, {}, pie->sliceCentre(1).toPoint());
    // Two paints follow the press, and only one of them may draw the chart anew.
    pie->repaint();
    above->repaint();
    EXPECT_EQ(pie->renders(), renders + 1);
}

TEST_F(DeckChartsAndArt, BackdropFollowsTheThemeMode)
{
    // A mode without colours of its own, here teal, gets the same pair as blue.
    const std::pair<const char *, std::pair<QRgb, QRgb>> cases[] = {
        {"purple", {0xB31ACC, 0xCC2644}}, {"green", {0x1A9E9E, 0x389E7A}}, {"yellow", {0xFF8C00, 0xFFD700}},
        {"blue", {0x1A53CC, 0x4285F4}},   {"teal", {0x1A53CC, 0x4285F4}},
    };
    for (const auto &[mode, colours] : cases) {
        const auto [top, bottom] = PieChartPainter::gradientColors(QString::fromLatin1(mode));
        // The mask drops the alpha byte, which rgb() sets to 0xFF and the table leaves out.
        EXPECT_EQ(top.rgb() & 0xFFFFFF, colours.first) << mode;
        EXPECT_EQ(bottom.rgb() & 0xFFFFFF, colours.second) << mode;
    }
}

TEST_F(DeckChartsAndArt, PaperSliceTappedAtThreeOClockOpensItsDetails)
{
    auto *chart = stage->add(new PapercraftChartWidget(
        QJsonObject{{"section_one", 10}, {"section_2", 0}, {"section_3", 5}, {"section_4", 5}, {"section_5", 0}}, 240));
    // The chart is 240 wide, so its middle is (120, 120) and the tap lands 80 to the right of it.
    // section_one holds 10 of the 20 cards, and its half covers this spot; the details list its
    // count, its share and the total.
    QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(200, 120));
    TestEnv::pump(30);
    auto *details = stage->topContent<PapercraftSectionDetails>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->title(), QStringLiteral("New Cards"));
    EXPECT_EQ(details->values(), (QStringList{QStringLiteral("10"), QStringLiteral("50.0%"), QStringLiteral("20")}));
}

TEST_F(DeckChartsAndArt, LongTermCardsAloneMakeOneWholePaperSlice)
{
    auto *chart = stage->add(new PapercraftChartWidget(QJsonObject{{"section_6", 8}}, 240));
    // 70 above the middle, on another side than in the test before: a lone slice has to cover this
    // spot as well.
    QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(120, 50));
    TestEnv::pump(30);
    auto *details = stage->topContent<PapercraftSectionDetails>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->title(), QStringLiteral("In Long-Term Memory"));
    EXPECT_EQ(details->values(), (QStringList{QStringLiteral("8"), QStringLiteral("100.0%"), QStringLiteral("8")}));

    // Without any card nothing is painted and a tap opens nothing.
    auto *empty = stage->add(new PapercraftChartWidget(QJsonObject{}, 240));
    // The details opened by the first tap are still there, so the count is compared with its value
    // just before the tap and not with a fixed number.
    const int before = stage->routes();
    QTest::mousePress(empty, Qt::LeftButton, {}, QPoint(200, 120));
    TestEnv::pump(30);
    EXPECT_EQ(stage->routes(), before);
}

TEST_F(DeckChartsAndArt, PaperBackgroundIsPaintedOncePerSizeAndHoldsStill)
{
    auto *background = new PapercraftBackgroundPainter(stage->page);
    background->setGeometry(0, 0, 300, 500);
    background->lower();
    background->show();
    auto *child = new QLabel(QStringLiteral("deck"), background);
    child->move(40, 40);
    child->show();
    TestEnv::pump(30);
    ASSERT_EQ(background->renders(), 1);
    // grab() makes the widget paint into a pixmap. That too has to come from the kept picture, as
    // the count is still 1 afterwards.
    const QImage first = background->grab().toImage();
    for (int i = 0; i < 5; ++i) {
        child->setText(QStringLiteral("deck %1").arg(i));
        child->repaint();
        background->repaint();
    }
    EXPECT_EQ(background->renders(), 1);
    EXPECT_EQ(background->grab().toImage(), first);

    // The kept picture no longer fits the new width, so it is painted once more; the extra
    // repaint() must add nothing to that.
    background->resize(360, 500);
    TestEnv::pump(30);
    background->repaint();
    EXPECT_EQ(background->renders(), 2);
}

TEST_F(DeckChartsAndArt, PaperTextureIsTheSameOnEveryPaintAndOnlyTheHairsMove)
{
    // Each call paints on a fresh, clear image, so two results differ only when the drawing itself
    // does.
    const auto paint = [](const std::function<void(QPainter &)> &draw) {
        QImage image(200, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
        return image;
    };
    const auto sheet = [](QPainter &p) { PapercraftBackgroundPainter::paintSeededSheet(p, QSizeF(200, 300)); };
    const auto hairs = [](QPainter &p) { PapercraftBackgroundPainter::paintLooseHairs(p, QSizeF(200, 300)); };
    EXPECT_EQ(paint(sheet), paint(sheet));
    EXPECT_NE(paint(hairs), paint(hairs));
}

TEST_F(DeckChartsAndArt, ActionIconsShowTheirOrigamiPictures)
{
    const std::pair<const char *, const char *> cases[] = {
        {"add", "horse"}, {"style", "kangaroo"}, {"settings", "butterfly"}, {"delete", "star"}, {"", "star"}};
    for (const auto &[icon, picture] : cases) {
        const QString path = PapercraftIconWidget::pictureFor(QString::fromLatin1(icon));
        EXPECT_TRUE(path.endsWith(QString::fromLatin1(picture) + QStringLiteral("-origami-paper.svg"))) << icon;
        EXPECT_TRUE(Icons::exists(path)) << path.toStdString();
    }
    // Tinted paper brown, keeping the picture's shape.
    auto *icon = stage->add(new PapercraftIconWidget(QStringLiteral("style")));
    const QImage picture = icon->grab().toImage();
    int brown = 0;
    // Counts the pixels with a red from 100 to 178 and a blue below 80; each comparison that holds
    // adds 1. Asking for more than 30 keeps a few stray edge pixels from passing as a tinted
    // picture.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            brown += qAbs(qRed(picture.pixel(x, y)) - 0x8B) < 40 && qBlue(picture.pixel(x, y)) < 0x50;
    EXPECT_GT(brown, 30);
}

TEST_F(DeckChartsAndArt, FantasyShapesTakeTheModeColourAndStayOffWithoutInput)
{
    // A name that is no mode, here other, gets the blue of the blue mode.
    const std::pair<const char *, QRgb> cases[] = {
        {"purple", 0x9C27B0}, {"green", 0x4CAF50}, {"yellow", 0xFFC107}, {"blue", 0x2196F3}, {"other", 0x2196F3}};
    for (const auto &[mode, colour] : cases)
        EXPECT_EQ(FloatingFantasyElements::colorFor(QString::fromLatin1(mode)).rgb() & 0xFFFFFF, colour) << mode;

    auto *layer = new FloatingFantasyElements(QStringLiteral("green"), stage->page);
    layer->setGeometry(0, 0, 200, 300);
    layer->show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->elements().size() == FloatingFantasyElements::kShapes; }));
    for (const FloatingElementData &e : layer->elements()) {
        EXPECT_EQ(e.color.rgb() & 0xFFFFFF, 0x4CAF50u);
        EXPECT_TRUE(QRectF(0, 0, 200, 300).contains(e.position));
        EXPECT_TRUE(e.type == QLatin1String("plus") || e.type == QLatin1String("circle"));
    }
}

TEST_F(DeckChartsAndArt, AFadingShapeRepaintsOnlyItsOwnSquareNotTheScreenBeneath)
{
    auto *layer = new FloatingFantasyElements(QStringLiteral("blue"), stage->page);
    layer->setGeometry(0, 0, 390, 800);
    layer->show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->elements().size() == FloatingFantasyElements::kShapes; }));
    struct PaintLog : QObject {
        QList<QRegion> regions;
        // Notes the region of each paint and returns false, so the layer still receives the event
        // and paints as usual.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                regions << static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } log;
    // Put on only once the shapes exist and taken off before the counting, so the log holds what
    // was painted during the fade.
    layer->installEventFilter(&log);
    clock.advance(1500);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->opacity(0) > 0.1; }, 3000));
    layer->removeEventFilter(&log);
    ASSERT_GT(log.regions.size(), 3) << "the fade paints in steps";
    // Each square is a shape's own (at most 8 px from its centre, plus the pen); shapes fading
    // together paint their squares in one event, whose bounds may well span the layer. Qt may
    // still unite them, or an expose of the window, into one whole-layer paint; a fade that
    // repaints the whole deck screen at every step leaves no smaller paint at all.
    const QRegion layerArea(layer->rect());
    // A paint is whole when nothing of the layer's rectangle is left once the painted region is
    // taken away. Judging by area and not by bounds keeps far-apart squares from counting.
    const auto whole = std::count_if(log.regions.cbegin(), log.regions.cend(),
                                     [&](const QRegion &painted) { return layerArea.subtracted(painted).isEmpty(); });
    // Fewer than half of the paints may be whole: of 10, 4 pass and 5 fail.
    EXPECT_LT(whole * 2, log.regions.size()) << "a fade repainted the whole deck screen beneath the layer " << whole
                                             << " of " << log.regions.size() << " times";
}

TEST_F(DeckChartsAndArt, GoingIdleMidFadeClearsTheShapesWithoutASecondCycle)
{
    auto *layer = new FloatingFantasyElements(QStringLiteral("blue"), stage->page);
    layer->setGeometry(0, 0, 390, 800);
    layer->show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->elements().size() == FloatingFantasyElements::kShapes; }));
    // Every slot's first wait is below 1.5 s on the test clock; then the fades run.
    clock.advance(1500);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->opacity(0) > 0.1; }, 3000));
    // The shape has to be caught between 0.1 and 1.0, or going idle would not cut into a running
    // fade.
    ASSERT_LT(layer->opacity(0), 1.0);
    const int fadeIns = layer->fadeIns(0);
    const int fadeOuts = layer->fadeOuts(0);

    // Two check periods without a poke turn the gate idle; the pumping after it gives the shapes
    // time to clear.
    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    TestEnv::pump(400);
    for (int i = 0; i < FloatingFantasyElements::kShapes; ++i)
        EXPECT_EQ(layer->opacity(i), 0) << i;
    // Kept to show below that the shape comes back where it was: a cycle that was cut off does not
    // move it.
    const QPointF place = layer->elements()[0].position;

    IdleGate::poke();
    clock.advance(1500);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->fadeIns(0) == fadeIns + 1; }, 2000));
    // The fade-in runs to its end once; no hold or fade-out of an older cycle follows.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->opacity(0) >= 1.0; }, 4000));
    TestEnv::pump(50);
    EXPECT_EQ(layer->fadeIns(0), fadeIns + 1);
    EXPECT_EQ(layer->fadeOuts(0), fadeOuts);
    EXPECT_EQ(layer->elements()[0].position, place);
    // The clock passes the hold. The count is read straight after, so the fade-out has to start
    // within advance(), and just once.
    clock.advance(2000);
    EXPECT_EQ(layer->fadeOuts(0), fadeOuts + 1);
}
