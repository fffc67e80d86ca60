/*
 * Drives the notebooks tab in an app window against a modelled server and compares what the
 * widgets show with what that model stored. The fixture signs in an account, loads sample notes
 * and puts the tab on the first route; tests then click cards, wait for a named route and look
 * widgets up by object name. State lives in three places that catch up one after another: the
 * server model, the shared NoteProvider, and the widgets. Checks therefore wait on a condition
 * before reading the next layer. Tests with a failing server queue one fault first, then show that
 * the same action passes once it is used up.
 */
#include "features/notebooks/note.h"
#include "features/notebooks/study_guide.h"
#include "features/notebooks/ui/add_note_wizard.h"
#include "features/notebooks/ui/mermaid_block.h"
#include "features/notebooks/ui/mind_map_block.h"
#include "features/notebooks/note_icons.h"
#include "features/notebooks/ui/note_content_renderer.h"
#include "features/notebooks/ui/note_files_sheet.h"
#include "features/notebooks/ui/note_folder_sheet.h"
#include "features/notebooks/ui/note_list.h"
#include "features/notebooks/ui/note_sections_screen.h"
#include "features/notebooks/ui/notebooks_main.h"
#include "server/model/notebooks_part.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "services/api.h"
#include "services/toast.h"
#include "toolkit/long_press.h"
#include "toolkit/named_routes.h"
#include "toolkit/pull_to_refresh.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/swipe_pager.h"
#include "utils/detached.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImageWriter>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The helpers that use ASSERT return void, because a fatal assertion leaves the function it stands
// in and nothing more. After a failed helper the calling test goes on, and its next wait or check
// fails too.
class NotebooksTabTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        // The session ties the account's token to the account in the model, and the samples are
        // stored under that same account. The tests count on what the samples hold: four notes,
        // two folders, and one note named "Cells and how they divide" with three sections.
        model.addSession(tokenOf(kAccount), kAccount);
        const QStringList problems = model.use<NotebooksPart>().addSamples(kAccount, QStringLiteral(TAVORA_SERVER_SAMPLE_DIR "/notes"));
        ASSERT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
    }
    std::pair<QWidget *, QString> firstPage() override
    {
        // The pointer is kept for the tests, and the name returned with it is the route they wait
        // for when a sheet, dialog or page has closed.
        tab = new NotebooksMain;
        return {tab, QStringLiteral("notebooks")};
    }

    // The titles of the cards the list shows, in its order.
    QStringList rows() const { return tab->noteList()->titles(); }
    QString idOf(const QString &title) const
    {
        // Searches the cards the list holds at this moment, so a note hidden by a filter gives an
        // empty string. With two equal titles the first card wins.
        for (const NoteCard &c : tab->noteList()->cards())
            if (c.note.title == title)
                return c.note.noteUgid;
        return QString();
    }
    // Brings the card into view and clicks it, or its more button.
    void clickCard(const QString &title, bool more = false, Qt::MouseButton button = Qt::LeftButton)
    {
        NoteList *list = tab->noteList();
        const QString id = idOf(title);
        ASSERT_FALSE(id.isEmpty()) << title.toStdString();
        // The card's rectangle is read after the scroll, since it is in viewport coordinates and
        // moves with it. The click goes to its centre, so the check below asks for the centre to
        // be inside the viewport, not the whole card.
        list->scrollTo(list->indexOf(id));
        const QRect at = more ? list->moreRect(id) : list->cardRect(id);
        ASSERT_TRUE(list->viewport()->rect().contains(at.center())) << title.toStdString();
        QTest::mouseClick(list->viewport(), button, {}, at.center());
    }
    // What a card's tile shows once it has been painted.
    QString iconState(const QString &title) const
    {
        NoteList *list = tab->noteList();
        const QString id = idOf(title);
        if (id.isEmpty())
            return QStringLiteral("no row");
        list->scrollTo(list->indexOf(id));
        // Grabbing paints the viewport at once, so the state read next belongs to a painted card
        // and does not depend on when the event loop would have painted it.
        list->viewport()->grab();
        return list->iconState(id);
    }
    // Null while no note page exists under the app. Tests use that null to learn that a closed
    // page has really been destroyed, and must have a page open before they call through the
    // result.
    NoteSectionsScreen *sections() const { return app->findChild<NoteSectionsScreen *>(); }
    void openRow(const QString &title)
    {
        clickCard(title);
        // The route being there says nothing about the guide, which is fetched on its own. Callers
        // that need sections wait for them separately.
        ASSERT_TRUE(waitForRoute(QStringLiteral("noteSections")));
        TestEnv::pump(50);
    }
    bool diagramsPlaced() const
    {
        // A diagram counts as settled when it is placed, has failed, or shows its source instead.
        // With no diagrams at all the answer is true, so a caller must also check that the content
        // itself has been made.
        for (MermaidBlock *d : sections()->findChildren<MermaidBlock *>())
            if (!d->isPlaced() && !d->hasFailed() && !d->findChild<QWidget *>(QStringLiteral("noteSource")))
                return false;
        return true;
    }

    // Base class parts are built before this member and destroyed after it, so the inherited
    // server is there for the model's whole life.
    ServerModel model{server};
    // Null until firstPage has run.
    NotebooksMain *tab = nullptr;
};

} // namespace

TEST_F(NotebooksTabTest, TheTabListsTheNotesAndANoteOpensItsSections)
{
    // The list fills asynchronously, so tests begin by waiting for the four sample notes. Without
    // the wait a lookup by title could find no card.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    EXPECT_EQ(rows().first(), "Cells and how they divide");
    openRow("Cells and how they divide");
    // The guide comes with the note's own fetch.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sections()->findChildren<NoteContentRenderer *>().size() == 3; }));
    QStringList titles;
    // Hidden labels are left out, because findChildren also returns widgets that exist but are not
    // on show, such as an answer still folded away.
    for (QLabel *l : sections()->findChildren<QLabel *>())
        if (l->isVisible())
            titles << l->text();
    EXPECT_TRUE(titles.contains("The cell"));
    EXPECT_TRUE(titles.contains("Cell division"));
    EXPECT_TRUE(titles.contains("What does photosynthesis make?")) << "a section's question shows";
    EXPECT_EQ(sections()->findChildren<NoteContentRenderer *>().size(), 3);
    // A block below the fold is made when the page brings it into view.
    bool revealed = false;
    // The revealed flag sits in the inner loop's condition, so after the first hit the remaining
    // renderers are passed over without revealing a second block.
    for (NoteContentRenderer *r : sections()->findChildren<NoteContentRenderer *>())
        for (int i = 0; i < r->blocks().size() && !revealed; ++i)
            if (r->blocks().at(i).type == "markmap" && r->isVisible()) {
                // Makes the block directly by its index in the renderer's list, so the test needs
                // no scrolling to reach it.
                r->revealBlock(i);
                revealed = true;
            }
    ASSERT_TRUE(revealed) << "the sample note has a mind map";
    EXPECT_GE(sections()->findChildren<MindMapBlock *>().size(), 1);
}

TEST_F(NotebooksTabTest, ACardAsksForItsActionsOnARightClickOrTheMenuKeyAndOpensFromTheKeyboard)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NoteList *list = tab->noteList();
    // Opens rename from the actions sheet, reads the prefilled title and cancels back to the list.
    // The title tells which card the actions were for. A fatal assertion cannot be used in a
    // lambda that returns a value, so a step that fails returns a marker text, and the comparison
    // in the caller then prints how far it got.
    auto renameShows = [&]() -> QString {
        if (!waitForRoute("noteActions"))
            return "no actions";
        QTest::mouseClick(top()->findChild<QPushButton *>("noteActions_rename"), Qt::LeftButton);
        if (!waitForRoute("noteRenameDialog"))
            return "no dialog";
        const QString text = top()->findChild<QLineEdit *>("noteRenameField")->text();
        QTest::mouseClick(top()->findChild<QPushButton *>("noteRenameCancel"), Qt::LeftButton);
        return waitForRoute("notebooks") ? text : "not closed";
    };
    // Two different cards are used, the third for the mouse and the second for the keys, so a
    // mix-up between the clicked card and the current one would show as a wrong title.
    const QString second = rows().at(1), third = rows().at(2);
    clickCard(third, false, Qt::RightButton);
    EXPECT_EQ(renameShows(), third) << "a right click asks for that card's actions, and opens nothing";

    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return list->hasFocus(); }));
    // Row 0 here also shows that the earlier right click on the third card did not make that card
    // the current one.
    EXPECT_EQ(list->currentIndex().row(), 0) << "the first card takes the keys";
    // From row 0 one Down leads to row 1, which is the card stored as second.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Menu);
    EXPECT_EQ(renameShows(), second);
    // The dialogs took the focus, so the list gets it back before each key. No further Down is
    // sent: the current card must still be row 1 after the focus has been away.
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(renameShows(), second);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitForRoute("noteSections"));
    EXPECT_TRUE(TestEnv::waitUntil([&] {
        // The selection is optional and may not have been set yet when the route appears, so the
        // condition tests for a value before it reads the title.
        const std::optional<Note> &shown = AppState::get<NoteProvider>().selectedNote();
        return shown && shown->title == second;
    })) << "Return opens the current card's note";
    EXPECT_EQ(list->model()->data(list->indexOf(idOf(second)), Qt::AccessibleTextRole).toString(), second)
        << "a card's accessible name is its title";
}

