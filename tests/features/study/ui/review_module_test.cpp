/*
 * Exercises the review player on a fake clock: the countdown that reveals an answer, the timer
 * that then moves on, paging by key, tap and drag, speech, picture loading and the progress strip.
 * The fixture's open() pushes a player whose picture loader is a local lambda, and returns once
 * the countdown runs, so times passed to clock.advance() count from the card's start. Tests that
 * open several players pop the old one and wait for the base screen first. The last test needs no
 * player and reads the strip's pixels directly.
 */
#include "features/study/ui/review_module.h"

#include "features/study/ui/study_screens_fixture.h"
#include "l10n/app_language.h"
#include "support/fake_clock.h"

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// Encodes a small one-colour picture in memory, so that a successful load hands the player bytes
// that really decode.
QByteArray png()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ReviewModuleTest : public StudyScreensTest
{
protected:
    // Builds and shows a player. With an empty list it makes plain cards c0, c1 and so on; with a
    // list given, the cards argument has no effect. Waiting for the countdown matters, because
    // clock time advanced before it starts would not be counted.
    ReviewModule *open(int cards, const QString &theme = QStringLiteral("english"), int seconds = 8, QList<QJsonObject> list = {})
    {
        if (list.isEmpty())
            for (int i = 0; i < cards; ++i)
                list << card(QStringLiteral("c%1").arg(i), QStringLiteral("d1"), 1, 0);
        auto *player = new ReviewModule(QStringLiteral("d1"), theme, list, seconds, [this](QString image, QString) -> QCoro::Task<std::optional<QByteArray>> {
            ++loads;
            asked << image;
            // Fails the next failNext loads and then succeeds: with 2, the first two calls return
            // nothing and the third returns the picture. The test for more than zero comes first,
            // so the counter stops at 0 and does not go negative.
            co_return failNext > 0 && failNext-- ? std::nullopt : std::optional<QByteArray>(png());
        });
        RunTask::startTask(navigator()->push(new PageRoute(player, QStringLiteral("review_player"))));
        EXPECT_TRUE(waitForRoute(QStringLiteral("review_player")));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return player->isCountdownRunning(); })) << "the countdown starts after the first frame";
        return player;
    }
    // Sends the press to the application object and not to a widget, so the result does not depend
    // on which widget has the focus. With repeat set, the event looks like one from a key held
    // down.
    void key(int k, bool repeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(app.get(), &press);
    }
    static void tap(ReviewModule *player)
    {
        QTest::mouseClick(player, Qt::LeftButton, {}, QPoint(player->width() / 2, player->height() / 2));
    }

    // As a member it exists before open() builds a player, so the countdown and the timers run on
    // it from their start.
    FakeClock clock;
    int loads = 0;
    int failNext = 0;
    QStringList asked;
};

} // namespace

TEST_F(ReviewModuleTest, TheCountdownRevealsTheAnswerAndTheNextCardFollowsTwoSecondsLater)
{
    ReviewModule *player = open(3);
    // Pages are counted apart from cards: three cards start at page 3000, and 3000 % 3 = 0 is the
    // first card. Starting this far in leaves room to page backwards.
    EXPECT_EQ(player->currentPage(), 3000);
    EXPECT_EQ(player->shownTexts(), QStringList{QStringLiteral("Q c0")});
    const int light = count(Haptics::Kind::light);
    // Stops one millisecond short of the 8 seconds and then adds it, which pins the reveal to the
    // exact end of the countdown.
    clock.advance(8000 - 1);
    EXPECT_FALSE(player->isAnswerShown());
    clock.advance(1);
    EXPECT_TRUE(player->isAnswerShown());
    EXPECT_EQ(count(Haptics::Kind::light), light + 1);
    EXPECT_EQ(player->shownTexts(), (QStringList{QStringLiteral("Q c0"), QStringLiteral("A c0")}));
    EXPECT_TRUE(player->autoAdvancePending());
    clock.advance(ReviewModule::kAutoAdvanceMs);
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_FALSE(player->isAnswerShown());
    EXPECT_DOUBLE_EQ(player->countdown(), 0.0);
    EXPECT_TRUE(player->isCountdownRunning());
}

