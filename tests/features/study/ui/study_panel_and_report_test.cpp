/*
 * Checks the study card's sliding answer panel and the report shown after a test. The panel's
 * place is one number, 1 when lowered and smaller as it rises; drags, pulls on the answer and the
 * toggle button all move it, and the card area and the saved scroll offsets follow it. The report
 * is read from JSON into ReportValues and then shown in animated parts. Animations run on a fake
 * clock that an AnimationClock steps, so a test sees a final value only after running enough
 * frames.
 */
#include "features/study/report_values.h"
#include "features/study/ui/answer_pull_handoff.h"
#include "widgets/common/confetti.h"
#include "features/study/ui/report_dialog.h"
#include "features/study/ui/scroll_position_utils.h"
#include "features/study/ui/study_panel.h"
#include "features/study/ui/study_view_builder.h"

#include "l10n/app_language.h"
#include "support/animation_clock.h"
#include "support/fake_clock.h"
#include "support/paint_recorder.h"
#include "support/test_env.h"
#include "toolkit/animation_controller.h"

#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A travel of 500 makes the sums easy: 50 pixels of drag are 0.1 of the panel's value, and
// dragging up lowers the value.
class StudyPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        panel = new StudyPanelController(window.get());
        panel->setPanelTravel(500);
        window->show();
    }
    // Runs the panel's animation to its end.
    void settle(AnimationClock &frames) { frames.run(400); }

    // Declared before the window so that it is destroyed after it, members being destroyed in
    // reverse order.
    FakeClock clock;
    std::unique_ptr<QWidget> window;
    StudyPanelController *panel = nullptr;
};

// The minimum height keeps the content taller than its viewport even where a scroll area resizes
// it to fit. It has no parent yet; whoever receives it takes it over.
QWidget *tallColumn(int height)
{
    auto *w = new QWidget;
    w->setMinimumHeight(height);
    return w;
}

} // namespace

TEST_F(StudyPanelTest, ASlowReleaseBecomesTheOpenPlaceThatTheButtonReturnsTo)
{
    AnimationClock frames(clock, window.get());
    // From 700 up to 550 is 150 pixels, or 0.3 of the travel, which takes the value from 1 to 0.7.
    panel->_onDragStart(700);
    panel->_onDragUpdate(700 - 150);
    EXPECT_DOUBLE_EQ(panel->value(), 0.7);
    EXPECT_EQ(panel->gestureLock(), GestureLockType::vertical);
    EXPECT_FALSE(panel->answerVisible()) << "a drag leaves the flag as it was";
    // Released without speed, the panel rests where it is, and that place is remembered as the
    // open one.
    panel->_onDragEnd(0.0);
    EXPECT_TRUE(panel->answerVisible());
    EXPECT_DOUBLE_EQ(panel->openPosition(), 0.7);
    EXPECT_EQ(panel->gestureLock(), GestureLockType::none);

    // The first toggle lowers the panel to 1, the second brings it back to the remembered 0.7 and
    // not to the default 0.2.
    panel->_toggleAnswerView();
    settle(frames);
    EXPECT_DOUBLE_EQ(panel->value(), 1);
    EXPECT_FALSE(panel->answerVisible());
    panel->_toggleAnswerView();
    settle(frames);
    EXPECT_DOUBLE_EQ(panel->value(), 0.7);
    EXPECT_TRUE(panel->answerVisible());

    // A fast fling down lowers it from anywhere.
    panel->_onDragStart(300);
    // The drag itself goes 20 pixels up, to 0.66. The release speed is positive, which means
    // downward, and it outweighs both the place and the direction of the drag.
    panel->_onDragUpdate(280);
    panel->_onDragEnd(1500.0);
    settle(frames);
    EXPECT_DOUBLE_EQ(panel->value(), 1);
    EXPECT_FALSE(panel->answerVisible());
}