TEST_F(NotebooksTabTest, ANoteStillBeingWrittenShowsItsGuideOnceThePollFindsItDone)
{
    // The clock is replaced before the note is made, so the polling below is moved on by advancing
    // it one interval at a time instead of by waiting in real time.
    FakeClock clock;
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NoteProvider &notes = AppState::get<NoteProvider>();
    // Made through the provider, not straight in the model, so the new note goes the way a user's
    // note would. The result is empty if creation failed, hence the check before its identifier is
    // used.
    const std::optional<Note> made = runTask(notes.createNote("Fresh", "en", "full_review", ""));
    ASSERT_TRUE(made);
    runTask(notes.addYoutube(made->noteUgid, "https://youtu.be/abc"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 5; }));
    openRow("Fresh");
    // Matches the whole text of a visible label, so a longer text that merely contains the words
    // does not count.
    auto shows = [&](const QString &text) {
        for (QLabel *l : sections()->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(TestEnv::waitUntil([&] { return shows("Your study guide is being generated. This may take a minute..."); }));
    // Allows up to three polls and stops at the first that brings the guide. After each advance
    // the inner wait gives the reply time to arrive; its result is dropped on purpose, because the
    // check after the loop decides.
    for (int tick = 0; tick < 3 && !shows("Overview"); ++tick) {
        clock.advance(NoteProvider::kPollMs);
        TestEnv::waitUntil([&] { return shows("Overview"); }, 3000);
    }
    EXPECT_TRUE(shows("Overview")) << "the guide the server wrote";
    // The waiting text must be gone as well, since a page that added the guide below it would pass
    // the check before.
    EXPECT_FALSE(shows("Your study guide is being generated. This may take a minute..."));
}

TEST_F(NotebooksTabTest, ScreenshotsOfANotesSections)
{
    const QString dir = Screenshots::folder(QStringLiteral("notebooks"));
    // Without a folder there is nowhere to write, so the test reports itself as skipped instead of
    // passing without having done anything.
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    for (const Screenshots::Look &look : Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1280, 800)}, "fa")) {
        // Applying a look returns its name, which goes into each file name and keeps the pictures
        // of different sizes, themes and languages apart.
        const QString name = look.apply(app.get());
        TestEnv::pump(200);
        app->grab().save(QStringLiteral("%1/list_%2.png").arg(dir, name));
        // The Persian look opens the Persian sample note, so the content on the page runs in the
        // same direction as the interface around it.
        openRow(look.language == "fa" ? "سلول و بخش‌های آن" : "Cells and how they divide");
        // Both halves are needed: diagramsPlaced is true for a page with no diagrams, which is
        // also how a page looks before its content has been made.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sections()->findChildren<NoteContentRenderer *>().isEmpty() && diagramsPlaced(); }));
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/section_%2.png").arg(dir, name));
        QScrollArea *scroll = sections()->scrollArea();
        // Down to each block kind in turn: the diagram, every chart, then the map locked and open.
        const auto stops = [&]() -> QList<QWidget *> {
            // Takes the first diagram, each chart and the first mind map, in that order. Kinds the
            // note lacks are left out, so the picture numbers stay without gaps but can mean
            // different blocks in different notes.
            QList<QWidget *> out;
            if (auto *d = sections()->findChild<MermaidBlock *>())
                out << d;
            for (QWidget *c : sections()->findChildren<QWidget *>(QStringLiteral("noteChart")))
                out << c;
            if (auto *m = sections()->findChild<MindMapBlock *>())
                out << m;
            return out;
        }();
        int shot = 0;
        for (QWidget *stop : stops) {
            // The block's top is converted to the scrolled widget's coordinates and 40 pixels are
            // left above it: a block at 600 scrolls to 560. A result outside the bar's range, such
            // as 20 - 40 = -20, is clamped by the scroll bar.
            scroll->verticalScrollBar()->setValue(stop->mapTo(scroll->widget(), QPoint(0, 0)).y() - 40);
            TestEnv::pump(300);
            app->grab().save(QStringLiteral("%1/section_%2_%3.png").arg(dir).arg(++shot).arg(name));
        }
        if (auto *map = sections()->findChild<MindMapBlock *>()) {
            // The loop has already pictured the map in its locked state, so making it interactive
            // comes after the loop.
            map->setInteractive(true);
            TestEnv::pump(200);
            app->grab().save(QStringLiteral("%1/map_open_%2.png").arg(dir, name));
        }
        // Back to the list, because the next look starts with a picture of it and then clicks a
        // card there.
        navigator()->pop();
        TestEnv::pump(100);
    }
}

namespace {

QString noteNamed(const NoteProvider &notes, const QString &title)
{
    // Searches the provider's notes, where idOf searches the cards on show, so filters play no
    // part here. Gives the first match, or an empty string if no note has the title.
    for (const Note &n : notes.notes())
        if (n.title == title)
            return n.noteUgid;
    return QString();
}

} // namespace

TEST_F(NotebooksTabTest, ThePageShowsOnlyItsOwnNoteAndLeavesNoSelectionBehind)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NoteProvider &notes = AppState::get<NoteProvider>();
    const QString cells = noteNamed(notes, "Cells and how they divide");
    QString other;
    // There is no break, so this ends with the last note that is not the cells note. Which one it
    // is does not matter, as long as it differs.
    for (const Note &n : notes.notes())
        if (n.noteUgid != cells)
            other = n.noteUgid;
    ASSERT_FALSE(other.isEmpty());

    openRow("Cells and how they divide");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sections()->findChildren<QWidget *>("noteSection").isEmpty(); }));
    QTest::mouseClick(sections()->findChild<QToolButton *>("noteBack"), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(QStringLiteral("notebooks")));
    // Reaching the list route does not yet mean the page is gone, since its deletion may still be
    // queued. The condition delivers queued deletions itself and then looks for the page, so what
    // follows runs without the old page listening to the provider.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sections() == nullptr;
    }));
    EXPECT_FALSE(notes.selectedNote()) << "leaving clears the selection";

    // A selection of the earlier note that arrives late is not shown by the next page.
    runTask(notes.selectNote(cells));
    // This page is built on its own, outside the app window, so it is examined directly and not
    // through sections(). The provider still has the other note selected at this moment, and the
    // page must not show that note's sections or title.
    NoteSectionsScreen page(other);
    EXPECT_TRUE(page.findChildren<QWidget *>("noteSection").isEmpty());
    EXPECT_NE(page.findChild<QLabel *>("noteTitle")->text(), "Cells and how they divide");
    // Nothing in the test selected this note, so the selection changing to it shows that the page
    // asks for its own note.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notes.selectedNote() && notes.selectedNote()->noteUgid == other; }));
    runTask(notes.selectNote(cells));
    // There is no event to wait for when nothing should happen. The short pump gives a wrong
    // update the chance to appear before the check.
    TestEnv::pump(20);
    EXPECT_TRUE(page.findChildren<QWidget *>("noteSection").isEmpty()) << "a selection of another note is no selection";
}

TEST_F(NotebooksTabTest, AFailedNoteSaysSoAndAnEditedSectionSavesTheWholeGuide)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    // Put straight into the model with its status already set to error, so no generation has to
    // run and fail first. The provider knows nothing of it until the refresh below, which brings
    // the list to 4 + 1 = 5 rows.
    model.use<NotebooksPart>().addNote(kAccount, QJsonObject{{"title", "Broken"}, {"status", "error"}}, QJsonObject{});
    NoteProvider &notes = AppState::get<NoteProvider>();
    runTask(notes.refreshAll());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 5; }));
    openRow("Broken");
    auto shows = [&](const QString &text) {
        for (QLabel *l : sections()->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(TestEnv::waitUntil([&] { return shows("Something went wrong while generating your guide."); }));
    QTest::mouseClick(sections()->findChild<QToolButton *>("noteBack"), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(QStringLiteral("notebooks")));
    // The old page has to be destroyed before the next one opens. Otherwise sections() could still
    // find the page of the broken note.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sections() == nullptr;
    }));

    const QString cells = noteNamed(notes, "Cells and how they divide");
    // Parsed from what the model stores, not from the page, so the comparison at the end is
    // between two stored states.
    const StudyGuide before = StudyGuide::fromJsonString(model.use<NotebooksPart>().note(kAccount, cells)->guide);
    ASSERT_EQ(before.sections.size(), 3);
    openRow("Cells and how they divide");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sections()->findChildren<QWidget *>("noteSection").size() == 3; }));
    // The cards are taken by position, which relies on their being found in the guide's order:
    // index 1 is the second of the three sections.
    QWidget *second = sections()->findChildren<QWidget *>("noteSection").at(1);
    auto *cancel = second->findChild<QPushButton *>("noteSectionCancel");
    QTest::mouseClick(second->findChild<QToolButton *>("noteSectionEdit"), Qt::LeftButton);
    ASSERT_TRUE(second->findChild<QPlainTextEdit *>("noteSectionField")->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The field is hidden, not removed, so it can still be found after cancelling and its
    // visibility is what has to be checked.
    EXPECT_FALSE(second->findChild<QPlainTextEdit *>("noteSectionField")->isVisible()) << "cancel goes back to reading";

    QTest::mouseClick(second->findChild<QToolButton *>("noteSectionEdit"), Qt::LeftButton);
    auto *field = second->findChild<QPlainTextEdit *>("noteSectionField");
    field->setPlainText("Mitosis makes **two** cells.");
    QTest::mouseClick(second->findChild<QPushButton *>("noteSectionSave"), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // value(1) gives an empty section when the guide has fewer than two, where an index would
        // be out of range, so the condition can be asked again and again while the save is under
        // way.
        return StudyGuide::fromJsonString(model.use<NotebooksPart>().note(kAccount, cells)->guide).sections.value(1).content ==
               "Mitosis makes **two** cells.";
    }));
    const StudyGuide after = StudyGuide::fromJsonString(model.use<NotebooksPart>().note(kAccount, cells)->guide);
    ASSERT_EQ(after.sections.size(), 3);
    // The whole guide is written back to change one section. The title, the two neighbouring
    // sections and the edited section's own title must therefore come through unchanged.
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.sections[0], before.sections[0]);
    EXPECT_EQ(after.sections[2], before.sections[2]);
    EXPECT_EQ(after.sections[1].title, before.sections[1].title);
}

