/*
 * Measures the deck home in English, Persian and Arabic, chiefly by reading pixels of the grabbed
 * window. find() looks for a part by its colour and returns a Span, and Reading turns its edges
 * into distances from the reading start, so one set of numbers serves both directions. Decks go to
 * the model server before a screen opens, as the screen loads them from there, and each round
 * returns to the blank page before the next language. The long-title test reads recorded texts
 * instead of pixels, and the screenshot test writes pictures for a person.
 */
#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/deck_tablet_header.h"
#include "features/decks/ui/deck_tile_list.h"
#include "features/decks/ui/home_main_widget.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "features/decks/ui/tablet_box_list_panel.h"
#include "features/decks/ui/tablet_deck_list.h"
#include "features/decks/ui/tablet_deck_view.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/home.h"
#include "screens/home_registry.h"
#include "server/model/deck_editing_part.h"
#include "services/toast.h"
#include "support/paint_recorder.h"
#include "support/screenshots.h"
#include "toolkit/slide_reveal.h"
#include "utils/app_state.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <climits>
#include <functional>

namespace {

// Where pixels of one kind lie in a picture.
struct Span {
    // Starts inside out, so found() is false until the first add(). Both edges belong to the span:
    // ten pixels give right - left = 9.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    bool found() const { return left <= right; }
    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

Span find(const QImage &image, const QRect &area, const std::function<bool(QColor)> &kind)
{
    Span span;
    // Clipping to the picture keeps pixel() within its bounds; an area wholly outside gives a Span
    // with nothing found.
    const QRect in = area & image.rect();
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (kind(QColor(image.pixel(x, y))))
                span.add(x, y);
    return span;
}

// Blue below 90 here and above 190 in whiteInk() tell the dot from the title, though both stand on
// the same line.
bool yellowDot(QColor c)
{
    return c.red() > 200 && c.green() > 160 && c.blue() < 90;
}
bool whiteInk(QColor c)
{
    return c.red() > 190 && c.green() > 190 && c.blue() > 190;
}
bool violetFill(QColor c)
{
    return c.blue() > 220 && c.red() > 130 && c.red() < 190 && c.green() > 95 && c.green() < 155;
}
// Red from 56 to 114 with green close to it. percentInk() starts above 120, so the track cannot be
// taken for digits.
bool greyTrack(QColor c)
{
    return c.red() > 55 && c.red() < 115 && std::abs(c.red() - c.green()) < 15 && c.blue() - c.red() < 25;
}
// The small step from red to blue leaves out the bar's fill: violetFill() has a blue of at least
// 221 and a red of at most 189, a step of 32 or more.
bool percentInk(QColor c)
{
    return c.red() > 120 && c.green() > 120 && c.blue() > 120 && c.blue() - c.red() < 30;
}
bool restoreGreen(QColor c)
{
    return c.green() > 150 && c.red() < 110 && c.blue() < 140;
}

// Distances from the reading start of a box: its left edge, or its right edge in a
// right-to-left language.
struct Reading {
    QRect box;
    bool rtl;
    // In a box from 10 to 109, x = 20 is 10 from the start left to right and 89 right to left.
    int from(int x) const { return rtl ? box.right() - x : x - box.left(); }
    // The way back from a distance to a pixel column, so from(x(n)) is n in both directions.
    int x(int from) const { return rtl ? box.right() - from : box.left() + from; }
    // A span's left edge is the nearer one only left to right, so the smaller distance is taken.
    // In a box from 10 to 109 a span from 20 to 50 begins at 10, or right to left at 109 - 50 =
    // 59.
    int nearEdge(const Span &s) const { return std::min(from(s.left), from(s.right)); }
    int farEdge(const Span &s) const { return std::max(from(s.left), from(s.right)); }
};

struct Direction {
    const char *language;
    bool rtl;
};
const Direction kDirections[] = {{"en", false}, {"fa", true}, {"ar", true}};

class DeckHomeDirectionTest : public DeckScreensTest
{
protected:
    // The language as the first-start screen puts it in force, then the phone deck tab.
    HomeMainWidget *openTab(const char *language)
    {
        runTask(AppState::get<ThemeProvider>().setTheme(QStringLiteral("default")));
        runTask(AppState::get<LocaleProvider>().setLocale(QString::fromLatin1(language)));
        Preferences::instance().setBool("has_synced_before", true);
        auto *tab = new HomeMainWidget([] {});
        RunTask::startTask(navigator()->push(new PageRoute(tab, QStringLiteral("tab"))));
        // ASSERT_TRUE works only in a function returning void, so a timeout is noted here and the
        // test goes on. Two decks at least have to be listed, as the tests read rows 0 and 1.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !tab->sync()->isLoading() && tab->list()->decks().size() >= 2; }));
        TestEnv::pump(100);
        // A toast over the list would add its own pixels to the picture, so it is hidden and given
        // time to go.
        ToastService::_hideCurrentToast();
        TestEnv::pump(300);
        return tab;
    }
    void addDecks()
    {
        int n = 0;
        for (const QString &title : {QStringLiteral("Algorithmen und Datenstrukturen"), QStringLiteral("مبادئ الفيزياء")}) {
            QJsonObject d = deck(QStringLiteral("d%1").arg(n), title, 10);
            // A picture the themes lack: the art box stays plain, so the tile's parts stand out.
            d.insert("box_image", "no-such-picture");
            // The first deck gets the later day. The tile test takes row 0 for the Latin title and
            // row 1 for the Arabic one, so this order has to hold.
            d.insert("time_created", QStringLiteral("2026-01-0%1T09:00:00.000Z").arg(5 - n));
            // 5 in section_6 of a deck made with 10 fills the bar by half, so that both the fill
            // and the empty track can be measured.
            d.insert("sections", QJsonObject{{"section_6", 5}});
            d.insert("boxStatus", QJsonObject{{"mainButtonLevel", "Start"}});
            serverDecks.addDeck(d, {});
            ++n;
        }
    }
    // picture() grabs the app window, so rectangles of inner widgets are mapped to it first. The
    // pixel checks rely on the picture having the window's own scale.
    QRect inWindow(QWidget *w, const QRect &r) const { return QRect(w->mapTo(app.get(), r.topLeft()), r.size()); }
    QImage picture() const { return app->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    DeckEditingPart &folders = model.use<DeckEditingPart>();
};

} // namespace

// Each tile reads from the language's side: the title from the start with its level dot just
// after it, the bar filling from the start and the percentage at the end, whatever the script
// of the title.
TEST_F(DeckHomeDirectionTest, ATileReadsFromTheStartOfItsLanguage)
{
    addDecks();
    for (const Direction &d : kDirections) {
        SCOPED_TRACE(d.language);
        HomeMainWidget *tab = openTab(d.language);
        const QImage shot = picture();
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row == 0 ? "Latin title" : "Arabic title");
            const QRect rowBox = inWindow(tab->list()->viewport(), tab->list()->rowRect(row));
            const QSize size = tab->list()->tileDelegate()->tileSize(rowBox.width());
            // The tile lies 18 in from the row's left whatever the language, with the size its
            // delegate gives; only what is inside it changes sides.
            const QRect tile(rowBox.left() + 18, rowBox.top(), size.width(), size.height());
            const Reading read{tile, d.rtl};

            const Span dot = find(shot, tile, yellowDot);
            ASSERT_TRUE(dot.found());
            EXPECT_NEAR(dot.right - dot.left, 9, 2) << "one 10-pixel dot";
            // Only the rows beside the dot are searched, which keeps other light texts of the tile
            // out of the title's span.
            const QRect titleBand(tile.left(), dot.top, tile.width(), dot.bottom - dot.top + 1);
            const Span title = find(shot, titleBand, whiteInk);
            ASSERT_TRUE(title.found());
            EXPECT_NEAR(read.nearEdge(title), 12, 3) << "the title begins at the tile's start";
            // Distances grow toward the end, so a dot after its title gives a positive gap in both
            // directions: a title ending at 150 and a dot starting at 156 give 6.
            const int gap = read.nearEdge(dot) - read.farEdge(title);
            EXPECT_GE(gap, 2) << "the dot comes after the title";
            EXPECT_LE(gap, 10) << "and right beside it";

            const Span fill = find(shot, tile, violetFill);
            ASSERT_TRUE(fill.found());
            const QRect barBand(tile.left(), fill.top, tile.width(), fill.bottom - fill.top + 1);
            EXPECT_NEAR(read.nearEdge(fill), 12, 2) << "the bar fills from the start";
            // The empty track: the grey run on from the fill's end along the bar's middle.
            const int barY = (fill.top + fill.bottom) / 2;
            // Walks along the bar through read.x(), to the right or to the left as the language
            // reads. Each step tests the pixel ahead, so the first one after the fill, where the
            // colours may blend, is passed over untested. The tile's width stops the walk.
            int trackEnd = read.farEdge(fill) + 1;
            while (trackEnd + 1 < tile.width() && greyTrack(QColor(shot.pixel(read.x(trackEnd + 1), barY))))
                ++trackEnd;
            EXPECT_GT(trackEnd, read.farEdge(fill) + 20) << "the empty half lies toward the end";
            // A fill from 12 to 112 and a track ending at 212 give a bar of 200 and a fill of 100,
            // just half.
            const int barLength = trackEnd - read.nearEdge(fill);
            EXPECT_NEAR(read.farEdge(fill) - read.nearEdge(fill), barLength / 2, 3) << "half filled";
            // The band is 4 taller above and below, since digits may stand higher and lower than
            // the bar.
            const Span percent = find(shot, barBand.adjusted(0, -4, 0, 4), percentInk);
            ASSERT_TRUE(percent.found());
            EXPECT_GT(read.nearEdge(percent), trackEnd) << "the percentage closes the bar's line";
            EXPECT_LE(read.farEdge(percent), tile.width() - 10);
        }
        backToBlank();
    }
}

