/*
 * Drives the AI tutor sheet in its two forms, as a pushed route and as a pane docked beside the
 * page, against a fake server that keeps tutor history per account and file. A test that needs an
 * earlier conversation stores it before open(), because the sheet loads its history while opening
 * and open() waits for that load to end. From there the tests click real buttons and chips, then
 * read the outcome from the bubbles, page labels and recorded requests. The docked pane is built
 * by hand and shares its host widget with the resize handle.
 */
#include "features/ai/ui/ai_tutor_input.h"
#include "features/ai/ui/ai_tutor_message_widget.h"
#include "features/pdf_editor/ui/pdf_sheets_fixture.h"
#include "features/pdf_editor/ui/pdf_tutor_sheet.h"
#include "features/pdf_editor/ui/tutor_resize_handle.h"
#include "platform/preferences.h"
#include "server/model/ai_tutor_part.h"
#include "server/model/server_model.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kFile = QStringLiteral("lecture-1");

// Stands in for the page extraction the sheet is given: the coroutine finishes at once with a
// fixed string, so sending a question waits for no real document. The lambda captures nothing, so
// its coroutine does not depend on the closure staying alive.
PdfTutorConversation::ExtractPage page()
{
    return []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("UEFHRQ=="); };
}

class PdfTutorSheetTest : public AppWindowTest
{
protected:
    // Starts show() without waiting for it, since that task ends when the sheet is closed, and
    // keeps its state in `closed`. Answers null when the route does not appear or holds another
    // kind of widget, so callers assert on the result before using it.
    PdfTutorSheet *open(const QString &language = QStringLiteral("en"), int pageNumber = 4)
    {
        closed = RunTask::startTask(PdfTutorSheet::show(screen, page(), kFile, language, pageNumber));
        if (!waitForRoute(QStringLiteral("pdf_tutor")))
            return nullptr;
        auto *sheet = qobject_cast<PdfTutorSheet *>(current()->content());
        if (sheet)
            TestEnv::waitUntil([sheet] { return !sheet->conversation().isLoadingHistory(); });
        // The loading flag has dropped by now; pumping a little longer lets queued widget updates
        // land before a test reads them.
        TestEnv::pump(50);
        return sheet;
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Both conditions are needed: the sending must have ended and the list must hold exactly
    // `bubbles` entries, counting those that came from the stored history.
    static bool answered(PdfTutorSheet *s, int bubbles)
    {
        return TestEnv::waitUntil([&] { return !s->conversation().isSending() && s->bubbles().size() == bubbles; });
    }
    void storeHistory()
    {
        // Two question and answer pairs. The second question carries no page_number, which makes
        // it the case for an empty page label, while its answer names page 3.
        tutor.addHistory(kAccount, kFile, QJsonArray{
            QJsonObject{{"role", "user"}, {"content", "What is mitosis?"}, {"page_number", 2}},
            QJsonObject{{"role", "model"}, {"content", AiTutorPart::answerFor("What is mitosis?", "page 2", "en")}, {"page_number", 2}},
            QJsonObject{{"role", "user"}, {"content", "An older question"}},
            QJsonObject{{"role", "model"}, {"content", AiTutorPart::answerFor("Why?", "page 3", "en")}, {"page_number", 3}},
        });
    }

    void beforeWindow() override { model.addSession(tokenOf(kAccount), kAccount); }

    ServerModel model{server};
    // A reference into `model`, so `model` has to stay declared above it: members are initialised
    // in the order of declaration.
    AiTutorPart &tutor = model.use<AiTutorPart>();
    RecordingToasts toasts;
    // State of the show() task from the latest open(); another open() replaces it.
    std::shared_ptr<RunTask::State<void>> closed;
};

} // namespace

TEST_F(PdfTutorSheetTest, AnEmptyConversationInvitesAQuestionAndInPersianReadsRightToLeft)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(language.toStdString());
        // A language saved earlier could win over the one passed to open(), and the aiLanguage()
        // check below expects the passed one.
        Preferences::instance().remove("ai_language");
        PdfTutorSheet *sheet = open(language);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->showsEmpty());
        EXPECT_FALSE(sheet->clearButton()->isEnabled());
        EXPECT_EQ(sheet->conversation().aiLanguage(), language);
        EXPECT_EQ(sheet->emptyText()->layoutDirection(), language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        if (language == "en") {
            EXPECT_EQ(sheet->emptyText()->text(), QStringLiteral("Ask me anything about the page you're reading"));
            EXPECT_EQ(sheet->title()->text(), QStringLiteral("AI Tutor"));
            EXPECT_EQ(sheet->pageBadge()->text(), QStringLiteral("Page 4"));
        }
        // The sheet has to be gone before the next round, which opens another under the same route
        // name and would otherwise find this one.
        click(sheet->closeButton());
        ASSERT_TRUE(RunTask::waitFor(closed));
    }
}

TEST_F(PdfTutorSheetTest, TheStoredConversationShowsItsPagesAndSuggestionsOnlyUnderTheNewestAnswer)
{
    storeHistory();
    PdfTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->bubbles().size(), 4);
    EXPECT_TRUE(sheet->bubbles()[0]->message().isUser());
    EXPECT_FALSE(sheet->bubbles()[1]->message().isUser());
    // The labels belong to the two questions: the first was asked on page 2, the second has no
    // page. The page 3 stored with the last answer does not show up here.
    EXPECT_EQ(sheet->pageLabels(), (QStringList{"Page 2", ""}));
    EXPECT_FALSE(sheet->bubbles()[1]->showsSuggestions());
    EXPECT_TRUE(sheet->bubbles()[3]->showsSuggestions());
    EXPECT_FALSE(sheet->bubbles()[3]->chipTexts().isEmpty());
}

