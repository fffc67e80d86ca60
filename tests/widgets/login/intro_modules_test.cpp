#include "widgets/login/ai_card_generator_animation.h"
#include "widgets/login/animated_branding.h"
#include "widgets/login/learning_analytics_animation.h"
#include "widgets/login/spaced_repetition_animation.h"

#include "support/animation_clock.h"
#include "support/fake_clock.h"
#include "support/test_env.h"
#include "toolkit/animation_controller.h"
#include "utils/idle_gate.h"

#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Each module on the test clock: its delays and animations move only as far as the test runs
// the clock, so a step is seen at the very millisecond the script puts it.
class IntroModulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IdleGate::poke();
        window.resize(400, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The user stays at the app unless a test says otherwise.
        frames.onFrame([this](qint64) {
            if (keepActive)
                IdleGate::poke();
        });
    }
    void TearDown() override
    {
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        TestEnv::resetAll();
    }

    // Shows the module and paints its first frame, from which its script counts.
    template <typename Module>
    Module *shown(Module *module)
    {
        module->setParent(&window);
        module->resize(module->sizeHint());
        module->show();
        module->repaint();
        TestEnv::pump();
        return module;
    }

    // The test clock's time at every completion of the module's named controllers, counted from now.
    std::shared_ptr<QHash<QString, qint64>> completions(IntroModule *module, const QStringList &names)
    {
        auto ends = std::make_shared<QHash<QString, qint64>>();
        const qint64 from = clock.now().toMSecsSinceEpoch();
        for (const QString &name : names)
            QObject::connect(module->controller(name), &AnimationController::completed, module, [this, ends, name, from] {
                ends->insert(name, clock.now().toMSecsSinceEpoch() - from);
            });
        return ends;
    }

    static QImage picture(QWidget *w)
    {
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }

    // The strongest alpha in a column band of the picture.
    static int strongestIn(const QImage &image, int fromX, int toX)
    {
        int alpha = 0;
        for (int x = qMax(0, fromX); x < qMin(image.width(), toX); ++x)
            for (int y = 0; y < image.height(); ++y)
                alpha = qMax(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    }

    FakeClock clock;
    QWidget window;
    // Frames of 50 ms: the moments that matter break them anyway.
    AnimationClock frames{clock, &window, 50};
    bool keepActive = true;
};

const QString kFamily = QStringLiteral("Lexend Deca");

} // namespace

