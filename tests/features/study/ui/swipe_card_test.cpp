/*
 * Drives a swipe card without real input or real time and checks the offsets, callbacks and pixels
 * that follow. Most tests build a card with make, move it through drag or the controller, then
 * step an AnimationClock to an exact millisecond. The card's callbacks append to events and stars,
 * so a test can assert their order as well as their number. The AnimationClock takes the card, so
 * it is created after make has returned. Only a few tests go through real mouse events or grab the
 * painted result.
 */
#include "features/study/ui/swipe_card.h"

#include "platform/haptics.h"
#include "platform/reduce_motion.h"
#include "support/animation_clock.h"
#include "support/fake_clock.h"
#include "support/test_env.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 400 × 500 card with labelled faces, recording what it reports, in order.
class SwipeCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Haptics::setObserver([this](Haptics::Kind k) {
            if (k == Haptics::Kind::selection)
                ++ticks;
        });
        host = std::make_unique<QWidget>();
        host->resize(400, 500);
        new QVBoxLayout(host.get());
        host->layout()->setContentsMargins(0, 0, 0, 0);
    }
    void TearDown() override
    {
        // The card was given pointers to controller and progress, which are declared after host
        // and so are destroyed before it. Resetting host here deletes the card while both still
        // exist. It also means no card is left when the haptics observer and the motion override
        // are removed.
        host.reset();
        Haptics::setObserver({});
        ReduceMotion::setOverride(std::nullopt);
    }

    SwipeCard *make(bool enabled = true, bool peek = true)
    {
        SwipeCard::Params p;
        p.front = new QLabel(QStringLiteral("front"));
        // The back is passed as a factory, not as a widget, and backBuilds counts its calls. That
        // is how tests tell whether the back was built at all, and that it was built once.
        p.back = [this]() -> QWidget * {
            ++backBuilds;
            return new QLabel(QStringLiteral("back"));
        };
        p.peek = peek ? new QLabel(QStringLiteral("next")) : nullptr;
        p.controller = &controller;
        p.progress = &progress;
        p.enabled = enabled;
        p.knowLabel = QStringLiteral("I know");
        p.dontKnowLabel = QStringLiteral("I don't know");
        p.onCommit = [this](bool know, QPointF star) {
            events << (know ? QStringLiteral("commit know") : QStringLiteral("commit dontknow"));
            stars << star;
        };
        p.onFlyOutComplete = [this](bool know) { events << (know ? QStringLiteral("out know") : QStringLiteral("out dontknow")); };
        p.onFlipChanged = [this](bool flipped) { events << (flipped ? QStringLiteral("flip on") : QStringLiteral("flip off")); };
        card = new SwipeCard(std::move(p), host.get());
        host->layout()->addWidget(card);
        host->show();
        // The layout has to run before a test starts, because the thresholds and fly-out distances
        // checked below depend on the card's laid-out width of 400.
        TestEnv::pump();
        return card;
    }
    // A card with one opaque white face on a white page.
    SwipeCard *makeBlank()
    {
        host->setAutoFillBackground(true);
        host->setPalette(QPalette(Qt::white));
        auto *face = new QWidget;
        face->setAutoFillBackground(true);
        face->setPalette(QPalette(Qt::white));
        SwipeCard::Params p;
        p.front = face;
        p.controller = &controller;
        p.progress = &progress;
        card = new SwipeCard(std::move(p), host.get());
        host->layout()->addWidget(card);
        host->show();
        TestEnv::pump();
        return card;
    }
    // A drag from the card's middle by dx, dy, with samples 16 ms apart.
    void drag(double dx, double dy = 0, int steps = 10, qint64 startMs = 0)
    {
        // With a height of 500, y = 100 is in the upper half, which is why tests that drag from
        // here expect a tiltSign of 1. The last sample lands exactly on dx, dy. The timestamps do
        // not set the release speed, since each test passes that to dragEnd itself.
        const QPointF start(200, 100);
        card->dragStart(start, start, startMs);
        for (int i = 1; i <= steps; ++i)
            card->dragUpdate(start + QPointF(dx * i / steps, dy * i / steps), startMs + 16 * i);
    }

    // Declared first, so it is in place before the widgets and is destroyed after them.
    FakeClock clock;
    std::unique_ptr<QWidget> host;
    SwipeCard *card = nullptr;
    SwipeCardController controller;
    ProgressValue progress;
    QStringList events;
    QList<QPointF> stars;
    int ticks = 0;
    int backBuilds = 0;
};

} // namespace