TEST_F(NotebooksTabTest, TheTutorButtonHandsTheSectionToTheTutor)
{
    QVariantMap asked;
    // Puts a probe in place of the tutor page: it keeps the arguments of the request and returns
    // an empty page, so the test sees exactly what the button hands over.
    NamedRoutes::add("ai_tutor", [&](const NamedRoutes::Request &request) {
        asked = request.args;
        return new PageRoute(new QWidget, QStringLiteral("tutorProbe"));
    });
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    openRow("Cells and how they divide");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sections()->findChildren<QWidget *>("noteSection").size() == 3; }));
    // Index 2 is the section with a question, the case where the top text is made of two parts.
    QWidget *check = sections()->findChildren<QWidget *>("noteSection").at(2);
    QTest::mouseClick(check->findChild<QToolButton *>("noteSectionTutor"), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !asked.isEmpty(); }));
    // The top of the card is the section's title, a line break and its question. The answer goes
    // into the bottom part, which must not be empty.
    EXPECT_EQ(asked.value("cardTop").toString(), "Check yourself\nWhat does photosynthesis make?");
    EXPECT_EQ(asked.value("noteTheme").toString(), "biology");
    EXPECT_FALSE(asked.value("cardBottom").toString().isEmpty());
    // The marker that stands for the mind map in a section's text has no meaning outside the page,
    // so it must not reach the tutor.
    EXPECT_FALSE(asked.value("cardBottom").toString().contains("{markmap}"));
}

namespace {

template<typename T>
T *visible(QWidget *root, const QString &name)
{
    // Several widgets can bear the same object name while just one of them is on show, so a plain
    // findChild could return a hidden one. isVisible also takes the parents into account. The
    // result is null if none is visible, which some tests use as the expected outcome.
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TEST_F(NotebooksTabTest, TheWizardOrdersANoteFromAVideoLinkAndStartsItsPoll)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    QTest::mouseClick(tab->findChild<QAbstractButton *>("notebooksAdd"), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->findChild<QPushButton *>("noteType_treemap") != nullptr; }));
    QTest::mouseClick(app->findChild<QPushButton *>("noteType_treemap"), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(QStringLiteral("addNoteWizard")));
    auto *wizard = app->findChild<AddNoteWizard *>();
    ASSERT_TRUE(wizard);
    auto *footer = wizard->findChild<QPushButton *>("wizardFooter");
    // With neither a title nor a source the first step cannot be left.
    EXPECT_FALSE(footer->isEnabled());

    // The spaces around the title are typed on purpose. The stored note is looked up below as
    // "Orbits" without them.
    QTest::keyClicks(wizard->findChild<QLineEdit *>("wizardTitle"), "  Orbits  ");
    QTest::mouseClick(wizard->findChild<QPushButton *>("wizardModeLink"), Qt::LeftButton);
    auto *link = wizard->findChild<QLineEdit *>("wizardLink");
    ASSERT_TRUE(link->isVisible());
    // A title is there by now, so it is the unsupported address alone that keeps the footer
    // disabled.
    QTest::keyClicks(link, "vimeo.com/1");
    EXPECT_TRUE(wizard->findChild<QLabel *>("wizardLinkError")->isVisible());
    EXPECT_FALSE(footer->isEnabled());
    // Replaces the whole text. The extra parameter and the trailing space must be accepted, as
    // people paste links in this form.
    link->setText("https://www.youtube.com/watch?v=orbit1&t=3 ");
    EXPECT_FALSE(wizard->findChild<QLabel *>("wizardLinkError")->isVisible());
    ASSERT_TRUE(footer->isEnabled());
    QTest::mouseClick(footer, Qt::LeftButton);
    ASSERT_TRUE(footer->isEnabled()) << "the language step needs no tap";
    // Picks a language other than the one already chosen, so the check of "de" on the stored note
    // proves that the tap counted.
    QTest::mouseClick(visible<QPushButton>(wizard, "wizardLanguage_de"), Qt::LeftButton);
    QTest::mouseClick(footer, Qt::LeftButton);
    EXPECT_FALSE(footer->isEnabled()) << "no subject yet";
    QTest::mouseClick(visible<QPushButton>(wizard, "wizardCategory_science"), Qt::LeftButton);
    // Gives the subject buttons of the tapped category a turn of the event loop to appear. The
    // lookup that follows takes visible buttons only and would otherwise return null.
    TestEnv::pump(20);
    QTest::mouseClick(visible<QPushButton>(wizard, "wizardSubject_physics"), Qt::LeftButton);
    QTest::mouseClick(visible<QPushButton>(wizard, "wizardCategory_arts"), Qt::LeftButton);
    TestEnv::pump(20);
    // Physics was chosen under science and its button is gone once arts is open. The footer must
    // depend on the stored choice and not on a button being on show; the note's theme below
    // confirms that the choice was sent.
    EXPECT_FALSE(visible<QPushButton>(wizard, "wizardSubject_physics"));
    ASSERT_TRUE(footer->isEnabled()) << "the subject stays chosen in another category";
    QTest::mouseClick(footer, Qt::LeftButton);

    // The wizard going away is the sign that creating the note and attaching the link have
    // succeeded; after a failure it stays open.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->findChild<AddNoteWizard *>() == nullptr; }));
    NoteProvider &notes = AppState::get<NoteProvider>();
    std::optional<NotebooksPart::Note> made;
    // Reads the model and not the provider, so what is checked is what reached the server.
    for (const NotebooksPart::Note &n : model.use<NotebooksPart>().notes(kAccount))
        if (n.title == "Orbits")
            made = n;
    ASSERT_TRUE(made) << "the title goes trimmed";
    EXPECT_EQ(made->theme, "physics");
    EXPECT_EQ(made->language, "de");
    // The note type tapped before the wizard opened ends up as the note's length.
    EXPECT_EQ(made->length, "treemap");
    ASSERT_EQ(made->files.size(), 1);
    // The new note has to be registered for polling by the wizard itself, since no page for it has
    // been opened.
    EXPECT_TRUE(notes.polledNotes().contains(made->ugid));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 5; }));
}

TEST_F(NotebooksTabTest, TheWizardSlidesEachStepInFromTheEndSideAndEasesItsFooter)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    // Pushed directly, without the type sheet. The push is started and not awaited, because the
    // test has to go on while the page is open.
    auto *wizard = new AddNoteWizard("full_review");
    Detached::start(Navigator::of(tab)->push(new PageRoute(wizard, QStringLiteral("addNoteWizard"))), "[test] ");
    ASSERT_TRUE(waitForRoute(QStringLiteral("addNoteWizard")));
    // Switched on after the page has opened, so that opening is not animated and just the steps
    // and the footer are. The object below switches it off again however the test ends, including
    // an early return from a failed assertion, so later tests keep running without animations.
    Route::setAnimationsEnabled(true);
    struct Restore {
        ~Restore() { Route::setAnimationsEnabled(false); }
    } restore;
    auto *footer = wizard->findChild<QPushButton *>("wizardFooter");
    QTest::keyClicks(wizard->findChild<QLineEdit *>("wizardTitle"), "Orbits");
    QTest::mouseClick(wizard->findChild<QPushButton *>("wizardModeLink"), Qt::LeftButton);
    wizard->findChild<QLineEdit *>("wizardLink")->setText("https://youtu.be/orbit1");
    ASSERT_TRUE(footer->isEnabled());
    // The button is enabled at once but its look follows gradually. Waiting for 1.0 lets that fade
    // end before the next one is measured.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->footerLook() == 1.0; }));

    SwipePager *pages = wizard->pages();
    QTest::mouseClick(footer, Qt::LeftButton);
    // The index changes straight away while the page is still moving. Progress is 0 or more during
    // the slide and below 0 at rest, so the pair of checks before and after the wait covers both
    // states.
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_GE(pages->slideProgress(), 0.0) << "the language step slides in";
    EXPECT_GT(pages->page(1)->x(), 0) << "from the end side";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return pages->slideProgress() < 0; }));
    EXPECT_EQ(pages->page(1)->x(), 0);

    QTest::mouseClick(footer, Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_FALSE(footer->isEnabled()) << "no subject yet";
    // Read directly after the click, before the event loop has had time to finish the fade. The
    // look must then still be above 0, though the button is already disabled.
    EXPECT_GT(wizard->footerLook(), 0.0) << "the footer fades to its disabled look";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return wizard->footerLook() == 0.0; }));
    // This subject is on show without a category having been tapped first.
    QTest::mouseClick(visible<QPushButton>(wizard, "wizardSubject_art"), Qt::LeftButton);
    ASSERT_TRUE(footer->isEnabled());
    // The same check the other way round: enabled at once, but not yet at the full look of 1.0.
    EXPECT_LT(wizard->footerLook(), 1.0);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return wizard->footerLook() == 1.0; }));
}

