/*
 * Drives the cloud files page in an app window with synthetic mouse, key, drag and drop events,
 * and checks the outcome on the widgets, in the provider and in a modelled server. Tests of the
 * grid tend to follow one path: put folders and files into the server model, refresh the provider,
 * find a tile by its name, then aim the pointer at that tile. Navigation, moves and uploads run as
 * tasks, so a test runs the task to its end or waits for a condition before it reads the result.
 * The drag runner is process-wide state that tests replace with their own lambda and the fixture's
 * teardown resets. Layout in both reading directions is judged from pixels, by finding where ink
 * lies in a grabbed widget.
 */
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/cloud_tile_rules.h"
#include "features/cloud_files/desktop_drag_out.h"
#include "features/cloud_files/ui/cloud_add_menu.h"
#include "features/cloud_files/ui/cloud_drag.h"
#include "features/cloud_files/ui/cloud_files_browser.h"
#include "features/cloud_files/ui/cloud_tab_pieces.h"
#include "features/cloud_files/ui/cloud_tile_painter.h"
#include "features/cloud_files/ui/create_text_file_dialog.h"
#include "features/cloud_files/ui/drive_selection_bar.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/file_context_menu.h"
#include "features/cloud_files/ui/folder_dialog.h"
#include "features/cloud_files/ui/move_file_dialog.h"
#include "features/cloud_files/ui/my_cloud_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "support/app_window_test.h"
#include "support/drag_loop.h"
#include "support/fake_clock.h"
#include "support/pointer_gesture.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/adaptive_draggable.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "widgets/common/toast_clearance.h"
#include "utils/app_state.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// The page pointer stays null until firstPage() has run, and the grid helpers dereference it
// without a check, so they belong in test bodies, after the window is up. Server-side state is
// changed through driveModel; the provider and the grid show it after refresh().
class CloudTabTest : public AppWindowTest
{
protected:
    std::pair<QWidget *, QString> firstPage() override
    {
        page = new MyCloudWidget;
        drive();
        return {page, QStringLiteral("cloud")};
    }
    // The order matters. Runners installed by tests capture locals of the test body by reference,
    // so the runner is dropped first. Pending deletions are then carried out while the app still
    // exists, and the base class takes the window down last.
    void TearDown() override
    {
        AdaptiveDraggable::setDragRunner({});
        // The drag-out state's timers belong to a process-wide object: they go while the app is here.
        DesktopDragOut::reset();
        // deleteLater() needs an event loop to act, and none runs between here and the base
        // teardown. Sending the DeferredDelete events by hand destroys those objects now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppWindowTest::TearDown();
    }
    QSize windowSize() const override { return {1180, 820}; }

    CloudFilesProvider &drive() { return AppState::get<CloudFilesProvider>(); }
    CloudGridView *grid() const { return page->browser()->grid(); }
    // Reloads the provider from the server and then lets posted events run, so that rows and tile
    // rectangles read afterwards match the new content.
    void refresh()
    {
        runTask(drive().refreshAll());
        TestEnv::pump();
    }
    // Looks a tile up by its shown name and gives the first match, so names within one test folder
    // should differ. The result is -1 when the name is not shown; tests use that to wait for a
    // tile to come or go, and must not pass it on to centreOf().
    int rowOf(const QString &name) const
    {
        const CloudGridModel *m = page->browser()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->data(m->index(i), Qt::DisplayRole).toString() == name)
                return i;
        return -1;
    }
    QPoint centreOf(int row) const { return grid()->tileRect(row).center().toPoint(); }
    QPoint globalCentreOf(int row) const { return grid()->viewport()->mapToGlobal(centreOf(row)); }
    // A free point of the viewport below the last row.
    QPoint emptyPoint() const
    {
        const CloudGridModel *m = page->browser()->model();
        // Tiles fill the grid row by row, so the last one reaches lowest and 40 pixels under its
        // bottom is clear of them. At least one tile has to be shown, since an empty model would
        // ask for the rectangle of row -1.
        return QPoint(30, int(grid()->tileRect(m->rowCount() - 1).bottom()) + 40);
    }
    // Presses and moves in six steps but never releases: the caller does that, which lets a test
    // look at the state in mid-drag. From (5,5) to (30,5) the moves land on x = 9, 13, 18, 22, 26
    // and 30. Each move names no causing button and lists the left one as held, which is how a
    // real drag move looks.
    static void drag(QWidget *w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(from + (to - from) * i / steps), w->mapToGlobal(QPointF(from + (to - from) * i / steps)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &move);
        }
    }
    // Key events go where a real key press would go, to the focused widget, or to the window when
    // nothing has focus.
    QWidget *keyTarget() const { return QApplication::focusWidget() ? QApplication::focusWidget() : app.get(); }
    // The root is itself a breadcrumb, so the depth is 1 at the top level and 4 inside A/B/C.
    int depth() { return int(drive().breadcrumbs().size()); }

    // Members are initialised in the order they are declared. The model has to stand before the
    // two references, which are obtained from it.
    ServerModel model{server};
    DrivePart &driveModel = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>(); // file bytes and storage use
    MyCloudWidget *page = nullptr;
};

// Takes its list by value, so the caller's stays as it was. Used where a set of names or ids
// matters and its order does not.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A run of neighbouring columns of a picture holding ink (pixels unlike its top-left corner),
// with the rows its ink spans.
struct InkRun {
    int left = 0, right = 0, top = 0, bottom = 0;
    // Both ends are rows with ink in them, hence the added one: top 4 and bottom 6 make a height
    // of 3.
    int height() const { return bottom - top + 1; }
};

// Scans column by column from the left, so first() is the leftmost run and last() the rightmost. A
// blank column ends a run: ink in columns 3, 4 and 6 gives the runs 3–4 and 6–6. Glyphs whose
// columns touch or overlap come out as one run, and a plain picture gives an empty list.
QList<InkRun> inkRuns(const QImage &image)
{
    // The top-left pixel stands for the background, so a caller has to hand over a picture whose
    // corner is free of ink.
    const QColor ground = image.pixelColor(0, 0);
    const auto ink = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // The channel differences are summed and must exceed 90, which leaves out faint edge
        // smoothing. On a white ground a grey of 225 differs by exactly 90 and is not ink, while
        // 224 differs by 93 and is.
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 90;
    };
    QList<InkRun> runs;
    bool open = false;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (ink(x, y)) {
                // The first inky row sticks as the top, while the bottom is overwritten until the
                // last one, so gaps inside a column, as between a letter and its dot, do not split
                // it.
                top = top < 0 ? y : top;
                bottom = y;
            }
        if (top < 0) {
            open = false;
            continue;
        }
        if (!open)
            runs.append(InkRun{x, x, top, bottom});
        // The reference is taken after the append, since growing the list may move its elements.
        // For a run just opened, the merging below changes nothing.
        InkRun &run = runs.last();
        run.right = x;
        run.top = std::min(run.top, top);
        run.bottom = std::max(run.bottom, bottom);
        open = true;
    }
    return runs;
}

