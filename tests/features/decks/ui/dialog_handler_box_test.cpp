/*
 * Opens the host page for different module types and checks its title bar, its body and how it
 * closes. The deck is usually stored locally first, since the host reads the title from there
 * after it has opened; tests therefore wait for isLoadingTitle() to clear before reading a title.
 * Closing is judged by two things together: the blank screen is on top again, and the close
 * counter shows whether the callback ran. Looping tests clear the host before opening the next
 * one.
 */
#include "features/decks/ui/dialog_handler_box.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "providers/locale.h"
#include "support/paint_recorder.h"
#include "support/qt_printers.h"
#include "utils/app_state.h"
#include "features/decks/ui/deck_look.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class DialogHandlerBoxTest : public DeckScreensTest
{
protected:
    // Opens the host as the app does and returns it once its route is up. The wait uses EXPECT
    // because ASSERT cannot be used in a function that returns a value, so a failed wait can lead
    // to a null result.
    DialogHandlerBox *open(DialogHandlerBox::Args args)
    {
        // The counter is installed only when the test brought no callback of its own.
        if (!args.onClose)
            args.onClose = [this] { ++closes; };
        DialogHandlerBox::open(screen, std::move(args));
        EXPECT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
        return current() ? qobject_cast<DialogHandlerBox *>(current()->content()) : nullptr;
    }
    // Describes deck d1, the same id the tests store, so the host can find its title. Without a
    // level the optional stays unset, which differs from an empty string.
    static DialogHandlerBox::Args args(const QString &type, std::optional<QString> level = std::nullopt)
    {
        DialogHandlerBox::Args a;
        a.type = type;
        a.mainButtonLevel = std::move(level);
        a.boxUgid = QStringLiteral("d1");
        a.boxTheme = QStringLiteral("biology");
        return a;
    }
    // Waits for the fixture's own screen to be on top again and gives false if that does not
    // happen in time. It compares the widget itself, so another page with the same route name
    // would not pass.
    bool hostGone() const
    {
        return TestEnv::waitUntil([&] { return current() && current()->content() == screen; });
    }

    // Runs of the close callback. Tests that open several hosts and check the count set it back to
    // zero in between.
    int closes = 0;
};

} // namespace

TEST_F(DialogHandlerBoxTest, TheTitleBarShowsTheStoredDecksTitleInTheModulesWords)
{
    // This character takes two UTF-16 units in a QString. After nineteen letters it covers units
    // twenty and twenty-one, so cutting at twenty units would split it in half.
    const QString grin = QString::fromUtf8("😀");
    struct Case {
        const char *what;
        QString stored; // none: the deck is not in the table
        bool isStored;
        QString shown;
    };
    const Case cases[] = {
        {"twenty units", QStringLiteral("Cellular respiration"), true, QStringLiteral("Study Cellular respiration")},
        // Whole however long: the bar cuts a title only where its room ends.
        {"twenty-one units", QStringLiteral("Cellular respirations"), true, QStringLiteral("Study Cellular respirations")},
        {"an emoji at the twentieth unit", QString(19, QLatin1Char('b')) + grin + QStringLiteral("cells"), true,
         QStringLiteral("Study ") + QString(19, QLatin1Char('b')) + grin + QStringLiteral("cells")},
        {"a deck that is not stored", QString(), false, QStringLiteral("Study ")},
    };
    for (const Case &c : cases) {
        // Removes the title left by the previous case. It also makes the last case real, where
        // nothing is stored and the title must end as the bare prefix with its space.
        runTask(DatabaseService::instance().deleteBox(QStringLiteral("d1")));
        if (c.isStored)
            store(deck(QStringLiteral("d1"), c.stored));
        DialogHandlerBox::Args a = args(QStringLiteral("main"), QStringLiteral("Study"));
        a.onClose = [this] { ++closes; };
        auto *host = new DialogHandlerBox(std::move(a));
        RunTask::startTask(navigator()->push(new PageRoute(host, QString::fromLatin1(DialogHandlerBox::kRouteName))));
        // Loading has to end for a missing deck as well, or this wait would fail in the last case.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); })) << c.what;
        EXPECT_EQ(host->shownTitle(), c.shown) << c.what;
        navigator()->pop();
        ASSERT_TRUE(hostGone());
    }
}