TEST_F(IntroModulesTest, TheBrandingEndsOnTheMottoAlone)
{
    auto *branding = shown(new AnimatedBranding(kFamily, 1.2));
    branding->setTexts(QStringLiteral("Tavora"), QStringLiteral("Learn smarter"));
    const auto ends = completions(branding, {QStringLiteral("logoFade"), QStringLiteral("logoSlideRight"),
                                             QStringLiteral("logoSlideLeft"), QStringLiteral("mottoSlideUp")});
    // Fade in 0.2 to 0.9 s, slide right 1.2 to 2.1 s, back left 2.6 to 3.6 s, motto 4.0 to 4.8 s.
    struct Moment {
        qint64 at;
        int phase;
        QStringList started;
    } moments[] = {
        {199, 0, {}},
        {200, 0, {QStringLiteral("logoFade")}},
        {899, 0, {QStringLiteral("logoFade")}},
        {900, 1, {QStringLiteral("logoFade")}},
        {1199, 1, {QStringLiteral("logoFade")}},
        {1200, 1, {QStringLiteral("logoFade"), QStringLiteral("logoSlideRight")}},
        {2100, 2, {QStringLiteral("logoFade"), QStringLiteral("logoSlideRight")}},
        {2600, 2, {QStringLiteral("logoFade"), QStringLiteral("logoSlideRight"), QStringLiteral("logoSlideLeft")}},
        {3600, 3, {QStringLiteral("logoFade"), QStringLiteral("logoSlideRight"), QStringLiteral("logoSlideLeft")}},
        {4799, 3,
         {QStringLiteral("logoFade"), QStringLiteral("logoSlideRight"), QStringLiteral("logoSlideLeft"), QStringLiteral("mottoSlideUp")}},
        {4800, 4,
         {QStringLiteral("logoFade"), QStringLiteral("logoSlideRight"), QStringLiteral("logoSlideLeft"), QStringLiteral("mottoSlideUp")}},
    };
    for (const Moment &m : moments) {
        frames.run(m.at - frames.elapsed());
        EXPECT_EQ(branding->phase(), m.phase) << m.at;
        EXPECT_EQ(branding->started(), m.started) << m.at;
    }
    EXPECT_EQ(ends->value(QStringLiteral("mottoSlideUp")), 4800);
    frames.run(5000);
    EXPECT_EQ(branding->phase(), 4) << "nothing follows the motto";
    EXPECT_DOUBLE_EQ(branding->logoOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(branding->logoOffset(), -85 * 1.2);
    EXPECT_DOUBLE_EQ(branding->textReveal(), 0.0);
    EXPECT_DOUBLE_EQ(branding->mottoOpacity(), 1.0);

    // What shows: nothing where the logo ended, the motto in the middle.
    const QImage image = picture(branding);
    const int logoX = qRound(branding->width() / 2.0 - 85 * 1.2);
    EXPECT_EQ(strongestIn(image, logoX - 15, logoX + 16), 0);
    EXPECT_GT(strongestIn(image, branding->width() / 2 - 20, branding->width() / 2 + 20), 150);
}

TEST_F(IntroModulesTest, TheThreeGraphsStartAfterTheTitleAndEndTwoAndAHalfThreeAndTwoPointEightSecondsLater)
{
    auto *module = shown(new SpacedRepetitionAnimation(5000, kFamily, 1));
    const QStringList graphs = {QStringLiteral("graph1"), QStringLiteral("graph2"), QStringLiteral("graph3")};
    const auto ends = completions(module, QStringList{QStringLiteral("fadeIn"), QStringLiteral("title")} + graphs);
    frames.run(4999);
    EXPECT_TRUE(module->started().isEmpty());
    frames.run(1);
    EXPECT_EQ(module->started(), QStringList{QStringLiteral("fadeIn")});
    frames.run(600);
    // A new scale applies at once and does not restart the script.
    module->setScale(1.1);
    frames.run(800);
    ASSERT_EQ(ends->value(QStringLiteral("title")), 6400) << "the fade takes 0.6 s, the title 0.8 s";

    struct Graph {
        qint64 startsAfterTitle;
        qint64 endsAfterTitle;
    } expected[] = {{300, 300 + 2500}, {600, 600 + 3000}, {900, 900 + 2800}};
    for (int i = 0; i < 3; ++i) {
        frames.run(6400 + expected[i].startsAfterTitle - 1 - frames.elapsed());
        EXPECT_FALSE(module->started().contains(graphs[i])) << i;
        EXPECT_EQ(module->graph(i), 0.0) << "its label stays invisible";
        frames.run(1);
        EXPECT_TRUE(module->started().contains(graphs[i])) << i;
    }
    frames.run(5000);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ends->value(graphs[i]), 6400 + expected[i].endsAfterTitle) << graphs[i].toStdString();
        EXPECT_DOUBLE_EQ(module->graph(i), 1.0);
    }
    // The second ends 100 ms before the third.
    EXPECT_EQ(ends->value(graphs[2]) - ends->value(graphs[1]), 100);
    EXPECT_DOUBLE_EQ(module->scale(), 1.1);
    EXPECT_EQ(module->started().count(QStringLiteral("fadeIn")), 1);
}

TEST_F(IntroModulesTest, AModuleRemovedDuringItsDelayStartsNothing)
{
    struct Case {
        const char *name;
        std::function<IntroModule *()> make;
    } cases[] = {
        {"branding", [] { return new AnimatedBranding(kFamily, 1); }},
        {"spaced repetition", [] { return new SpacedRepetitionAnimation(3500, kFamily, 1); }},
        {"analytics", [] { return new LearningAnalyticsAnimation(4000, kFamily, 1); }},
        {"card generator", [] { return new AiCardGeneratorAnimation(4500, kFamily, 1); }},
    };
    // Only the modules' own timers are counted: no input keeps the idle check armed.
    keepActive = false;
    for (const Case &c : cases) {
        IntroModule *hidden = shown(c.make());
        IntroModule *deleted = shown(c.make());
        frames.run(100);
        hidden->hide();
        delete deleted;
        frames.run(10000);
        EXPECT_TRUE(hidden->started().isEmpty()) << c.name;
        delete hidden;
        EXPECT_EQ(clock.activeTimers(), 0) << c.name;
    }
}

TEST_F(IntroModulesTest, AZeroDelayStartsTheFadeRightAfterTheFirstFrame)
{
    auto *module = shown(new LearningAnalyticsAnimation(0, kFamily, 1));
    frames.run(0);
    EXPECT_EQ(module->started(), QStringList{QStringLiteral("fadeIn")});
}