// On a screen with a device pixel ratio above 1 the grab has more pixels than the widget has
// units. Scaling it back to the widget's size makes pixel positions comparable with widget
// coordinates.
QImage grabbed(QWidget *w)
{
    return w->grab().toImage().scaled(w->size());
}

} // namespace

TEST_F(CloudTabTest, TheRubberBandSelectsTheFilesItCrossesAndNeverTheFolders)
{
    driveModel.addFolder("Biology");
    // The numbers are padded to two digits, f00 to f11, so that sorting by name also sorts them by
    // number and the layout of the rows is known.
    for (int i = 0; i < 12; ++i)
        driveModel.addFile(QStringLiteral("f%1.pdf").arg(i, 2, 10, QLatin1Char('0')), "x");
    refresh();
    drive().setSortBy(FileSortBy::name);
    TestEnv::pump();
    const QWidget *vp = grid()->viewport();
    ASSERT_EQ(rowOf("Biology"), 0);

    // From below the last row at the far end up over the whole grid: every file, no folder.
    const QPoint from(grid()->viewport()->width() - 5, emptyPoint().y());
    // The button is still down after this, so the band is live while the next lines look at it.
    drag(grid()->viewport(), from, QPoint(1, 1));
    EXPECT_TRUE(grid()->marqueeRect().has_value()) << "the band is drawn while dragging";
    EXPECT_EQ(drive().selectedUgids().size(), 12);
    // Back down to below the first row: the first row's files leave the selection again.
    const QPointF below(1, grid()->tileRect(0).bottom() + 6);
    // The press from drag() is still held, so this one move shrinks the band: its free corner now
    // lies 6 pixels under the first row, and the rows below stay covered.
    QMouseEvent back(QEvent::MouseMove, below, vp->mapToGlobal(below),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &back);
    // The folder takes one place in the first row, so that row holds one file fewer than there are
    // columns. With 5 columns, 4 files leave the selection and 12 - 4 = 8 remain.
    const int columns = grid()->gridLayout().columns;
    EXPECT_EQ(drive().selectedUgids().size(), 12 - (columns - 1)) << "the files of the first row are out";
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, back.position().toPoint());
    EXPECT_FALSE(grid()->marqueeRect().has_value());
    EXPECT_EQ(drive().selectedUgids().size(), 12 - (columns - 1)) << "the selection stays after the release";

    // A drag that starts on a tile draws no band; a short click on empty space clears.
    drive().setSelection({QStringLiteral("keep")});
    // The runner replaces the drag loop and reports that nothing was dropped. The selected key
    // "keep" belongs to no file added here, so a band or click that touched the selection would
    // show as a change.
    AdaptiveDraggable::setDragRunner([](QDrag *) { return Qt::IgnoreAction; });
    drag(grid()->viewport(), centreOf(rowOf("f03.pdf")), emptyPoint());
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, emptyPoint());
    EXPECT_FALSE(grid()->marqueeRect().has_value());
    EXPECT_EQ(drive().selectedUgids(), QStringList{QStringLiteral("keep")});
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, emptyPoint());
    EXPECT_TRUE(drive().selectedUgids().isEmpty());
}

TEST_F(CloudTabTest, ASelectionShowsItsCountAndTheSelectionMenusActionsUntilItEmpties)
{
    for (const char *name : {"a.pdf", "b.pdf", "c.pdf", "song.mp3"})
        driveModel.addFile(QString::fromLatin1(name), "x");
    refresh();
    drive().setSortBy(FileSortBy::name);
    TestEnv::pump();
    DriveSelectionBar *bar = page->findChild<DriveSelectionBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "nothing selected, no bar";
    const AppLocalizations &t = CurrentTexts::of(page);
    // Reads the buttons afresh on each call, because the actions offered change with what is
    // selected. The names come in the bar's own order, and the comparisons below check that order
    // too.
    auto actions = [&] {
        QStringList out;
        for (QToolButton *b : bar->actionButtons())
            out << b->objectName();
        return out;
    };

    // The band over the whole grid takes the four files, the song among them.
    drag(grid()->viewport(), QPoint(grid()->viewport()->width() - 5, emptyPoint().y()), QPoint(1, 1));
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    ASSERT_EQ(drive().selectedUgids().size(), 4);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->countLabel()->text(), t.filesSelectedCount(4));
    EXPECT_EQ(actions(), (QStringList{"move", "addToPlaylist", "delete"})) << "what the selection's menu offers";
    EXPECT_TRUE(page->rect().contains(bar->geometry()));
    // geometry() is relative to the parent widget. The add button's rectangle is shifted by its
    // parent's position before it is compared with the bar's, since the two widgets are not
    // measured from the same origin.
    EXPECT_FALSE(bar->geometry().intersects(page->addButton()->geometry().translated(page->addButton()->parentWidget()->pos())));

    // Ctrl+click takes the song out: no playlist action without audio.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(rowOf("song.mp3")));
    ASSERT_EQ(drive().selectedUgids().size(), 3);
    EXPECT_EQ(bar->countLabel()->text(), t.filesSelectedCount(3));
    EXPECT_EQ(actions(), (QStringList{"move", "delete"}));

    // Delete asks once for the three, then the selection and the bar go.
    bar->findChild<QToolButton *>(QStringLiteral("delete"))->click();
    DeleteConfirmDialog *confirm = topAs<DeleteConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->deleteButton(), Qt::LeftButton);
    // An emptied selection is the sign that the deletion has gone through, so the server's files
    // are counted after it. Of the four files the three selected ones are gone, and the song taken
    // out by Ctrl+click is the one left.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return drive().selectedUgids().isEmpty(); }));
    EXPECT_EQ(driveModel.files().size(), 1);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !bar->isVisible(); }));

    // The clear button empties a selection.
    drive().setSelection({driveModel.fileNamed("song.mp3")->ugid});
    // No events are pumped between setting the selection and this check: the bar has to follow the
    // provider's selection at once.
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->countLabel()->text(), t.filesSelectedCount(1));
    bar->clearButton()->click();
    EXPECT_TRUE(drive().selectedUgids().isEmpty());
    EXPECT_FALSE(bar->isVisible());
}

TEST(DriveSelectionCount, TheCountTakesTheLanguagesPluralForm)
{
    struct Case {
        const char *language;
        int count;
        const char *text;
    };
    // The numbers are chosen for the plural rules. In Russian 21 takes the form of 1, while 3 and
    // 5 each have their own. In Arabic 2 has a dual form that spells no digit, and 3 and 11 fall
    // into different groups again. English and French need just two forms.
    const Case cases[] = {
        {"en", 1, "1 selected"},
        {"en", 3, "3 selected"},
        {"fr", 1, "1 sélectionné"},
        {"fr", 3, "3 sélectionnés"},
        {"ru", 1, "Выбран 1 файл"},
        {"ru", 3, "Выбрано 3 файла"},
        {"ru", 5, "Выбрано 5 файлов"},
        {"ru", 21, "Выбран 21 файл"},
        {"ar", 2, "تم تحديد ملفين"},
        {"ar", 3, "تم تحديد 3 ملفات"},
        {"ar", 11, "تم تحديد 11 ملفًا"},
    };
    for (const Case &c : cases) {
        // The texts are looked up by language code directly, so the check needs no window and
        // leaves the running app's language alone.
        const auto texts = lookupAppLocalizations(AppLocale(QString::fromLatin1(c.language)));
        EXPECT_EQ(texts->filesSelectedCount(c.count), QString::fromUtf8(c.text)) << c.language << " " << c.count;
    }
}

