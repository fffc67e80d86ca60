/*
 * Drives the library page inside an app window against a fake server: the tests send mouse and
 * wheel events, then read back visible widgets, the page's state and the navigator's current
 * route. The sample library is set up first, and the usual path is to pick a language, a category
 * and a subject, wait for the decks and click one to reach the details. Loads finish later than
 * the clicks that start them, so steps wait for the state or for a widget before going on. Locale
 * and theme belong to the app rather than to a page, and the tests that change them set them back
 * at their end.
 */
#include "features/library/library_state.h"
#include "features/library/ui/library_details_view.h"
#include "features/library/ui/library_pieces.h"
#include "features/library/ui/library_widget.h"
#include "features/study/fake_speech_engine.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/home.h"
#include "server/model/library_part.h"
#include "server/model/server_model.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using Face = LibraryWidget::Face;

// The helpers work on whichever page `widget` points to, and open() moves it to a new one. As a
// QPointer it turns null when Qt deletes that page.
class LibraryWidgetTest : public AppWindowTest
{
protected:
    std::pair<QWidget *, QString> firstPage() override
    {
        widget = new LibraryWidget;
        return {widget, QStringLiteral("library")};
    }
    // The log kept in `speech` is how the tests learn what was read aloud, in which locale, and
    // how often reading was stopped.
    void beforeWindow() override
    {
        // After the rooms, whose install gives the real engine.
        speech = FakeSpeechEngine::install();
        library.addSampleLibrary();
    }

    // Starts over with a new page, so a locale or theme set just before applies while the page is
    // built. `widget` moves to the new page first, and the helpers then search that one only.
    void open()
    {
        widget = new LibraryWidget;
        app->navigator()->replace(new PageRoute(widget, QStringLiteral("library")));
        TestEnv::pump();
    }
    // Empty when there is no current route, so a wait can poll it in the middle of a change of
    // routes.
    QString currentRoute() const { return navigator()->current() ? navigator()->current()->name() : QString(); }
    void resize(QSize size)
    {
        app->resize(size);
        TestEnv::pump(50);
    }
    // Texts come in child order, and the tests compare the whole list, so a message too many or in
    // another place fails as surely as a wrong text.
    QStringList messages() const
    {
        QStringList out;
        for (QLabel *l : widget->findChildren<QLabel *>(QStringLiteral("libraryMessage")))
            if (l->isVisibleTo(widget))
                out << l->text();
        return out;
    }
    // Gives the first visible match in child order, or null when the name is absent or its widget
    // hidden. That is why a plain EXPECT_FALSE on the result serves as "not shown".
    template<typename W>
    W *find(const QString &name) const
    {
        // isVisibleTo(widget) looks at the parents up to the page and not at the page itself, so
        // the search also works while another route covers the library.
        for (W *w : widget->findChildren<W *>(name))
            if (w->isVisibleTo(widget))
                return w;
        return nullptr;
    }
    // The text must match exactly, and the type narrows the search, so a subject's tile and its
    // pill can be asked for separately.
    template<typename W>
    W *button(const QString &text) const
    {
        for (W *w : widget->findChildren<W *>())
            if (w->isVisibleTo(widget) && w->text() == text)
                return w;
        return nullptr;
    }
    // A null button is a fatal failure, but ASSERT_TRUE only leaves this helper: the calling test
    // runs on unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
    void click(QAbstractButton *b)
    {
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        TestEnv::pump(50);
    }
    // Polls the two loading flags and nothing else. It does not tell whether the panels have
    // caught up, so where that matters the callers wait for the widget itself.
    bool waitIdle()
    {
        return TestEnv::waitUntil([&] { return !widget->state().isLoadingCategories() && !widget->state().isLoadingBoxes(); });
    }
    // English, then `category` and its `subject` tile, until the subject's decks are listed.
    void openSubject(const QString &category, const QString &subject)
    {
        // The object name stays English in every locale, so the same path also serves the case
        // that runs under Persian.
        click(find<QAbstractButton>("libraryLanguage_English"));
        ASSERT_TRUE(waitIdle());
        widget->state().chooseCategory(category, true);
        // The tile may not be there yet when chooseCategory() returns, so it is polled for before
        // it is clicked.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return button<LibrarySubjectTile>(subject) != nullptr; }));
        click(button<LibrarySubjectTile>(subject));
        // Idle flags alone would not do, since they are also clear before a load begins. Asking
        // for at least one row lets callers use deckRect(0) straight away.
        ASSERT_TRUE(TestEnv::waitUntil([&] {
            LibraryDeckList *list = find<LibraryDeckList>("libraryDeckList");
            return !widget->state().isLoadingBoxes() && list && list->model()->rowCount() > 0;
        }));
    }
    void chooseMath() { openSubject("Science", "Math"); }