TEST_F(NotebooksTabTest, AFailedAttachDeletesTheNewNoteAndSaysWhy)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    int picks = 0;
    // The picker is set for the class as a whole, not for one wizard, and this one refers to the
    // local counter. It is therefore taken out again at the end of the test.
    AddNoteWizard::setFilePicker([&](QWidget *, const QString &filter) {
        ++picks;
        EXPECT_TRUE(filter.contains("*.pptx"));
        QStringList many;
        // Twelve paths are two more than the wizard keeps, which tests the limit. They also lead
        // nowhere, which makes the upload fail later on.
        for (int i = 0; i < 12; ++i)
            many << QStringLiteral("/nowhere/part%1.pdf").arg(i);
        return many;
    });
    auto *wizard = new AddNoteWizard("full_review");
    Navigator *nav = Navigator::of(tab);
    ASSERT_TRUE(nav);
    Detached::start(nav->push(new PageRoute(wizard, QStringLiteral("addNoteWizard"))), "[test] ");
    ASSERT_TRUE(waitForRoute(QStringLiteral("addNoteWizard")));
    QTest::keyClicks(wizard->findChild<QLineEdit *>("wizardTitle"), "Lost files");
    auto *pick = wizard->findChild<QPushButton *>("wizardPickFiles");
    QTest::mouseClick(pick, Qt::LeftButton);
    // Of the 12 paths offered 10 are kept. The second click then lands on a disabled button, so
    // the count of picker calls stays at 1.
    EXPECT_EQ(wizard->draft().pickedFiles().size(), 10);
    EXPECT_FALSE(pick->isEnabled());
    QTest::mouseClick(pick, Qt::LeftButton);
    EXPECT_EQ(picks, 1) << "ten files open no picker";
    QTest::mouseClick(wizard->findChildren<QToolButton *>("wizardRemoveFile").first(), Qt::LeftButton);
    EXPECT_EQ(wizard->draft().pickedFiles().size(), 9);
    auto *footer = wizard->findChild<QPushButton *>("wizardFooter");
    // Three clicks on the footer in all: from the sources to the language, which needs no choice,
    // then to the subject, and after a subject is chosen the last one creates the note.
    QTest::mouseClick(footer, Qt::LeftButton);
    QTest::mouseClick(footer, Qt::LeftButton);
    QTest::mouseClick(visible<QPushButton>(wizard, "wizardSubject_math"), Qt::LeftButton);
    QTest::mouseClick(footer, Qt::LeftButton);
    // Both conditions are needed. A notice alone could be read while the wizard is still busy, and
    // the checks below want its final state.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !wizard->notice().isEmpty() && !wizard->isCreating(); }));
    const QWidget *notice = wizard->findChild<QLabel *>("wizardNotice");
    // A widget's geometry is relative to its parent, so comparing the two edges presumes that the
    // notice and the footer are placed in the same coordinates.
    EXPECT_LT(notice->geometry().bottom(), footer->geometry().top()) << "the notice floats over the footer, at the bottom";
    EXPECT_EQ(app->findChild<AddNoteWizard *>(), wizard) << "the wizard stays open on its last step";
    EXPECT_TRUE(footer->isEnabled());
    // The note is created before its files are attached, so a failed attachment leaves an empty
    // note on the server unless the wizard deletes it again.
    for (const NotebooksPart::Note &n : model.use<NotebooksPart>().notes(kAccount))
        EXPECT_NE(n.title, "Lost files") << "the note whose files failed is deleted";
    AddNoteWizard::setFilePicker({});
}

TEST_F(NotebooksTabTest, ANotesActionsRenameMoveAndDeleteIt)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NoteProvider &notes = AppState::get<NoteProvider>();
    NotebooksPart &part = model.use<NotebooksPart>();
    const QString cells = noteNamed(notes, "Cells and how they divide");
    // Reads the model afresh on each call, so it can be used inside a wait.
    auto serverTitle = [&] { return part.note(kAccount, cells)->title; };
    // Goes through the card's more button and picks the action by its object name. The title must
    // be the one the list shows at that moment, since the card is looked up by it.
    auto openAction = [&](const QString &title, const QString &action) {
        clickCard(title, true);
        ASSERT_TRUE(waitForRoute("noteActions"));
        QTest::mouseClick(top()->findChild<QPushButton *>("noteActions_" + action), Qt::LeftButton);
    };

    // Three ways to save: the same name, a blank one that leaves the old name in place, and one
    // with spaces around it that is stored trimmed. Each of them closes the dialog.
    const struct { const char *typed; const char *expected; } renames[] = {
        {"Cells and how they divide", "Cells and how they divide"},
        {"   ", "Cells and how they divide"},
        {"  Cell life  ", "Cell life"},
    };
    QString title = "Cells and how they divide";
    for (const auto &r : renames) {
        openAction(title, "rename");
        ASSERT_TRUE(waitForRoute("noteRenameDialog"));
        auto *field = top()->findChild<QLineEdit *>("noteRenameField");
        EXPECT_EQ(field->text(), title);
        // The focus is asked of the field's own window, so the check does not depend on that
        // window being the active one on the desktop.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return field->window()->focusWidget() == field; })) << "the field takes the keys";
        field->setText(r.typed);
        QTest::mouseClick(top()->findChild<QPushButton *>("noteRenameSave"), Qt::LeftButton);
        ASSERT_TRUE(waitForRoute("notebooks")) << r.typed;
        ASSERT_TRUE(TestEnv::waitUntil([&] { return serverTitle() == r.expected; })) << r.typed;
        title = r.expected;
        // The next round clicks the card by its title, so the new name must have reached the
        // provider and not just the server. In the first two cases this holds already.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !rows().isEmpty() && noteNamed(notes, title) == cells; }));
    }

    // Arms one failure for the next matching request. The rename that follows uses it up, so the
    // later moves go through.
    model.failNext("PUT", "/v1/note/", ServerModel::Fault::serverError);
    openAction(title, "rename");
    ASSERT_TRUE(waitForRoute("noteRenameDialog"));
    top()->findChild<QLineEdit *>("noteRenameField")->setText("Refused");
    auto *save = top()->findChild<QPushButton *>("noteRenameSave");
    QTest::mouseClick(save, Qt::LeftButton);
    // Save being enabled again is taken as the end of the refused request. The dialog and its text
    // are checked after that, when a wrong close would have happened.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return save->isEnabled(); }));
    EXPECT_EQ(current()->name(), "noteRenameDialog") << "a refused rename keeps the dialog";
    EXPECT_EQ(top()->findChild<QLineEdit *>("noteRenameField")->text(), "Refused");
    EXPECT_EQ(serverTitle(), title);
    QTest::mouseClick(top()->findChild<QPushButton *>("noteRenameCancel"), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute("notebooks"));

    // The next line reads the folder's value, so the sample note must start out in a folder. That
    // folder is also where the note is put back later.
    ASSERT_TRUE(part.note(kAccount, cells)->folder);
    const QString folder = *part.note(kAccount, cells)->folder;
    openAction(title, "move");
    ASSERT_TRUE(waitForRoute("noteMove"));
    auto *here = top()->findChild<QPushButton *>("noteMove_" + folder);
    ASSERT_TRUE(here);
    EXPECT_TRUE(here->property("current").toBool()) << "the note's folder is marked";
    QTest::mouseClick(top()->findChild<QPushButton *>("noteMove_none"), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !part.note(kAccount, cells)->folder; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // The server's state was checked first; this waits for the provider to follow. Having no
        // folder can appear as a missing value or as an empty string, and both count.
        for (const Note &n : notes.notes())
            if (n.noteUgid == cells)
                return !n.folderUgid || n.folderUgid->isEmpty();
        return false;
    })) << "the list takes the note out of its folder once the server has";
    ASSERT_TRUE(waitForRoute("notebooks"));
    openAction(title, "move");
    ASSERT_TRUE(waitForRoute("noteMove"));
    // The sheet is opened anew after the removal, so its rows are built from the note's present
    // state.
    EXPECT_FALSE(top()->findChild<QPushButton *>("noteMove_none")) << "a note in no folder has no remove row";
    QTest::mouseClick(top()->findChild<QPushButton *>("noteMove_" + folder), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return part.note(kAccount, cells)->folder == folder; }));
    ASSERT_TRUE(waitForRoute("notebooks"));

    model.failNext("DELETE", "/v1/note/", ServerModel::Fault::serverError);
    openAction(title, "delete");
    DeleteConfirmDialog *confirm = topAs<DeleteConfirmDialog>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->deleteButton(), Qt::LeftButton);
    // The dialog closes whether or not the delete succeeds, unlike the rename dialog, which stays
    // open on a refusal.
    ASSERT_TRUE(waitForRoute("notebooks"));
    // A refused delete leaves nothing new to wait for. The pause gives the reply time to come in
    // before the note is checked to be still there.
    TestEnv::pump(100);
    EXPECT_TRUE(part.note(kAccount, cells));
    EXPECT_EQ(noteNamed(notes, title), cells) << "a refused delete keeps the note";
    // The failure has been used up by the first attempt, so the same steps now delete the note and
    // the list goes from 4 to 3.
    openAction(title, "delete");
    confirm = topAs<DeleteConfirmDialog>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 3; }));
    EXPECT_FALSE(part.note(kAccount, cells));
}