TEST_F(CloudTabTest, TapsMenusAndTheSecondaryClickOnTheGrid)
{
    const QString biology = driveModel.addFolder("Biology");
    driveModel.addFile("paper.pdf", "x");
    driveModel.addFile("inside.pdf", "x", biology);
    refresh();
    QStringList opened;
    // Opening a PDF is replaced by a recorder of file names. It finishes without suspending, so
    // reading the file through its reference is fine.
    DriveTargets::instance().openPdf = [&](QWidget *, const CloudFile &f, bool) -> QCoro::Task<> {
        opened << f.originalFilename;
        co_return;
    };
    // Ctrl+click selects; a plain click then clears; a second one opens.
    const int paper = rowOf("paper.pdf");
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(paper));
    TestEnv::pump();
    EXPECT_EQ(drive().selectedUgids().size(), 1);
    // With something selected, a plain click must clear and not open. The wait further down asks
    // for exactly one recorded name, so a file opened by this click as well would make the list
    // too long and fail the test.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centreOf(paper));
    TestEnv::pump();
    EXPECT_TRUE(drive().selectedUgids().isEmpty());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centreOf(paper));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return opened == QStringList{"paper.pdf"}; }));

    // The menu dot opens the file's menu; the folder's dot and right click the folder menu.
    const bool rtl = grid()->layoutDirection() == Qt::RightToLeft;
    // The dot's place within a tile is mirrored in right-to-left layouts, so the direction is
    // passed along with the tile's rectangle.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, CloudTilePainter::menuDotRect(grid()->tileRect(paper), rtl).center().toPoint());
    FileContextMenu *menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QLabel *>("title")->text(), QStringLiteral("paper.pdf"));
    Route::of(menu)->close();
    TestEnv::pump();
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, centreOf(rowOf("Biology")));
    menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    QStringList ids;
    // Rows are recognised as named direct children of the menu. Searching deeper could bring in
    // the parts a row is built from, and the title is named too but is no action.
    for (QWidget *w : menu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty() && w->objectName() != QLatin1String("title"))
            ids << w->objectName();
    EXPECT_EQ(ids, (QStringList{"rename", "move", "delete"}));
    EXPECT_EQ(menu->findChild<QLabel *>("title")->text(), QStringLiteral("Biology"));
    Route::of(menu)->close();
    TestEnv::pump();

    // A right click on empty space opens the add menu with its five rows in order.
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, emptyPoint());
    CloudAddMenu *add = topAs<CloudAddMenu>();
    ASSERT_NE(add, nullptr);
    QStringList rows;
    for (const CloudAddMenu::Row &r : CloudAddMenu::rows(add))
        rows << r.id;
    EXPECT_EQ(rows, (QStringList{"upload", "record", "folder", "text", "refresh"}));
    // The ids come from the menu's own list of rows; this also makes sure that a widget of that
    // name exists for each of them.
    for (const QString &id : rows)
        EXPECT_NE(add->findChild<QWidget *>(id), nullptr) << id.toStdString();
    Route::of(add)->close();
    TestEnv::pump();

    // A tap on the folder opens it; the back chip and the root button appear.
    EXPECT_FALSE(page->backChip()->isVisible());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centreOf(rowOf("Biology")));
    // Row 0 for the inner file shows that the folder's content has replaced the root's, which a
    // change of depth alone would not prove.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowOf("inside.pdf") == 0; }));
    EXPECT_TRUE(page->backChip()->isVisible());
    EXPECT_TRUE(page->rootButton()->isVisible());
    QTest::mouseClick(page->backChip(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return depth() == 1; }));
}

TEST_F(CloudTabTest, BackKeysGoUpOneFolderPerFreshPressAndStayOutOfTextFields)
{
    const QString a = driveModel.addFolder("A");
    const QString b = driveModel.addFolder("B", a);
    driveModel.addFolder("C", b);
    refresh();
    const auto into = [&](const QString &id, const QString &name) {
        runTask(drive().navigateToFolder(id, name));
        TestEnv::pump();
    };
    const QString c = driveModel.folderNamed("C")->ugid;
    // Goes back to the root before descending, so each gesture starts from the same depth whatever
    // the last one left behind. ASSERT_EQ leaves with a plain return, which is why the lambda
    // returns nothing.
    const auto deepest = [&] {
        runTask(drive().navigateToBreadcrumb(0));
        into(a, "A");
        into(b, "B");
        into(c, "C");
        ASSERT_EQ(depth(), 4);
    };
    struct Gesture {
        const char *what;
        std::function<void()> press;
    };
    const Gesture gestures[] = {
        {"Ctrl+[", [&] { QTest::keyClick(keyTarget(), Qt::Key_BracketLeft, Qt::ControlModifier); }},
        {"Ctrl and the key where [ sits",
         [&] {
             // The event is built by hand because QTest::keyClick cannot set a native scan code.
             // Its key is not the bracket, so the page can recognise it just by the position that
             // the scan code gives.
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::ControlModifier, 34, 0, 0, QString());
             QApplication::sendEvent(keyTarget(), &press);
         }},
        {"Ctrl+Up", [&] { QTest::keyClick(keyTarget(), Qt::Key_Up, Qt::ControlModifier); }},
        {"Alt+Left", [&] { QTest::keyClick(keyTarget(), Qt::Key_Left, Qt::AltModifier); }},
        {"Escape", [&] { QTest::keyClick(keyTarget(), Qt::Key_Escape); }},
        {"the mouse's back button", [&] { QTest::mouseClick(grid()->viewport(), Qt::BackButton, {}, QPoint(5, 5)); }},
    };
    for (const Gesture &g : gestures) {
        SCOPED_TRACE(g.what);
        deepest();
        // Goes from 4 to 3, and the next press from 3 to 2. Waiting in between matters: a second
        // press sent before the first navigation has landed would not prove that each one counts.
        g.press();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return depth() == 3; }));
        g.press();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return depth() == 2; })) << "each new press goes one more level";
    }

    // A held key's repeats do nothing.
    deepest();
    // The last argument marks the event as an auto-repeat. Otherwise it is the same Ctrl+[ that
    // went up a level in the loop above.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_BracketLeft, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(keyTarget(), &repeat);
    // A thing that must not happen gives no condition to wait for, so events run for a short while
    // to let an unwanted navigation show itself.
    TestEnv::pump(50);
    EXPECT_EQ(depth(), 4);

    // Typing in a text field keeps its keys.
    auto *field = new QLineEdit(page);
    field->show();
    field->setFocus();
    TestEnv::pump();
    // The field is a child of the page, and key events a widget leaves unaccepted travel to its
    // parent. These two presses check that the page does not act on them on the way.
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_BracketLeft, Qt::ControlModifier);
    TestEnv::pump(50);
    EXPECT_EQ(depth(), 4);
    // Removed at once, so that keyTarget() does not go on finding it as the focused widget.
    delete field;

    // With a sheet over the tab the keys are not the tab's.
    auto *sheet = new QLabel(QStringLiteral("over"));
    sheet->setFixedHeight(100);
    SheetOptions fixed;
    fixed.isDismissible = false;
    // The sheet's task ends when its route is closed, so it is started without being awaited here,
    // and its done flag is checked after the close below. The sheet is made non-dismissible so
    // that presses on it are not taken as a wish to close it.
    auto shown = RunTask::startTask(showModalBottomSheet(page, sheet, fixed));
    TestEnv::pump();
    QTest::keyClick(keyTarget(), Qt::Key_BracketLeft, Qt::ControlModifier);
    QTest::mouseClick(app->navigator()->current(), Qt::BackButton, {}, QPoint(5, 5));
    TestEnv::pump(50);
    EXPECT_EQ(depth(), 4);
    EXPECT_FALSE(page->goUp());
    app->navigator()->current()->close();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shown->done; }));

    // At the top there is nothing to go up to and the key passes on.
    runTask(drive().navigateToBreadcrumb(0));
    TestEnv::pump();
    EXPECT_FALSE(page->goUp());
    EXPECT_FALSE(page->backChip()->isVisible());
}

