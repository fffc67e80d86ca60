/*
 * Drives the tutor sheet with clicks and keys and checks what it shows, what reached the server
 * model and which toasts came up. A test opens the sheet through the fixture, sends a question by
 * chip, by Enter or by sendTyped(), and waits in answered() before it reads the message widgets.
 * Faults and special replies are put in place before the question goes out. Where a sheet has to
 * close, `closed` is waited on before the next opening replaces it.
 */
#include "features/ai/ui/ai_tutor_sheet_fixture.h"

#include "support/fake_clock.h"

#include <gmock/gmock.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

TEST_F(AiTutorSheetTest, AReadyMadeQuestionGetsAnAnswerWithFollowUpChips)
{
    AiTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("AI Tutor"));
    EXPECT_EQ(sheet->previewText(), QStringLiteral("Photosynthesis"));
    ASSERT_TRUE(sheet->showsWelcome());
    const QList<QWidget *> ready = sheet->welcomeChips();
    ASSERT_EQ(ready.size(), 3);
    sheet->input()->setText("my draft");

    // Read before the click, so the answer's time may equal the minute of sending or the minute of
    // the check.
    const QString sentAt = QTime::currentTime().toString("HH:mm");
    click(ready.at(1));
    // The question's bubble stands there straight after the click, before any wait for the server.
    ASSERT_EQ(sheet->messageWidgets().size(), 1);
    EXPECT_EQ(sheet->messageWidgets().first()->shownText(), QStringLiteral("Give me an example"));
    EXPECT_TRUE(sheet->showsWaiting());
    ASSERT_TRUE(answered(sheet, 2));
    EXPECT_FALSE(sheet->showsWaiting());
    EXPECT_EQ(sheet->input()->text(), QStringLiteral("my draft")) << "a tapped question leaves the draft";
    EXPECT_TRUE(sheet->input()->field()->hasFocus());

    // Kept across the next turn: this same widget has to lose its chips once a newer answer
    // arrives.
    AiTutorMessageWidget *answer = sheet->messageWidgets().last();
    EXPECT_TRUE(answer->shownText().startsWith("Here is an example for “Photosynthesis”"));
    // The suggestions belong in the chips alone, not in the text of the bubble.
    EXPECT_FALSE(answer->shownText().contains("SUGGESTIONS"));
    EXPECT_EQ(answer->chipTexts(), (QStringList{"Can you give another example?", "How can I remember this better?",
                                                "Quiz me on this card"}));
    // The minute can turn while the answer is on its way.
    EXPECT_THAT(answer->timeText(), testing::AnyOf(sentAt, QTime::currentTime().toString("HH:mm")));
    // The front went in as JSON; the turn carries only the value of its "text".
    EXPECT_EQ(tutor.turns().last().value("cardFront").toString(), QStringLiteral("Photosynthesis"));

    click(answer->chips().at(2));
    // Two turns make four messages, so index 2 is the second question and the last is its answer.
    ASSERT_TRUE(answered(sheet, 4));
    EXPECT_EQ(sheet->messageWidgets().at(2)->shownText(), QStringLiteral("Quiz me on this card"));
    EXPECT_TRUE(answer->chipTexts().isEmpty()) << "only the latest answer keeps its chips";
    EXPECT_EQ(sheet->messageWidgets().last()->chipTexts().size(), 3);
    EXPECT_TRUE(sheet->messageWidgets().at(2)->chipTexts().isEmpty());
}

TEST_F(AiTutorSheetTest, ATypedQuestionIsSentTrimmedOnEnterAndClearsTheInput)
{
    AiTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    QTextEdit *field = sheet->input()->field();
    field->setFocus();
    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(sheet->showsWelcome()) << "blanks send nothing";
    // The space at the end is there to be trimmed, along with any blanks the first Enter left in
    // the field.
    QTest::keyClicks(field, "Why is it green? ");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(answered(sheet, 2));
    EXPECT_EQ(sheet->messageWidgets().first()->shownText(), QStringLiteral("Why is it green?"));
    EXPECT_EQ(tutor.turns().last().value("message").toString(), QStringLiteral("Why is it green?"));
    EXPECT_EQ(sheet->input()->text(), QString());
}

TEST_F(AiTutorSheetTest, AFailedTurnShowsTheErrorLineAndARefusedOneShowsNothingButTheToast)
{
    AiTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    // The fault has to be in place before the click sends the turn.
    model.failNext("POST", "/v1/aitutor/chat", ServerModel::Fault::tooManyRequests);
    click(sheet->welcomeChips().at(0));
    // One message is the question alone: a refused turn adds no line of its own.
    ASSERT_TRUE(answered(sheet, 1));
    EXPECT_FALSE(sheet->showsWaiting());
    EXPECT_EQ(toasts.texts(), QStringList{"Slow down"});

    model.failNext("POST", "/v1/aitutor/chat", ServerModel::Fault::serverError);
    sheet->input()->setText("Try again");
    sheet->sendTyped();
    // The refused question, the new question and the error line make 3.
    ASSERT_TRUE(answered(sheet, 3));
    AiTutorMessageWidget *line = sheet->messageWidgets().last();
    EXPECT_EQ(line->shownText(), QStringLiteral("\u26A0\uFE0F Something went wrong"));
    EXPECT_EQ(line->message().role(), QStringLiteral("assistant"));
    EXPECT_EQ(toasts.texts().last(), QStringLiteral("Service unavailable")) << "the server's wording only in the toast";
}