TEST_F(SwipeCardTest, AReleaseAtTheThresholdSpringsBackAndOnePastItCommits)
{
    make();
    AnimationClock frames(clock, card);
    ASSERT_DOUBLE_EQ(card->areaWidth(), 400);
    // The line is a quarter of the 400 width and must be passed, not just reached: at 100 with no
    // velocity the card springs back, at 101 it commits. The haptic tick differs, as it already
    // comes at exactly 100.
    drag(100);
    card->dragEnd(0.0);
    EXPECT_TRUE(events.isEmpty());
    frames.run(2000);
    EXPECT_DOUBLE_EQ(card->x(), 0) << "the spring sits exactly at rest";
    EXPECT_DOUBLE_EQ(progress.value(), 0);

    drag(101);
    card->dragEnd(0.0);
    EXPECT_EQ(events, QStringList{QStringLiteral("commit know")}) << "the answer goes before the card moves";
    // One millisecond short of the 260 ms fly-out only the commit has been reported, so the next
    // step pins the exact frame of the second callback.
    frames.run(259);
    EXPECT_EQ(events.size(), 1);
    frames.run(1);
    EXPECT_EQ(events, (QStringList{QStringLiteral("commit know"), QStringLiteral("out know")}));
    // The card ends 1.4 widths out: 400 × 1.4 = 560.
    EXPECT_DOUBLE_EQ(card->x(), 560);
    EXPECT_DOUBLE_EQ(progress.value(), 1) << "progress is written through the fly-out";
}

TEST_F(SwipeCardTest, AFlickDecidesByItsProjectionAndSetsTheFlyOutTime)
{
    // The release speed counts along with the position: 60 px alone is short of 100, but at 400 it
    // commits right, and 100 px at -2000 commits left. The times fit a fly-out of three times the
    // remaining distance over the speed, capped at 300 ms. From 150 there are 410 px left to 560,
    // so 5000 gives 3 × 410 / 5000 = 246 ms, while 3000 would give 410 ms and is held to 300. The
    // slow push at 250 gets the plain 260 ms.
    const struct {
        const char *what;
        double dx;
        double velocity;
        QString commit;
        int ms;
    } cases[] = {
        {"a short drag carried right", 60, 400, QStringLiteral("commit know"), 300},
        {"a fast flick against the drag", 100, -2000, QStringLiteral("commit dontknow"), 300},
        {"a slow push over the line", 95, 250, QStringLiteral("commit know"), 260},
        {"a fast flick outward", 150, 3000, QStringLiteral("commit know"), 300},
        {"a faster one", 150, 5000, QStringLiteral("commit know"), 246},
    };
    for (const auto &c : cases) {
        events.clear();
        make();
        AnimationClock frames(clock, card);
        drag(c.dx);
        card->dragEnd(c.velocity);
        ASSERT_EQ(events, QStringList{c.commit}) << c.what;
        frames.run(c.ms - 1);
        EXPECT_EQ(events.size(), 1) << c.what;
        frames.run(1);
        EXPECT_EQ(events.size(), 2) << c.what << " x " << card->x() << " y " << card->y();
        delete card;
    }
}