TEST_F(NotebooksTabTest, TheFilterRowsNarrowTheListBySubjectTypeAndFolder)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NoteProvider &notes = AppState::get<NoteProvider>();
    // Folders reach the provider separately from the notes, so four rows do not yet mean that the
    // folder chips can be built.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notes.folders().size() == 2; }));
    auto *filters = tab->findChild<QWidget *>("notebooksFilters");
    EXPECT_FALSE(filters->isVisible());
    QTest::mouseClick(tab->findChild<QToolButton *>("notebooksFilter"), Qt::LeftButton);
    ASSERT_TRUE(filters->isVisible());
    // Looks the chip up anew on each call, because the rows can be rebuilt and a kept pointer
    // would then refer to an old button.
    auto chip = [&](const QString &name) { return visible<QPushButton>(filters, name); };
    ASSERT_TRUE(chip("noteThemeChip_all"));
    EXPECT_TRUE(chip("noteThemeChip_all")->text().endsWith("(4)"));
    EXPECT_EQ(chip("noteThemeChip_biology")->text(), "biology (2)");
    EXPECT_EQ(chip("noteThemeChip_math")->text(), "math (1)");

    QString science;
    // Folder chips are named after the folder's identifier, not its name, so the identifier has to
    // be found first.
    for (const NoteFolder &f : notes.folders())
        if (f.folderName == "Science")
            science = f.folderUgid;
    // The taps build on each other, as the three filters work together. Biology leaves 2 notes,
    // and treemap on top of it 1. Lifting the subject still leaves 1, because treemap remains;
    // lifting the type brings back 4. Science then gives 2, ungrouped 1, and all folders 4 again.
    const struct { QString chip; int rows; } taps[] = {
        {"noteThemeChip_biology", 2}, {"noteTypeChip_treemap", 1}, {"noteThemeChip_all", 1},
        {"noteTypeChip_all", 4},      {"noteFolderChip_" + science, 2}, {"noteFolderChip_ungrouped", 1},
        {"noteFolderChip_all", 4},
    };
    for (const auto &tap : taps) {
        QPushButton *button = chip(tap.chip);
        ASSERT_TRUE(button) << tap.chip.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(TestEnv::waitUntil([&] { return rows().size() == tap.rows; })) << tap.chip.toStdString();
        // Fetched again after the tap, and tested for null first, in case the row is being rebuilt
        // at that moment.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return chip(tap.chip) && chip(tap.chip)->isChecked(); })) << tap.chip.toStdString();
    }
    // The one math note is not in Science, so the two filters together leave no row although each
    // of them matches something alone.
    QTest::mouseClick(chip("noteFolderChip_" + science), Qt::LeftButton);
    QTest::mouseClick(chip("noteThemeChip_math"), Qt::LeftButton);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return rows().isEmpty() && tab->findChild<QLabel *>("notebooksEmpty")->isVisible(); }))
        << "filters that hide every note show the empty state";
}

namespace {

QString folderNamed(const NoteProvider &notes, const QString &name)
{
    // As with noteNamed, the first match counts, and an empty string means that the provider does
    // not know the folder, or does not know it yet.
    for (const NoteFolder &f : notes.folders())
        if (f.folderName == name)
            return f.folderUgid;
    return QString();
}

} // namespace

TEST_F(NotebooksTabTest, TheFolderRowMakesEditsAndDeletesFoldersFromItsChips)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NoteProvider &notes = AppState::get<NoteProvider>();
    NotebooksPart &part = model.use<NotebooksPart>();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notes.folders().size() == 2; }));
    QTest::mouseClick(tab->findChild<QToolButton *>("notebooksFilter"), Qt::LeftButton);
    auto *filters = tab->findChild<QWidget *>("notebooksFilters");
    auto chip = [&](const QString &name) { return visible<QPushButton>(filters, name); };
    ASSERT_TRUE(chip("noteFolderNew"));
    EXPECT_TRUE(chip("noteFolderNew")->text().isEmpty()) << "with folders the new-folder button is an icon alone";

    // A new folder: blank names save nothing, the typed name goes trimmed, in the colour tapped.
    QTest::mouseClick(chip("noteFolderNew"), Qt::LeftButton);
    auto *sheet = topAs<NoteFolderSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->deleteButton()) << "a new folder has nothing to delete";
    EXPECT_EQ(sheet->chosenIndex(), 0) << "indigo first";
    // A new folder puts the focus in the name field, so the spaces below are typed without a
    // click. Editing an existing folder does not do this.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->window()->focusWidget() == sheet->nameField(); }));
    QTest::keyClicks(sheet->nameField(), "   ");
    // Three spaces make the field non-empty but not a name, so the button must look at the trimmed
    // text.
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->nameField()->setText("  Chemistry  ");
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    QTest::mouseClick(sheet->findChild<QAbstractButton *>("noteFolderColor_14b8a6"), Qt::LeftButton);
    EXPECT_EQ(sheet->chosenIndex(), 7);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute("notebooks"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !folderNamed(notes, "Chemistry").isEmpty(); }));
    bool onServer = false;
    // Name and colour must belong to the same folder, which is why both are tested in one
    // condition inside the loop.
    for (const NotebooksPart::Folder &f : part.folders(kAccount))
        onServer = onServer || (f.name == "Chemistry" && f.color == "#14b8a6");
    EXPECT_TRUE(onServer);
    // The chip appears after the provider has the folder, so its name can be built from the
    // identifier by now, while the button itself may take a little longer.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return chip("noteFolderChip_" + folderNamed(notes, "Chemistry")) != nullptr; }));

    // Long press, right click and the pencil each open the folder to edit.
    const QString science = folderNamed(notes, "Science");
    QPushButton *scienceChip = chip("noteFolderChip_" + science);
    ASSERT_TRUE(scienceChip);
    QTest::mousePress(scienceChip, Qt::LeftButton, {}, QPoint(12, scienceChip->height() / 2));
    // Holds 150 ms beyond the limit, so the press counts as long even when the timer fires a
    // little late. The button is released afterwards with the sheet already open, and that release
    // must not count as a tap that would select the folder.
    QTest::qWait(LongPress::kHoldMs + 150);
    QTest::mouseRelease(scienceChip, Qt::LeftButton, {}, QPoint(12, scienceChip->height() / 2));
    sheet = topAs<NoteFolderSheet>();
    ASSERT_TRUE(sheet) << "long press";
    EXPECT_EQ(sheet->nameField()->text(), "Science");
    EXPECT_EQ(sheet->chosenIndex(), 6) << "the folder's own green";
    EXPECT_FALSE(notes.selectedFolderUgid().has_value()) << "a long press is no tap";
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute("notebooks"));

    QTest::mouseClick(chip("noteFolderChip_" + science), Qt::RightButton);
    sheet = topAs<NoteFolderSheet>();
    ASSERT_TRUE(sheet) << "right click";
    sheet->nameField()->setText(" Biology ");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute("notebooks"));
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // Finds the folder by its identifier, since the name is what changes.
        for (const NotebooksPart::Folder &f : part.folders(kAccount))
            if (f.ugid == science)
                return f.name == "Biology";
        return false;
    }));

    // Ungrouped and show all are no folders: holding or right-clicking them opens nothing.
    for (const QString &name : {QStringLiteral("noteFolderChip_ungrouped"), QStringLiteral("noteFolderChip_all")}) {
        // The row is rebuilt once the renamed folder comes back from the server.
        QPushButton *c = nullptr;
        ASSERT_TRUE(TestEnv::waitUntil([&] { return (c = chip(name)) != nullptr; })) << name.toStdString();
        EXPECT_FALSE(c->findChild<QToolButton *>("noteFolderEdit")) << name.toStdString();
        QTest::mouseClick(c, Qt::RightButton);
        QTest::mousePress(c, Qt::LeftButton, {}, QPoint(12, c->height() / 2));
        QTest::qWait(LongPress::kHoldMs + 150);
        QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(12, c->height() / 2));
        // Time for a sheet that should not open to show itself, before the route on top is
        // checked.
        TestEnv::pump(50);
        EXPECT_EQ(current()->name(), "notebooks") << name.toStdString();
    }

    // Delete asks first; no keeps the sheet and the folder, yes removes the folder only.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return chip("noteFolderChip_" + science) != nullptr; }));
    QTest::mouseClick(chip("noteFolderChip_" + science)->findChild<QToolButton *>("noteFolderEdit"), Qt::LeftButton);
    sheet = topAs<NoteFolderSheet>();
    ASSERT_TRUE(sheet) << "the pencil";
    QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(NoteFolderSheet::kConfirmRouteName));
    QTest::mouseClick(top()->findChild<QPushButton *>("noteFolderDeleteNo"), Qt::LeftButton);
    // The confirmation lies above the sheet, so answering no uncovers the same sheet, and its
    // pointer is used again below.
    ASSERT_TRUE(waitForRoute(NoteFolderSheet::kRouteName)) << "no leaves the sheet open";
    // The two sample folders and the new Chemistry make three.
    EXPECT_EQ(part.folders(kAccount).size(), 3);
    QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(NoteFolderSheet::kConfirmRouteName));
    QTest::mouseClick(top()->findChild<QPushButton *>("noteFolderDeleteYes"), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute("notebooks"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return part.folders(kAccount).size() == 2; }));
    EXPECT_EQ(part.notes(kAccount).size(), 4) << "the folder's notes stay";

    // Without folders only the new-folder button shows, with its text.
    for (const NoteFolder &f : QList<NoteFolder>(notes.folders()))
        runTask(notes.deleteFolder(f.folderUgid));
    // The loop above runs over a copy of the folder list, because each deletion changes the
    // provider's own list while it goes on.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notes.folders().isEmpty() && chip("noteFolderNew"); }));
    EXPECT_EQ(chip("noteFolderNew")->text(), "New Folder");
    EXPECT_FALSE(chip("noteFolderChip_ungrouped"));
    EXPECT_FALSE(chip("noteFolderChip_all"));
}