TEST_F(AiTutorSheetTest, AnAnswerAfterTheSheetClosedIsIgnored)
{
    AiTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    // Holds the reply back until release() further down, which puts the answer after the close.
    const auto held = FakeServer::Response::held(
        FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"reply", "Late"}}}}));
    server.on("POST", "/v1/aitutor/chat", held);
    click(sheet->welcomeChips().at(0));
    // Without this wait the sheet could close before the question was sent, and no late answer
    // would be tested.
    ASSERT_TRUE(server.waitForRequests("POST", "/v1/aitutor/chat", 1));
    click(sheet->closeButton());
    ASSERT_TRUE(RunTask::waitFor(closed)) << "the opener's wait ends with the sheet";
    EXPECT_EQ(current()->content(), screen);
    // Carries out pending deletions now, so that a sheet queued for deletion is gone before the
    // reply comes. `sheet` must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    held.heldBy->release();
    // Lets the interrupted turn run to its end; the checks after it would prove nothing while it
    // was still waiting.
    EXPECT_TRUE(TestEnv::finishDetached());
    EXPECT_EQ(current()->content(), screen);
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(AiTutorSheetTest, EscapeAndTheScrimCloseTheSheetAndANewOpeningStartsANewThread)
{
    AiTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    // The key goes straight to the top route, so the test does not depend on which widget has the
    // focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    QApplication::sendEvent(current(), &escape);
    ASSERT_TRUE(RunTask::waitFor(closed));
    ASSERT_NE(open(), nullptr);
    // Ten pixels from the top edge, the point lies on the scrim above the sheet.
    QTest::mouseClick(current(), Qt::LeftButton, {}, QPoint(200, 10));
    ASSERT_TRUE(RunTask::waitFor(closed));
    EXPECT_EQ(tutor.threads().size(), 2);
}

TEST_F(AiTutorSheetTest, TheCopyButtonPutsTheAnswerWithoutItsBlockOnTheClipboardForTwoSeconds)
{
    // Made before the copy, so that the two seconds pass only through advance().
    FakeClock clock;
    AiTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    click(sheet->welcomeChips().at(2));
    ASSERT_TRUE(answered(sheet, 2));
    AiTutorMessageWidget *answer = sheet->messageWidgets().last();
    EXPECT_EQ(sheet->messageWidgets().first()->copyButton(), nullptr) << "the learner's bubble has none";
    click(answer->copyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), answer->shownText());
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains("---"));
    EXPECT_TRUE(answer->isCopied());
    // One millisecond short of 2000 the mark still stands; the next one takes it away.
    clock.advance(1999);
    EXPECT_TRUE(answer->isCopied());
    clock.advance(1);
    EXPECT_FALSE(answer->isCopied());
}

TEST_F(AiTutorSheetTest, TheSheetLaysOutForItsWindowAndItsLanguage)
{
    app->resize(1280, 800);
    TestEnv::pump(50);
    AiTutorSheet *sheet = open(R"({"image":"https://cdn.example/p.png"})");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width(), 1280) << "a wide window: the sheet spans it";
    // 800 * 0.95 is 760, with 2 pixels of room for rounding.
    EXPECT_NEAR(sheet->height(), 800 * 0.95, 2);
    EXPECT_EQ(sheet->findChild<QWidget *>("aiTutorPreview"), nullptr) << "a front with only a picture shows no preview";
    click(sheet->closeButton());
    ASSERT_TRUE(RunTask::waitFor(closed));

    app->resize(390, 844);
    TestEnv::pump(50);
    sheet = open(R"({"text":"فتوسنتز"})", "fa");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("دستیار هوشمند"));
    EXPECT_EQ(sheet->layoutDirection(), Qt::RightToLeft);
    sheet->input()->setText("Why is it green?");
    sheet->sendTyped();
    ASSERT_TRUE(answered(sheet, 2));
    AiTutorMessageWidget *mine = sheet->messageWidgets().first();
    AiTutorMessageWidget *answer = sheet->messageWidgets().last();
    EXPECT_EQ(mine->contentDirection(), Qt::LeftToRight) << "the learner's own letters decide";
    // QRect::right() is left + width - 1, so the 1 is added back to get the true edge, 40 pixels
    // in from the side.
    EXPECT_EQ(mine->bubbleGeometry().right() + 1, mine->width() - 40) << "the learner at the right, also right to left";
    EXPECT_EQ(answer->bubbleGeometry().left(), 40);
    EXPECT_LT(answer->copyButton()->geometry().center().x(), answer->bubbleGeometry().center().x())
        << "the copy button in the left corner under a right-to-left language";
    // 390 * 0.8 is 312, and one more pixel is allowed for rounding.
    EXPECT_LE(answer->bubbleGeometry().width(), int(390 * 0.8) + 1);
}