TEST_F(SwipeCardTest, TheHapticTicksOncePerCrossingOfTheThreshold)
{
    make();
    const QPointF start(200, 100);
    card->dragStart(start, start, 0);
    qint64 t = 0;
    // The tick comes on reaching 100 and is armed again only below 85. So 100 ticks, 90 keeps it
    // spent and 110 is silent; 80 arms it and 120 ticks. Then -40 arms it again and -100 ticks on
    // the other side, as the distance counts without its sign.
    for (double x : {50.0, 99.0, 100.0, 130.0, 90.0, 110.0, 80.0, 120.0, -40.0, -100.0})
        card->dragUpdate(start + QPointF(x, 0), t += 16);
    EXPECT_EQ(ticks, 3) << "over at 100; back to 90 is not below 85 %; over from 80; over to the left";
    card->dragCancel();
}

TEST_F(SwipeCardTest, ADragThatStartsBeyondTheThresholdTicksOnlyAfterComingBackBelow85Percent)
{
    make();
    drag(130);
    ASSERT_EQ(ticks, 1);
    // Let go with a pull back that keeps it short of a decision, and catch it at once.
    card->dragEnd(-300.0);
    ASSERT_TRUE(events.isEmpty());
    // No frame has run since the release, so the spring has not moved the card and the next drag
    // catches it at its full 130.
    ASSERT_DOUBLE_EQ(card->x(), 130);
    const QPointF at(200, 100);
    card->dragStart(at, at, 1000);
    card->dragUpdate(at + QPointF(20, 0), 1016);
    EXPECT_EQ(ticks, 1) << "still beyond: no tick";
    // Movement is added to the 130 at which the card was caught: +20 gives 150, -50 gives 80 and
    // -20 gives 110. Only 80 is below 85, so the one new tick belongs to the step to 110.
    card->dragUpdate(at + QPointF(-50, 0), 1032);
    card->dragUpdate(at + QPointF(-20, 0), 1048);
    EXPECT_EQ(ticks, 2) << "below 0.85 at x = 80, over again at 110";
    card->dragCancel();
}

TEST_F(SwipeCardTest, TheCardFollowsTheFingerAndRidesARubberBandVertically)
{
    make();
    drag(40, 200);
    EXPECT_DOUBLE_EQ(card->x(), 40);
    // Sideways the card moves one to one, but a vertical pull of 200 shows as only about 46.
    // rawOffset keeps the unreduced 200.
    EXPECT_NEAR(card->y(), 46.3, 0.05);
    EXPECT_DOUBLE_EQ(card->rawOffset(), 200);
    EXPECT_DOUBLE_EQ(card->tiltSign(), 1) << "grabbed in its upper half";
    card->dragCancel();
}

TEST_F(SwipeCardTest, ADragCaughtDuringTheSnapBackContinuesFromWhereTheCardIs)
{
    make();
    AnimationClock frames(clock, card);
    drag(80, 100);
    card->dragEnd(0.0);
    frames.run(32);
    const double x = card->x();
    const double y = card->y();
    ASSERT_GT(x, 0);
    ASSERT_LT(x, 80);
    // The new grip is far from the first and in the lower half, yet neither the position nor the
    // tilt side may jump.
    card->dragStart(QPointF(10, 400), QPointF(10, 400), 5000);
    EXPECT_DOUBLE_EQ(card->x(), x);
    EXPECT_DOUBLE_EQ(card->y(), y);
    EXPECT_DOUBLE_EQ(card->tiltSign(), 1) << "a displaced card keeps its tilt side";
    // An update with no movement must leave y alone. The shown y is already damped, so taking it
    // as the raw offset would damp it a second time and the card would jump towards the middle.
    // The card has to work back from the shown y to the raw offset when it is caught.
    card->dragUpdate(QPointF(10, 400), 5016);
    EXPECT_NEAR(card->y(), y, 1e-9) << "the raw offset was taken back from the shown one";
    card->dragCancel();
}