TEST_F(NotebooksTabTest, TheFolderSheetSavesOnlyWhatItShouldAndStaysOpenWhenNothingCameBack)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    // These operations stand in for the server. Each call is written down as one line of text, so
    // a comparison with the whole list also shows that nothing else was sent.
    QStringList calls;
    std::optional<NoteFolder> created;
    bool updated = true;
    bool refuse = false;
    NoteFolderOperations ops;
    ops.create = [&](QString name, QString color) -> QCoro::Task<std::optional<NoteFolder>> {
        calls << "create " + name + " " + color;
        // Thrown inside a coroutine, so the exception reaches the sheet at the point where it
        // awaits the result. This is a different path from a call that succeeds but gives no
        // folder.
        if (refuse)
            throw ApiException(QStringLiteral("Refused"), 500);
        co_return created;
    };
    ops.update = [&](QString id, QString name, QString color) -> QCoro::Task<bool> {
        calls << "update " + id + " " + name + " " + color;
        co_return updated;
    };
    ops.remove = [&](QString id) -> QCoro::Task<bool> {
        calls << "remove " + id;
        co_return true;
    };
    // The outer optional says whether the sheet has closed, the inner one whether it gave a
    // folder. A cancelled sheet is thus a value that holds nothing, which differs from a sheet
    // that is still open.
    std::optional<std::optional<NoteFolder>> result;
    auto open = [&](std::optional<NoteFolder> folder) {
        // A sheet from the round before must have gone, or the lookup at the end could return the
        // old one.
        EXPECT_TRUE(waitForRoute("notebooks"));
        result.reset();
        // The lambda captures nothing and takes its data as parameters, which a coroutine keeps in
        // its own frame. Captures would be lost when this helper returns, while the coroutine is
        // still waiting for the sheet. The result pointer refers to a variable of the test, which
        // lives on.
        auto run = [](NotebooksMain *tab, NoteFolderOperations ops, std::optional<NoteFolder> folder,
                      std::optional<std::optional<NoteFolder>> *result) -> QCoro::Task<> {
            *result = co_await NoteFolderSheet::show(tab, ops, folder);
        };
        Detached::start(run(tab, ops, std::move(folder), &result), "[test] ");
        return topAs<NoteFolderSheet>();
    };

    // A new folder whose creation gives nothing back (no identifier) keeps the sheet.
    NoteFolderSheet *sheet = open(std::nullopt);
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty()) << "a blank name sends nothing";
    sheet->nameField()->setText("  Maps ");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isSaving(); }));
    // The name is sent trimmed, and since no colour was tapped the first one of the palette goes
    // with it.
    EXPECT_EQ(calls, QStringList{"create Maps #6366f1"});
    EXPECT_EQ(top(), sheet) << "no folder came back";
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    refuse = true;
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // The count of calls is part of the condition, because a sheet that has not started saving is
    // also not saving.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return calls.size() == 2 && !sheet->isSaving(); }));
    EXPECT_EQ(top(), sheet) << "a refused creation keeps the sheet";
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    refuse = false;
    NoteFolder made;
    made.folderUgid = "f9";
    made.folderName = "Maps";
    created = made;
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return result.has_value(); }));
    // The outer value was waited for above; this tests the inner one, the folder itself, before
    // its identifier is read.
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->folderUgid, "f9");

    // Editing: the stored colour is chosen, an unreadable one counts as indigo, one outside
    // the palette is kept; an unchanged save still asks and closes with the folder.
    const struct { const char *stored; int chosen; const char *sent; } colours[] = {
        {"#6366f1", 0, "#6366f1"}, {"#22C55E", 6, "#22c55e"}, {"teal-ish", 0, "#6366f1"}, {"#123456", -1, "#123456"},
    };
    // The second entry shows two things at once: "#22C55E" is recognised as index 6 in spite of
    // its capitals, and goes out in lower case. For "#123456" no palette entry is marked, hence
    // -1, and saving must not replace it with one.
    for (const auto &c : colours) {
        NoteFolder f;
        f.folderUgid = "f1";
        f.folderName = "Atlas";
        f.folderColor = c.stored;
        calls.clear();
        sheet = open(f);
        ASSERT_TRUE(sheet) << c.stored;
        EXPECT_EQ(sheet->chosenIndex(), c.chosen) << c.stored;
        EXPECT_NE(sheet->window()->focusWidget(), sheet->nameField()) << "an edit leaves the keyboard alone";
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return result.has_value(); })) << c.stored;
        EXPECT_EQ(calls, QStringList{QStringLiteral("update f1 Atlas ") + c.sent}) << c.stored;
        ASSERT_TRUE(*result);
        // The operation returned no more than true, so the sheet has to put the folder together
        // itself, with the colour it sent and not the one it was opened with.
        EXPECT_EQ((*result)->folderColor, c.sent);
    }
    updated = false;
    NoteFolder f;
    f.folderUgid = "f1";
    f.folderName = "Atlas";
    sheet = open(f);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isSaving(); }));
    // An update that answers false is handled like a creation that gives nothing: the sheet
    // remains and can be tried again or cancelled.
    EXPECT_EQ(top(), sheet) << "a refused update keeps the sheet";
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return result.has_value(); }));
    // The sheet has closed, so the outer optional is set, and the inner one is empty.
    EXPECT_FALSE(*result) << "cancel gives nothing";
}

TEST_F(NotebooksTabTest, TheFolderSheetsSaveButtonEasesBetweenFadedAndFull)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    Detached::start(tab->editFolder(std::nullopt), "[test] ");
    ASSERT_TRUE(waitForRoute(NoteFolderSheet::kRouteName));
    auto *sheet = topAs<NoteFolderSheet>();
    ASSERT_TRUE(sheet);
    // Read while animations are still off, so the starting value is there in full and the two
    // fades below have a fixed point to be measured from.
    EXPECT_DOUBLE_EQ(sheet->saveOpacity(), 0.4) << "no name, faded";
    Route::setAnimationsEnabled(true);
    struct Restore {
        ~Restore() { Route::setAnimationsEnabled(false); }
    } restore;
    sheet->nameField()->setText("Maps");
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    // Read in the same turn as the change. The button already works while its opacity is still on
    // the way up from 0.4.
    EXPECT_LT(sheet->saveOpacity(), 1.0) << "it eases in";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return sheet->saveOpacity() == 1.0; }));
    sheet->nameField()->setText("   ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_GT(sheet->saveOpacity(), 0.4);
    // Compared with a tolerance, since 0.4 has no exact binary form and the fade arrives at it by
    // calculation.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return qFuzzyCompare(sheet->saveOpacity(), 0.4); }));
}

TEST_F(NotebooksTabTest, TheFilesSheetListsTheSourcesAndDeletesARowAtOnce)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NoteProvider &notes = AppState::get<NoteProvider>();
    NotebooksPart &part = model.use<NotebooksPart>();
    const QString cells = noteNamed(notes, "Cells and how they divide");
    runTask(notes.addYoutube(cells, "https://youtu.be/abc"));
    openRow("Cells and how they divide");
    // The two files of the sample and the link just added make three.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notes.selectedNoteFiles().size() == 3; }));
    QTest::mouseClick(sections()->findChild<QPushButton *>("noteViewFiles"), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(NoteFilesSheet::kRouteName));
    QWidget *sheet = top();
    // Counts visible rows, because a row that is being deleted may still exist as a hidden widget.
    auto shownRows = [&] {
        QStringList names;
        for (QWidget *row : sheet->findChildren<QWidget *>("noteFileRow"))
            if (row->isVisible())
                names << row->accessibleName();
        return names;
    };
    EXPECT_EQ(shownRows().size(), 3);
    EXPECT_TRUE(shownRows().contains("Cell biology.pdf"));
    EXPECT_TRUE(shownRows().contains("Lecture 3.mp3"));
    QStringList icons;
    for (QWidget *row : sheet->findChildren<QWidget *>("noteFileRow"))
        icons << row->findChild<QLabel *>("noteFileIcon")->property("icon").toString();
    EXPECT_TRUE(icons.contains("filled/play_circle")) << "a video link shows the play icon";
    EXPECT_TRUE(icons.contains("round/picture_as_pdf"));
    EXPECT_TRUE(icons.contains("round/audiotrack")) << icons.join(' ').toStdString();
    // Both sides are yes or no, so one line checks two rules: the link has no size label, and the
    // two real files do have one.
    for (QWidget *row : sheet->findChildren<QWidget *>("noteFileRow"))
        EXPECT_EQ(row->findChild<QLabel *>("noteFileSize") == nullptr, row->accessibleName().contains("youtu"))
            << "a size of 0 shows no size text: " << row->accessibleName().toStdString();

    // Null when no visible row has that name. The button is looked up again for the second
    // attempt, since the row that came back need not be the same widget.
    auto bin = [&](const QString &name) -> QToolButton * {
        for (QWidget *row : sheet->findChildren<QWidget *>("noteFileRow"))
            if (row->isVisible() && row->accessibleName() == name)
                return row->findChild<QToolButton *>("noteFileDelete");
        return nullptr;
    };
    // A refused delete brings its row back; an accepted one leaves the server and the sheet.
    model.failNext("DELETE", "/v1/note/", ServerModel::Fault::serverError);
    QTest::mouseClick(bin("Lecture 3.mp3"), Qt::LeftButton);
    // Checked without any wait, as the row must vanish before the server has answered.
    EXPECT_FALSE(shownRows().contains("Lecture 3.mp3")) << "the row goes at once";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shownRows().contains("Lecture 3.mp3"); })) << "and comes back when refused";
    // The row has returned and the server still holds 3 files, so the sheet and the server agree
    // again.
    EXPECT_EQ(part.note(kAccount, cells)->files.size(), 3);
    QTest::mouseClick(bin("Lecture 3.mp3"), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return part.note(kAccount, cells)->files.size() == 2; }));
    // The server has dropped the file, but its answer may still be on the way. The row must stay
    // away after it has arrived too.
    TestEnv::pump(50);
    EXPECT_EQ(shownRows().size(), 2);
    EXPECT_FALSE(shownRows().contains("Lecture 3.mp3"));
    EXPECT_EQ(current()->name(), NoteFilesSheet::kRouteName) << "deleting asks nothing and keeps the sheet";
}