TEST_F(StudyPanelTest, AHorizontalGestureKeepsThePanelAndNoTravelKeepsItStill)
{
    // With the gesture already claimed as horizontal, the vertical drag never starts, though its
    // 300 pixels would otherwise be 0.6 of the travel.
    panel->_startGestureLock(GestureLockType::horizontal);
    panel->_onDragStart(400);
    panel->_onDragUpdate(100);
    EXPECT_DOUBLE_EQ(panel->value(), 1);
    EXPECT_FALSE(panel->isDragging());
    // Given back so that the second half tests the missing travel alone and not the lock.
    panel->_releaseGestureLock();

    // Without a travel, pixels cannot be turned into a share of it, so drags and pulls are both
    // ignored.
    panel->setPanelTravel(0);
    panel->_onDragStart(400);
    panel->_onDragUpdate(100);
    panel->_onAnswerPull(50);
    EXPECT_DOUBLE_EQ(panel->value(), 1) << "before the first layout nothing moves";
}

TEST_F(StudyPanelTest, PullingTheAnswerPastItsTopMovesThePanelAndTheReleaseSettlesIt)
{
    AnimationClock frames(clock, window.get());
    // Nothing has been dragged yet, so the toggle raises the panel to its default open place, 0.2.
    panel->_toggleAnswerView();
    settle(frames);
    ASSERT_DOUBLE_EQ(panel->value(), 0.2);

    QList<double> pulls;
    QList<double> releases;
    // The first callback gets the distance pulled past the top and the second the speed at
    // release. Both are noted down and then passed on to the panel, so the two can be checked
    // together.
    auto *handoff = new AnswerPullHandoff(
        [&](double d) {
            pulls << d;
            panel->_onAnswerPull(d);
        },
        [&](double v) {
            releases << v;
            panel->_settlePanel(v);
        },
        tallColumn(2000), window.get());
    handoff->setGeometry(0, 0, 390, 400);
    handoff->show();
    // The layout must have run before the scroll bar has a range; until then setValue(100) would
    // be cut back.
    TestEnv::pump();
    ASSERT_TRUE(handoff->takesDrags());
    handoff->verticalScrollBar()->setValue(100);

    // Scrolled away from its top, a pull only scrolls it.
    handoff->dragMoved(60, 0);
    EXPECT_EQ(handoff->verticalScrollBar()->value(), 40);
    EXPECT_TRUE(pulls.isEmpty());
    // At its top the rest of the pull goes to the panel.
    handoff->dragMoved(90, 16);
    EXPECT_EQ(handoff->verticalScrollBar()->value(), 0);
    ASSERT_EQ(pulls.size(), 1);
    EXPECT_DOUBLE_EQ(pulls[0], 50);
    EXPECT_DOUBLE_EQ(panel->value(), 0.3);
    EXPECT_TRUE(handoff->isPulling());
    handoff->dragMoved(-20, 32);
    EXPECT_EQ(pulls.size(), 1) << "pushing up scrolls the answer, it never lifts the panel";
    // The pull had reached the panel, so its release is reported, and 0.3 becomes the new open
    // place.
    handoff->dragEnded(0.0);
    ASSERT_EQ(releases.size(), 1);
    EXPECT_TRUE(panel->answerVisible());
    EXPECT_DOUBLE_EQ(panel->openPosition(), 0.3);

    // A drag that never reached the top releases nothing.
    handoff->dragMoved(-100, 100);
    handoff->dragEnded(0.0);
    EXPECT_EQ(releases.size(), 1);

    auto *shortAnswer = new AnswerPullHandoff({}, {}, new QLabel(QStringLiteral("fits")), window.get());
    shortAnswer->setGeometry(0, 0, 390, 400);
    shortAnswer->show();
    TestEnv::pump();
    EXPECT_FALSE(shortAnswer->takesDrags()) << "an answer that fits leaves drags to the panel";
}