TEST_F(CloudTabTest, APressOnATileBecomesADragOnlyPastItsPointersSlop)
{
    driveModel.addFolder("Art");
    driveModel.addFolder("Bio");
    refresh();
    QStringList carried;
    // The runner is called when a press has turned into a drag, so an empty list of carried names
    // means that the pointer stayed within its slop. A payload without a folder is recorded under
    // another name instead of being passed over, and then fails the comparison.
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        const std::optional<QVariant> payload = AdaptiveDraggable::payloadOf(drag->mimeData());
        const std::optional<FileFolder> folder = payload ? payload->value<CloudDragPayload>().folder : std::nullopt;
        carried << (folder ? folder->folderName : QStringLiteral("something else"));
        return Qt::IgnoreAction;
    });
    QString name = QStringLiteral("Art");
    for (const PointerGesture::SlopCase &c : PointerGesture::slopCases()) {
        SCOPED_TRACE(testing::Message() << PointerGesture::nameOf(c.pointer) << " by " << c.by.x() << "," << c.by.y());
        // Each press on the other tile, so no two taps make a double tap.
        name = name == u"Art" ? QStringLiteral("Bio") : QStringLiteral("Art");
        // Coming back from a folder loads the root again, so the tile may not be there yet when
        // the next case starts.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return rowOf(name) >= 0; }));
        carried.clear();
        PointerGesture::stroke(grid()->viewport(), c.pointer, centreOf(rowOf(name)), c.by);
        EXPECT_EQ(carried, c.drags ? QStringList{name} : QStringList{});
        // The grid must let go of its dragged keys once the stroke is over, whether or not it
        // became a drag.
        EXPECT_TRUE(grid()->draggedKeys().isEmpty());
        // A press that never became a drag is the tile's tap: the folder opens.
        if (c.drags) {
            EXPECT_EQ(depth(), 1);
            continue;
        }
        ASSERT_TRUE(TestEnv::waitUntil([&] { return depth() == 2; }));
        EXPECT_EQ(drive().breadcrumbs().last().folderName, name);
        // Returns to the root, so that the next case finds both tiles again and its depth checks
        // start from 1.
        ASSERT_TRUE(page->goUp());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return depth() == 1; }));
    }
}

TEST_F(CloudTabTest, AHeldFileMovesItsSelectionIntoAFolderAndAHoldLetGoInPlaceOpensItsMenu)
{
    // The hold is timed against this clock, which moves just when told to. It has to exist before
    // the first press, and it lets the test stand one millisecond short of the limit without real
    // waiting.
    FakeClock clock;
    const QString bio = driveModel.addFolder("Bio");
    const QString a = driveModel.addFile("a.pdf", "a");
    const QString b = driveModel.addFile("b.pdf", "b");
    driveModel.addFile("c.pdf", "c");
    refresh();
    drive().setSelection({a, b});
    TestEnv::pump();
    QStringList carried;
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        const std::optional<QVariant> payload = AdaptiveDraggable::payloadOf(drag->mimeData());
        for (const CloudFile &f : payload ? payload->value<CloudDragPayload>().files : QList<CloudFile>{})
            carried << f.originalFilename;
        // The drop point is worked out when the drag starts, from the tile as it lies then.
        // Carrying the drag onto it sends the grid real drag events, so the move that follows is
        // the page's own doing.
        return DragLoop::dropAlong(drag, grid()->viewport(), {centreOf(rowOf("Bio"))});
    });

    // Held still on one of the two selected files: both go into the folder dropped on.
    const QPoint at = centreOf(rowOf("a.pdf"));
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, at);
    // One millisecond short must start nothing, and the one added next completes the hold.
    // Together they pin the limit to kHoldMs exactly.
    clock.advance(CloudGridView::kHoldMs - 1);
    EXPECT_TRUE(carried.isEmpty()) << "not yet a long press";
    clock.advance(1);
    EXPECT_EQ(sorted(carried), (QStringList{"a.pdf", "b.pdf"}));
    // This release lands where the press was. It comes after a drag that was dropped, so it must
    // not count as a hold let go in place; the check for a missing menu below relies on that.
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        return driveModel.fileNamed("a.pdf")->folder == bio && driveModel.fileNamed("b.pdf")->folder == bio;
    }));
    EXPECT_FALSE(driveModel.fileNamed("c.pdf")->folder.has_value());
    EXPECT_EQ(qobject_cast<FileContextMenu *>(current()->content()), nullptr) << "a drop opens no menu";

    // Held and let go where it was, with nothing dropped: the file's menu.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowOf("a.pdf") < 0 && rowOf("c.pdf") >= 0; }));
    AdaptiveDraggable::setDragRunner([](QDrag *) { return Qt::IgnoreAction; });
    // Measured after the wait above, because the tiles move up once the two files have left the
    // root.
    const QPoint c = centreOf(rowOf("c.pdf"));
    // A press sent by QTest does not move the real cursor. It is placed on the tile so that code
    // reading the cursor's position finds the pointer where the press was.
    QCursor::setPos(grid()->viewport()->mapToGlobal(c));
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, c);
    clock.advance(CloudGridView::kHoldMs);
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, c);
    FileContextMenu *menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QLabel *>("title")->text(), QStringLiteral("c.pdf"));
}