TEST_F(IntroModulesTest, TheAnalyticsAndCardScriptsReachTheirLoopsOnTime)
{
    auto *charts = shown(new LearningAnalyticsAnimation(0, kFamily, 1));
    auto *card = shown(new AiCardGeneratorAnimation(0, kFamily, 1));
    const auto chartEnds = completions(charts, {QStringLiteral("title"), QStringLiteral("morph"), QStringLiteral("tags")});
    const auto cardEnds = completions(card, {QStringLiteral("title"), QStringLiteral("sources"), QStringLiteral("card")});
    struct Step {
        IntroModule *module;
        QString loop;
        qint64 startsAt;
    } steps[] = {
        {charts, QStringLiteral("wave"), 1200},      // after the fade and the title
        {card, QStringLiteral("particles"), 2400},   // once the sources are in
        {charts, QStringLiteral("morph"), 2700},     // 1.5 s into the waves
        {card, QStringLiteral("card"), 3200},        // 0.8 s later, the glow with it
        {card, QStringLiteral("glow"), 3200},
        {charts, QStringLiteral("rotate"), 3900},    // once the pie is whole
        {card, QStringLiteral("flip"), 4000},        // once the pop-in has settled
        {charts, QStringLiteral("tags"), 4200},      // 0.3 s after the pie
        {charts, QStringLiteral("float"), 5000},     // once the tags are out
    };
    for (const Step &s : steps) {
        if (frames.elapsed() < s.startsAt) {
            frames.run(s.startsAt - 1 - frames.elapsed());
            EXPECT_FALSE(s.module->started().contains(s.loop)) << s.loop.toStdString();
            frames.run(1);
        }
        EXPECT_TRUE(s.module->started().contains(s.loop)) << s.loop.toStdString();
    }
    frames.run(6000 - frames.elapsed());
    EXPECT_EQ(chartEnds->value(QStringLiteral("morph")), 3900);
    EXPECT_EQ(cardEnds->value(QStringLiteral("card")), 4000);
    EXPECT_FALSE(charts->controller(QStringLiteral("wave"))->isAnimating()) << "the waves stop once the pie is whole";
    EXPECT_DOUBLE_EQ(charts->animated(QStringLiteral("morph")), 1.0);
}