TEST_F(PdfTutorSheetTest, ASuggestionIsSentWithThePageAndWhatWasTypedStaysInTheInput)
{
    storeHistory();
    PdfTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    sheet->input()->setText(QStringLiteral("my draft"));
    // A held reply keeps the request in flight until release(), which gives the test time to look
    // at the typing state. It has to be registered before the chip is clicked, as the click sends
    // the request.
    auto held = FakeServer::Response::held(FakeServer::Response::json(
        QJsonObject{{"data", QJsonObject{{"reply", "Here is another example."}}}}));
    server.on("POST", "/v1/aitutor/chat", held);
    click(sheet->bubbles()[3]->chips().at(0));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->showsTyping(); }));
    EXPECT_TRUE(sheet->input()->isLoading());
    EXPECT_EQ(sheet->input()->text(), QStringLiteral("my draft"));
    // While the question is on its way, Enter sends nothing more.
    sheet->sendTyped();
    EXPECT_EQ(sheet->input()->text(), QStringLiteral("my draft"));
    held.heldBy->release();
    // Four stored messages plus the new question and its answer make six.
    ASSERT_TRUE(answered(sheet, 6));
    // Page 4 is what open() passes by default, so the question takes the page being read and not
    // one from the history.
    EXPECT_EQ(sheet->pageLabels().last(), QStringLiteral("Page 4"));
    const QList<FakeServer::Request> sent = server.requestsTo("POST", "/v1/aitutor/chat");
    // A single request also shows that sendTyped() sent nothing while the first question was
    // pending.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json().value("message").toString(), QStringLiteral("Can you give another example?"));
    EXPECT_EQ(sent[0].json().value("pageNumber").toInt(), 4);
    EXPECT_FALSE(sheet->input()->isLoading());
}

TEST_F(PdfTutorSheetTest, ClearingAsksFirstAndCancellingKeepsTheConversation)
{
    storeHistory();
    PdfTutorSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->clearButton()->isEnabled());
    // Cancel goes first: once Delete has emptied the conversation the clear button is disabled and
    // the dialog could not be opened a second time.
    for (bool confirm : {false, true}) {
        click(sheet->clearButton());
        ASSERT_TRUE(waitForRoute(QStringLiteral("pdf_tutor_clear")));
        QList<QPushButton *> buttons = current()->content()->findChildren<QPushButton *>();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(buttons[1]->text(), QStringLiteral("Delete"));
        click(confirm ? buttons[1] : buttons[0]);
        ASSERT_TRUE(waitForRoute(QStringLiteral("pdf_tutor")));
        TestEnv::pump(100);
    }
    // The route is already back while the deletion may still be under way, hence the wait before
    // the server's own history is checked.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->showsEmpty(); }));
    EXPECT_TRUE(tutor.history(kAccount, kFile).isEmpty());
    EXPECT_FALSE(sheet->clearButton()->isEnabled());
}

TEST_F(PdfTutorSheetTest, TheDockedPaneFollowsThePageAndItsHandleReportsHorizontalDrags)
{
    // The host is the parent of both the pane and the handle, so they live and die with it.
    auto *host = new QWidget;
    auto *pane = new PdfTutorSheet(kFile, 2, "en", page(), {}, true, host);
    pane->setGeometry(600, 0, 380, 800);
    auto *handle = new TutorResizeHandle(host);
    // The handle is 24 wide and starts at 588, which centres it on the pane's left edge at 600.
    // The presses at x 12 below land on that edge.
    handle->setGeometry(588, 0, 24, 800);
    navigator()->push(new PageRoute(host, QStringLiteral("host")));
    ASSERT_TRUE(waitForRoute(QStringLiteral("host")));
    EXPECT_EQ(pane->closeButton()->objectName(), QStringLiteral("pdfTutorClose"));
    pane->setPageNumber(7);
    EXPECT_EQ(pane->pageBadge()->text(), QStringLiteral("Page 7"));

    double width = 380;
    QList<double> seen;
    bool started = false, ended = false, reset = false;
    handle->onDragStart = [&] { started = true; };
    // dx is the step since the previous move, not the distance from the press. The offsets 2, -48,
    // -148 and -400 arrive as 2, -50, -100 and -252, so 380 becomes 378, 428, 528 and then 780,
    // which is clamped to 580. The step is subtracted because the pane lies to the right of the
    // handle.
    handle->onDragUpdate = [&](double dx) {
        width = clampTutorWidth(width - dx, 1000);
        seen << width;
    };
    handle->onDragEnd = [&] { ended = true; };
    handle->onDoubleTap = [&] { reset = true; };
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(12, 400));
    for (int x : {2, -48, -148, -400}) {
        // A move names no button as its cause but lists the left one as held, which is how Qt
        // reports a drag. The global position is filled in to match the local one.
        QMouseEvent move(QEvent::MouseMove, QPointF(12 + x, 400), handle->mapToGlobal(QPointF(12 + x, 400)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(12 - 400, 400));
    QTest::mouseDClick(handle, Qt::LeftButton, {}, QPoint(12, 400));
    EXPECT_TRUE(started);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(reset);
    // Dragging left widens the pane, up to what leaves 420 to the page.
    EXPECT_EQ(seen, (QList<double>{378, 428, 528, 580}));
}