    // The order of these two counts: members are initialised as declared, and `library` is taken
    // from `model`.
    ServerModel model{server};
    LibraryPart &library = model.use<LibraryPart>();
    std::shared_ptr<SpeechLog> speech;
    QPointer<LibraryWidget> widget;
};

} // namespace

// One page goes through five sizes without being rebuilt by the test. The square 800 by 800 counts
// as portrait, so equal sides are not enough for landscape, and 390 by 844 is a phone although it
// is upright like the portrait tablet.
TEST_F(LibraryWidgetTest, TheWindowsShapePicksTheLayoutAndResizingKeepsEveryChoice)
{
    resize({1000, 800});
    ASSERT_NO_FATAL_FAILURE(chooseMath());
    const struct {
        QSize size;
        Face face;
    } cases[] = {
        {{1000, 800}, Face::landscape}, {{800, 1000}, Face::portrait}, {{800, 800}, Face::portrait},
        {{390, 844}, Face::phone},      {{1280, 800}, Face::landscape},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.width());
        resize(c.size);
        EXPECT_EQ(widget->face(), c.face);
        EXPECT_EQ(widget->state().selectedLanguage(), "English");
        EXPECT_EQ(widget->state().selectedCategory(), "Science");
        EXPECT_EQ(widget->state().selectedSubject(), "Math");
        // Looked up again at each size, because a change of face may bring another list into view.
        LibraryDeckList *list = find<LibraryDeckList>("libraryDeckList");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->model()->rowCount() > 0, true);
    }
    // Still usable after the round trip: another subject loads.
    click(button<LibrarySubjectTile>("Physics"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(widget->state().selectedSubject(), "Physics");
}

TEST_F(LibraryWidgetTest, TheTabletSaysWhatIsMissingAtEachStep)
{
    // What the panels say once the step's loads have come in and the panels have followed.
    auto says = [&](const QStringList &expected) {
        // The wait's result is dropped: if it runs out, the comparison below fails and prints both
        // lists, which says more than a bare false.
        TestEnv::waitUntil([&] { return messages() == expected; });
        EXPECT_EQ(messages(), expected);
    };
    // French has no categories at all, while Spanish has one category without subjects. The first
    // therefore stops at the category panel and the second one step further, at the subject panel.
    library.setCategories("fr", {});
    library.setCategories("es", QJsonObject{{"Idiomas", QJsonArray{}}});
    resize({1000, 800});
    says({"Select a language first", "Select a category first", "Select a subject to view decks"});
    click(find<QAbstractButton>("libraryLanguage_French"));
    says({"No categories available", "Select a category first", "Select a subject to view decks"});
    // No category is clicked after Spanish, yet "Select a category first" must give way to "No
    // subjects available".
    click(find<QAbstractButton>("libraryLanguage_Spanish"));
    says({"No subjects available", "Select a subject to view decks"});
    // In portrait the empty subject list has no message of its own and its strip is hidden, so of
    // the two messages only the one about decks remains.
    resize({800, 1000});
    says({"Select a subject to view decks"});
    EXPECT_FALSE(find<QWidget>("librarySubjectStrip"));

    // Emptied before English is picked, so that the later load of Biology's decks finds none.
    library.setDecks("en", "Science", "Biology", {});
    click(find<QAbstractButton>("libraryLanguage_English"));
    ASSERT_TRUE(waitIdle());
    widget->state().chooseCategory("Science", false);
    // Subjects are pills in this face, not the tiles openSubject() waits for, so the steps are
    // written out here.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return button<LibraryPill>("Biology") != nullptr; }));
    click(button<LibraryPill>("Biology"));
    says({"No decks found"});
}

TEST_F(LibraryWidgetTest, GermanCannotBePickedAndPersianShowsOnlyUnderPersian)
{
    QAbstractButton *german = find<QAbstractButton>("libraryLanguage_German");
    ASSERT_TRUE(german);
    EXPECT_FALSE(german->isEnabled());
    // The click is sent although the button is disabled; the state must still have no chosen
    // language afterwards.
    click(german);
    EXPECT_FALSE(widget->state().hasChosenLanguage());
    EXPECT_FALSE(find<QAbstractButton>("libraryLanguage_Persian"));

    runTask(AppState::get<LocaleProvider>().setLocale("fa"));
    // Persian is offered only under its own locale, so a new page is opened once the locale has
    // changed.
    open();
    ASSERT_TRUE(find<QAbstractButton>("libraryLanguage_Persian"));
    click(find<QAbstractButton>("libraryLanguage_Persian"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(widget->state().categories().first().first, "زبان");
    runTask(AppState::get<LocaleProvider>().setLocale("en"));
}

TEST_F(LibraryWidgetTest, APhoneCopyLeavesTheDecksTabAloneOnTheStack)
{
    ASSERT_NO_FATAL_FAILURE(chooseMath());
    LibraryDeckList *list = find<LibraryDeckList>("libraryDeckList");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isGrouped());
    // A deck is reached through its rectangle in the list, and the click goes to the viewport,
    // where a scroll area receives its mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deckRect(0).center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "libraryDetails"; }));
    LibraryDetailsPanel *details = widget->details();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->sampleCount(), 8);
    EXPECT_TRUE(details->speakers().isEmpty());
    // Set up before the click, so that it is already recording when the copy's message is shown.
    RecordingToasts toasts;
    QTest::mouseClick(details->addButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "home"; }));
    // A single route shows that the library and its details were both taken off the stack, not
    // just covered by the home screen.
    EXPECT_EQ(navigator()->routes().size(), 1);
    auto *home = qobject_cast<HomeScreen *>(navigator()->current()->content());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->currentIndex(), 3);
    EXPECT_EQ(toasts.texts(), QStringList{"Successfully added \"Algebra Essentials\" to home"});
    EXPECT_EQ(library.copies(), QStringList{"library-copy-1"});
}