TEST_F(StudyPanelTest, TheQuestionShrinksAndTheHintShowsByThePanelsPlace)
{
    // The answer panel's top is at 100 plus the value times the travel: 600 at value 1, below the
    // 500-pixel area and so out of sight, and 225 at 0.25.
    auto *area = new StudyCardArea(panel, new QLabel(QStringLiteral("question")), new QLabel(QStringLiteral("answer")), {}, window.get());
    area->setGeometry(0, 0, 350, 500);
    area->show();
    TestEnv::pump();
    EXPECT_DOUBLE_EQ(panel->panelTravel(), 500) << "the area reports its height";
    EXPECT_TRUE(area->revealHint()->isVisible());
    EXPECT_EQ(area->answerPanel()->y(), 600);
    // Set directly on the slide, so no frames are needed to reach the place.
    panel->slide()->setValue(0.25);
    EXPECT_EQ(area->questionFace()->height(), 300 - 2);
    EXPECT_EQ(area->answerPanel()->y(), 100 + 125);
    EXPECT_FALSE(area->revealHint()->isVisible());
    panel->slide()->setValue(0.5);
    EXPECT_EQ(area->questionFace()->height(), 500 - 2);
}

TEST_F(StudyPanelTest, TheCardsGroundFillsTheAreaAtEachSizeItTakes)
{
    // A white page gives the pixels beside the card a known colour to compare with.
    window->setAutoFillBackground(true);
    window->setPalette(QPalette(Qt::white));
    auto *area = new StudyCardArea(panel, new QLabel(QStringLiteral("question")), new QLabel(QStringLiteral("answer")), {}, window.get());
    // The area first grows and then shrinks, so a ground left at an earlier size would show either
    // as a gap or as colour outside the card.
    for (const QSize size : {QSize(300, 400), QSize(360, 520), QSize(200, 260)}) {
        SCOPED_TRACE(size.width());
        area->setGeometry(QRect(QPoint(0, 0), size));
        area->show();
        TestEnv::pump();
        // The window is grabbed and not the area, because the samples include the page to the
        // right of the card.
        const QImage shot = window->grab().toImage();
        // Just inside the card's lower right, past its rounded corner and away from the hint.
        const QColor inside = shot.pixelColor(size.width() - 3, size.height() / 2);
        EXPECT_EQ(inside.rgb(), QColor(0xFF0F2346).rgb()) << "the card's own colour";
        const QColor outside = shot.pixelColor(size.width() + 3, size.height() / 2);
        EXPECT_EQ(outside.rgb(), QColor(Qt::white).rgb()) << "the page beside it";
        EXPECT_EQ(shot.pixelColor(size.width() - 1, 0).rgb(), QColor(Qt::white).rgb()) << "the rounded corner";
    }
}

TEST_F(StudyPanelTest, ADragUpFromTheHintFollowsThePointerPastWhereTheHintGoesAndOpensTheAnswer)
{
    AnimationClock frames(clock, window.get());
    auto *area = new StudyCardArea(panel, new QLabel(QStringLiteral("question")), new QLabel(QStringLiteral("answer")), {}, window.get());
    area->setGeometry(0, 0, 350, 500);
    area->show();
    TestEnv::pump();
    ASSERT_TRUE(area->revealHint()->isVisible());

    // Through the window, as a real pointer: the press's widget keeps the moves only while shown.
    QWindow *w = window->windowHandle();
    // The press is near the area's lower edge, on the hint. From 480 up to 200 is 280 pixels, or
    // 0.56 of the travel, which gives 0.44 and puts the answer's top at 100 + 220.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(175, 480));
    // Several small steps, so that moves still arrive after the hint has been hidden part of the
    // way up.
    for (int y = 470; y >= 200; y -= 30)
        QTest::mouseMove(w, QPoint(175, y));
    EXPECT_NEAR(panel->value(), 0.44, 0.01) << "the panel stays under the pointer after the hint is out of sight";
    EXPECT_EQ(area->answerPanel()->y(), 100 + 220);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(175, 200));
    settle(frames);
    EXPECT_LT(panel->value(), 0.5);
    EXPECT_TRUE(panel->answerVisible());
    EXPECT_FALSE(panel->isDragging());
    EXPECT_FALSE(area->revealHint()->isVisible());
}