// The title bar draws a title whole while it has room, in Persian as in English, and cuts it
// at its end only where the room ends.
TEST_F(DialogHandlerBoxTest, TheTitleIsCutOnlyWhereTheBarsRoomEnds)
{
    // Whether a title fits depends on the width, so the window is given a fixed size before
    // anything is measured.
    app->resize(390, 844);
    const QString persianManage = QString::fromUtf8("\u0645\u062F\u06CC\u0631\u06CC\u062A ");
    const struct {
        const char *language;
        QString title;
        QString drawn; // empty: cut
    } cases[] = {
        {"fa", QStringLiteral("Pictures of the world"), persianManage + QStringLiteral("Pictures of the world")},
        {"en", QStringLiteral("Pictures of the world"), QStringLiteral("Manage Pictures of the world")},
        {"en", QStringLiteral("Pictures of the world, its seas, its mountains and every city"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        runTask(AppState::get<LocaleProvider>().setLocale(QString::fromLatin1(c.language)));
        // The same id is used for every case, so the old row is deleted before the new title is
        // stored.
        runTask(DatabaseService::instance().deleteBox(QStringLiteral("d1")));
        store(deck(QStringLiteral("d1"), c.title));
        DialogHandlerBox *host = open(args(QStringLiteral("manage")));
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
        TestEnv::pump(50);
        auto *title = host->findChild<DeckText *>(QStringLiteral("title"));
        ASSERT_NE(title, nullptr);
        PaintRecorder recorder;
        // Rendering into the recorder captures the text that is actually painted. The label's own
        // text would still be whole after a cut and could not show one.
        title->render(&recorder);
        if (!c.drawn.isEmpty()) {
            // Drawn run by run, in the order they stand on the line.
            const QString drawn = recorder.texts();
            EXPECT_TRUE(drawn.contains(QStringLiteral("Pictures of the world"))) << drawn.toStdString();
            // Mixed Persian and English is painted in visual order, so the whole string may not
            // match, but its length must. Both uncut cases come to 28 units: seven for the prefix
            // with its space and 21 for the title.
            EXPECT_EQ(drawn.size(), c.drawn.size()) << drawn.toStdString();
            EXPECT_FALSE(drawn.contains(QChar(0x2026)) || drawn.contains(QStringLiteral("..."))) << drawn.toStdString();
        } else {
            EXPECT_TRUE(recorder.texts().startsWith(QStringLiteral("Manage Pictures of the world"))) << recorder.texts().toStdString();
            EXPECT_TRUE(recorder.texts().endsWith(QChar(0x2026))) << recorder.texts().toStdString();
            // The cut text must end inside the label; the extra one allows for rounding of the
            // measured text.
            EXPECT_LE(recorder.textSpan().right(), title->width() + 1);
        }
        navigator()->pop();
        ASSERT_TRUE(hostGone());
    }
    // The locale is held in AppState and not in this fixture, so it is put back to English for
    // whatever runs next.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}

TEST_F(DialogHandlerBoxTest, ReviewStandsAloneAndItsOwnBackLeavesWithoutTheCallback)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Genetics")));
    DialogHandlerBox *host = open(args(QStringLiteral("review")));
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->hasFrame());
    EXPECT_EQ(host->backButton(), nullptr) << "no title bar and no back button of the host";
    TestEnv::pump(50);
    // The body's geometry equals the host's full rectangle, so no strip is kept free for a title
    // bar.
    EXPECT_EQ(host->body()->geometry(), host->rect()) << "the review fills the whole page";

    // The review setup closes its own page and does not report it.
    auto *back = host->body()->findChild<QToolButton *>();
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(hostGone());
    // open() did install the counting callback, so zero means that this way out does not report,
    // unlike the host's own back button.
    EXPECT_EQ(closes, 0);
}

TEST_F(DialogHandlerBoxTest, TheBackButtonReportsOnceAndClosesTheHostForEveryFramedModule)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Genetics")));
    // The list includes quiz, which has no module of its own, because an unknown type must still
    // get a frame and a working back button.
    const QString types[] = {QStringLiteral("main"), QStringLiteral("addedit"), QStringLiteral("manage"),
                             QStringLiteral("ai_pdf"), QStringLiteral("ai"), QStringLiteral("quiz")};
    for (const QString &type : types) {
        closes = 0;
        DialogHandlerBox *host = open(args(type));
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->backButton(), nullptr) << type.toStdString();
        QTest::mouseClick(host->backButton(), Qt::LeftButton);
        ASSERT_TRUE(hostGone()) << type.toStdString();
        EXPECT_EQ(closes, 1) << type.toStdString();
        // Exactly one route is left, so closing the host did not also pop the page that opened it.
        EXPECT_EQ(routeNames(), QStringList{QStringLiteral("blank")}) << type.toStdString() << ": the opener stays";
    }
}

