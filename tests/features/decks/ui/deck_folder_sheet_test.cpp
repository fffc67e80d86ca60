/*
 * Drives the folder sheet as a user would: opens it as a task, types and clicks, then checks the
 * handler calls and the folder the task returns. Calls takes the service's place and answers from
 * fields that start out as failure, so a test has to set created, updated or deleted before a save
 * or delete can work. The last test uses the service's own handlers against the server model
 * instead. A finished task holds an optional folder: the saved one, or none after a cancel, a
 * dismissal or a delete.
 */
#include "features/decks/ui/deck_folder_sheet.h"

#include "deck_ui_test_kit.h"
#include "features/decks/folder_service.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Handlers that record their calls and answer as the test says, as the deck list's would.
struct Calls {
    // One line for each call, in order, such as "create Words #8b5cf6", so a test checks the
    // arguments and the absence of further calls in one comparison.
    QStringList log;
    std::optional<Folder> created;
    bool updated = false;
    bool deleted = false;

    // The lambdas keep a pointer to this object, so it has to stay in place for as long as a sheet
    // may call them.
    FolderSheetHandlers handlers()
    {
        FolderSheetHandlers h;
        // As coroutines the handlers take their strings by value: the frame of each call then owns
        // its copies.
        h.create = [this](QString name, QString color) -> QCoro::Task<std::optional<Folder>> {
            log << "create " + name + " " + color;
            co_return created;
        };
        h.update = [this](QString id, QString name, QString color) -> QCoro::Task<bool> {
            log << "update " + id + " " + name + " " + color;
            co_return updated;
        };
        h.remove = [this](QString id) -> QCoro::Task<bool> {
            log << "delete " + id;
            co_return deleted;
        };
        return h;
    }
};

class DeckFolderSheetTest : public DeckUiTest
{
protected:
    std::shared_ptr<RunTask::State<std::optional<Folder>>> open(std::optional<Folder> folder = std::nullopt)
    {
        // Started and not awaited, as the task runs until the sheet closes, which the test brings
        // about later. The returned state is what waitFor() watches.
        auto result = RunTask::startTask(DeckFolders::showFolderDialog(page(), calls.handlers(), std::move(folder)));
        TestEnv::pump();
        // Points to the sheet opened last; the next open() overwrites it.
        sheet = shown<DeckFolderSheet>();
        return result;
    }
    static Folder existing(const QString &color)
    {
        Folder f;
        f.folderUgid = QStringLiteral("f1");
        f.folderName = QStringLiteral("Maths");
        f.folderColor = color;
        f.boxesCount = 2;
        return f;
    }

    Calls calls;
    DeckFolderSheet *sheet = nullptr;
};