// The question shrinks while the answer shows and grows back when the panel goes down, which
// holds a far-scrolled question at its end; raising the panel again brings it back.
TEST_F(StudyPanelTest, ScrolledSidesKeepTheirOffsetsAcrossPanelMoves)
{
    AnimationClock frames(clock, window.get());
    auto *question = new QScrollArea;
    question->setWidgetResizable(true);
    question->setWidget(tallColumn(2000));
    auto *answer = new AnswerPullHandoff({}, {}, tallColumn(2000));
    auto *area = new StudyCardArea(panel, question, answer, {}, window.get());
    area->setGeometry(0, 0, 350, 500);
    area->show();
    // The index goes into the keys of the saved offsets, such as question_scroll_3 below.
    panel->setCardIndex(3);
    panel->questionScroll().attach(question);
    // The answer is one scroll area for both directions, so both keepers are attached to it.
    panel->verticalAnswerScroll().attach(answer);
    panel->horizontalAnswerScroll().attach(answer);
    TestEnv::pump();
    QScrollBar *q = question->verticalScrollBar();
    QScrollBar *a = answer->verticalScrollBar();

    panel->_toggleAnswerView();
    settle(frames);
    TestEnv::pump();
    ASSERT_DOUBLE_EQ(panel->value(), 0.2);
    // The end as it is while the question is small. A taller viewport has a lower maximum, so this
    // offset cannot be held once the panel goes down.
    q->setValue(q->maximum());
    const int farDown = q->value();
    a->setValue(300);

    panel->_toggleAnswerView();
    settle(frames);
    TestEnv::pump();
    ASSERT_DOUBLE_EQ(panel->value(), 1);
    EXPECT_LT(q->value(), farDown) << "the full-height question is held at its end";
    panel->_toggleAnswerView();
    settle(frames);
    TestEnv::pump();
    EXPECT_EQ(q->value(), farDown) << "raised again, the question is where it was read";
    EXPECT_EQ(a->value(), 300);
    // What is stored is the offset that was read to, not the smaller one forced by the full-height
    // question.
    EXPECT_EQ(ScrollPositionUtils::savedScrollPosition(QStringLiteral("question_scroll_3")), farDown);

    // The answer's offset at a lower open place, then read further at a higher one.
    panel->_onDragStart(100);
    panel->_onDragUpdate(100 + 250);
    panel->_onDragEnd(0.0);
    settle(frames);
    ASSERT_DOUBLE_EQ(panel->value(), 0.7);
    // Lowering and raising once at this place makes the panel save and restore the answer's offset
    // here, before the answer is read further.
    panel->_toggleAnswerView();
    settle(frames);
    panel->_toggleAnswerView();
    settle(frames);
    // Back up by the same 250 pixels, to 0.2.
    panel->_onDragStart(400);
    panel->_onDragUpdate(400 - 250);
    panel->_onDragEnd(0.0);
    settle(frames);
    ASSERT_DOUBLE_EQ(panel->value(), 0.2);
    a->setValue(800);
    // Flung down from the upper half, then dragged back up to rest in the lower half: the
    // answer is not sent back to the offset it had at the lower place.
    panel->_onDragStart(300);
    panel->_onDragUpdate(320);
    panel->_onDragEnd(1500.0);
    settle(frames);
    ASSERT_FALSE(panel->answerVisible());
    // From the lowered place, 200 pixels up is 0.4, so the panel comes to rest at 0.6.
    panel->_onDragStart(500);
    panel->_onDragUpdate(500 - 200);
    panel->_onDragEnd(0.0);
    settle(frames);
    TestEnv::pump();
    ASSERT_TRUE(panel->answerVisible());
    ASSERT_DOUBLE_EQ(panel->value(), 0.6);
    EXPECT_EQ(a->value(), 800);
}

TEST(StudyViewColours, ACardsTagsAreItsTextEntries)
{
    // The number 3 is dropped and the order of the texts is kept. A bare string in place of the
    // array, or no key at all, gives an empty list.
    EXPECT_EQ(StudyViewBuilder::_cardColors(QJsonObject{{"cardColor", QJsonArray{"#FF5252", 3, "#2196F3"}}}),
              (QStringList{"#FF5252", "#2196F3"}));
    EXPECT_TRUE(StudyViewBuilder::_cardColors(QJsonObject{{"cardColor", "#FF5252"}}).isEmpty());
    EXPECT_TRUE(StudyViewBuilder::_cardColors(QJsonObject{}).isEmpty());
}