// The New Deck button shows its plus and its text side by side in its middle, the plus first
// on the reading side.
TEST_F(DeckHomeDirectionTest, TheNewDeckButtonKeepsItsPlusBesideItsTextInTheMiddle)
{
    addDecks();
    for (const Direction &d : kDirections) {
        SCOPED_TRACE(d.language);
        HomeMainWidget *tab = openTab(d.language);
        QAbstractButton *add = tab->addButton();
        ASSERT_NE(add, nullptr);
        // Four pixels off each side keep the button's own edge out of the ink.
        const QRect box = inWindow(add, add->rect()).adjusted(4, 4, -4, -4);
        const QImage shot = picture();
        const auto ink = [](QColor c) { return c.red() > 150 && c.green() > 150 && c.blue() > 150; };
        const Span all = find(shot, box, ink);
        ASSERT_TRUE(all.found());
        const int textWidth = QFontMetrics(add->font()).horizontalAdvance(add->text());
        // The ink may be at most 34 wider than the text alone, so a plus left at the far edge of a
        // wide button fails here.
        EXPECT_LE(all.right - all.left, 22 + 8 + textWidth + 4) << "no gap parts the plus from the text";
        EXPECT_NEAR((all.left + all.right) / 2, box.center().x(), 4) << "together in the middle";

        // The plus: the column whose ink runs through the middle row up and down, and the middle
        // row's ink through it sideways.
        const int mid = box.center().y();
        // Counts the ink pixels going one way from (x, y), without that pixel itself, and stops at
        // 20.
        const auto run = [&](int x, int y, int dx, int dy) {
            int n = 0;
            while (ink(QColor(shot.pixel(x + (n + 1) * dx, y + (n + 1) * dy))) && n < 20)
                ++n;
            return n;
        };
        int plus = -1;
        // The scan starts at the left in both directions, so right to left it passes the text
        // before the plus. A letter with arms as long would be taken for the plus, and the
        // distance below measured from it.
        for (int x = all.left; x <= all.right && plus < 0; ++x) {
            bool hit = false;
            // Three rows are tried, as the plus may sit one off the middle. At least 9 ink pixels
            // up and down together and 4 to each side make a cross; a bare upright stroke lacks
            // the side arms.
            for (int y = mid - 1; y <= mid + 1 && !hit; ++y)
                hit = ink(QColor(shot.pixel(x, y))) && run(x, y, 0, -1) + run(x, y, 0, 1) >= 9
                    && run(x, y, -1, 0) >= 4 && run(x, y, 1, 0) >= 4;
            if (hit)
                plus = x;
        }
        ASSERT_GE(plus, 0) << "the plus is drawn";
        const Reading read{box, d.rtl};
        // The hit is a column inside the plus and not its outer edge, so a few pixels are allowed.
        EXPECT_LE(read.from(plus) - read.nearEdge(all), 14) << "the plus comes first";
        backToBlank();
    }
}