TEST_F(CloudTabTest, InAppDropsOnFolderTilesFollowTheNestingRules)
{
    const QString bio = driveModel.addFolder("Bio");
    const QString cells = driveModel.addFolder("Cells", bio);
    const QString art = driveModel.addFolder("Art");
    driveModel.addFile("root.pdf", "x");
    refresh();
    // An unknown name gives a default FileFolder, so a misspelt name would show up as an odd
    // verdict and not as a lookup error.
    const auto folderNamed = [&](const QString &name) {
        for (const FileFolder &f : drive().folders())
            if (f.folderName == name)
                return f;
        return FileFolder{};
    };
    // The payload carried by a drag of the shared draggable, held over a tile.
    const auto takes = [&](const CloudDragPayload &payload, const QString &tileName) {
        // Answers whether the grid would take the payload over the named tile. The drag starts and
        // ends inside the drag() call below, so the runner has written the verdict before the
        // function returns. The runner refers to this local and is stale afterwards; the next call
        // or the teardown replaces it.
        bool accepted = false;
        AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
            const QPoint at = centreOf(rowOf(tileName));
            // Qt delivers an enter event before moves, so both are sent. The verdict is read from
            // the move, which is the one that names the tile under the pointer. The leave event
            // then ends the hover, so the next payload starts afresh.
            QDragEnterEvent enter(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(grid()->viewport(), &enter);
            QDragMoveEvent move(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(grid()->viewport(), &move);
            accepted = move.isAccepted();
            QDragLeaveEvent leave;
            QApplication::sendEvent(grid()->viewport(), &leave);
            return Qt::IgnoreAction;
        });
        QWidget source;
        source.resize(40, 40);
        AdaptiveDraggable::Config carried;
        carried.data = QVariant::fromValue(payload);
        // The payload is captured by value, so the draggable has its own copy to hand out when the
        // drag starts.
        new AdaptiveDraggable(&source, [carried](const QMouseEvent &, QPoint) { return std::optional(carried); });
        drag(&source, QPoint(5, 5), QPoint(30, 5));
        QTest::mouseRelease(&source, Qt::LeftButton, {}, QPoint(30, 5));
        return accepted;
    };
    CloudDragPayload bioDrag;
    bioDrag.folder = folderNamed("Bio");
    EXPECT_FALSE(takes(bioDrag, "Bio")) << "not onto itself";
    EXPECT_TRUE(takes(bioDrag, "Art"));
    CloudDragPayload artDrag;
    artDrag.folder = folderNamed("Art");
    EXPECT_TRUE(takes(artDrag, "Bio"));

    // Inside Bio: Cells' parent is Bio, and Bio itself is Cells' ancestor.
    runTask(drive().navigateToBreadcrumb(0));
    CloudDragPayload files;
    // fileById() gives an optional that is dereferenced unchecked, so the root's content has to be
    // loaded, which the navigation just above sees to.
    files.files = {*drive().fileById(driveModel.fileNamed("root.pdf")->ugid)};
    EXPECT_TRUE(takes(files, "Bio"));
    CloudDragPayload none;
    EXPECT_FALSE(takes(none, "Bio")) << "an empty list is refused";
    CloudFile inBio = files.files.at(0);
    // Just this copy is said to lie in Bio; neither the provider nor the server is changed. That
    // is enough, since the drop rule under test judges the payload.
    inBio.folderUgid = bio;
    CloudDragPayload already;
    already.files = {inBio};
    EXPECT_FALSE(takes(already, "Bio")) << "everything is there already";
    already.files.append(files.files.at(0));
    EXPECT_TRUE(takes(already, "Bio")) << "one of them lies elsewhere";
    Q_UNUSED(cells);
    Q_UNUSED(art);
}

TEST_F(CloudTabTest, DropsFromOutsideUploadAndTheAppsOwnExportsMove)
{
    const QString bio = driveModel.addFolder("Bio");
    driveModel.addFile("mine.pdf", "m");
    driveModel.addFile("other.pdf", "o");
    refresh();
    QTemporaryDir desk;
    // The file object is closed by its destructor when the lambda returns, so the bytes are on
    // disk before a path is dropped. The files go away with the temporary folder.
    const auto makeFile = [&](const QString &name) {
        QFile f(desk.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 outside");
        return f.fileName();
    };
    const QString outside = makeFile("outside.pdf");
    QDir(desk.path()).mkdir("folder");
    const QString mineId = driveModel.fileNamed("mine.pdf")->ugid;
    const QString ownExport = makeFile("mine-export.pdf");
    // Ties the path to the file's id. That link is how a path dropped later is known as the app's
    // own export and turned into a move.
    DesktopDragOut::registerPath(ownExport, mineId);

    // A mixed drop on the folder tile: the outside file goes up into Bio, the export moves, the
    // desktop folder is skipped.
    server.clearLog();
    // Drops from outside come with global coordinates, unlike the mouse events in the other tests,
    // which are relative to the viewport.
    const QPoint bioAt = globalCentreOf(rowOf("Bio"));
    page->outsideDrag(bioAt, true);
    EXPECT_TRUE(page->dropOverlayShown());
    EXPECT_EQ(page->browser()->hoveredFolderUgid(), bio) << "the folder under the pointer is lit";
    // The drop is run to its end, so the overlay, the uploads and the move can be checked without
    // further waiting. One call takes the three paths together and sorts each by its kind.
    runTask(page->onDropDone({outside, desk.filePath("folder"), ownExport}, bioAt));
    EXPECT_FALSE(page->dropOverlayShown());
    EXPECT_FALSE(page->browser()->hoveredFolderUgid().has_value());
    const QList<FakeServer::Request> uploads = server.requestsTo("POST", "/v1/file-folder/files");
    // One request for three paths shows that the desktop folder and the export were left out of
    // the upload. The log was cleared first, so requests from loading are not counted.
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads.at(0).body.contains("outside.pdf"));
    EXPECT_FALSE(uploads.at(0).body.contains("mine-export.pdf")) << "an own export is never uploaded again";
    EXPECT_TRUE(uploads.at(0).body.contains(bio.toUtf8())) << "into the folder under the drop";
    EXPECT_EQ(driveModel.fileNamed("mine.pdf")->folder, bio) << "the export's file moved instead";

    // On empty space an own export does nothing; outside files go into the folder shown.
    server.clearLog();
    const QString otherId = driveModel.fileNamed("other.pdf")->ugid;
    const QString otherExport = makeFile("other-export.pdf");
    DesktopDragOut::registerPath(otherExport, otherId);
    // Away from the folder tiles there is no folder under the pointer for an export to move into,
    // so the file stays at the root while the outside file is still uploaded.
    const QPoint empty = grid()->viewport()->mapToGlobal(emptyPoint());
    runTask(page->onDropDone({otherExport, outside}, empty));
    EXPECT_FALSE(driveModel.fileNamed("other.pdf")->folder.has_value());
    const QList<FakeServer::Request> second = server.requestsTo("POST", "/v1/file-folder/files");
    ASSERT_EQ(second.size(), 1);
    EXPECT_FALSE(second.at(0).body.contains(bio.toUtf8()));

    // The app's own drag coming back shows no overlay.
    auto *operation = new DragOperation(page);
    // Marks a drag-out as running before the pointer comes back over the page. The folder is lit
    // all the same, because dropping the file there is still a move.
    DesktopDragOut::begin(operation, false);
    page->outsideDrag(bioAt, true);
    EXPECT_FALSE(page->dropOverlayShown());
    EXPECT_EQ(page->browser()->hoveredFolderUgid(), bio);
    page->outsideDrag(std::nullopt, false);
    // Ends the operation begun above, so the drag-out no longer counts as running when the test
    // leaves.
    operation->complete(Qt::IgnoreAction);
}