namespace {

class ReportDialogTest : public ::testing::Test
{
protected:
    // Starts the confetti before the dialog is built, and only for a perfect result. The dialog's
    // close callback does no more than count in closes.
    std::unique_ptr<ReportDialog> open(const QJsonArray &report)
    {
        confetti = std::make_unique<ConfettiController>(nullptr, 3000);
        const ReportValues values = ReportValues::read(report);
        if (values.perfect)
            confetti->play();
        auto dialog = std::make_unique<ReportDialog>(values, confetti.get(), [this] { ++closes; });
        dialog->show();
        return dialog;
    }
    // The counts are taken as QJsonValue and not as int, so a test can also put in a value of the
    // wrong type, such as "ten".
    static QJsonArray report(QJsonValue total, QJsonValue wrong, QJsonValue second = QJsonValue())
    {
        QJsonArray r{QJsonObject{{"countCarryTempOne", total}, {"countPositionOne", wrong}}};
        if (!second.isUndefined())
            r.append(second);
        return r;
    }

    FakeClock clock;
    std::unique_ptr<ConfettiController> confetti;
    int closes = 0;
};

} // namespace

TEST_F(ReportDialogTest, TheLocalReportOfTenWithThreeMissesFillsTheRingTo70)
{
    std::unique_ptr<ReportDialog> dialog = open(report(10, 3, 0));
    AnimationClock frames(clock, dialog.get());
    // Long enough for the number and the ring to finish counting up; read earlier, they would show
    // a value on the way.
    frames.run(2000);
    EXPECT_EQ(dialog->shownPercent(), 70);
    EXPECT_NEAR(dialog->ringShare(), 0.7, 1e-9);
    // The order matters here: the language test below picks the percentage at index 1 and the
    // message at index 4.
    EXPECT_EQ(dialog->shownTexts(), (QStringList{"Test Complete", "70%", "Total Cards: 10", "Cards to Review: 3",
                                                 "You need to review 3 cards. They moved back to box 1.", "Continue"}));
    EXPECT_EQ(dialog->confettiLayer(), nullptr) << "no confetti";
}