// Sliding a tile toward the start of its language opens the panel on its end side, and an
// archived row keeps its restore button at its end, where a tap on it restores the deck.
TEST_F(DeckHomeDirectionTest, TheSlidePanelAndTheRestoreButtonStandAtTheEndSide)
{
    addDecks();
    // One archived deck for each language: each round restores one.
    for (const Direction &d : kDirections)
        serverDecks.addArchivedDeck(deck(QStringLiteral("a-") + QLatin1String(d.language), "Old vocabulary"), {});
    // The server's count of unarchive calls adds up over the rounds, so it has to reach 1, 2 and 3
    // in turn.
    int restored = 0;
    for (const Direction &d : kDirections) {
        SCOPED_TRACE(d.language);
        HomeMainWidget *tab = openTab(d.language);
        DeckTileList *list = tab->list();
        const QRect row = list->rowRect(0);
        // The finger starts 30 inside the row's end and moves four times 30 toward the start, 120
        // in all: leftwards in English, rightwards in Persian and Arabic.
        const int step = d.rtl ? 30 : -30;
        const QPoint from(d.rtl ? row.left() + 30 : row.right() - 30, row.top() + 40);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            // The event names no button as changed but has the left one among those held down,
            // which makes it a drag and not a mere hover.
            QMouseEvent move(QEvent::MouseMove, from + QPoint(step * i, 0), list->viewport()->mapToGlobal(from + QPoint(step * i, 0)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &move);
        }
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, from + QPoint(4 * step, 0));
        ASSERT_TRUE(list->slide()->openIndex().isValid()) << "a slide toward the start opens the panel";
        const QRect panel = list->slide()->panel()->geometry();
        const Reading read{row, d.rtl};
        // The panel is put into a Span for farEdge() and nearEdge(), which read only left and
        // right, so the zeros for top and bottom do not matter.
        EXPECT_LE(read.farEdge(Span{panel.left(), panel.right(), 0, 0}), row.width() - 1);
        EXPECT_GE(read.nearEdge(Span{panel.left(), panel.right(), 0, 0}), row.width() / 2) << "on the end side";
        list->slide()->close();

        tab->toggleCategoryMenu();
        tab->onCategorySelected(QStringLiteral("Archive"));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !tab->archivedList()->decks().isEmpty(); }));
        TestEnv::pump(100);
        DeckTileList *archived = tab->archivedList();
        // In window coordinates, as the green is looked for in the window's picture.
        const QRect archivedRow = inWindow(archived->viewport(), archived->rowRect(0));
        const Span restore = find(picture(), archivedRow, restoreGreen);
        ASSERT_TRUE(restore.found());
        const Reading rowRead{archivedRow, d.rtl};
        EXPECT_GT(rowRead.nearEdge(restore), archivedRow.width() * 3 / 4) << "the restore button ends the row";
        // The button was found in window coordinates and the click is given in the viewport's, so
        // the middle of the green is mapped back.
        const QPoint tapAt = archived->viewport()->mapFrom(app.get(), QPoint((restore.left + restore.right) / 2, (restore.top + restore.bottom) / 2));
        QTest::mouseClick(archived->viewport(), Qt::LeftButton, {}, tapAt);
        ++restored;
        EXPECT_TRUE(TestEnv::waitUntil([&] { return server.count("PUT", "/v1/box/unarchive") == restored; }))
            << "the painted button is the one that answers";
        backToBlank();
    }
}