TEST_F(SwipeCardTest, SwipesTapsAndReleasesDuringAMotionDoNothing)
{
    make();
    AnimationClock frames(clock, card);
    drag(50);
    controller.swipe(true);
    EXPECT_TRUE(events.isEmpty()) << "a programmatic swipe during a drag";
    card->dragEnd(0.0);
    card->dragEnd(0.0);
    EXPECT_TRUE(events.isEmpty()) << "a second release";
    frames.run(1000);

    controller.swipe(false);
    ASSERT_EQ(events, QStringList{QStringLiteral("commit dontknow")});
    // From here until the fly-out ends every input has to be dropped, including a full drag of 200
    // that would commit the other answer from rest.
    controller.swipe(true);
    card->tap();
    controller.flip();
    drag(200);
    card->dragEnd(0.0);
    frames.run(260);
    EXPECT_EQ(events, (QStringList{QStringLiteral("commit dontknow"), QStringLiteral("out dontknow")}))
        << "each callback once; nothing during the fly-out";
    EXPECT_DOUBLE_EQ(card->x(), -560);
}

TEST_F(SwipeCardTest, TheStarStartsNearTheSideTheAnswerWentToInScreenCoordinates)
{
    make();
    controller.swipe(true);
    ASSERT_EQ(stars.size(), 1);
    // The point lies 360 of 400 across and 200 of 500 down the resting card. It is mapped to the
    // screen, so it does not depend on where the host window stands.
    EXPECT_EQ(stars[0], QPointF(card->mapToGlobal(QPoint(360, 200))));
}

TEST_F(SwipeCardTest, ReduceMotionJumpsToTheEndsAndFadesATurnIn)
{
    ReduceMotion::setOverride(true);
    make();
    AnimationClock frames(clock, card);
    drag(60);
    card->dragEnd(0.0);
    EXPECT_DOUBLE_EQ(card->x(), 0) << "the snap back jumps";

    card->tap();
    EXPECT_DOUBLE_EQ(card->flipValue(), 1) << "the other face shows at once";
    // With reduced motion the turn itself is instant and only the fade takes time: 0 at the tap,
    // half at 60 ms and done at 120 ms.
    EXPECT_DOUBLE_EQ(card->fade(), 0);
    frames.run(60);
    EXPECT_NEAR(card->fade(), 0.5, 0.01);
    frames.run(60);
    EXPECT_DOUBLE_EQ(card->fade(), 1);

    controller.swipe(true);
    // No frame is run between the swipe and this check, so code handling the commit must expect
    // the fly-out callback before swipe returns.
    EXPECT_EQ(events, (QStringList{QStringLiteral("flip on"), QStringLiteral("commit know"), QStringLiteral("out know")}))
        << "the fly-out ends within the commit";
    EXPECT_DOUBLE_EQ(card->x(), 560);
}

TEST_F(SwipeCardTest, ATurnBuildsTheBackOnceAndAnimatesBothWays)
{
    make();
    AnimationClock frames(clock, card);
    EXPECT_FALSE(card->isBackMounted());
    card->tap();
    EXPECT_TRUE(card->isBackMounted());
    EXPECT_EQ(backBuilds, 1);
    frames.run(150);
    // Halfway through the 300 ms turn the value is already past 0.5, so the back is the side being
    // shown.
    EXPECT_GT(card->flipValue(), 0.5);
    frames.run(150);
    EXPECT_DOUBLE_EQ(card->flipValue(), 1);
    EXPECT_TRUE(card->backFace()->isVisible()) << "at rest the live back face takes the pointer";
    card->tap();
    frames.run(300);
    EXPECT_DOUBLE_EQ(card->flipValue(), 0);
    EXPECT_EQ(backBuilds, 1);
    EXPECT_EQ(events, (QStringList{QStringLiteral("flip on"), QStringLiteral("flip off")}));
}

