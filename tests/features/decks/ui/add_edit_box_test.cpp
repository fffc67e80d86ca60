/*
 * Drives the deck editor with clicks and key presses and checks both the form and the requests
 * that reach the fake server. Creating and editing share one widget but differ in texts, in the
 * pills and in what picking a subject does to the title. The window's size selects the phone or
 * tablet layout, which changes the preview and the save button's behaviour. Opening the form
 * starts a task that stays unfinished while the form is up and then yields true for a save or
 * false for leaving.
 */
#include "features/decks/ui/add_edit_box.h"

#include "deck_ui_test_kit.h"
#include "features/decks/subjects_data.h"
#include "features/decks/ui/category_pills.h"
#include "features/decks/ui/subject_picker.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "widgets/common/theme_asset_image.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using Response = FakeServer::Response;

namespace {

// Opens the editor on the kit's page and keeps a pointer to the form on screen. `editor` is set by
// the open functions, so a test calls one of them before it uses tile() or offered().
class AddEditBoxTest : public DeckUiTest
{
protected:
    // Starts the task without waiting for it, because it does not finish while the form is open;
    // waiting here would block. The pump lets the form appear before it is looked up. `editor` is
    // replaced on each call, and the pointer from an earlier form must not be used after that form
    // has closed.
    std::shared_ptr<RunTask::State<bool>> openCreate()
    {
        auto result = RunTask::startTask(DeckEditor::showCreate(page()));
        TestEnv::pump();
        editor = shown<AddEditBox>();
        return result;
    }
    std::shared_ptr<RunTask::State<bool>> openEdit(const QJsonObject &box)
    {
        auto result = RunTask::startTask(DeckEditor::showEdit(page(), box));
        TestEnv::pump();
        editor = shown<AddEditBox>();
        return result;
    }
    // Searches only the tiles on offer at the moment, so a subject hidden by a category gives
    // null. Look a tile up again after a filter or layout change instead of keeping the pointer.
    SubjectTile *tile(const QString &key) const
    {
        for (SubjectTile *t : editor->picker()->tiles())
            if (t->subjectKey() == key)
                return t;
        return nullptr;
    }
    // Keys in the order of the picker's tiles, so comparing with a list checks the order as well
    // as the choice.
    QStringList offered() const
    {
        QStringList keys;
        for (SubjectTile *t : editor->picker()->tiles())
            keys << t->subjectKey();
        return keys;
    }
    // The title differs from the subject's name, so a test can see if picking a picture overwrites
    // it.
    static QJsonObject deck()
    {
        return QJsonObject{{"box_ugid", "d1"}, {"box_title", "Old wars"}, {"box_theme", "history"}, {"box_image", "history"}};
    }

    RecordingToasts toasts;
    // Not owned by the fixture; it points to the form found by the last open call.
    AddEditBox *editor = nullptr;
};

TEST_F(AddEditBoxTest, CreatingOnAPhoneSendsTheChosenSubjectAndReportsTheSave)
{
    auto result = openCreate();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isTabletLayout());
    EXPECT_EQ(editor->titleHeading()->text(), QStringLiteral("Deck Title:"));
    EXPECT_EQ(editor->subjectHeading()->text(), QStringLiteral("Deck Subject:"));
    EXPECT_EQ(editor->titleField()->placeholderText(), QStringLiteral("Example: geometry formula, spanish words, famous rockstars"));
    EXPECT_EQ(editor->saveButtonText(), QStringLiteral("Create Deck"));
    EXPECT_EQ(editor->preview(), nullptr) << "the phone has no preview";
    ASSERT_NE(editor->pills(), nullptr);
    EXPECT_EQ(offered(), SubjectsData::subjectKeys());
    EXPECT_EQ(tile("norsk")->title(), QStringLiteral("Norwegian"));