TEST_F(ReviewModuleTest, EventsChangeTheCardsStateAsTheLearnerExpects)
{
    ReviewModule *player = open(4);
    // A tap reveals by hand: the countdown stops and nothing is armed.
    clock.advance(3000);
    tap(player);
    EXPECT_TRUE(player->isAnswerShown());
    EXPECT_FALSE(player->isCountdownRunning());
    EXPECT_FALSE(player->autoAdvancePending());
    // A minute is far beyond both the countdown and the two-second timer, so either of them still
    // running would have moved the card or hidden it.
    clock.advance(60'000);
    EXPECT_EQ(player->currentIndex(), 0) << "the card stays until the learner acts";
    // Hiding it runs the countdown on from where it stopped.
    tap(player);
    EXPECT_FALSE(player->isAnswerShown());
    EXPECT_TRUE(player->isCountdownRunning());
    // countdown() is the elapsed share of the card's time: 3000 ms of 8000 is 3/8, kept through
    // the reveal and the minute that followed.
    EXPECT_NEAR(player->countdown(), 3.0 / 8, 1e-9);
    // Pause and resume: a medium tap each, the countdown holds meanwhile.
    const int medium = count(Haptics::Kind::medium);
    player->pauseButton()->click();
    EXPECT_TRUE(player->isPaused());
    // Only 5 seconds of the countdown were left, so 20 would have revealed the answer had it not
    // been held.
    clock.advance(20'000);
    EXPECT_FALSE(player->isAnswerShown());
    player->pauseButton()->click();
    EXPECT_EQ(count(Haptics::Kind::medium), medium + 2);
    EXPECT_TRUE(player->isCountdownRunning());
    // Space reveals, then pages.
    key(Qt::Key_Space);
    EXPECT_TRUE(player->isAnswerShown());
    key(Qt::Key_Space);
    EXPECT_EQ(player->currentIndex(), 1);
    // Paging while paused keeps it paused with an empty countdown.
    player->pauseButton()->click();
    key(Qt::Key_Right);
    EXPECT_EQ(player->currentIndex(), 2);
    EXPECT_TRUE(player->isPaused());
    EXPECT_FALSE(player->isCountdownRunning());
    EXPECT_DOUBLE_EQ(player->countdown(), 0.0);
    // A drag that ends on the same card resumes it; one that ends elsewhere changes it.
    player->pauseButton()->click();
    player->dragStarted();
    EXPECT_FALSE(player->isCountdownRunning());
    // dragEnded() takes a page, not a card index. Four cards start at page 4000 and two pages
    // forward make 4002, so ending one page lower gives 4001, and 4001 % 4 = 1.
    player->dragEnded(player->currentPage());
    EXPECT_TRUE(player->isCountdownRunning());
    player->dragStarted();
    player->dragEnded(player->currentPage() - 1);
    EXPECT_EQ(player->currentIndex(), 1);
}

TEST_F(ReviewModuleTest, ACountdownRevealThenPauseAndResumeArmsTheTwoSecondTimer)
{
    ReviewModule *player = open(2);
    clock.advance(8000);
    ASSERT_TRUE(player->isAnswerShown());
    player->pauseButton()->click();
    EXPECT_FALSE(player->autoAdvancePending());
    // Five times the auto-advance delay: pausing has to drop the pending timer, not merely
    // postpone its effect. Resuming then arms a full two seconds, which the last step uses up.
    clock.advance(10'000);
    EXPECT_EQ(player->currentIndex(), 0);
    player->pauseButton()->click();
    EXPECT_TRUE(player->autoAdvancePending());
    clock.advance(2000);
    EXPECT_EQ(player->currentIndex(), 1);
}

TEST_F(ReviewModuleTest, HidingACountdownRevealDoesNotRestartTheCountdown)
{
    ReviewModule *player = open(2);
    clock.advance(8000);
    ASSERT_TRUE(player->isAnswerShown());
    // Unlike a reveal by hand at 3 of 8 seconds, this one leaves no time to run on with. The
    // auto-advance timer stays armed, and it must check that the answer is still shown before it
    // pages.
    tap(player); // hides it; the countdown stands at its end
    EXPECT_FALSE(player->isCountdownRunning());
    clock.advance(2000);
    EXPECT_EQ(player->currentIndex(), 0) << "the pending timer finds the answer hidden";
    clock.advance(60'000);
    EXPECT_EQ(player->currentIndex(), 0);
}

TEST_F(ReviewModuleTest, PagesWrapBothWaysAndOneCardShowsItselfAgain)
{
    ReviewModule *player = open(3);
    key(Qt::Key_Left);
    EXPECT_EQ(player->currentIndex(), 2) << "back from the first is the last";
    // One page back from 3000 is 2999, and 2999 % 3 = 2. Three steps right give 3002, again the
    // last card, and a fourth gives 3003, the first.
    EXPECT_EQ(player->currentPage(), 2999);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(player->currentIndex(), 2);
    key(Qt::Key_Right);
    EXPECT_EQ(player->currentIndex(), 0) << "after the last the first";

    navigator()->pop();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));
    ReviewModule *one = open(1);
    // Lets the speech of the first showing go out before the counts are taken, so that what is
    // added later belongs to the second showing.
    clock.advance(100);
    const int spokenBefore = int(speech->spoken.size());
    const int light = count(Haptics::Kind::light);
    key(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(one->countdown(), 0.0);
    clock.advance(100);
    EXPECT_EQ(one->currentIndex(), 0);
    // A single card starts at page 1000. Paging goes on to 1001 although the index stays 0, so a
    // change of card has to be noticed by page and not by index, or the countdown, haptic and
    // speech would not start over.
    EXPECT_EQ(one->currentPage(), 1001);
    EXPECT_EQ(count(Haptics::Kind::light), light + 1);
    EXPECT_EQ(int(speech->spoken.size()), spokenBefore + 1) << "the question is spoken again";
}

TEST_F(ReviewModuleTest, AHeldArrowPagesOnce)
{
    ReviewModule *player = open(5);
    key(Qt::Key_Right);
    // Only the first press is a real one. Were the six repeats obeyed, page 5001 would become 5007
    // and the index 2.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Right, true);
    EXPECT_EQ(player->currentIndex(), 1);
}

TEST_F(ReviewModuleTest, UpToThirtyCardsGetSegmentsAndMoreOneBarWithACounter)
{
    ReviewModule *thirty = open(30);
    EXPECT_TRUE(thirty->progressStrip()->isSegmented());
    EXPECT_EQ(thirty->progressStrip()->fills().size(), 30);
    clock.advance(4000);
    key(Qt::Key_Right);
    clock.advance(2000);
    const QList<double> fills = thirty->progressStrip()->fills();
    // The first card was left at half its time, yet its segment is full once it has been passed.
    // The current one shows its own countdown, 2000 of 8000 ms, and those ahead are empty.
    EXPECT_DOUBLE_EQ(fills[0], 1.0);
    EXPECT_DOUBLE_EQ(fills[1], 0.25);
    EXPECT_DOUBLE_EQ(fills[2], 0.0);
    navigator()->pop();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));

    ReviewModule *more = open(31);
    EXPECT_FALSE(more->progressStrip()->isSegmented());
    EXPECT_EQ(more->progressStrip()->counterText(), QStringLiteral("1/31"));
    clock.advance(4000);
    // One bar shows the whole deck: no card passed plus half of the current one, divided by 31.
    EXPECT_NEAR(more->progressStrip()->fills()[0], 0.5 / 31, 1e-9);
}

TEST_F(ReviewModuleTest, OnlyTheSixteenSubjectsAreSpokenInTheirVoice)
{
    struct Case {
        const char *theme;
        bool speaker;
        const char *locale;
    };
    // The themes show that case does not matter, that a spoken subject can share the English
    // voice, and that a theme outside the set gets neither speech nor a speaker button.
    const Case cases[] = {{"English", true, "en-US"}, {"elvish", true, "en-US"}, {"japanese", true, "ja-JP"}, {"biology", false, ""}, {"languages", false, ""}};
    for (const Case &c : cases) {
        speech->spoken.clear();
        speech->locales.clear();
        ReviewModule *player = open(2, QString::fromLatin1(c.theme));
        clock.advance(100);
        EXPECT_EQ(player->speakerButton() != nullptr, c.speaker) << c.theme;
        if (c.speaker) {
            ASSERT_TRUE(TestEnv::waitUntil([&] { return !speech->spoken.isEmpty(); })) << c.theme;
            EXPECT_EQ(speech->spoken, QStringList{QStringLiteral("Q c0")}) << c.theme;
            EXPECT_EQ(speech->locales, QStringList{QString::fromLatin1(c.locale)}) << c.theme;
            EXPECT_TRUE(player->isSpeaking());
            // The speech ends only when told to, so isSpeaking() can be seen as true before it and
            // as false after it.
            speech->latest->finish();
            EXPECT_TRUE(TestEnv::waitUntil([&] { return !player->isSpeaking(); })) << c.theme;
        } else {
            TestEnv::pump(20);
            EXPECT_TRUE(speech->spoken.isEmpty()) << c.theme;
        }
        navigator()->pop();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));
    }
}