TEST_F(CloudTabTest, AMouseDragOutCarriesTheFileMadeOnlyWhenAsked)
{
    driveModel.addFile("paper.pdf", "%PDF-1.4 paper");
    refresh();
    bool sawDragging = false;
    QString exported;
    bool exportedBeforeAsked = true;
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        sawDragging = DesktopDragOut::dragging();
        auto *mime = qobject_cast<CloudDragOutMime *>(drag->mimeData());
        if (!mime)
            return Qt::IgnoreAction;
        // Has to be read before urls(), because asking for the URLs is what makes the file.
        exportedBeforeAsked = mime->exported();
        const QList<QUrl> urls = mime->urls();
        if (!urls.isEmpty())
            exported = urls.at(0).toLocalFile();
        // Reports the drop as taken. The exported file must outlive the drag, since a target may
        // read it later, and the test does so below.
        return Qt::CopyAction;
    });
    const int row = rowOf("paper.pdf");
    drag(grid()->viewport(), centreOf(row), centreOf(row) + QPoint(30, 30));
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, centreOf(row) + QPoint(30, 30));
    EXPECT_TRUE(sawDragging) << "the drag-out counts as running once the drag loop is entered";
    EXPECT_FALSE(exportedBeforeAsked) << "nothing is written before a target asks";
    ASSERT_FALSE(exported.isEmpty());
    QFile f(exported);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 paper"));
    // The export registers itself on being made, so dropping this very path back onto the page
    // would be seen as the app's own file.
    const DesktopDragOut::Ownership own = DesktopDragOut::ownership(exported);
    EXPECT_TRUE(own.own);
    EXPECT_EQ(own.fileUgid, driveModel.fileNamed("paper.pdf")->ugid);
}

TEST_F(CloudTabTest, TheFolderDialogSavesTrimmedNamesAndAFailureKeepsItUsable)
{
    // Text that cannot be read as a colour gives the default one. The other direction drops the
    // alpha byte, so 0xFFEC4899 becomes "#ec4899".
    EXPECT_EQ(FolderDialog::colorOf(QStringLiteral("not a colour")), 0xFF6366F1u);
    EXPECT_EQ(FolderDialog::colorToHex(0xFFEC4899), QStringLiteral("#ec4899"));
    QStringList saved;
    bool fail = true;
    // Each attempt is recorded before the failure is thrown, so the list counts failed saves too.
    // Capturing the flag by reference lets the same dialog fail first and succeed on the second
    // try.
    auto shown = RunTask::startTask(FolderDialog::show(page, false, std::nullopt, [&](QString name, QString color) -> QCoro::Task<> {
        saved << name + u' ' + color;
        if (fail)
            throw std::runtime_error("disk full");
        co_return;
    }));
    FolderDialog *dialog = topAs<FolderDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>("title")->text(), CurrentTexts::of(page).filesNewFolder());
    // Save is disabled, and drawn so, until the name holds more than blanks.
    const auto fill = [](QPushButton *b) { return b->grab().toImage().pixelColor(8, b->height() / 2); };
    // Accepts a nearly opaque colour whose channels each lie within 15 of the accent's. The sample
    // is taken 8 pixels in from the button's left edge at half height, to hit its fill.
    const auto accentLike = [](const QColor &c) {
        return c.alpha() > 230 && std::abs(c.red() - 0x81) < 16 && std::abs(c.green() - 0x8C) < 16 && std::abs(c.blue() - 0xF8) < 16;
    };
    EXPECT_FALSE(dialog->confirmButton()->isEnabled()) << "an empty name";
    EXPECT_FALSE(accentLike(fill(dialog->confirmButton())));
    dialog->nameField()->setText("x");
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    EXPECT_TRUE(accentLike(fill(dialog->confirmButton())));
    dialog->nameField()->setText("   ");
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    EXPECT_FALSE(accentLike(fill(dialog->confirmButton())));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Return in the name field is a second way to save that does not pass through the disabled
    // button, so it is tried on its own.
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    TestEnv::pump(50);
    EXPECT_TRUE(saved.isEmpty()) << "a name of spaces saves nothing";
    EXPECT_EQ(top(), dialog);

    RecordingToasts toasts;
    dialog->nameField()->setText("  Lab notes ");
    QTest::mouseClick(dialog->swatches().at(2), Qt::LeftButton);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The toast tells that the failure has been handled. After it, the dialog must be usable again
    // with the entries as they were.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts.texts().isEmpty(); }));
    EXPECT_EQ(saved, QStringList{"Lab notes #ec4899"});
    EXPECT_EQ(top(), dialog) << "a failed save keeps the dialog";
    EXPECT_FALSE(dialog->isBusy());
    // The callback got the trimmed name, while the field keeps the text as it was typed.
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("  Lab notes "));
    EXPECT_EQ(dialog->selectedColor(), 0xFFEC4899u);

    fail = false;
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shown->done; }));
    // One failed attempt and one that succeeded: the second click must call the callback exactly
    // once more.
    EXPECT_EQ(saved.size(), 2);
}

TEST_F(CloudTabTest, MovingAFolderToTheTopLevelThroughItsMenuSaysRoot)
{
    const QString bio = driveModel.addFolder("Bio");
    const QString cells = driveModel.addFolder("Cells", bio);
    driveModel.addFolder("Art");
    refresh();
    runTask(drive().navigateToFolder(bio, "Bio"));
    TestEnv::pump();
    RecordingToasts toasts;
    // The task spans the menu, the dialog opened from it and the move itself, so its end is what
    // the test waits for before reading the server.
    auto menu = RunTask::startTask(page->browser()->onFolderMenu(cells, "Cells"));
    FileContextMenu *sheet = topAs<FileContextMenu>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QWidget *>("move"), Qt::LeftButton);
    MoveFileDialog *dialog = topAs<MoveFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->selected().has_value()) << "the top level is chosen at first";
    QStringList offered;
    for (QWidget *o : dialog->options())
        offered << o->objectName();
    // The first option is the top level and is cut off before comparing. Left are Bio, although
    // Cells already lies there, and Art; the moved folder is not offered.
    EXPECT_EQ(sorted(offered.mid(1)), sorted({bio, driveModel.folderNamed("Art")->ugid})) << "not itself";
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return menu->done; }));
    EXPECT_FALSE(driveModel.folderNamed("Cells")->parent.has_value());
    EXPECT_TRUE(toasts.texts().contains(CurrentTexts::of(page).filesFileMoved(CurrentTexts::of(page).filesCloudRoot())));
}