    // The title is still empty here, so picking the subject also fills in its name.
    click(tile("math"));
    EXPECT_TRUE(tile("math")->isSelected());
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Math"));
    click(editor->saveButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    // The first dereference is of the optional in the task's state, so this checks the reported
    // result and not merely that there is one.
    EXPECT_TRUE(*result->value);
    // The title is the displayed name, while image and theme are both the subject's key.
    EXPECT_EQ(server.requestsTo("POST", "/v1/box").first().json(),
              (QJsonObject{{"boxTitle", "Math"}, {"boxImage", "math"}, {"boxTheme", "math"}}));
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(AddEditBoxTest, TypingAfterASubjectFilledTheTitleWritesTheWholeTitle)
{
    struct Case {
        const char *what;
        std::function<void(QLineEdit *)> type;
        const char *title;
    };
    // Each case starts with "German" filled in by the subject. The first edit has to replace it
    // whole: Backspace leaves nothing rather than "Germa", and Home followed by typing gives
    // "Verbs" rather than "VerbsGerman".
    const Case cases[] = {
        {"typed", [](QLineEdit *field) { QTest::keyClicks(field, "Walkthrough Deck"); }, "Walkthrough Deck"},
        {"a deletion", [](QLineEdit *field) { QTest::keyClick(field, Qt::Key_Backspace); }, ""},
        {"a cursor key, then typed", [](QLineEdit *field) {
             QTest::keyClick(field, Qt::Key_Home);
             QTest::keyClicks(field, "Verbs");
         }, "Verbs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = openCreate();
        click(tile("german"));
        QLineEdit *field = editor->titleField();
        ASSERT_EQ(field->text(), QStringLiteral("German"));
        // A real click in the middle of the text places the cursor there, as a user would, and the
        // filled title must still be replaced as a whole afterwards.
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        c.type(field);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.title));
        // The form's state is checked next to the field, as the two could drift apart.
        EXPECT_EQ(editor->state().title(), QString::fromLatin1(c.title));
        // Closes the form so that its task ends before the next case opens another one.
        navigator()->pop();
        ASSERT_TRUE(RunTask::waitFor(result));
    }
}

TEST_F(AddEditBoxTest, ThePillsFilterTheSubjectsAndTheListShowsThemInRows)
{
    auto result = openCreate();
    click(tile("chemistry"));
    // Chemistry is not among the Health subjects, so from here its tile is gone while the choice
    // has to live on in the form's state.
    click(editor->pills()->pill(QStringLiteral("Health")));
    EXPECT_EQ(offered(), (QStringList{"medicine", "fitness"}));
    click(editor->listToggle());
    EXPECT_FALSE(editor->state().isGridView());
    // Changing from grid to list keeps the category filter.
    EXPECT_EQ(offered(), (QStringList{"medicine", "fitness"}));
    EXPECT_EQ(editor->picker()->tiles().first()->art()->width(), 60);
    click(editor->pills()->pill(QStringLiteral("All")));
    EXPECT_TRUE(tile("chemistry")->isSelected()) << "the subject chosen before the filter stays chosen";
    click(editor->saveButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_EQ(server.requestsTo("POST", "/v1/box").first().json().value("boxImage").toString(), QStringLiteral("chemistry"));
}

TEST_F(AddEditBoxTest, EditingShowsEveryPictureWithoutNamesAndKeepsTheTitle)
{
    // Puts the deck on the server too, so the update has something to change.
    model.use<DecksPart>().addDeck(deck(), {});
    auto result = openEdit(deck());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->pills(), nullptr);
    EXPECT_EQ(editor->gridToggle(), nullptr);
    EXPECT_EQ(editor->titleHeading()->text(), QStringLiteral("Edit Deck Title:"));
    EXPECT_EQ(editor->subjectHeading()->text(), QStringLiteral("Change Deck Image:"));
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Old wars"));
    EXPECT_EQ(editor->titleField()->placeholderText(), QStringLiteral("Enter new name for your deck"));
    EXPECT_EQ(editor->saveButtonText(), QStringLiteral("Update Deck"));
    EXPECT_EQ(offered().size(), 44);
    EXPECT_TRUE(tile("history")->isSelected());
    EXPECT_TRUE(tile("music")->title().isEmpty()) << "pictures alone";

    // With the title empty, picking a picture would fill it in when creating a deck. In edit mode
    // it has to stay empty.
    editor->titleField()->clear();
    click(tile("film"));
    EXPECT_TRUE(editor->titleField()->text().isEmpty());
    QTest::keyClicks(editor->titleField(), QStringLiteral("Old films"));
    click(editor->saveButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    const QJsonObject sent = server.requestsTo("PUT", "/v1/box").first().json();
    // The whole body is compared: the new picture and title go out with the deck's id, and no
    // theme is sent although the picture changed.
    EXPECT_EQ(sent, (QJsonObject{{"boxTitle", "Old films"}, {"boxImage", "film"}, {"boxUgid", "d1"}}));
    EXPECT_FALSE(sent.contains("boxTheme"));
}

TEST_F(AddEditBoxTest, APhoneButtonPointsToTheSubjectsWhileTheTitleHasTheCursor)
{
    // Qt gives a widget keyboard focus only in the active window, so hasFocus() below would stay
    // false without this.
    app->activateWindow();
    auto result = openCreate();
    EXPECT_FALSE(editor->titleField()->hasFocus()) << "the form opens without the cursor in the title";
    EXPECT_FALSE(editor->saveButtonGuides());
    editor->titleField()->setFocus();
    TestEnv::pump();
    ASSERT_TRUE(editor->titleField()->hasFocus());
    EXPECT_TRUE(editor->saveButtonGuides());
    // While the button guides, a tap does not save: it takes the cursor out of the title and shows
    // a hint. The hint has the success icon, unlike the error icon of the failed check on a
    // tablet.
    click(editor->saveButton());
    EXPECT_FALSE(editor->titleField()->hasFocus());
    EXPECT_FALSE(editor->saveButtonGuides());
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.first().text, QStringLiteral("Please select a subject for your deck"));
    EXPECT_EQ(toasts.shown.first().icon, ToastIcon::success);
    EXPECT_TRUE(server.requestsTo("POST", "/v1/box").isEmpty());
    EXPECT_FALSE(result->done);
}

TEST_F(AddEditBoxTest, TheTabletPreviewFollowsTheFormAndItsButtonNeverGuides)
{
    // The tablet size is set before the form opens, so it starts in that layout.
    app->resize(1180, 820);
    TestEnv::pump();
    auto result = openCreate();
    ASSERT_TRUE(editor->isTabletLayout());
    ASSERT_NE(editor->preview(), nullptr);
    EXPECT_FALSE(editor->preview()->showsSubject());
    app->activateWindow();
    editor->titleField()->setFocus();
    TestEnv::pump();
    EXPECT_FALSE(editor->saveButtonGuides());
    // Title and subject are both missing, yet only one toast appears: the title is checked first
    // and its failure stops the save.
    click(editor->saveButton());
    EXPECT_EQ(toasts.texts(), QStringList{"Please enter your deck name"}) << "the tablet's button runs the checks";
    QTest::keyClicks(editor->titleField(), QStringLiteral("Harmony"));
    click(editor->saveButton());
    EXPECT_EQ(toasts.shown.last().text, QStringLiteral("Please select a subject for your deck"));
    EXPECT_EQ(toasts.shown.last().icon, ToastIcon::error);

    editor->titleField()->clear();
    click(tile("music"));
    EXPECT_TRUE(editor->preview()->showsSubject());
    EXPECT_EQ(editor->preview()->caption(), QStringLiteral("Music"));
    // setText sends no key events, so the caption follows the field's text however it was changed.
    editor->titleField()->setText(QStringLiteral("Scales"));
    EXPECT_EQ(editor->preview()->caption(), QStringLiteral("Scales"));
    editor->titleField()->clear();
    EXPECT_EQ(editor->preview()->caption(), QStringLiteral("Music")) << "an empty title shows the subject's name";
    EXPECT_TRUE(server.requestsTo("POST", "/v1/box").isEmpty());
    click(editor->backButton());
    ASSERT_TRUE(RunTask::waitFor(result));
}

TEST_F(AddEditBoxTest, SwitchesBetweenPhoneAndTabletLiveAndKeepsTheForm)
{
    auto result = openCreate();
    click(editor->pills()->pill(QStringLiteral("Arts")));
    click(tile("film"));
    // Resizes with the form open. The same `editor` is used afterwards, so the widget itself stays
    // and only its layout is swapped; category, subject and title have to carry over.
    app->resize(1180, 820);
    TestEnv::pump();
    ASSERT_TRUE(editor->isTabletLayout());
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Cinema"));
    EXPECT_EQ(offered(), (QStringList{"art", "design", "film", "music", "culinary"}));
    EXPECT_TRUE(tile("film")->isSelected());
    EXPECT_EQ(editor->preview()->caption(), QStringLiteral("Cinema"));
    app->resize(390, 844);
    TestEnv::pump();
    EXPECT_FALSE(editor->isTabletLayout());
    EXPECT_EQ(editor->preview(), nullptr);
    // Looked up anew, since the tiles of the earlier layout need not be the ones shown now.
    EXPECT_TRUE(tile("film")->isSelected());
    click(editor->backButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_FALSE(*result->value);
    EXPECT_TRUE(server.requestsTo("POST", "/v1/box").isEmpty());
}

TEST_F(AddEditBoxTest, SaveFailuresShowTheEditorsToastOnlyForServerRefusals)
{
    // Lets the deadline case run out at once instead of waiting in real time.
    FakeClock clock;
    struct Case {
        const char *name;
        ServerModel::Fault fault;
        QStringList toasts; // all toasts of the save, the client's included
    };
    const Case cases[] = {
        {"lost connection", ServerModel::Fault::dropped, {"No internet connection"}},
        {"deadline", ServerModel::Fault::timeoutBeforeApply, {"Request timed out"}},
        {"refused", ServerModel::Fault::badRequest, {}},
    };
    auto result = openCreate();
    click(tile("art"));
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Arts"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        // The fault applies to the next matching request only, which is why it is set again for
        // each case and the last save goes through.
        model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/box"), c.fault);
        // The request log keeps growing over the cases, so each waits for one more than it found:
        // 0, then 1, then 2 earlier requests.
        const int before = static_cast<int>(server.requestsTo("POST", "/v1/box").size());
        click(editor->saveButton());
        ASSERT_TRUE(server.waitForRequests("POST", "/v1/box", before + 1));
        // Time moves only after the request has reached the server, so that it is this request
        // that runs out of time.
        if (c.fault == ServerModel::Fault::timeoutBeforeApply)
            clock.advance(5000);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !editor->state().isSaving(); }));
        // Gives a toast shown just after the save ended the chance to be recorded before they are
        // counted.
        TestEnv::pump(50);
        const QStringList texts = toasts.texts();
        // A refusal gives two toasts, the last of them the editor's own. For a lost connection or
        // a timeout the client's toast has to be the only one.
        if (c.fault == ServerModel::Fault::badRequest) {
            ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
            EXPECT_EQ(texts.last(), QStringLiteral("Failed to save deck. Please try again."));
        } else {
            EXPECT_EQ(texts, c.toasts);
        }
        EXPECT_TRUE(editor->saveButton()->isEnabled());
        // The same form is still open after the failure, so the input can be sent again.
        EXPECT_EQ(shown<AddEditBox>(), editor);
    }
    click(editor->saveButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_TRUE(*result->value) << "the form still saves after its failures";
}

TEST_F(AddEditBoxTest, ASecondTapWhileSavingSendsNothingAndBackLeavesWithoutAResult)
{
    // The server receives the request but keeps the reply back until the gate is released, which
    // holds the form in its saving state.
    const Response held = Response::held(Response::json({{"message", "Success"}}));
    server.on("POST", "/v1/box", held);
    auto result = openCreate();
    click(tile("law"));
    click(editor->saveButton());
    ASSERT_TRUE(server.waitForRequests("POST", "/v1/box", 1));
    EXPECT_TRUE(editor->state().isSaving());
    click(editor->saveButton());
    // A second request would need time to arrive, so the loop runs before the form is closed.
    TestEnv::pump(50);
    click(editor->backButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_FALSE(*result->value) << "back closes without a result, even while a save runs";
    // The reply arrives only after the form has gone; handling it must not close the page
    // underneath.
    held.heldBy->release();
    TestEnv::pump(100);
    EXPECT_EQ(server.count("POST", "/v1/box"), 1);
    EXPECT_EQ(top()->name(), QStringLiteral("blank")) << "the late reply closes nothing else";
}

} // namespace