TEST_F(ReviewModuleTest, AFailedImageIsFetchedAgainWhenTheCardIsBuiltAgain)
{
    failNext = 2; // the card's first build and the preloading both get nothing
    // Only the first card's question has a picture, so every load counted here is for "pic-1".
    const QList<QJsonObject> cards{card("i1", "d1", 1, 0, side(QStringLiteral("Look"), QStringLiteral("pic-1")), side(QStringLiteral("Seen"))),
                                   card("i2", "d1", 1, 0)};
    ReviewModule *player = open(2, QStringLiteral("biology"), 8, cards);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return loads >= 2; }));
    TestEnv::pump(20);
    EXPECT_FALSE(player->holdsImage(QStringLiteral("pic-1")));
    tap(player); // any state change builds the card again
    ASSERT_TRUE(TestEnv::waitUntil([&] { return player->holdsImage(QStringLiteral("pic-1")); }));
    // Two failed loads and one good one. A failure must not be remembered as a result, or the
    // rebuilt card would not ask again; a success must be, or the next tap would make it 4.
    EXPECT_EQ(loads, 3);
    tap(player);
    TestEnv::pump(20);
    EXPECT_EQ(loads, 3) << "fetched bytes stay for the screen's life";
}

TEST_F(ReviewModuleTest, AfterCloseNothingMoves)
{
    ReviewModule *player = open(3);
    // Turns null when the player is destroyed. Waiting for that, and not just for the route to go,
    // makes sure the clock below runs on after the object's end, where a timer left behind would
    // show.
    QPointer<ReviewModule> guard(player);
    clock.advance(8000);
    ASSERT_TRUE(player->autoAdvancePending());
    key(Qt::Key_Escape);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return guard.isNull(); }));
    // Counted after the close, so that a haptic or speech caused by closing is not mistaken for
    // later activity.
    const int tapsBefore = int(taps.size());
    const int spokenBefore = int(speech->spoken.size());
    clock.advance(10'000);
    key(Qt::Key_Right);
    TestEnv::pump(20);
    EXPECT_EQ(int(taps.size()), tapsBefore);
    EXPECT_EQ(int(speech->spoken.size()), spokenBefore);
}