TEST_F(CloudTabTest, TheTextFileDialogUploadsTheCleanedName)
{
    auto shown = RunTask::startTask(CreateTextFileDialog::show(page, false, drive()));
    CreateTextFileDialog *dialog = topAs<CreateTextFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->confirmButton()->isEnabled()) << "no name, no file";
    // The C++ literal holds a slash and one backslash. Both separators and the outer blanks are
    // removed, and the suffix is added, which turns " a/b\c " into "abc.txt".
    dialog->nameField()->setText(" a/b\\c ");
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    dialog->contentField()->setPlainText("  first line\n");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shown->done; }));
    ASSERT_TRUE(driveModel.fileNamed("abc.txt").has_value());
    EXPECT_EQ(driveModel.fileNamed("abc.txt")->content, QByteArray("  first line\n")) << "the content goes as typed";
}

TEST_F(CloudTabTest, MetersAndTheUploadCard)
{
    StorageMeter meter;
    // The amounts are in steps of 1024: 1048576 is 1024 squared and 1073741824 is 1024 cubed, so
    // they read as 1.0 MB and 1.0 GB.
    meter.setInfo(StorageInfo{1048576, 1073741824}, false);
    EXPECT_EQ(meter.text(), QStringLiteral("1.0 MB / 1.0 GB"));
    UploadProgressCard card;
    card.setProgress(0.996, false, "Uploading…");
    // 0.996 is 99.6 percent, which is rounded to the nearest whole number and not cut down to 99.
    EXPECT_EQ(card.percentText(), QStringLiteral("100%"));
}

// The used share fills from the reading start, as the app's sliders do.
TEST_F(CloudTabTest, TheStorageAmountsSitOnTheReadingSideAndTheBarFillsFromItsStart)
{
    const struct {
        const char *language;
        bool rightToLeft;
    } looks[] = {{"en", false}, {"ar", true}, {"fa", true}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.language);
        Screenshots::Look{QStringLiteral("default"), QString::fromLatin1(look.language), QSize(1180, 820)}.apply(app.get());
        TestEnv::pump(50);
        auto *meter = page->findChild<StorageMeter *>(QStringLiteral("storageMeter"));
        ASSERT_NE(meter, nullptr);
        // Half of the limit is used, 536870912 of 1073741824, so the bar is filled up to its
        // middle and its colour is the one for 50.
        meter->setInfo(StorageInfo{536870912, 1073741824}, false);
        meter->resize(360, meter->height());
        const QImage picture = grabbed(meter);
        // Drops the top ten rows, where the bar is, so that the ink found belongs to the amounts.
        // The bar itself is sampled further down, at row 5 of the whole picture.
        const QList<InkRun> text = inkRuns(picture.copy(0, 10, picture.width(), picture.height() - 10));
        ASSERT_FALSE(text.isEmpty());
        if (look.rightToLeft) {
            EXPECT_GT(text.first().left, picture.width() / 2) << "the amounts sit on the right";
            EXPECT_GE(text.last().right, picture.width() - 6);
        } else {
            EXPECT_LE(text.first().left, 5) << "the amounts sit on the left";
            EXPECT_LT(text.last().right, picture.width() / 2);
        }
        const QColor used = CloudTileRules::meterColor(50);
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
        };
        // Both points lie 8 pixels in from an end. At 360 wide and left to right these are 8 and
        // 352, with the fill ending near 180, so one falls in the used share and the other outside
        // it. Right to left they swap.
        const int start = look.rightToLeft ? picture.width() - 8 : 8;
        const int end = look.rightToLeft ? 8 : picture.width() - 8;
        EXPECT_TRUE(near(picture.pixelColor(start, 5), used)) << "the used share is at the reading start";
        EXPECT_FALSE(near(picture.pixelColor(end, 5), used));
    }
}

TEST_F(CloudTabTest, TheHeaderStaysPutWhenTheBackChipAppears)
{
    const QString bio = driveModel.addFolder("Bio");
    refresh();
    // Searches direct children alone, because other widgets in this tab, such as the menus, name
    // their labels "title" as well.
    auto *title = page->findChild<QLabel *>("title", Qt::FindDirectChildrenOnly);
    ASSERT_NE(title, nullptr);
    // The widgets may sit at different depths, so both positions are mapped into the page before
    // they are compared.
    const auto yOf = [&](QWidget *w) { return w->mapTo(page, QPoint(0, 0)).y(); };
    const int titleAtRoot = yOf(title), bodyAtRoot = yOf(page->browser());
    runTask(drive().navigateToFolder(bio, "Bio"));
    TestEnv::pump(50);
    ASSERT_TRUE(page->findChild<QToolButton *>("backChip")->isVisible());
    EXPECT_EQ(yOf(title), titleAtRoot);
    EXPECT_EQ(yOf(page->browser()), bodyAtRoot) << "what lies below moves neither";
    // The page's title is one a toast keeps clear of.
    const QRect titleRect(title->mapTo(app.get(), QPoint(0, 0)), title->size());
    EXPECT_GT(ToastClearance::shiftBelowTitles(app.get(), titleRect), 0);
}

TEST_F(CloudTabTest, ASheetTitleAndTheTextFileSuffixReadOnTheirSidesInArabic)
{
    const struct {
        const char *language;
        bool rightToLeft;
    } looks[] = {{"en", false}, {"ar", true}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.language);
        Screenshots::Look{QStringLiteral("default"), QString::fromLatin1(look.language), QSize(1180, 820)}.apply(app.get());
        TestEnv::pump(50);
        // A Latin file name heads the sheet on the reading side.
        auto menu = RunTask::startTask(FileContextMenu::showForFile(page, false, false, "notes.txt"));
        FileContextMenu *sheet = topAs<FileContextMenu>();
        ASSERT_NE(sheet, nullptr);
        auto *heading = sheet->findChild<QLabel *>("title");
        // A Latin name runs left to right in either language, so its direction says nothing about
        // the label. Where its ink begins and ends shows which side it is aligned to.
        const QList<InkRun> title = inkRuns(grabbed(heading));
        ASSERT_FALSE(title.isEmpty());
        if (look.rightToLeft) {
            EXPECT_GT(title.first().left, heading->width() / 2);
            EXPECT_GT(title.last().right, heading->width() - 40);
        } else {
            EXPECT_LT(title.first().left, 40);
        }
        app->navigator()->current()->close();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return menu->done; }));

        // ".txt" reads dot first, whichever way the row runs: the leftmost ink is a dot on the
        // baseline (a t would start with its bar, up at the x-height).
        auto text = RunTask::startTask(CreateTextFileDialog::show(page, false, drive()));
        CreateTextFileDialog *dialog = topAs<CreateTextFileDialog>();
        ASSERT_NE(dialog, nullptr);
        TestEnv::pump(50);
        auto *suffix = dialog->findChild<QLabel *>("suffix");
        const QImage picture = grabbed(suffix);
        const QList<InkRun> glyphs = inkRuns(picture);
        ASSERT_FALSE(glyphs.isEmpty());
        // Cuts out the single leftmost column of the first glyph and measures the ink in it. If
        // none were found, value(0) would give a default run that ends at row 0, and the baseline
        // check would fail without an access out of range.
        const InkRun dot = inkRuns(picture.copy(glyphs.first().left, 0, 1, picture.height())).value(0);
        int baseline = 0;
        // None of the letters in ".txt" reaches below the line, so the lowest ink of the glyphs is
        // taken as the baseline.
        for (const InkRun &g : glyphs)
            baseline = std::max(baseline, g.bottom);
        EXPECT_LE(dot.height(), 3) << "a dot first";
        EXPECT_GE(dot.bottom, baseline - 1) << "a dot first";
        app->navigator()->current()->close();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return text->done; }));
    }
}