// The details count their cards and copies in the language's forms and digits, never "1 cards".
TEST_F(LibraryWidgetTest, TheDetailsCountCardsAndCopiesInTheLanguagesFormsAndDigits)
{
    // A reply with one card, one download and no sample cards. The expected "1 card" can therefore
    // come only from totalCards, not from counting the samples.
    const QJsonObject one{{"libraryBoxItemInfo", QJsonArray{QJsonObject{{"box_ugid", "shared-007"},
                                                                        {"box_title", "Algebra Essentials"},
                                                                        {"download_number_in_library", 1}}}},
                          {"cardsNumberandSampleCArds", QJsonObject{{"totalCards", 1}, {"lastTenCards", QJsonArray{}}}}};
    // The last two cases show the same sample deck: 120 cards and downloads shortened to 1.2M.
    // Persian expects its own digits, while the M stays Latin.
    const struct {
        const char *language;
        bool single;
        QStringList expected;
    } cases[] = {
        {"en", true, {"1 card", "1 download"}},
        {"en", false, {"120 cards", "1.2M downloads"}},
        {"fa", false, {"\u06F1\u06F2\u06F0 \u06A9\u0627\u0631\u062A", "\u06F1.\u06F2M \u062F\u0627\u0646\u0644\u0648\u062F"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // Puts the sample data back in each round; otherwise the one-card reply of the first case
        // would still answer in the second, which expects 120 cards.
        library.addSampleLibrary();
        if (c.single)
            library.setDetails("shared-007", one);
        runTask(AppState::get<LocaleProvider>().setLocale(c.language));
        open();
        ASSERT_NO_FATAL_FAILURE(chooseMath());
        LibraryDeckList *list = find<LibraryDeckList>("libraryDeckList");
        ASSERT_TRUE(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deckRect(0).center());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "libraryDetails" && widget->details(); }));
        QStringList stats;
        // Cards are expected before downloads, following child order. Labels without text are left
        // out, so the list holds only wording.
        for (QWidget *box : widget->details()->findChildren<QWidget *>(QStringLiteral("libraryStat")))
            for (QLabel *label : box->findChildren<QLabel *>())
                if (!label->text().isEmpty())
                    stats << label->text();
        EXPECT_EQ(stats, c.expected);
    }
    runTask(AppState::get<LocaleProvider>().setLocale("en"));
}