TEST_F(IntroModulesTest, TheLoopsParkWhileTheUserIsIdleAndRunAgainOnInput)
{
    auto *card = shown(new AiCardGeneratorAnimation(0, kFamily, 1));
    auto *charts = shown(new LearningAnalyticsAnimation(0, kFamily, 1));
    frames.run(5500);
    const QList<AnimationController *> loops = {
        card->controller(QStringLiteral("particles")), card->controller(QStringLiteral("flip")),
        card->controller(QStringLiteral("glow")), charts->controller(QStringLiteral("rotate")),
        charts->controller(QStringLiteral("float"))};
    for (AnimationController *loop : loops)
        EXPECT_TRUE(loop->isAnimating());

    keepActive = false;
    frames.run(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    QList<double> parked;
    for (AnimationController *loop : loops) {
        EXPECT_FALSE(loop->isAnimating());
        parked << loop->value();
    }
    frames.run(3000);
    for (int i = 0; i < loops.size(); ++i)
        EXPECT_EQ(loops[i]->value(), parked[i]) << "a parked loop holds still";

    IdleGate::poke();
    keepActive = true;
    TestEnv::pump();
    for (AnimationController *loop : loops)
        EXPECT_TRUE(loop->isAnimating());
    frames.run(100);
    int moved = 0;
    for (int i = 0; i < loops.size(); ++i)
        moved += loops[i]->value() != parked[i];
    EXPECT_EQ(moved, loops.size());
}

namespace {

// The regions a widget is painted in while this watches it.
class PaintedRegions : public QObject
{
public:
    explicit PaintedRegions(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

TEST_F(IntroModulesTest, OnceTheirTitlesHaveRisenTheModulesRepaintOnlyWhatMoves)
{
    // Side by side: a transparent neighbour's paint would reach into the other.
    window.resize(800, 400);
    auto *charts = shown(new LearningAnalyticsAnimation(0, kFamily, 1));
    auto *card = shown(new AiCardGeneratorAnimation(0, kFamily, 1));
    card->move(charts->width() + 20, 0);
    frames.run(5500);
    for (const QString &loop : {QStringLiteral("particles"), QStringLiteral("flip"), QStringLiteral("glow")})
        ASSERT_TRUE(card->controller(loop)->isAnimating()) << loop.toStdString();

    // Where the titles rest, at the top of each module.
    const QRect title(0, 0, card->width(), 20);
    PaintedRegions chartPaints(charts);
    PaintedRegions cardPaints(card);
    frames.run(500);
    ASSERT_FALSE(chartPaints.regions.isEmpty());
    ASSERT_FALSE(cardPaints.regions.isEmpty());
    for (const QRegion &region : chartPaints.regions + cardPaints.regions)
        EXPECT_FALSE(region.intersects(title)) << "a title that stands still was painted again";

    // With nothing but the card turning, the sources' far sides, clear of the card and its
    // glow, are left as they are.
    card->controller(QStringLiteral("particles"))->stop();
    card->controller(QStringLiteral("glow"))->stop();
    cardPaints.regions.clear();
    frames.run(500);
    ASSERT_FALSE(cardPaints.regions.isEmpty()) << "the card turns";
    // The card's centre is 80 below the header (61.6 high) and 150 in; the first source 90 left
    // of it and 45 above, 20 across.
    const QPoint farSide(150 - 105, 62 + 80 - 45);
    for (const QRegion &region : cardPaints.regions)
        EXPECT_FALSE(region.contains(farSide));
}

TEST_F(IntroModulesTest, WhatTheScreenShowsAfterEachFrameIsTheWholeModuleAsItStands)
{
    window.resize(800, 450);
    // The window's own picture, as frame after frame left it, against the modules painted whole.
    auto largestGap = [this] {
        TestEnv::pump();
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int gap = 0;
        for (int y = 0; y < std::min(shown.height(), whole.height()); ++y)
            for (int x = 0; x < std::min(shown.width(), whole.width()); ++x) {
                const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
                gap = std::max({gap, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        return gap;
    };
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        window.setLayoutDirection(direction);
        const qint64 from = frames.elapsed();
        auto *charts = shown(new LearningAnalyticsAnimation(0, kFamily, 1));
        auto *card = shown(new AiCardGeneratorAnimation(0, kFamily, 1));
        card->move(charts->width() + 20, 0);
        auto *graphs = shown(new SpacedRepetitionAnimation(0, kFamily, 1));
        graphs->move(0, charts->height() + 10);
        graphs->setTexts(QStringLiteral("Spaced"), QStringLiteral("Adaptive"), {"Maths", "English", "Medicine"});
        // The graphs bouncing, the sources and the waves coming in, the card popping and the pie
        // growing, the tags flying, everything looping.
        for (const qint64 at : {2000, 3000, 3600, 4300, 4700, 6000}) {
            SCOPED_TRACE(at);
            frames.run(from + at - frames.elapsed());
            EXPECT_LE(largestGap(), 2);
        }
    }
}

// Sums of the colour channels over a rectangle of the picture.
struct Ink {
    long red = 0, green = 0, blue = 0, alpha = 0;
};

static Ink inkIn(const QImage &image, const QRect &area)
{
    Ink ink;
    for (int x = qMax(0, area.left()); x <= qMin(image.width() - 1, area.right()); ++x)
        for (int y = qMax(0, area.top()); y <= qMin(image.height() - 1, area.bottom()); ++y) {
            const QRgb p = image.pixel(x, y);
            ink.red += qRed(p);
            ink.green += qGreen(p);
            ink.blue += qBlue(p);
            ink.alpha += qAlpha(p);
        }
    return ink;
}

TEST_F(IntroModulesTest, ARightToLeftLanguageMirrorsWhatReadsInOrder)
{
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        frames.run(0);
        auto *graphs = new SpacedRepetitionAnimation(0, kFamily, 1);
        auto *charts = new LearningAnalyticsAnimation(0, kFamily, 1);
        auto *card = new AiCardGeneratorAnimation(0, kFamily, 1);
        for (IntroModule *m : std::initializer_list<IntroModule *>{graphs, charts, card}) {
            m->setLayoutDirection(direction);
            shown(m);
        }
        graphs->setTexts(QStringLiteral("Title"), QStringLiteral("Subtitle"),
                         {QStringLiteral("Math"), QStringLiteral("English"), QStringLiteral("Medicine")});
        // Sources in (2.4 s), graphs and tags done (5.1 s, 5 s).
        frames.run(5200);

        // The label sits on the reading side's start and the ball comes to rest at the other end.
        const QRectF area = graphs->graphRect(0);
        EXPECT_EQ(graphs->labelRect(0).center().x() > area.center().x(), rtl);
        const QImage graphPicture = picture(graphs);
        const int baseline = qRound(area.top() + 0.85 * area.height());
        const int restX = qRound(rtl ? area.left() : area.right());
        const int startX = qRound(rtl ? area.right() : area.left());
        const Ink ball = inkIn(graphPicture, QRect(restX - 3, baseline - 3, 7, 7));
        EXPECT_GT(ball.green, 2 * ball.red) << "the first graph's green ball";
        const Ink start = inkIn(graphPicture, QRect(startX - 3, baseline - 3, 7, 7));
        EXPECT_LT(start.green, ball.green / 2);

        // The first tag flies out towards the top of the reading start.
        EXPECT_EQ(charts->tagRect(0).center().x() > 150, rtl);
        EXPECT_LT(charts->tagRect(0).center().y(), 80);

        // The first source, the pink microphone, sits top left, or top right when mirrored; the
        // orange PDF takes the other corner.
        const QImage cardPicture = picture(card);
        const double top = card->height() - 160;
        const QPointF centre(card->width() / 2.0, top + 80);
        const QRect topLeft = QRectF(centre + QPointF(-90 - 18, -45 - 18), QSizeF(36, 36)).toRect();
        const QRect topRight = QRectF(centre + QPointF(90 - 18, -45 - 18), QSizeF(36, 36)).toRect();
        const Ink left = inkIn(cardPicture, topLeft), right = inkIn(cardPicture, topRight);
        const Ink &mic = rtl ? right : left;
        const Ink &pdf = rtl ? left : right;
        EXPECT_GT(mic.blue, mic.green) << "pink";
        EXPECT_GT(pdf.green, pdf.blue) << "orange";
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    }
}

TEST_F(IntroModulesTest, TheLogoTravelsTowardsTheEndOfTheNameItOpens)
{
    struct Case {
        const char *name;
        QString appName;
        Qt::LayoutDirection layout;
        double towardsEnd;
    } cases[] = {
        {"a Latin name", QStringLiteral("Tavora"), Qt::LeftToRight, 1},
        {"a Latin name in a right-to-left screen", QStringLiteral("Tavora"), Qt::RightToLeft, 1},
        {"an Arabic name", QStringLiteral("تافورا"), Qt::RightToLeft, -1},
    };
    for (const Case &c : cases) {
        auto *branding = new AnimatedBranding(kFamily, 1);
        branding->setLayoutDirection(c.layout);
        shown(branding);
        branding->setTexts(c.appName, QStringLiteral("Learn once"));
        frames.run(2100); // the end of the slide that opens the name
        EXPECT_DOUBLE_EQ(branding->logoOffset(), 85 * c.towardsEnd) << c.name;
        frames.run(5000);
        EXPECT_DOUBLE_EQ(branding->logoOffset(), -85 * c.towardsEnd) << c.name;
        delete branding;
    }
}

TEST(CardFlip, TheTurnUsesAViewerAThousandUnitsAwayAndShowsTheBackOnlyInTheFarHalf)
{
    using std::numbers::pi;
    const QPointF corner(35, 45);
    for (double angle : {0.3, 1.0, 2.0}) {
        const double w = 1 - 0.001 * corner.x() * std::sin(angle);
        const QPointF expected(corner.x() * std::cos(angle) / w, corner.y() / w);
        const QPointF got = AiCardGeneratorAnimation::flip(angle).map(corner);
        EXPECT_NEAR(got.x(), expected.x(), 1e-9) << angle;
        EXPECT_NEAR(got.y(), expected.y(), 1e-9) << angle;
    }
    EXPECT_EQ(AiCardGeneratorAnimation::flip(0).map(corner), corner);
    const QPointF mirrored = AiCardGeneratorAnimation::flip(pi).map(corner);
    EXPECT_NEAR(mirrored.x(), -35, 1e-9);
    EXPECT_NEAR(mirrored.y(), 45, 1e-9);

    struct Case {
        double angle;
        bool back;
    } cases[] = {{0, false}, {pi / 2, false}, {pi / 2 + 0.01, true}, {pi, true}, {3 * pi / 2 - 0.01, true},
                 {3 * pi / 2, false}, {2 * pi + pi, true}, {-pi, true}};
    for (const Case &c : cases)
        EXPECT_EQ(AiCardGeneratorAnimation::showsBack(c.angle), c.back) << c.angle;
}