TEST_F(DialogHandlerBoxTest, EachModuleGetsItsBodyAndTitleBar)
{
    // At 24 characters this title shows that neither the title nor the subtitle is shortened to
    // some small fixed length.
    store(deck(QStringLiteral("d1"), QStringLiteral("Photosynthesis and light")));
    {
        DialogHandlerBox *host = open(args(QStringLiteral("manage")));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
        EXPECT_EQ(host->shownTitle(), QStringLiteral("Manage Photosynthesis and light"));
        // The body's name joins the module type and the deck id, which shows that the host built
        // this module for this deck.
        EXPECT_EQ(host->body()->objectName(), QStringLiteral("manage_d1"));
        navigator()->pop();
        ASSERT_TRUE(hostGone());
    }
    {
        DialogHandlerBox *host = open(args(QStringLiteral("ai_pdf")));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
        // Here the title is a fixed phrase and the deck's own title moves to the subtitle, while
        // manage puts both in one line.
        EXPECT_EQ(host->shownTitle(), QStringLiteral("Create Flashcards"));
        EXPECT_EQ(host->shownSubtitle(), QStringLiteral("Photosynthesis and light")) << "the whole title, not cut";
        navigator()->pop();
        ASSERT_TRUE(hostGone());
    }
    {
        DialogHandlerBox *host = open(args(QStringLiteral("ai")));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
        EXPECT_EQ(host->shownTitle(), QStringLiteral("AI Photosynthesis and light"));
        QStringList notice;
        // Collects the body's texts in child order. The second sentence contains the type string,
        // so it also shows that the notice is filled in for this module.
        for (const DeckText *text : host->body()->findChildren<DeckText *>())
            notice << text->text();
        EXPECT_EQ(notice, (QStringList{QStringLiteral("This feature is under development"),
                                       QStringLiteral("The ai module will be available soon")}));
        navigator()->pop();
        ASSERT_TRUE(hostGone());
    }
    {
        DialogHandlerBox *host = open(args(QStringLiteral("quiz")));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
        EXPECT_EQ(host->shownTitle(), QStringLiteral("Photosynthesis and light")) << "an unknown module shows the whole title";
        EXPECT_TRUE(host->body()->children().isEmpty()) << "over an empty body";
    }
}

TEST_F(DialogHandlerBoxTest, ModulesGetTheEmptyTitleFirstAndTheStoredOneWhenItArrives)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Genetics")));
    for (const QString &type : {QStringLiteral("review"), QStringLiteral("ai_pdf")}) {
        QStringList built;
        QStringList updated;
        NamedModules::add(
            type,
            [&](const NamedModules::Request &r) -> QWidget * {
                built << r.args.value(QStringLiteral("title")).toString();
                EXPECT_EQ(r.args.value(QStringLiteral("boxUgid")), QStringLiteral("d1"));
                EXPECT_EQ(r.args.value(QStringLiteral("theme")), QStringLiteral("biology"));
                return new QWidget;
            },
            [&](QWidget *, const QVariantMap &a) { updated << a.value(QStringLiteral("title")).toString(); });
        DialogHandlerBox *host = open(args(type));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
        // A list with one empty string means built once, before the title was known. A host that
        // waited for the title would give Genetics here and no update below.
        EXPECT_EQ(built, QStringList{QString()}) << type.toStdString();
        EXPECT_EQ(updated, QStringList{QStringLiteral("Genetics")}) << type.toStdString();
        navigator()->pop();
        ASSERT_TRUE(hostGone());
    }
}