// In right to left each count row begins with its icon on the right, and every number the
// report shows is in the language's digits, the box's message included.
TEST_F(ReportDialogTest, EachRowLeadsWithItsIconAndTheNumbersAreTheLanguages)
{
    const struct {
        const char *language;
        bool rtl;
        const char *percent;
        const char *message;
    } cases[] = {
        {"en", false, "70%", "You need to review 3 cards. They moved back to box 1."},
        {"fa", true, "۷۰%", "۳ کارت نیاز به مرور دارند. به خانه ۱ برگشتند."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before the dialog is opened, so its texts are made in that language
        // from the start.
        AppLanguage::setCurrent(QString::fromLatin1(c.language));
        std::unique_ptr<ReportDialog> dialog = open(report(10, 3, 0));
        AnimationClock frames(clock, dialog.get());
        frames.run(2500);
        const QStringList texts = dialog->shownTexts();
        EXPECT_EQ(texts.value(1), QString::fromUtf8(c.percent));
        EXPECT_EQ(texts.value(4), QString::fromUtf8(c.message));
        // The class [0-9] matches only the ASCII digits, so Persian digits pass and any number
        // left untranslated fails.
        for (const QString &text : texts)
            EXPECT_FALSE(c.rtl && text.contains(QRegularExpression(QStringLiteral("[0-9]")))) << text.toStdString();

        PaintRecorder recorder;
        // Painting into the recorder gives the places of icons and texts as they are drawn, which
        // is where a mirrored layout shows.
        dialog->render(&recorder);
        const QList<QRectF> icons = recorder.pictures();
        ASSERT_EQ(icons.size(), 2) << "one icon per count row";
        for (const QRectF &icon : icons) {
            // A row is found by height: the boxes of all texts whose centre is within 8 pixels of
            // the icon's centre are joined into one. The icon must then lie wholly to one side of
            // it.
            QRectF row;
            for (const QRectF &box : recorder.textBoxes())
                if (std::abs(box.center().y() - icon.center().y()) < 8)
                    row = row.isNull() ? box : row.united(box);
            ASSERT_FALSE(row.isNull());
            if (c.rtl)
                EXPECT_GT(icon.left(), row.right());
            else
                EXPECT_LT(icon.right(), row.left());
        }
    }
    // The language is global, so it is put back for the tests that follow.
    AppLanguage::setCurrent(QStringLiteral("en"));
}

TEST_F(ReportDialogTest, ThePercentageDropsItsFractionAndAnEmptyTestIsPerfect)
{
    // Two right of three is 66.67 percent, which is cut to 66 and not rounded to 67.
    std::unique_ptr<ReportDialog> twoOfThree = open(report(3, 1));
    AnimationClock frames(clock, twoOfThree.get());
    frames.run(2000);
    EXPECT_EQ(twoOfThree->shownPercent(), 66);

    // No cards means no misses, so the result counts as perfect although the percentage stays at
    // 0.
    std::unique_ptr<ReportDialog> empty = open(report(0, 0));
    AnimationClock emptyFrames(clock, empty.get());
    emptyFrames.run(2000);
    EXPECT_EQ(empty->shownPercent(), 0);
    EXPECT_TRUE(empty->values().perfect);
    EXPECT_TRUE(empty->shownTexts().contains(QStringLiteral("Perfect! You got all the cards right!")));
    ASSERT_NE(empty->confettiLayer(), nullptr) << "a perfect test throws confetti";
    EXPECT_TRUE(confetti->isPlaying());
    // The layer is given a size and stepped by hand, so the particles do not depend on a layout or
    // on frames.
    empty->confettiLayer()->resize(340, 600);
    for (int i = 0; i < 5; ++i)
        empty->confettiLayer()->step();
    EXPECT_GE(empty->confettiLayer()->particles().size(), 20);
}

TEST_F(ReportDialogTest, NewCardsShowTheirRowAndBoxOnlyWhenThereAreSome)
{
    // The number of new cards comes from updateCount in the report's second entry.
    std::unique_ptr<ReportDialog> five = open(report(4, 1, QJsonObject{{"updateCount", 5}}));
    EXPECT_TRUE(five->shownTexts().contains(QStringLiteral("New Cards Added: 5")));
    EXPECT_TRUE(five->shownTexts().contains(QStringLiteral("Great job! 5 new cards were added to box 1.")));
    std::unique_ptr<ReportDialog> none = open(report(4, 1, QJsonObject{{"updateCount", 0}}));
    // contains() on a list compares whole entries, so the texts are joined to search for a part of
    // one.
    EXPECT_FALSE(none->shownTexts().join('|').contains(QStringLiteral("New Cards")));
}

TEST_F(ReportDialogTest, ThePartsComeInTurnAndTheButtonClosesBeforeItHasFadedIn)
{
    std::unique_ptr<ReportDialog> dialog = open(report(2, 1));
    AnimationClock frames(clock, dialog.get());
    // One millisecond short of the ring's start; the two frames' worth run afterwards take the
    // clock past it, to 201.
    frames.run(199);
    EXPECT_GT(dialog->stage(0), 0);
    EXPECT_DOUBLE_EQ(dialog->stage(1), 0) << "the ring waits 200 ms";
    frames.run(2);
    EXPECT_GT(dialog->stage(1), 0);
    EXPECT_DOUBLE_EQ(dialog->stage(5), 0);
    // The button's own part is still at 0, yet it takes the click. The second click checks that
    // the callback is not called again.
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton, {}, dialog->closeButton()->rect().center());
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton, {}, dialog->closeButton()->rect().center());
    EXPECT_EQ(closes, 1) << "pressed before it appeared, it still ends the session, once";
}

TEST_F(ReportDialogTest, AReportOfTheWrongShapeOrCountsIsRefused)
{
    // Three ways to be unreadable: no entry at all, a first entry that is not an object, and a
    // count given as text. Each one is thrown to the caller as Unreadable.
    for (const QJsonValue &bad : {QJsonValue(QJsonArray{}), QJsonValue(QJsonArray{3}), QJsonValue(report("ten", 3))})
        EXPECT_THROW(ReportDialog::showReport(nullptr, bad, nullptr, {}), ReportValues::Unreadable);
}