TEST_F(NotebooksTabTest, AQuestionSectionShowsItsAnswerOnRequest)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    openRow("Cells and how they divide");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sections()->findChildren<QWidget *>("noteSection").size() == 3; }));
    QList<QWidget *> cards = sections()->findChildren<QWidget *>("noteSection");
    EXPECT_FALSE(cards.at(0)->findChild<QLabel *>("noteSectionNumber")) << "a plain section has no number";
    QWidget *check = cards.at(2);
    ASSERT_TRUE(check->findChild<QLabel *>("noteSectionNumber"));
    // The number is the section's place in the guide, not a count of questions: this is the first
    // question, yet it shows 3.
    EXPECT_EQ(check->findChild<QLabel *>("noteSectionNumber")->text(), "3");
    auto *toggle = check->findChild<QPushButton *>("noteSectionAnswerToggle");
    auto *answer = check->findChild<QWidget *>("noteSectionAnswer");
    ASSERT_TRUE(toggle && answer);
    EXPECT_TRUE(check->findChild<QLabel *>("noteSectionQuestion")->isVisible());
    EXPECT_FALSE(answer->isVisible()) << "the answer waits";
    EXPECT_EQ(toggle->text(), "Show Answer");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(answer->isVisible());
    EXPECT_EQ(toggle->text(), "Hide Answer");

    // The edit toggle swaps in the editor and back; the shown answer stays shown.
    QTest::mouseClick(check->findChild<QToolButton *>("noteSectionEdit"), Qt::LeftButton);
    EXPECT_TRUE(check->findChild<QPlainTextEdit *>("noteSectionField")->isVisible());
    // The answer's toggle belongs to reading and gives way to the editor. The toggle's state is
    // kept meanwhile, so closing the editor shows the answer again without another click.
    EXPECT_FALSE(toggle->isVisible());
    QTest::mouseClick(check->findChild<QToolButton *>("noteSectionEdit"), Qt::LeftButton);
    EXPECT_FALSE(check->findChild<QPlainTextEdit *>("noteSectionField")->isVisible());
    EXPECT_TRUE(answer->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(answer->isVisible());
    EXPECT_EQ(toggle->text(), "Show Answer");
    // The sample's difficulties are low: green chips.
    QLabel *chip = cards.at(0)->findChild<QLabel *>("noteSectionDifficulty");
    ASSERT_TRUE(chip);
    // name() gives the colour as "#34d399" without its alpha part, which is the form the property
    // is compared in.
    EXPECT_EQ(chip->property("band").toString(), QColor(0xFF34D399).name());
}

TEST_F(NotebooksTabTest, AShownAnswerGrowsInAndStaysShownWhenTheGuideIsBuiltAgain)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    openRow("Cells and how they divide");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sections()->findChildren<QWidget *>("noteSection").size() == 3; }));
    // Switched on once the page is complete, so what is measured is the growing of the answer. As
    // in the wizard test, the object below restores the setting on every way out.
    Route::setAnimationsEnabled(true);
    struct Restore {
        ~Restore() { Route::setAnimationsEnabled(false); }
    } restore;
    QWidget *check = sections()->findChildren<QWidget *>("noteSection").at(2);
    auto *answer = check->findChild<QWidget *>("noteSectionAnswer");
    QTest::mouseClick(check->findChild<QPushButton *>("noteSectionAnswerToggle"), Qt::LeftButton);
    EXPECT_TRUE(answer->isVisible());
    // The growth works through the maximum height: it starts near 0 and ends at QWIDGETSIZE_MAX,
    // which means no limit. Were it left at a fixed value, content that becomes taller later would
    // be cut off.
    EXPECT_LT(answer->maximumHeight(), 10) << "it starts closed and grows";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return answer->maximumHeight() == QWIDGETSIZE_MAX; }));
    EXPECT_GT(answer->height(), 20);

    // Saving another section builds the guide again; the answer is still shown.
    QWidget *first = sections()->findChildren<QWidget *>("noteSection").at(0);
    QTest::mouseClick(first->findChild<QToolButton *>("noteSectionEdit"), Qt::LeftButton);
    first->findChild<QPlainTextEdit *>("noteSectionField")->setPlainText("Cells are small.");
    QTest::mouseClick(first->findChild<QPushButton *>("noteSectionSave"), Qt::LeftButton);
    // The old card may be destroyed by now, so its pointer is just compared with the new ones and
    // not followed. Afterwards the variable is set to the new card, and the answer and toggle are
    // fetched from it again.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        const QList<QWidget *> cards = sections()->findChildren<QWidget *>("noteSection");
        return cards.size() == 3 && !cards.contains(check);
    })) << "the cards are made again";
    check = sections()->findChildren<QWidget *>("noteSection").at(2);
    // The new card was built from the guide, which does not hold what was unfolded, so the page
    // must carry that over itself.
    EXPECT_TRUE(check->findChild<QWidget *>("noteSectionAnswer")->isVisible());
    EXPECT_EQ(check->findChild<QPushButton *>("noteSectionAnswerToggle")->text(), "Hide Answer");

    auto *toggle = check->findChild<QPushButton *>("noteSectionAnswerToggle");
    answer = check->findChild<QWidget *>("noteSectionAnswer");
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Still visible right after the click: hiding happens at the end of the shrinking, which the
    // next line waits for.
    EXPECT_TRUE(answer->isVisible()) << "it shrinks away before it goes";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !answer->isVisible(); }));
    EXPECT_EQ(toggle->text(), "Show Answer");
}

namespace {

QByteArray pngOf(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes into the byte array it is given, so once the image is saved the array
    // holds the finished picture.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(NotebooksTabTest, ACardShowsItsIconOnlyFromAnAllowedAddressWithinItsLimits)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    // The icon store is shared by the whole process. Clearing it makes this test fetch for itself,
    // and the count of requests at the end depends on that.
    NoteIcons::instance().clear();
    server.on("GET", "/icons/ok.png", FakeServer::Response::text(pngOf(64, 64), 200, "image/png"));
    QByteArray big = pngOf(64, 64);
    // A valid picture followed by 3 * 1024 * 1024 = 3,145,728 zero bytes, so the size is what
    // should rule it out and not the content.
    big.append(QByteArray(3 * 1024 * 1024, '\0'));
    server.on("GET", "/icons/big.png", FakeServer::Response::text(big, 200, "image/png"));
    // Announced as a PNG but not one, so the announced type alone must not be enough.
    server.on("GET", "/icons/text.png", FakeServer::Response::text("not a picture", 200, "image/png"));
    const QString base = server.baseUrl();
    // Just the first address may lead to an icon. The next three name a local file, a built-in
    // resource and inline data, and the last two are allowed addresses with unusable content.
    const struct { QString title; QString address; bool shown; } cases[] = {
        {"Loopback icon", base + "/icons/ok.png", true},
        {"Local file icon", "file:///etc/hostname", false},
        {"Resource icon", "qrc:/assets/logos/logo.svg", false},
        {"Inline icon", "data:image/png;base64," + QString::fromLatin1(pngOf(8, 8).toBase64()), false},
        {"Three megabyte icon", base + "/icons/big.png", false},
        {"Unreadable icon", base + "/icons/text.png", false},
    };
    NotebooksPart &part = model.use<NotebooksPart>();
    for (const auto &c : cases)
        part.addNote(kAccount, QJsonObject{{"title", c.title}, {"icon_url", c.address}}, QJsonObject{});
    runTask(AppState::get<NoteProvider>().refreshAll());
    // Four samples and the six cases make ten rows.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4 + int(std::size(cases)); }));
    auto state = [&](const QString &title) { return iconState(title); };
    // Asking for the state scrolls to the card and paints it. All cards get past loading in this
    // first loop, so the second can compare final states.
    for (const auto &c : cases)
        EXPECT_TRUE(TestEnv::waitUntil([&] { return state(c.title) != "loading"; })) << c.title.toStdString();
    for (const auto &c : cases)
        EXPECT_EQ(state(c.title), c.shown ? "icon" : "book") << c.title.toStdString();
    EXPECT_EQ(state("Estadística básica"), "book") << "no address, no fetch";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return state("Cells and how they divide") == "icon"; }))
        << "the sample's icon comes from the server itself, without a session";
    int fetches = 0;
    // Three of the six cases point to the fake server under this path. Exactly three requests also
    // means that painting the cards over and over did not fetch the same icon twice.
    for (const auto &r : server.requests())
        fetches += r.path.startsWith("/icons/") ? 1 : 0;
    EXPECT_EQ(fetches, 3) << "only the loopback addresses were asked";
}