// Pictures of the deck home in Persian and Arabic for a person to look at: the phone tab (menu
// closed, menu open with folders, the archive) and the tablet layout (menu open), in the four
// looks; written only when a folder is given.
TEST_F(DeckHomeDirectionTest, ScreenshotsOfTheDeckHomeInPersianAndArabic)
{
    const QString dir = Screenshots::folder(QStringLiteral("deck_home_rtl"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const QString exams = folders.addFolder(QStringLiteral("Exams & tests"), QStringLiteral("#ec4899"));
    folders.addFolder(QStringLiteral("زبان‌ها"), QStringLiteral("#22c55e"));
    const QStringList titles{"Algorithmen und Datenstrukturen", "مبادئ الفيزياء", "C++ (advanced)", "زیست‌شناسی سلولی و مولکولی برای دانشجویان سال اول",
                             "Calculus Essentials"};
    const QStringList subjects{"computer_science", "physics", "computer_science", "biology", "math"};
    const QStringList levels{"Start", "Study", "Continue", "Update", ""};
    for (int i = 0; i < titles.size(); ++i) {
        QJsonObject d = deck(QStringLiteral("d%1").arg(i), titles[i], 10);
        d.insert("box_image", subjects[i]);
        d.insert("box_theme", subjects[i]);
        // The days run backwards with i, so newest first the decks stand in the order of titles.
        d.insert("time_created", QStringLiteral("2026-01-%1T09:00:00.000Z").arg(20 - i));
        d.insert("sections", QJsonObject{{"section_3", 2}, {"section_6", i + 1}});
        if (!levels[i].isEmpty())
            d.insert("boxStatus", QJsonObject{{"mainButtonLevel", levels[i]}});
        serverDecks.addDeck(d, {});
        if (i < 2)
            folders.fileDeck(d.value("box_ugid").toString(), exams);
    }
    serverDecks.addArchivedDeck(deck("a1", "واژگان قدیمی"), {});
    serverDecks.addArchivedDeck(deck("a2", "Last year's physics"), {});
    Preferences::instance().setBool("has_synced_before", true);
    // An empty handler takes the place of this first-frame step, so its dialog cannot open over
    // the pictures.
    HomeRegistry::replace(HomeEvent::firstFrame, QStringLiteral("reengagementDialog"), [](HomeHost &) {});

    QList<Screenshots::Look> looks;
    // Two languages, four themes and two sizes make 16 looks: 8 for the phone with three pictures
    // each and 8 for the tablet with one, 32 files in all.
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("ar")})
        for (const QString &theme : {QStringLiteral("default"), QStringLiteral("papercraft"), QStringLiteral("anime"), QStringLiteral("fantasy")})
            for (const QSize &size : {QSize(390, 844), QSize(1180, 820)})
                looks.append({theme, language, size});
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        auto *home = new HomeScreen(3);
        RunTask::startTask(navigator()->push(new PageRoute(home, QStringLiteral("home"))));
        // The toast is hidden after the wait and not before, as it may come up while the screen
        // settles.
        const auto save = [&](const QString &what, int ms) {
            TestEnv::pump(ms);
            ToastService::_hideCurrentToast();
            TestEnv::pump(100);
            app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
        };
        // A width of 390 takes this branch and 1180 the other; the home screen holds different
        // widgets in each.
        if (l.size.width() < 600) {
            HomeMainWidget *tab = nullptr;
            ASSERT_TRUE(TestEnv::waitUntil([&] {
                // Looked up afresh on each try, since the tab may not be there yet when the home
                // screen has just been pushed.
                tab = home->findChild<HomeMainWidget *>();
                return tab && !tab->sync()->isLoading() && tab->list()->decks().size() == 5 && tab->folders().size() == 2;
            }));
            // The result is not checked: if the overlay is still up after 8 s, the pictures are
            // taken all the same.
            TestEnv::waitUntil([] { return !SyncOverlayService::isShown(); }, 8000);
            save(QStringLiteral("phone"), 600);
            tab->toggleCategoryMenu();
            save(QStringLiteral("phone_menu"), 500);
            tab->onCategorySelected(QStringLiteral("Archive"));
            ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->archivedList()->decks().size() == 2; }));
            save(QStringLiteral("phone_archive"), 500);
        } else {
            TabletBoxListPanel *panel = nullptr;
            ASSERT_TRUE(TestEnv::waitUntil([&] {
                panel = home->findChild<TabletBoxListPanel *>();
                return panel && panel->list()->titles().size() == 5;
            }));
            TestEnv::waitUntil([] { return !SyncOverlayService::isShown(); }, 8000);
            panel->_toggleCategoryMenu();
            save(QStringLiteral("tablet_menu"), 800);
        }
        backToBlank();
    }
}