TEST_F(DialogHandlerBoxTest, SavingAnEditedCardClosesTheHostOnceAndANewCardKeepsItOpen)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Genetics")));
    // A card with an id is saved with PUT and a new one with POST, so each half of the test needs
    // its own answer from the server.
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/card"), FakeServer::Response::json({{"message", "Card updated"}}));
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/card"),
              FakeServer::Response::json({{"message", "Card created"}, {"data", QJsonObject{{"card_ugid", "c2"}}}}));
    {
        DialogHandlerBox::Args edit = args(QStringLiteral("addedit"));
        edit.cardTop = QStringLiteral(R"({"text":"Gene"})");
        edit.cardBottom = QStringLiteral(R"({"text":"A unit of heredity"})");
        edit.cardUgid = QStringLiteral("c1");
        DialogHandlerBox *host = open(std::move(edit));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
        EXPECT_EQ(host->shownTitle(), QStringLiteral("Edit Card in Genetics"));
        auto *save = host->body()->findChild<QPushButton *>(QStringLiteral("save"));
        ASSERT_NE(save, nullptr);
        // Two saves before the first one reports: one report, one close, the opener stays.
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(hostGone());
        // Waits on after the host has closed, so that a second report or request from the double
        // press would have arrived before the counts are read.
        TestEnv::pump(300);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(server.count(QStringLiteral("PUT"), QStringLiteral("/v1/card")), 1) << "the second tap came during the save";
        EXPECT_EQ(routeNames(), QStringList{QStringLiteral("blank")});
    }
    {
        closes = 0;
        DialogHandlerBox *host = open(args(QStringLiteral("addedit")));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
        EXPECT_EQ(host->shownTitle(), QStringLiteral("Add to Genetics"));
        // Fills both sides of the card in one go, since the new card starts without any text to
        // save.
        for (QPlainTextEdit *field : host->body()->findChildren<QPlainTextEdit *>())
            field->setPlainText(QStringLiteral("Allele"));
        QTest::mouseClick(host->body()->findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
        ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/v1/card"), 1));
        // The request arriving is not the end of the save. This leaves time for the response to be
        // handled, which is when an unwanted close would happen.
        TestEnv::pump(300);
        EXPECT_EQ(current()->content(), host) << "a new card keeps the editor open";
        EXPECT_EQ(closes, 0);
    }
}

TEST_F(DialogHandlerBoxTest, TheSessionsEscapeReportsAndClosesTheHost)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Genetics")));
    // The level chooses the wording of the same module: Start gives a title that begins with Test
    // for, while Study gives one that begins with Study.
    DialogHandlerBox *host = open(args(QStringLiteral("main"), QStringLiteral("Start")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
    EXPECT_EQ(host->shownTitle(), QStringLiteral("Test for Genetics"));
    // The key is sent to the body and not to the host, so the module has to pass its exit on for
    // the callback to run.
    QTest::keyClick(host->body(), Qt::Key_Escape);
    ASSERT_TRUE(hostGone());
    EXPECT_EQ(closes, 1);
}

TEST_F(DialogHandlerBoxTest, OtherRoomsOpenTheHostByNameWithTheirCallback)
{
    store(deck(QStringLiteral("d1"), QStringLiteral("Genetics")));
    // Typed as std::function on purpose: a QVariant stores the exact type it is given, and a bare
    // lambda would have its own type that a receiver could not name.
    std::function<void()> onClose = [this] { ++closes; };
    // The host is opened by name with a map of values, so no Args object is built here. The title
    // and the single close report show that the deck id and the callback came through.
    NamedRoutes::open(screen, QString::fromLatin1(DialogHandlerBox::kRouteName),
                      {{QStringLiteral("type"), QStringLiteral("manage")},
                       {QStringLiteral("boxUgid"), QStringLiteral("d1")},
                       {QStringLiteral("boxTheme"), QStringLiteral("biology")},
                       {QStringLiteral("onClose"), QVariant::fromValue(onClose)}});
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
    auto *host = qobject_cast<DialogHandlerBox *>(current()->content());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !host->isLoadingTitle(); }));
    EXPECT_EQ(host->shownTitle(), QStringLiteral("Manage Genetics"));
    QTest::mouseClick(host->backButton(), Qt::LeftButton);
    ASSERT_TRUE(hostGone());
    EXPECT_EQ(closes, 1);
}
