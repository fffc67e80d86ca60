#include "widgets/login/ai_card_generator_animation.h"
#include "widgets/login/animated_branding.h"
#include "widgets/login/learning_analytics_animation.h"
#include "widgets/login/spaced_repetition_animation.h"

#include "support/fake_clock.h"
#include "support/test_env.h"
#include "toolkit/animation_controller.h"
#include "utils/idle_gate.h"

#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

class IntroModulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IdleGate::poke();
        window.resize(400, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        TestEnv::resetAll();
    }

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

    // Runs the controller's current one-way run to its end at once.
    static void finish(IntroModule *module, const QString &name)
    {
        AnimationController *c = module->controller(name);
        ASSERT_TRUE(c->isAnimating()) << name.toStdString() << " is not running";
        for (QVariantAnimation *a : c->findChildren<QVariantAnimation *>())
            if (a->state() == QAbstractAnimation::Running)
                a->setCurrentTime(a->totalDuration());
        TestEnv::pump();
    }

    FakeClock clock;
    QWidget window;
};

} // namespace

TEST_F(IntroModulesTest, TheBrandingEndsOnTheMottoAlone)
{
    auto *branding = shown(new AnimatedBranding(QStringLiteral("Lexend Deca"), 1.2));
    branding->setTexts(QStringLiteral("Tavora"), QStringLiteral("Learn smarter"));
    clock.advance(199);
    EXPECT_TRUE(branding->started().isEmpty());
    clock.advance(1);
    EXPECT_EQ(branding->started(), QStringList{QStringLiteral("logoFade")});

    struct Step {
        QString finished;
        int phase;
        qint64 pause;
        QString next;
    } steps[] = {{QStringLiteral("logoFade"), 1, 300, QStringLiteral("logoSlideRight")},
                 {QStringLiteral("logoSlideRight"), 2, 500, QStringLiteral("logoSlideLeft")},
                 {QStringLiteral("logoSlideLeft"), 3, 400, QStringLiteral("mottoSlideUp")}};
    for (const Step &step : steps) {
        finish(branding, step.finished);
        EXPECT_EQ(branding->phase(), step.phase);
        clock.advance(step.pause - 1);
        EXPECT_FALSE(branding->started().contains(step.next)) << step.next.toStdString();
        clock.advance(1);
        EXPECT_TRUE(branding->started().contains(step.next)) << step.next.toStdString();
    }
    finish(branding, QStringLiteral("mottoSlideUp"));
    EXPECT_EQ(branding->phase(), 4);
    EXPECT_DOUBLE_EQ(branding->logoOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(branding->logoOffset(), -85 * 1.2);
    EXPECT_DOUBLE_EQ(branding->textReveal(), 0.0);
    EXPECT_DOUBLE_EQ(branding->mottoOpacity(), 1.0);

    // What shows: nothing where the logo ended, the motto in the middle.
    QImage picture(branding->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    branding->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    const int logoX = qRound(branding->width() / 2.0 - 85 * 1.2);
    for (int dx = -15; dx <= 15; dx += 5)
        EXPECT_EQ(qAlpha(picture.pixel(logoX + dx, branding->height() / 2)), 0) << dx;
    int motto = 0;
    for (int x = branding->width() / 2 - 20; x < branding->width() / 2 + 20; ++x)
        for (int y = 0; y < branding->height(); ++y)
            motto = qMax(motto, qAlpha(picture.pixel(x, y)));
    EXPECT_GT(motto, 150);
}

TEST_F(IntroModulesTest, TheThreeGraphsStartAfterTheTitleAndEndTwoAndAHalfThreeAndTwoPointEightSecondsLater)
{
    auto *module = shown(new SpacedRepetitionAnimation(5000, QStringLiteral("Lexend Deca"), 1));
    clock.advance(4999);
    EXPECT_TRUE(module->started().isEmpty());
    clock.advance(1);
    finish(module, QStringLiteral("fadeIn"));
    finish(module, QStringLiteral("title"));
    // A new scale applies at once and does not restart the script.
    module->setScale(1.1);

    struct Graph {
        QString name;
        qint64 startsAfterTitle;
        int durationMs;
    } graphs[] = {{QStringLiteral("graph1"), 300, 2500}, {QStringLiteral("graph2"), 600, 3000}, {QStringLiteral("graph3"), 900, 2800}};
    qint64 now = 0;
    for (int i = 0; i < 3; ++i) {
        const Graph &g = graphs[i];
        clock.advance(g.startsAfterTitle - 1 - now);
        EXPECT_FALSE(module->started().contains(g.name)) << g.name.toStdString();
        EXPECT_EQ(module->graph(i), 0.0) << "its label stays invisible";
        clock.advance(1);
        now = g.startsAfterTitle;
        EXPECT_TRUE(module->started().contains(g.name)) << g.name.toStdString();
        EXPECT_EQ(module->controller(g.name)->duration(), g.durationMs) << g.name.toStdString();
    }
    // The second ends 100 ms before the third: 0.6 + 3.0 against 0.9 + 2.8.
    EXPECT_EQ(graphs[1].startsAfterTitle + graphs[1].durationMs + 100, graphs[2].startsAfterTitle + graphs[2].durationMs);
    EXPECT_DOUBLE_EQ(module->scale(), 1.1);
    EXPECT_EQ(module->started().count(QStringLiteral("fadeIn")), 1);
}

TEST_F(IntroModulesTest, AModuleRemovedDuringItsDelayStartsNothing)
{
    struct Case {
        const char *name;
        std::function<IntroModule *()> make;
    } cases[] = {
        {"branding", [] { return new AnimatedBranding(QStringLiteral("Lexend Deca"), 1); }},
        {"spaced repetition", [] { return new SpacedRepetitionAnimation(3500, QStringLiteral("Lexend Deca"), 1); }},
        {"analytics", [] { return new LearningAnalyticsAnimation(4000, QStringLiteral("Lexend Deca"), 1); }},
        {"card generator", [] { return new AiCardGeneratorAnimation(4500, QStringLiteral("Lexend Deca"), 1); }},
    };
    for (const Case &c : cases) {
        IntroModule *hidden = shown(c.make());
        IntroModule *deleted = shown(c.make());
        clock.advance(100);
        hidden->hide();
        delete deleted;
        clock.advance(10000);
        EXPECT_TRUE(hidden->started().isEmpty()) << c.name;
        delete hidden;
        EXPECT_EQ(clock.activeTimers(), 0) << c.name;
    }
}

TEST_F(IntroModulesTest, AZeroDelayStartsTheFadeRightAfterTheFirstFrame)
{
    auto *module = shown(new LearningAnalyticsAnimation(0, QStringLiteral("Lexend Deca"), 1));
    clock.advance(0);
    EXPECT_EQ(module->started(), QStringList{QStringLiteral("fadeIn")});
}

TEST_F(IntroModulesTest, TheLoopsParkWhileTheUserIsIdleAndRunAgainOnInput)
{
    auto *card = shown(new AiCardGeneratorAnimation(0, QStringLiteral("Lexend Deca"), 1));
    clock.advance(0);
    finish(card, QStringLiteral("fadeIn"));
    finish(card, QStringLiteral("title"));
    finish(card, QStringLiteral("sources"));
    clock.advance(800);
    finish(card, QStringLiteral("card"));
    auto *charts = shown(new LearningAnalyticsAnimation(0, QStringLiteral("Lexend Deca"), 1));
    clock.advance(0);
    finish(charts, QStringLiteral("fadeIn"));
    finish(charts, QStringLiteral("title"));
    clock.advance(1500);
    finish(charts, QStringLiteral("morph"));
    EXPECT_FALSE(charts->controller(QStringLiteral("wave"))->isAnimating()) << "the waves stop once the pie is whole";
    clock.advance(300);
    finish(charts, QStringLiteral("tags"));

    const QList<AnimationController *> loops = {
        card->controller(QStringLiteral("particles")), card->controller(QStringLiteral("flip")),
        card->controller(QStringLiteral("glow")), charts->controller(QStringLiteral("rotate")),
        charts->controller(QStringLiteral("float"))};
    for (AnimationController *loop : loops)
        EXPECT_TRUE(loop->isAnimating());

    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    for (AnimationController *loop : loops)
        EXPECT_FALSE(loop->isAnimating());

    IdleGate::poke();
    TestEnv::pump();
    for (AnimationController *loop : loops)
        EXPECT_TRUE(loop->isAnimating());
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