// A title too long for its line keeps its first words and ends in an ellipsis, in a tile of
// either direction and in the tablet deck's header.
TEST_F(DeckHomeDirectionTest, ALongTitleKeepsItsFirstWordsInEitherDirection)
{
    const QString persian = QStringLiteral("زیست‌شناسی سلولی و مولکولی برای دانشجویان سال اول و دوم و سوم و چهارم");
    const QString latin = QStringLiteral("Introduction to algorithms and data structures for the first three years");
    int n = 0;
    for (const QString &title : {latin, persian}) {
        QJsonObject d = deck(QStringLiteral("d%1").arg(n), title, 10);
        d.insert("box_image", "no-such-picture");
        d.insert("time_created", QStringLiteral("2026-01-0%1T09:00:00.000Z").arg(5 - n++));
        serverDecks.addDeck(d, {});
    }
    for (const Direction &d : kDirections) {
        SCOPED_TRACE(d.language);
        HomeMainWidget *tab = openTab(d.language);
        for (int row = 0; row < 2; ++row) {
            const QString title = row == 0 ? latin : persian;
            PaintRecorder drawn;
            QPainter p(&drawn);
            QStyleOptionViewItem option;
            // Moves the row up to y = 0, as the recorder is painted on its own and not inside the
            // list; left edge and width stay.
            option.rect = tab->list()->rowRect(row).translated(0, -tab->list()->rowRect(row).top());
            // A fresh option reads left to right, so the list's direction has to be handed over
            // here.
            option.direction = tab->list()->layoutDirection();
            tab->list()->tileDelegate()->paint(&p, option, tab->list()->model()->index(row, 0));
            p.end();
            // The first 12 characters have to open the recorded text, so a title cut at its front
            // fails. Both titles run in each language, which covers right-to-left text in a
            // left-to-right tile and the reverse.
            EXPECT_TRUE(drawn.texts().startsWith(title.left(12))) << drawn.texts().toStdString();
            EXPECT_TRUE(drawn.texts().contains(QChar(0x2026))) << "cut with an ellipsis";
        }
        backToBlank();

        DeckTabletHeader header;
        // The header has no parent to take a direction from, so it is given one before it is
        // drawn.
        header.setLayoutDirection(d.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        header.resize(420, header.sizeHint().height());
        header.setDeck(persian, 40);
        PaintRecorder drawn;
        header.render(&drawn);
        EXPECT_TRUE(drawn.texts().startsWith(persian.left(12))) << drawn.texts().toStdString();
        EXPECT_TRUE(drawn.texts().contains(QChar(0x2026)));
    }
}

// The tablet's deck panel stands at the reading start and its edge line parts it from the deck
// pane beside it, on its left when the panel stands on the right.
TEST_F(DeckHomeDirectionTest, TheTabletPanelsEdgeLineFacesTheDeckPane)
{
    addDecks();
    app->resize(1180, 820);
    for (const Direction &d : kDirections) {
        SCOPED_TRACE(d.language);
        runTask(AppState::get<LocaleProvider>().setLocale(QString::fromLatin1(d.language)));
        auto *view = new TabletDeckView(std::nullopt);
        RunTask::startTask(navigator()->push(new PageRoute(view, QStringLiteral("tablet"))));
        auto *panel = qobject_cast<TabletBoxListPanel *>(view->panel());
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return panel->list()->titles().size() == 2; }));
        TestEnv::pump(300);
        const QRect box = inWindow(panel, panel->rect());
        // Both sides are yes or no: the panel's left edge lies in the right half exactly when the
        // language reads right to left.
        EXPECT_EQ(box.left() > view->width() / 2, d.rtl) << "the panel stands at the reading start";
        // The line is white at 10 %: its column stands out from the one just inside the panel.
        const QImage shot = picture();
        const int y = box.center().y();
        // How much lighter the edge column is than one a little further inside; the sign of inward
        // points into the panel. White at 10 % over a grey of 30 gives about 52, a lift of 22 and
        // well above the 8 asked for.
        const auto lift = [&](int edge, int inward) {
            return qGray(shot.pixel(edge, y)) - qGray(shot.pixel(edge + inward, y));
        };
        // Right to left the panel stands on the right, so its left edge faces the deck pane; left
        // to right it is the right edge.
        const int paneSide = d.rtl ? lift(box.left(), 2) : lift(box.right(), -2);
        const int windowSide = d.rtl ? lift(box.right(), -2) : lift(box.left(), 2);
        EXPECT_GE(paneSide, 8) << "the line on the side of the deck pane";
        EXPECT_LT(windowSide, 4) << "and none at the window's edge";
        backToBlank();
    }
}