// A plain mouse has no sideways wheel: the up-and-down wheel over a sideways row reaches what lies
// past its edge.
TEST_F(LibraryWidgetTest, TheOrdinaryWheelReachesTheLanguagesAndSamplesPastThePhonesEdge)
{
    // Sent to the viewport, where a real wheel arrives from the chip or card under the pointer.
    auto wheelToTheEnd = [](QScrollArea *area) {
        // Each event turns the wheel one notch down, with no sideways part, so any movement of the
        // bar comes from the row itself. The limit of 40 ends the loop when the bar does not
        // react, and the caller's check then fails instead of hanging.
        QScrollBar *bar = area->horizontalScrollBar();
        for (int i = 0; i < 40 && bar->value() < bar->maximum(); ++i) {
            const QPointF at(40, 20);
            QWheelEvent e(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(area->viewport(), &e);
        }
    };
    QAbstractButton *last = nullptr;
    for (QAbstractButton *b : widget->findChildren<QAbstractButton *>())
        if (b->objectName().startsWith("libraryLanguage_") && b->isVisibleTo(widget))
            last = b;
    ASSERT_TRUE(last);
    // The three steps up lead from the button to the area's content, then to its viewport, then to
    // the area. With another nesting the cast gives null and the next line stops the test.
    auto *row = qobject_cast<QScrollArea *>(last->parentWidget()->parentWidget()->parentWidget());
    ASSERT_TRUE(row);
    // The button's full rectangle is mapped into the viewport, so a language that is only partly
    // visible does not count as reached.
    auto whole = [&] { return row->viewport()->rect().contains(QRect(last->mapTo(row->viewport(), QPoint()), last->size())); };
    ASSERT_FALSE(whole()) << "the last language starts cut by the edge";
    wheelToTheEnd(row);
    EXPECT_TRUE(whole()) << "the last language comes whole into sight";

    ASSERT_NO_FATAL_FAILURE(chooseMath());
    LibraryDeckList *list = find<LibraryDeckList>("libraryDeckList");
    ASSERT_TRUE(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deckRect(0).center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "libraryDetails"; }));
    auto *carousel = widget->details()->findChild<QScrollArea *>("libraryCarousel");
    ASSERT_TRUE(carousel);
    // Without this the check after the wheel would prove nothing: in a row that fits, value and
    // maximum are both 0.
    ASSERT_GT(carousel->horizontalScrollBar()->maximum(), 0) << "the samples reach past the edge";
    wheelToTheEnd(carousel);
    EXPECT_EQ(carousel->horizontalScrollBar()->value(), carousel->horizontalScrollBar()->maximum())
        << "the last sample comes into sight";
}

TEST_F(LibraryWidgetTest, AMouseDragMovesTheSampleCarouselAndReadsNothingAloud)
{
    ASSERT_NO_FATAL_FAILURE(openSubject("Languages", "German Basics"));
    LibraryDeckList *list = find<LibraryDeckList>("libraryDeckList");
    ASSERT_TRUE(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deckRect(0).center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "libraryDetails"; }));
    TestEnv::pump(50);
    auto *carousel = widget->details()->findChild<QScrollArea *>("libraryCarousel");
    ASSERT_TRUE(carousel);
    ASSERT_FALSE(widget->details()->speakers().isEmpty());
    LibrarySpeakerButton *speaker = widget->details()->speakers().first();
    QScrollBar *bar = carousel->horizontalScrollBar();
    // With a shorter range the bar would stop at its end before following the whole drag of 150.
    ASSERT_GT(bar->maximum(), 150);

    // Pressed on the first sample's speaker and dragged sideways, held, let go.
    QWindow *w = speaker->window()->windowHandle();
    // The events go to the native window, so Qt finds the widget under the pointer as it does for
    // a real mouse. Positions must therefore be in window coordinates.
    const QPoint start = speaker->mapTo(speaker->window(), speaker->rect().center());
    QTest::mousePress(w, Qt::LeftButton, {}, start);
    // Five moves to the left, 30 to 150 in steps of 30. The bar must then stand at exactly 150, so
    // none of the distance may be lost before the drag is recognised.
    for (int dx = 30; dx <= 150; dx += 30)
        QTest::mouseMove(w, start - QPoint(dx, 0), 16);
    EXPECT_EQ(bar->value(), 150) << "the samples follow the pointer";
    // The pointer rests for 200 ms before letting go, and the bar must stay at 150 afterwards
    // instead of gliding on.
    QTest::mouseRelease(w, Qt::LeftButton, {}, start - QPoint(150, 0), 200);
    TestEnv::pump(50);
    EXPECT_EQ(bar->value(), 150);
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_TRUE(speech->spoken.isEmpty()) << "the drag is no tap on the speaker";
    QTest::mouseClick(speaker, Qt::LeftButton);
    EXPECT_EQ(speech->spoken, QStringList{"der Apfel"}) << "a tap still reads";
}