TEST_F(SwipeCardTest, ADisabledCardIgnoresEveryGestureAndNeverBuildsItsBack)
{
    make(false);
    // Even the press, which comes before a tap or drag is known, must not cause the back to be
    // built.
    card->pointerDown();
    card->tap();
    drag(200);
    card->dragEnd(0.0);
    controller.swipe(true);
    controller.flip();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(backBuilds, 0);
    EXPECT_DOUBLE_EQ(card->x(), 0);
}

TEST_F(SwipeCardTest, DisablingTheCardMidDragSpringsItBack)
{
    make();
    AnimationClock frames(clock, card);
    drag(90);
    card->setEnabledCard(false);
    // Disabling ends the drag at once, without waiting for a release, and the card then returns
    // without reporting an answer.
    EXPECT_FALSE(card->isDragging());
    frames.run(1500);
    EXPECT_DOUBLE_EQ(card->x(), 0);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SwipeCardTest, ClosingDuringTheFlyOutLeavesNoLateCallback)
{
    make();
    AnimationClock frames(clock, card);
    controller.swipe(false);
    frames.run(100);
    delete card;
    card = nullptr;
    // Time runs well past the 260 ms at which the fly-out would have finished, and the event loop
    // is pumped too, so a callback left in either would show up in events.
    frames.run(1000);
    TestEnv::pump(20);
    EXPECT_EQ(events, QStringList{QStringLiteral("commit dontknow")});
    EXPECT_EQ(controller.attached(), nullptr) << "the controller lets go of a closed card";
    controller.swipe(true);
    EXPECT_EQ(events.size(), 1);
}

TEST_F(SwipeCardTest, WithoutALayoutTheCardUsesTheFallbacks)
{
    SwipeCard::Params p;
    p.front = new QLabel(QStringLiteral("front"));
    p.controller = &controller;
    p.progress = &progress;
    p.onCommit = [this](bool, QPointF star) { stars << star; };
    p.onFlyOutComplete = [this](bool) { events << QStringLiteral("out"); };
    ReduceMotion::setOverride(true);
    // This card has no parent, is never shown and gets no layout. Qt gives such a widget a default
    // size of 640 × 480, so the 560 expected below shows that the size is not taken from there: it
    // is 1.4 × the fallback of 400, where 640 would give 896.
    auto unplaced = std::make_unique<SwipeCard>(std::move(p));
    unplaced->dragStart(QPointF(), QPointF(), 0);
    unplaced->dragUpdate(QPointF(300, 0), 16);
    EXPECT_DOUBLE_EQ(progress.value(), 0) << "no width, no progress";
    unplaced->dragEnd(0.0);
    ASSERT_EQ(stars.size(), 1);
    EXPECT_EQ(stars[0], QPointF(0, 0));
    EXPECT_DOUBLE_EQ(unplaced->x(), 560) << "a fly-out over 400 when there is no width";
}

TEST_F(SwipeCardTest, AMouseDragOnTheFaceMovesTheCardAndAClickTurnsIt)
{
    make();
    AnimationClock frames(clock, card);
    QWidget *face = card->frontFace();
    ASSERT_TRUE(face->isVisible());
    QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(200, 250));
    EXPECT_EQ(events, QStringList{QStringLiteral("flip on")});
    frames.run(300);
    events.clear();

    // The click turned the card, so the press goes to the back face, now the live one. The moves
    // and the release are sent to the card itself, which must carry on a drag that began on its
    // child.
    QTest::mousePress(card->backFace(), Qt::LeftButton, {}, QPoint(100, 250));
    for (int x = 110; x <= 300; x += 10)
        QTest::mouseMove(card, QPoint(x, 250));
    EXPECT_TRUE(card->isDragging());
    // The pointer travels 200 px, but the check asks only for more than 150, leaving room for the
    // movement used up before the press counts as a drag.
    EXPECT_GT(card->x(), 150);
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_EQ(events, QStringList{QStringLiteral("commit know")});
}