TEST_F(DeckFolderSheetTest, ABlankNameCannotBeSavedAndBlanksAroundANameAreDropped)
{
    auto result = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->nameField()->hasFocus()) << "a new folder's name is typed at once";
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Create Folder"));
    EXPECT_EQ(sheet->deleteButton(), nullptr);
    QTest::keyClicks(sheet->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // Neither a click on the disabled button nor Return in the field may get past the blank name;
    // the empty log answers for both.
    click(sheet->saveButton());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    TestEnv::pump();
    EXPECT_TRUE(calls.log.isEmpty());

    Folder made = existing(QStringLiteral("#6366f1"));
    calls.created = made;
    sheet->nameField()->setText(QStringLiteral("  Physics  "));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    click(sheet->saveButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_EQ(calls.log, QStringList{"create Physics #6366f1"});
    // The star takes out the task's result, which is itself an optional folder.
    EXPECT_EQ(*result->value, made);
}

TEST_F(DeckFolderSheetTest, TheChosenCircleGivesTheColourTextOfTheCreate)
{
    calls.created = existing(QStringLiteral("#8b5cf6"));
    auto result = open();
    sheet->nameField()->setText(QStringLiteral("Words"));
    click(sheet->colorButton(1));
    EXPECT_EQ(sheet->selectedColor(), QColor(0x8B, 0x5C, 0xF6));
    click(sheet->saveButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_EQ(calls.log, QStringList{"create Words #8b5cf6"});
}

TEST_F(DeckFolderSheetTest, AFailedSaveKeepsTheSheetOpenWithItsInput)
{
    // calls.created is not set, so the create handler answers with no folder, which the sheet
    // takes as a failed save.
    auto result = open();
    sheet->nameField()->setText(QStringLiteral("Words"));
    click(sheet->colorButton(3));
    click(sheet->saveButton());
    TestEnv::pump(50);
    EXPECT_FALSE(result->done);
    ASSERT_EQ(shown<DeckFolderSheet>(), sheet);
    // The busy state has to end as well, or Save could not be pressed again.
    EXPECT_FALSE(sheet->isSaving());
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Words"));
    EXPECT_EQ(sheet->selectedColor(), QColor(0xEF, 0x44, 0x44));
}

TEST_F(DeckFolderSheetTest, EditingStartsFromTheFolderAndClosesWithTheChangedCopy)
{
    struct Case {
        const char *colorText;
        QRgb startsWith;
    };
    // A colour text that cannot be read, such as #not-a-colour, starts the sheet at #6366f1, the
    // colour a new folder starts with too.
    const Case cases[] = {{"#14b8a6", 0xFF14B8A6}, {"#not-a-colour", 0xFF6366F1}, {"", 0xFF6366F1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colorText);
        // The rounds share one log; without this the second round would find two entries.
        calls.log.clear();
        calls.updated = true;
        const Folder folder = existing(QString::fromUtf8(c.colorText));
        auto result = open(folder);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->selectedColor().rgba(), c.startsWith);
        EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Maths"));
        EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Save"));
        EXPECT_FALSE(sheet->nameField()->hasFocus());
        sheet->nameField()->setText(QStringLiteral("Algebra "));
        click(sheet->saveButton());
        ASSERT_TRUE(RunTask::waitFor(result));
        // Saving sends the colour the sheet shows and not the stored text, so an unreadable text
        // is replaced even when only the name was edited.
        const QString hex = FolderColors::colorToHex(QColor::fromRgba(c.startsWith));
        EXPECT_EQ(calls.log, QStringList{"update f1 Algebra " + hex});
        ASSERT_TRUE(*result->value);
        // copyWith() takes the colour first and then the name. The remaining fields, such as the
        // count of 2 boxes, must come back unchanged.
        EXPECT_EQ(**result->value, folder.copyWith(hex, QStringLiteral("Algebra")));
    }
}

TEST_F(DeckFolderSheetTest, CancellingTheDeleteQuestionLeavesTheSheetAsItWas)
{
    // A delete that slipped through would succeed and close the sheet, so it could not go
    // unnoticed.
    calls.deleted = true;
    auto result = open(existing(QStringLiteral("#22c55e")));
    sheet->nameField()->setText(QStringLiteral("Renamed"));
    click(sheet->deleteButton());
    auto *question = shown<DeckFolderDeleteDialog>();
    ASSERT_NE(question, nullptr);
    click(question->cancelButton());
    EXPECT_EQ(shown<DeckFolderSheet>(), sheet);
    // Dismissing the question answers no as well.
    click(sheet->deleteButton());
    ASSERT_NE(shown<DeckFolderDeleteDialog>(), nullptr);
    // The question is on top now, so Escape reaches it and not the sheet beneath.
    QTest::keyClick(top(), Qt::Key_Escape);
    TestEnv::pump();
    EXPECT_EQ(shown<DeckFolderSheet>(), sheet);
    EXPECT_TRUE(calls.log.isEmpty());
    EXPECT_FALSE(result->done);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Renamed"));
}

TEST_F(DeckFolderSheetTest, ADeleteClosesTheSheetWithoutAFolderOnlyWhenItWorked)
{
    // calls.deleted is still false, so the first confirmed delete fails.
    auto result = open(existing(QStringLiteral("#22c55e")));
    click(sheet->deleteButton());
    click(shown<DeckFolderDeleteDialog>()->confirmButton());
    TestEnv::pump(50);
    EXPECT_EQ(calls.log, QStringList{"delete f1"});
    EXPECT_EQ(shown<DeckFolderSheet>(), sheet) << "a failed delete keeps the sheet";
    EXPECT_FALSE(sheet->isDeleting());

    calls.deleted = true;
    click(sheet->deleteButton());
    click(shown<DeckFolderDeleteDialog>()->confirmButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_FALSE(*result->value);
    // With question and sheet both gone, the page beneath is on top again.
    EXPECT_EQ(top()->name(), QStringLiteral("blank"));
}

TEST_F(DeckFolderSheetTest, CancelAndTheScrimCloseWithoutAFolder)
{
    auto cancelled = open();
    click(sheet->cancelButton());
    ASSERT_TRUE(RunTask::waitFor(cancelled));
    EXPECT_FALSE(*cancelled->value);
    auto dismissed = open();
    // (10, 10) lies close to the window's corner and off the sheet, so the click meets the scrim.
    QTest::mouseClick(top(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(RunTask::waitFor(dismissed));
    EXPECT_FALSE(*dismissed->value);
    EXPECT_TRUE(calls.log.isEmpty());
}

// The handlers the deck list uses, against the server model: a made folder comes back listed.
TEST_F(DeckFolderSheetTest, TheServiceHandlersMakeTheFolderOnTheServer)
{
    auto result = RunTask::startTask(DeckFolders::showFolderDialog(page(), DeckFolders::serviceHandlers()));
    TestEnv::pump();
    sheet = shown<DeckFolderSheet>();
    ASSERT_NE(sheet, nullptr);
    sheet->nameField()->setText(QStringLiteral("Chemistry"));
    click(sheet->colorButton(8));
    click(sheet->saveButton());
    ASSERT_TRUE(RunTask::waitFor(result));
    ASSERT_TRUE(*result->value);
    const QList<QJsonObject> onServer = model.use<DeckEditingPart>().folders();
    ASSERT_EQ(onServer.size(), 1);
    // The folder handed back must carry the server's id, since the edit below sends its request
    // under it.
    EXPECT_EQ(onServer.first().value("folder_ugid").toString(), (*result->value)->folderUgid);
    EXPECT_EQ(onServer.first().value("folder_color").toString(), QStringLiteral("#06b6d4"));

    // A refused change leaves the sheet open: the handler answers false instead of throwing.
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/folder/"), ServerModel::Fault::serverError);
    auto edit = RunTask::startTask(DeckFolders::showFolderDialog(page(), DeckFolders::serviceHandlers(), **result->value));
    TestEnv::pump();
    sheet = shown<DeckFolderSheet>();
    sheet->nameField()->setText(QStringLiteral("Organic"));
    click(sheet->saveButton());
    // First the request has to reach the server, then 100 ms let the refusal come back. An earlier
    // check could find the sheet open merely because it was still waiting.
    TestEnv::waitUntil([&] { return server.count("PUT", "/v1/folder/" + (*result->value)->folderUgid) == 1; });
    TestEnv::pump(100);
    EXPECT_EQ(shown<DeckFolderSheet>(), sheet);
    EXPECT_FALSE(sheet->isSaving());
    EXPECT_EQ(model.use<DeckEditingPart>().folders().first().value("folder_name").toString(), QStringLiteral("Chemistry"));
    // Ends the second task before the test itself does.
    click(sheet->cancelButton());
    ASSERT_TRUE(RunTask::waitFor(edit));
}

} // namespace