TEST_F(CloudTabTest, ScreenshotsOfTheTabMenusAndDialogs)
{
    const QString dir = Screenshots::folder(QStringLiteral("cloud_tab"));
    // Without a target folder the test is skipped before it sets up content, so an ordinary run
    // writes no pictures.
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const QString bio = driveModel.addFolder("Biology");
    driveModel.addFolder("محاضرات");
    const QString empty = driveModel.addFolder("Empty");
    driveModel.addFile("Lecture 1 recap.mp3", QByteArray(3'400, 'a'));
    driveModel.addFile("Cell biology – a very long file name that has to be cut somewhere.pdf", QByteArray(900, 'p'));
    driveModel.addFile("Essay.docx", "d");
    driveModel.addFile("Slides.pptx", "s");
    driveModel.addFile("Photo.png", "i");
    driveModel.addFile("ملاحظات.txt", "t");
    driveModel.addFile("Inside.pdf", "x", bio);
    // Sets the storage answer to fixed amounts, 700 MB of 1 GB, so that the meter in the pictures
    // does not depend on the few bytes added above.
    server.on("GET", "/v1/file-folder/storage", Response::json(QJsonObject{{"data", QJsonObject{{"usedBytes", 734003200}, {"limitBytes", 1073741824}}}}));
    refresh();
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(1180, 820)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(390, 844)});
    const auto shot = [&](const QString &what, const QString &look) {
        // Lets events run for a while before the grab, so that the sheets and dialogs just opened
        // have time to come to rest.
        TestEnv::pump(250);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    };
    const auto closeTop = [&] {
        app->navigator()->current()->close();
        TestEnv::pump(100);
    };
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &look : looks) {
        const QString name = look.apply(app.get());
        // The previous look ended inside the empty folder, so each one starts by going back to the
        // root and dropping the selection.
        runTask(drive().navigateToBreadcrumb(0));
        drive().clearSelection();
        shot("tab", name);
        drive().setSelection({driveModel.fileNamed("Essay.docx")->ugid, driveModel.fileNamed("Photo.png")->ugid});
        shot("selection", name);
        drive().clearSelection();
        // The band half way through a sweep.
        const QPoint from = emptyPoint();
        drag(grid()->viewport(), from, QPoint(grid()->viewport()->width() / 2, int(grid()->tileRect(0).center().y())));
        shot("marquee", name);
        // Ends the band left open by drag() before the selection is cleared. A band still live
        // would be in the pictures that follow.
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, QPoint(grid()->viewport()->width() / 2, 20));
        drive().clearSelection();
        page->outsideDrag(globalCentreOf(rowOf("Biology")), true);
        TestEnv::pump(200);
        shot("drop", name);
        page->outsideDrag(std::nullopt, false);

        auto add = RunTask::startTask(CloudAddMenu::show(page, driveIsPapercraft()));
        ASSERT_NE(topAs<CloudAddMenu>(), nullptr);
        shot("add_menu", name);
        closeTop();
        auto folderMenu = RunTask::startTask(FileContextMenu::showForFolder(page, driveIsPapercraft(), "Biology"));
        ASSERT_NE(topAs<FileContextMenu>(), nullptr);
        shot("folder_menu", name);
        closeTop();
        // The dialogs need a save callback, but the pictures never confirm them, so it does
        // nothing.
        const auto noSave = [](QString, QString) -> QCoro::Task<> { co_return; };
        auto create = RunTask::startTask(FolderDialog::show(page, driveIsPapercraft(), std::nullopt, noSave));
        ASSERT_NE(topAs<FolderDialog>(), nullptr);
        shot("folder_new", name);
        closeTop();
        FileFolder edited;
        // The folder is taken from the provider, so the edit dialog opens with the name and colour
        // the app itself holds.
        for (const FileFolder &f : drive().folders())
            if (f.folderUgid == bio)
                edited = f;
        auto edit = RunTask::startTask(FolderDialog::show(page, driveIsPapercraft(), edited, noSave));
        ASSERT_NE(topAs<FolderDialog>(), nullptr);
        shot("folder_edit", name);
        closeTop();
        auto move = RunTask::startTask(MoveFileDialog::show(page, driveIsPapercraft(), drive().folders(), bio,
                                                            [](std::optional<QString>) -> QCoro::Task<> { co_return; }));
        ASSERT_NE(topAs<MoveFileDialog>(), nullptr);
        shot("move", name);
        closeTop();
        auto text = RunTask::startTask(CreateTextFileDialog::show(page, driveIsPapercraft(), drive()));
        CreateTextFileDialog *textDialog = topAs<CreateTextFileDialog>();
        ASSERT_NE(textDialog, nullptr);
        textDialog->nameField()->setText("Shopping list");
        textDialog->contentField()->setPlainText("Milk\nBread");
        shot("text_file", name);
        closeTop();
        runTask(drive().navigateToFolder(empty, "Empty"));
        shot("empty", name);
    }
}

namespace {

// A folder's name and a file's sit on one line under icons of one centre.
TEST(CloudTileLook, FolderAndFileNamesSitOnOneLine)
{
    CloudTilePainter painter(DrivePalette::of(false));
    const QSize size(100, 124);
    const auto paintTile = [&](bool folder) {
        // The folder and the file carry the same name, so the flag alone decides what is painted
        // and the two names have the same ink to compare.
        CloudTile tile;
        tile.isFolder = folder;
        tile.folder.folderUgid = QStringLiteral("d");
        tile.folder.folderName = QStringLiteral("Notes");
        tile.file.fileUgid = QStringLiteral("f");
        tile.file.originalFilename = QStringLiteral("Notes");
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        painter.paint(p, QRectF(QPointF(0, 0), size), tile, false, 0, false);
        return image;
    };
    // The first row of ink below the icons: where the name begins.
    const auto nameTop = [&](const QImage &image) {
        // The search starts 2 pixels under the folder's icon box for both pictures, so the rows
        // found are measured from the same place. A picture with no bright pixel below gives -1,
        // which the assertion on the file rejects.
        const int below = int(CloudTilePainter::iconBoxIn(QRectF(QPointF(0, 0), size), true).bottom()) + 2;
        for (int y = below; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 120)
                    return y;
        return -1;
    };
    const QImage folder = paintTile(true), file = paintTile(false);
    ASSERT_GT(nameTop(file), 0);
    EXPECT_EQ(nameTop(folder), nameTop(file));
    const QRectF r(QPointF(0, 0), size);
    // The centres are compared and not the boxes, so the two icons may differ in size.
    EXPECT_EQ(CloudTilePainter::iconBoxIn(r, true).center(), CloudTilePainter::iconBoxIn(r, false).center());
}

} // namespace