TEST_F(LibraryWidgetTest, TheTabletsWaitingViewClosesOnceEvenWithoutDetails)
{
    resize({1000, 800});
    ASSERT_NO_FATAL_FAILURE(chooseMath());
    // The request itself succeeds, but the reply carries a message and no details, so there is
    // nothing to show for this deck.
    server.on("GET", "/v1/box/shared/library/item/info/shared-007", FakeServer::Response::json({{"message", "Success"}}));
    RecordingToasts toasts;
    LibraryDeckList *list = find<LibraryDeckList>("libraryDeckList");
    ASSERT_TRUE(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deckRect(0).center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts.shown.isEmpty(); }));
    // Leaves time for a second close to show itself. It would take away the library page too,
    // which the route's name and count below would reveal.
    TestEnv::pump(100);
    EXPECT_EQ(currentRoute(), "library");
    EXPECT_EQ(navigator()->routes().size(), 1);
    EXPECT_EQ(toasts.texts(), QStringList{"Something went wrong"});

    // The next deck opens as usual: nothing of the first attempt is left open.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deckRect(1).center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "libraryDetails"; }));
    // Library and details make two; a waiting view left over from the first attempt would make
    // three.
    EXPECT_EQ(navigator()->routes().size(), 2);
    ASSERT_TRUE(widget->details());
    // Six samples belong to the second deck; the first deck of this subject has eight.
    EXPECT_EQ(widget->details()->sampleCount(), 6);
    QTest::mouseClick(widget->details()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "library"; }));
}

TEST_F(LibraryWidgetTest, ATapOnTheSideBeingReadStopsIt)
{
    resize({1000, 800});
    ASSERT_NO_FATAL_FAILURE(openSubject("Languages", "German Basics"));
    LibraryDeckList *list = find<LibraryDeckList>("libraryDeckList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deckRect(0).center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "libraryDetails"; }));
    LibraryDetailsPanel *details = widget->details();
    ASSERT_TRUE(details);
    ASSERT_EQ(details->speakers().size(), 4);
    LibrarySpeakerButton *first = details->speakers().first();
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(speech->spoken, QStringList{"der Apfel"});
    EXPECT_EQ(speech->locales.last(), "de-DE");
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(first->isPlaying());
    // Exactly one stop over both taps: the second tap made it, and starting to read made none.
    EXPECT_EQ(speech->stops, 1);
}

// Pictures for a person to look at; written only when a folder is given.
TEST_F(LibraryWidgetTest, ScreenshotsOfTheLibrary)
{
    const QString dir = Screenshots::folder(QStringLiteral("library"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    auto save = [&](const QString &what, const QString &look) {
        TestEnv::pump(400);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    };
    // Every theme is taken at a phone, a landscape and a portrait size, with one Persian look
    // added to the list.
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1280, 800), QSize(800, 1000)});
    looks.append({"default", "fa", QSize(1280, 800)});
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        runTask(AppState::get<ThemeProvider>().setTheme(l.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(l.language));
        resize(l.size);
        open();
        // With the name of the step in front, a file is called for example
        // details_default_fa_1280x800.png.
        const QString look = QStringLiteral("%1_%2_%3x%4").arg(l.theme, l.language).arg(l.size.width()).arg(l.size.height());
        const bool fa = l.language == "fa";
        save("chooser", look);
        click(find<QAbstractButton>(fa ? "libraryLanguage_Persian" : "libraryLanguage_English"));
        ASSERT_TRUE(waitIdle());
        TestEnv::pump(1200);
        widget->state().chooseCategory(fa ? "علوم" : "Science", true);
        save("browsing", look);
        // chooseSubject() gives a task that has to be started, unlike chooseCategory(), which is
        // simply called. waitIdle() then covers the load.
        Detached::start(widget->state().chooseSubject(fa ? "ریاضی" : "Math"), "[Test] ");
        ASSERT_TRUE(waitIdle());
        save("decks_grouped", look);
        QTest::mouseClick(find<LibraryDeckList>("libraryDeckList")->viewport(), Qt::LeftButton, {},
                          find<LibraryDeckList>("libraryDeckList")->deckRect(0).center());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute() == "libraryDetails"; }));
        // The phone's carousel turned to the sample with a picture next to one with a formula.
        if (auto *carousel = widget->details()->findChild<QScrollArea *>("libraryCarousel"))
            carousel->horizontalScrollBar()->setValue(qRound(l.size.width() * 0.75 + 14) * 3);
        save("details", look);
        navigator()->pop();
        TestEnv::pump(100);
        Detached::start(widget->state().chooseSubject(fa ? "فیزیک" : "Physics"), "[Test] ");
        ASSERT_TRUE(waitIdle());
        save("decks_flat", look);
        widget->state().chooseCategory(fa ? "علوم" : "Science", true);
        Detached::start(widget->state().chooseSubject(fa ? "شیمی" : "Biology"), "[Test] ");
        ASSERT_TRUE(waitIdle());
        save("decks_empty", look);
    }
    runTask(AppState::get<ThemeProvider>().setTheme("default"));
    runTask(AppState::get<LocaleProvider>().setLocale("en"));
}