TEST_F(SwipeCardTest, ADraggedCardShowsItsShadowBesideItAndTheAnswersTintOverItsFace)
{
    // Room around the card for its shadow.
    host->layout()->setContentsMargins(60, 60, 60, 60);
    host->resize(520, 620);
    const struct {
        const char *what;
        double dx;
        bool greener;
    } cases[] = {
        {"dragged towards knowing", 80, true},
        {"dragged towards not knowing", -80, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeBlank();
        drag(c.dx);
        const QImage shot = host->grab().toImage();
        // Widget coordinates of the page: the card's middle as the drag has moved it, and a
        // point beside its leading edge, inside the card's own area.
        const QPoint middle(60 + 200 + int(c.dx), 60 + 250);
        // The tint covers the face to its trailing lower corner (the leading one has left the
        // card's area), not only around its middle.
        const QPoint corner(c.dx > 0 ? 60 + int(c.dx) + 25 : 60 + 400 + int(c.dx) - 25, 60 + 500 - 25);
        // For a drag of 80 the points are (340, 310) and (165, 535); for -80 they are (180, 310)
        // and (355, 535). Face and page are both white, so a gap between red and green can only
        // come from the tint.
        for (const QPoint at : {middle, corner}) {
            const QColor inside = shot.pixelColor(at);
            if (c.greener)
                EXPECT_GT(inside.green(), inside.red() + 8) << "the face takes a green tint";
            else
                EXPECT_GT(inside.red(), inside.green() + 8) << "the face takes a red tint";
        }
        // Both samples lie in the strip the card has moved away from. At 80 its left edge is at
        // 140, so 134 is 6 px outside it, 108 is 32 px outside and 62 is next to the area's own
        // edge. At -80 the right edge is at 380 and the points mirror to 386, 412 and 458.
        const QPoint besideEdge(c.dx > 0 ? 60 + int(c.dx) - 6 : 60 + 400 + int(c.dx) + 6, 60 + 250);
        const QPoint farFromIt(c.dx > 0 ? 62 : 60 + 398, 60 + 250);
        EXPECT_LT(qGray(shot.pixel(besideEdge)), qGray(shot.pixel(farFromIt)) - 6) << "the shadow shows beside the card";
        // Past the shadow's soft edge the page shows through again.
        const QPoint pastShadow(c.dx > 0 ? 60 + int(c.dx) - 32 : 60 + 400 + int(c.dx) + 32, 60 + 250);
        EXPECT_GE(qGray(shot.pixel(pastShadow)), 230) << "the shadow's margin is clear";
        card->dragCancel();
        delete card;
        card = nullptr;
    }
}

TEST_F(SwipeCardTest, AsTheDragGoesOnTheCardShowsTheDeeperTintOnceItsPictureIsMade)
{
    makeBlank();
    // How green the card's middle is, the drag at dx.
    auto greenAt = [this](double dx) {
        // The sample point moves with the card, so both readings come from the same spot on the
        // face.
        const QColor c = host->grab().toImage().pixelColor(QPoint(200 + int(dx), 250));
        return c.green() - c.red();
    };
    const QPointF start(200, 100);
    card->dragStart(start, start, 0);
    card->dragUpdate(start + QPointF(20, 0), 16);
    const int light = greenAt(20);
    EXPECT_GT(light, 0) << "the first picture of a drag is made right away";
    card->dragUpdate(start + QPointF(90, 0), 32);
    // The deeper step is made off the UI thread and shown by a later frame.
    int deep = greenAt(90);
    // The picture is made on another thread, which the fake clock does not drive, so this waits in
    // real time for up to about a second. qWait also runs the event loop, without which the
    // finished picture could not arrive. Until then the card may still show the lighter step, so
    // the first reading is not asserted.
    for (int i = 0; i < 100 && deep <= light + 5; ++i) {
        QTest::qWait(10);
        deep = greenAt(90);
    }
    EXPECT_GT(deep, light + 5);
    card->dragCancel();
}