TEST_F(NotebooksTabTest, PullingTheListDownReloadsIt)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    model.use<NotebooksPart>().addNote(kAccount, QJsonObject{{"title", "Pulled in"}}, QJsonObject{});
    QWidget *viewport = tab->noteList()->viewport();
    // A hand-made wheel event with a positive vertical step, which is a turn upwards. The list is
    // at its top, so there is nothing left to scroll and the turn counts as a pull.
    QWheelEvent wheel(QPointF(40, 40), viewport->mapToGlobal(QPointF(40, 40)), QPoint(), QPoint(0, PullToRefresh::kWheelNotch),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 5; })) << "a notch up at the top reloads";
    // The first reload must be over before the second is asked for, so that the sixth row can be
    // put down to the key.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !tab->pullToRefresh()->isRefreshing(); }));
    model.use<NotebooksPart>().addNote(kAccount, QJsonObject{{"title", "Keyed in"}}, QJsonObject{});
    QTest::keyClick(tab, Qt::Key_F5);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 6; })) << "F5 too";
}

TEST_F(NotebooksTabTest, ScreenshotsOfTheAddNoteWizard)
{
    const QString dir = Screenshots::folder(QStringLiteral("notebooks_wizard"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    // Files that are not there: the upload fails and the wizard says why.
    AddNoteWizard::setFilePicker([](QWidget *, const QString &) {
        return QStringList{"/nowhere/Lecture notes on cell division.pdf", "/nowhere/Talk.mp3", "/nowhere/Diagram.png"};
    });
    // Waits before each picture, so that layout and pending repaints are done.
    auto shot = [&](const QString &what, const QString &name) {
        TestEnv::pump(250);
        app->grab().save(QStringLiteral("%1/wizard_%2_%3.png").arg(dir, what, name));
    };
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844)});
    // Takes the themes at phone size but just the first one at desktop size, which keeps the
    // number of pictures down. The right-to-left looks are derived from that selection.
    looks << Screenshots::themesAt({QSize(1280, 800)}).first();
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &look : looks) {
        const QString name = look.apply(app.get());
        auto *wizard = new AddNoteWizard("full_review");
        Detached::start(Navigator::of(tab)->push(new PageRoute(wizard, QStringLiteral("addNoteWizard"))), "[test] ");
        ASSERT_TRUE(waitForRoute(QStringLiteral("addNoteWizard")));
        shot("sources_empty", name);
        QTest::keyClicks(wizard->findChild<QLineEdit *>("wizardTitle"), "Cell division");
        QTest::mouseClick(wizard->findChild<QPushButton *>("wizardPickFiles"), Qt::LeftButton);
        shot("sources_files", name);
        QTest::mouseClick(wizard->findChild<QPushButton *>("wizardModeLink"), Qt::LeftButton);
        QTest::keyClicks(wizard->findChild<QLineEdit *>("wizardLink"), "vimeo.com/1");
        shot("sources_link_error", name);
        QTest::mouseClick(wizard->findChild<QPushButton *>("wizardModeCloud"), Qt::LeftButton);
        shot("sources_cloud", name);
        // Back to uploading, so the picked files are the source again. The invalid link is still
        // in its field and must not hold the footer back.
        QTest::mouseClick(wizard->findChild<QPushButton *>("wizardModeUpload"), Qt::LeftButton);
        auto *footer = wizard->findChild<QPushButton *>("wizardFooter");
        QTest::mouseClick(footer, Qt::LeftButton);
        QTest::mouseClick(visible<QPushButton>(wizard, "wizardLanguage_fa"), Qt::LeftButton);
        shot("languages", name);
        QTest::mouseClick(footer, Qt::LeftButton);
        shot("subjects_none", name);
        QTest::mouseClick(visible<QPushButton>(wizard, "wizardCategory_science"), Qt::LeftButton);
        TestEnv::pump(20);
        QTest::mouseClick(visible<QPushButton>(wizard, "wizardSubject_biology"), Qt::LeftButton);
        shot("subjects_chosen", name);
        QTest::mouseClick(footer, Qt::LeftButton);
        // The files do not exist, so creating ends in a failure and leaves the wizard open with
        // its notice, which is what this picture is for.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !wizard->isCreating(); }));
        TestEnv::pump(100);
        app->grab().save(QStringLiteral("%1/wizard_%2_%3.png").arg(dir, QStringLiteral("error_notice"), name));
        // A wizard that failed does not close by itself, and the next look needs the list.
        navigator()->pop();
        ASSERT_TRUE(waitForRoute(QStringLiteral("notebooks")));
    }
    AddNoteWizard::setFilePicker({});
}

TEST_F(NotebooksTabTest, ScreenshotsOfTheTabItsSheetsAndANotesPage)
{
    const QString dir = Screenshots::folder(QStringLiteral("notebooks_tab"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NotebooksPart &part = model.use<NotebooksPart>();
    // No sample is counted on for these two states, so one failed note and one in progress are
    // added to the model, and the refresh brings them into the list: 4 + 2 = 6 rows.
    part.addNote(kAccount, QJsonObject{{"title", "Unreadable scan"}, {"status", "error"}, {"guide_length", "treemap"}}, QJsonObject{});
    part.addNote(kAccount, QJsonObject{{"title", "Photosynthesis step by step"}, {"status", "processing"}, {"note_theme", "biology"},
                                       {"guide_length", "example_learning"}},
                 QJsonObject{});
    runTask(AppState::get<NoteProvider>().refreshAll());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 6; }));
    auto shot = [&](const QString &what, const QString &name) {
        TestEnv::pump(250);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, name));
    };
    auto back = [&] {
        // Sheets and pages can lie on top of each other, such as the files sheet over a note's
        // page, so this pops until the list is on top. It also stops if no route is left.
        while (current() && current()->name() != "notebooks") {
            navigator()->pop();
            TestEnv::pump(150);
        }
    };
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844)});
    looks << Screenshots::themesAt({QSize(1280, 800)}).first();
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &look : looks) {
        const QString name = look.apply(app.get());
        shot("list", name);
        // The filter rows belong to the tab, which lives on from look to look. They are opened
        // here if closed, and closed again further down so that each look begins with the plain
        // list.
        if (!tab->filtersOpen())
            tab->toggleFilterMenu();
        shot("filters", name);
        Detached::start(tab->editFolder(AppState::get<NoteProvider>().folders().first()), "[test] ");
        ASSERT_TRUE(waitForRoute(NoteFolderSheet::kRouteName));
        shot("folder_sheet", name);
        back();
        Detached::start(tab->addNote(), "[test] ");
        ASSERT_TRUE(waitForRoute("noteTypeSheet"));
        shot("type_sheet", name);
        back();
        clickCard(rows().first(), true);
        ASSERT_TRUE(waitForRoute("noteActions"));
        shot("actions_sheet", name);
        QTest::mouseClick(top()->findChild<QPushButton *>("noteActions_move"), Qt::LeftButton);
        ASSERT_TRUE(waitForRoute("noteMove"));
        shot("move_sheet", name);
        back();
        clickCard(rows().first(), true);
        ASSERT_TRUE(waitForRoute("noteActions"));
        QTest::mouseClick(top()->findChild<QPushButton *>("noteActions_rename"), Qt::LeftButton);
        ASSERT_TRUE(waitForRoute("noteRenameDialog"));
        shot("rename_dialog", name);
        back();
        tab->toggleFilterMenu();
        for (const QString &title : {QStringLiteral("Unreadable scan"), QStringLiteral("Photosynthesis step by step")}) {
            openRow(title);
            shot(title == "Unreadable scan" ? "page_error" : "page_processing", name);
            back();
        }
        QString guide;
        // Keeps the first row that is neither of the two added notes, as those have no guide. The
        // language changes between looks, so no fixed title is relied on.
        for (const QString &row : rows())
            if (row != "Unreadable scan" && row != "Photosynthesis step by step" && guide.isEmpty())
                guide = row;
        ASSERT_FALSE(guide.isEmpty());
        openRow(guide);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sections()->findChildren<QWidget *>("noteSection").isEmpty(); }));
        for (QPushButton *toggle : sections()->findChildren<QPushButton *>("noteSectionAnswerToggle")) {
            QTest::mouseClick(toggle, Qt::LeftButton);
            // Leaves a vertical margin of 200 pixels around the toggle, so that the answer opened
            // below it comes into the picture.
            sections()->scrollArea()->ensureWidgetVisible(toggle, 0, 200);
        }
        shot("page_answer", name);
        // The first section is edited next and lies at the top, while the page is still scrolled
        // to the last answer.
        sections()->scrollArea()->verticalScrollBar()->setValue(0);
        QTest::mouseClick(sections()->findChildren<QWidget *>("noteSection").first()->findChild<QToolButton *>("noteSectionEdit"),
                          Qt::LeftButton);
        shot("page_edit", name);
        QTest::mouseClick(sections()->findChild<QPushButton *>("noteViewFiles"), Qt::LeftButton);
        ASSERT_TRUE(waitForRoute(NoteFilesSheet::kRouteName));
        shot("files_sheet", name);
        back();
    }
}