TEST_F(ReviewModuleTest, ASideWithNeitherTextNorImageShowsNoContent)
{
    // The question is not JSON at all and the answer decodes to an empty text. The theme is a
    // spoken one, so the silence comes from the side and not from the subject.
    const QList<QJsonObject> cards{card("e1", "d1", 1, 0, QStringLiteral("not json"), side(QString()))};
    ReviewModule *player = open(1, QStringLiteral("english"), 8, cards);
    EXPECT_EQ(player->shownTexts(), QStringList{QStringLiteral("No content")});
    clock.advance(100);
    TestEnv::pump(20);
    EXPECT_TRUE(speech->spoken.isEmpty()) << "an undecodable side is not spoken";
}

// The strip runs from the reading start: in right to left the cards already shown fill from
// the right, and the one-bar counter is in the language's digits.
TEST(StoryProgressStripTest, TheStripFillsFromTheReadingStart)
{
    const struct {
        Qt::LayoutDirection direction;
        int count;
        bool filledAtRight;
    } cases[] = {
        {Qt::LeftToRight, 3, false},
        {Qt::RightToLeft, 3, true},
        {Qt::LeftToRight, 40, false},
        {Qt::RightToLeft, 40, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.direction == Qt::RightToLeft ? " rtl" : " ltr"));
        StoryProgressStrip strip([] { return 0.0; }, c.count, false);
        // Index 1 of 3 fills a third of the strip and 20 of 40 fills half, so in each case one end
        // is filled and the other is bare, which is what tells the two directions apart.
        strip.setIndex(c.count == 3 ? 1 : 20);
        strip.setLayoutDirection(c.direction);
        QPalette palette = strip.palette();
        // A black ground keeps the bare part of the strip well below the lightness of 230 that
        // counts as filled.
        palette.setColor(QPalette::Window, Qt::black);
        strip.setPalette(palette);
        strip.setAutoFillBackground(true);
        strip.resize(300, 20);
        const QImage image = strip.grab().toImage();
        const auto white = [&](int x) { return image.pixelColor(x, image.height() / 2).lightness() > 230; };
        // Each end's first sixth, clear of the counter's text.
        const int right = image.width() - 30 - (c.count == 3 ? 0 : 60);
        // On 300 pixels the probes fall at 30 and 270 for three segments, and at 90 and 210 for
        // the single bar, on either side of its half fill that ends at 150.
        const int left = 30 + (c.count == 3 ? 0 : 60);
        EXPECT_EQ(white(right), c.filledAtRight);
        EXPECT_EQ(white(left), !c.filledAtRight);
    }
    AppLanguage::setCurrent(QStringLiteral("fa"));
    StoryProgressStrip strip([] { return 0.0; }, 40, false);
    EXPECT_EQ(strip.counterText(), QStringLiteral("\u06F1/\u06F4\u06F0"));
    // The language is shared by the whole process, so it is set back for the tests that run after
    // this one.
    AppLanguage::setCurrent(QStringLiteral("en"));
}
