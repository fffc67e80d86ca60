/*
 * Writes pictures of the folder sheet and the deck editor, opening each through its own show
 * function and grabbing the whole app window. For each look the test sets theme, language and
 * size, then opens, shoots and closes one sheet after another, so that each starts from the bare
 * page. No pixels are compared; the pictures are for a person to look at.
 */
#include "deck_ui_test_kit.h"
#include "features/decks/ui/add_edit_box.h"
#include "features/decks/ui/deck_folder_sheet.h"
#include "features/decks/ui/subject_picker.h"
#include "support/screenshots.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class DeckEditorScreens : public DeckUiTest
{
protected:
    void shoot(const QString &dir, const QString &name)
    {
        // Gives opening and closing moves 400 ms to end, so the picture shows the sheet at rest.
        TestEnv::pump(400);
        app->grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
    }
    void close()
    {
        top()->close();
        TestEnv::pump();
    }
    void choose(AddEditBox *editor, const QString &key)
    {
        // When no tile has the key, nothing is clicked and the picture simply shows no choice.
        for (SubjectTile *t : editor->picker()->tiles())
            if (t->subjectKey() == key)
                click(t);
    }
};

// Pictures of the folder sheet and the deck editor in every look, on a phone and a tablet, and
// right to left; written only when a folder is given.
TEST_F(DeckEditorScreens, ScreenshotsOfTheFolderSheetAndTheDeckEditor)
{
    const QString dir = Screenshots::folder(QStringLiteral("deck_editor"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    QList<Screenshots::Look> looks = Screenshots::themesAt({{390, 844}, {1180, 820}});
    looks.append({"default", "ar", {390, 844}});
    looks.append({"papercraft", "ar", {1180, 820}});
    looks = Screenshots::withRightToLeft(looks);
    Folder folder;
    folder.folderUgid = QStringLiteral("f1");
    folder.folderName = QStringLiteral("Languages");
    folder.folderColor = QStringLiteral("#22c55e");
    const QJsonObject deck{{"box_ugid", "d1"}, {"box_title", "World history"}, {"box_image", "history"}};
    for (const Screenshots::Look &look : looks) {
        const QSize size = look.size;
        useLook(look.theme, look.language, size);
        // A look of papercraft, ar and 1180 by 820 gives papercraft_ar_1180x820, which keeps the
        // files of different looks apart.
        const QString tag = QStringLiteral("%1_%2_%3x%4").arg(look.theme, look.language).arg(size.width()).arg(size.height());

        // The task lasts as long as the sheet is open, so it is started and not waited for;
        // close() below ends it.
        RunTask::startTask(DeckFolders::showFolderDialog(page(), DeckFolders::serviceHandlers()));
        TestEnv::pump();
        shoot(dir, "folder_sheet_new_" + tag);
        close();
        RunTask::startTask(DeckFolders::showFolderDialog(page(), DeckFolders::serviceHandlers(), folder));
        TestEnv::pump();
        shoot(dir, "folder_sheet_edit_" + tag);
        close();

        RunTask::startTask(DeckEditor::showCreate(page()));
        TestEnv::pump();
        auto *editor = qobject_cast<AddEditBox *>(top()->content());
        ASSERT_NE(editor, nullptr);
        shoot(dir, "editor_new_" + tag);
        choose(editor, "english");
        shoot(dir, "editor_new_chosen_" + tag);
        click(editor->listToggle());
        shoot(dir, "editor_new_list_" + tag);
        close();

        RunTask::startTask(DeckEditor::showEdit(page(), deck));
        TestEnv::pump();
        shoot(dir, "editor_edit_" + tag);
        close();
    }
    // The question before a folder goes.
    useLook(QStringLiteral("papercraft"), QStringLiteral("en"), {390, 844});
    RunTask::startTask(DeckFolders::showFolderDialog(page(), DeckFolders::serviceHandlers(), folder));
    TestEnv::pump();
    // Only the question is opened and shot. It is not answered, so the folder stays.
    click(qobject_cast<DeckFolderSheet *>(top()->content())->deleteButton());
    shoot(dir, "folder_delete_question_papercraft");
}

} // namespace
