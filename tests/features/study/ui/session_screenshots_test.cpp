/*
 * Walks the real session screens through a fixed script and saves a picture of each state, once
 * for each look. The fixture's fake server answers for a few small decks; the test opens a deck in
 * Start or Study mode, drives the widgets to the state wanted, saves, and pops back to the blank
 * screen before the next scene. The folder and the look's name are kept in the fixture and go into
 * the file names. The scenes depend on their order: the finish refused near the end of a pass is
 * what makes the saving-previous view appear.
 */
#include "features/decks/ui/dialog_handler_box.h"
#include "features/study/main_module_state.h"
#include "features/study/ui/color_tag_button.h"
#include "features/study/ui/main_module.h"
#include "features/study/ui/study_panel.h"
#include "features/study/ui/study_screens_fixture.h"
#include "features/study/ui/swipe_card.h"
#include "features/study/ui/test_view_builder.h"
#include "platform/reduce_motion.h"
#include "server/model/test_answers_part.h"
#include "services/test_sync.h"
#include "support/fake_clock.h"
#include "support/screenshots.h"

#include <QJsonArray>

namespace {

// The test body must fill dir and look before its first save(), because both are parts of the
// path.
class SessionPictures : public StudyScreensTest
{
protected:
    // Runs the event loop for ms first, so the picture shows the screen after that much settling.
    // The three-argument arg() fills its places in one pass, so a percent sign in the folder's
    // name is not taken for a place marker. With look "x", "stars" becomes stars_x.png.
    void save(const QString &what, int ms = 350)
    {
        TestEnv::pump(ms);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
    // Pops routes until the fixture's own screen is on top, or no route is left. The pump after
    // each pop lets the navigator act before current() is asked again.
    void backToBlank()
    {
        while (current() && current()->content() != screen) {
            navigator()->pop();
            TestEnv::pump(30);
        }
        TestEnv::pump(30);
    }
    // Puts one deck record both on the fake server and in the local store, then answers the test
    // and the study request with the same cards in the same order. That is why d1 can be opened in
    // either mode.
    void serve(const QString &ugid, const QList<QJsonObject> &cards)
    {
        QJsonObject record = deck(ugid, QStringLiteral("Everyday words"));
        serverDecks.addDeck(record, cards);
        store(record);
        QJsonArray list;
        for (const QJsonObject &c : cards)
            list.append(c);
        for (const QString &path : {QStringLiteral("/v1/test/start/"), QStringLiteral("/v1/test/study/")})
            server.on(QStringLiteral("GET"), path + ugid, FakeServer::Response::json({{"message", "Success"}, {"data", list}}));
    }
    // Gives null when the dialog's route does not come up or holds no MainModule, so callers check
    // the pointer before they wait on its view. A pointer from an earlier scene is not used after
    // backToBlank(); each scene opens its own.
    MainModule *open(const QString &mode, const QString &ugid)
    {
        DialogHandlerBox::Args a;
        a.type = QStringLiteral("main");
        a.mainButtonLevel = mode;
        a.boxUgid = ugid;
        a.boxTheme = QStringLiteral("english");
        DialogHandlerBox::open(screen, std::move(a));
        if (!waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)))
            return nullptr;
        return current()->content()->findChild<MainModule *>();
    }
    // The answer side of an options card is itself a JSON text. Building it with QJsonDocument
    // takes care of the quoting inside the outer card's JSON.
    static QString mcq()
    {
        QJsonObject o{{"text", "Sapling is the usual word; **seedling** is younger still."},
                      {"options", QJsonArray{"A sprout", "A sapling", "A stump", "A bough"}},
                      {"correct_option", 2}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }

    QString dir;
    QString look;
    // Fetched while the fixture is being constructed, so before SetUp() and the test body run.
    TestAnswersPart &answers = model.use<TestAnswersPart>();
};

} // namespace

// Pictures of the session screens for a person to look at; written only when a folder is given.
TEST_F(SessionPictures, ScreenshotsOfTheTestAndStudySessions)
{
    dir = Screenshots::folder(QStringLiteral("session"));
    // Skipping comes before the motion override and the server answers are set, so a run without a
    // folder leaves no global setting behind.
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    FakeClock clock;
    ReduceMotion::setOverride(true);
    // The look's own request when the theme changes, and the colour tags' update.
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/gamification/profile-theme"), FakeServer::Response::json({{"message", "Success"}}));
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/card"), FakeServer::Response::json({{"message", "Success"}}));
    const QString longText = QStringLiteral("Photosynthesis turns light into chemical energy: $6CO_2 + 6H_2O \\to C_6H_{12}O_6 + 6O_2$. "
                                            "It happens in the chloroplasts of leaves, mostly in the palisade layer, where the light is strongest.");
    // Three cards, of which the test scene answers two, so that scene ends before any report.
    QList<QJsonObject> plain{card("p1", "d1", 1, 5, side(QStringLiteral("What does **photosynthesis** make?")), side(longText)),
                             card("p2", "d1", 1, 0, side(QStringLiteral("Which gas do plants take in?")), side(QStringLiteral("Carbon dioxide"))),
                             card("p3", "d1", 2, 8, side(QStringLiteral("Where does it happen?")), side(QStringLiteral("In the chloroplasts")))};
    serve(QStringLiteral("d1"), plain);
    serve(QStringLiteral("d2"), {card("o1", "d2", 1, 0, side(QStringLiteral("Which word names a young tree?")), mcq()),
                                 card("o2", "d2", 1, 0)});
    // A deck of one card: a single right answer finishes it with a perfect result.
    serve(QStringLiteral("d4"), {card("s1", "d4", 1, 0)});

    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(1180, 820)});

    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        // The name returned here serves twice, in the file names and in the id of this look's
        // ten-card deck.
        look = l.apply(app.get());
        // Each look's ten-card test is a deck of its own: its finish stays queued afterwards.
        const QString tenDeck = QStringLiteral("d3_") + look;
        QList<QJsonObject> ten;
        for (int i = 0; i < 10; ++i)
            ten << card(QStringLiteral("t%1").arg(i), tenDeck, 1, 0);
        serve(tenDeck, ten);

        // A test card at rest, dragged, turned; two answers with their stars.
        MainModule *m = open(QStringLiteral("Start"), QStringLiteral("d1"));
        ASSERT_TRUE(m && TestEnv::waitUntil([&] { return m->view() == MainModule::View::test; })) << look.toStdString();
        save(QStringLiteral("card_at_rest"));

        SwipeCard *card = m->swipeCard();
        // The pointer goes 70 pixels right and 15 down and is not released, so the picture catches
        // the card still held.
        card->dragStart(QPointF(120, 80), QPointF(120, 80), 0);
        card->dragUpdate(QPointF(190, 95), 16);
        save(QStringLiteral("card_mid_drag"), 50);
        // Cancelling gives up the drag without answering, so the tap that follows turns this same
        // card.
        card->dragCancel();
        card->tap();
        save(QStringLiteral("card_flipped"));
        m->swipeController()->swipe(true);
        // Lets the first swipe be handled before the second one is made; the two give one right
        // and one wrong answer.
        TestEnv::pump(60);
        m->swipeController()->swipe(false);
        save(QStringLiteral("stars"), 200);
        backToBlank();

        // An options card answered wrong.
        m = open(QStringLiteral("Start"), QStringLiteral("d2"));
        ASSERT_TRUE(m && TestEnv::waitUntil([&] { return m->view() == MainModule::View::test; }));
        auto *row = m->findChild<McqOptionRow *>(QStringLiteral("option_2"));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        save(QStringLiteral("options_decided"), 400);
        backToBlank();

        // Study: the answer panel raised, then the colour dropdown with two tags.
        m = open(QStringLiteral("Study"), QStringLiteral("d1"));
        ASSERT_TRUE(m && TestEnv::waitUntil([&] { return m->view() == MainModule::View::study; }));
        m->panel()->_toggleAnswerView();
        // The panel's value is 1 when lowered and 0.2 when raised to its default place, so
        // anything under 0.21 means the slide is practically over.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return m->panel()->value() < 0.21; }));
        save(QStringLiteral("study_panel_open"));
        auto *tags = m->findChild<ColorTagButton *>();
        QTest::mouseClick(tags, Qt::LeftButton, {}, tags->rect().center());
        // The colours are picked through the handler, while the click above is what opens the
        // dropdown.
        tags->_handleColorTap(QStringLiteral("#FF5252"));
        tags->_handleColorTap(QStringLiteral("#2196F3"));
        save(QStringLiteral("colour_dropdown"), 400);
        tags->_closeDropdown(false);
        backToBlank();

        // A perfect test's report, and one of ten with three misses when the server does not answer.
        m = open(QStringLiteral("Start"), QStringLiteral("d4"));
        ASSERT_TRUE(m && TestEnv::waitUntil([&] { return m->view() == MainModule::View::test; }));
        m->swipeController()->swipe(true);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return m->report(); }, 8000));
        // Twelve rounds move the fake clock 1200 ms in all. Pumping between the small steps lets
        // whatever came due run before the time moves on.
        for (int t = 0; t < 12; ++t) {
            clock.advance(100);
            TestEnv::pump(20);
        }
        save(QStringLiteral("report_perfect"), 1900);
        backToBlank();

        // The 503 makes the finish fail, so it stays queued for the saving-previous scene below.
        server.on(QStringLiteral("PUT"), QStringLiteral("/v1/test/finish"), FakeServer::Response::text("busy", 503));
        m = open(QStringLiteral("Start"), tenDeck);
        ASSERT_TRUE(m && TestEnv::waitUntil([&] { return m->view() == MainModule::View::test; }));
        for (int i = 0; i < 10; ++i) {
            // Waits for the state to reach card i and for its widget to exist, otherwise a swipe
            // could come while the last card is still leaving.
            ASSERT_TRUE(TestEnv::waitUntil([&] { return m->state()->currentIndex() == i && m->swipeCard(); }));
            // Wrong for i = 0, 3 and 6. Card 9 also divides by three but is let through as right,
            // which leaves seven of ten, the 70 in the picture's name.
            m->swipeController()->swipe(i % 3 != 0 || i == 9);
        }
        ASSERT_TRUE(TestEnv::waitUntil([&] {
            // The fake clock does not move by itself, so the waiting condition pushes it 100 ms at
            // each poll.
            clock.advance(100);
            return m->report() != nullptr;
        }, 8000));
        for (int t = 0; t < 12; ++t) {
            clock.advance(100);
            TestEnv::pump(20);
        }
        save(QStringLiteral("report_70"), 1900);
        backToBlank();

        // The last test's finish still waits: the saving-previous view.
        TestSyncService::instance().setOnlineTest([] { return false; });
        // It has to be the same deck, whose finish is still queued; with the online test answering
        // false, the queue cannot empty meanwhile.
        m = open(QStringLiteral("Start"), tenDeck);
        ASSERT_TRUE(m && TestEnv::waitUntil([&] {
            clock.advance(500);
            return m->view() == MainModule::View::savingPrevious;
        }, 8000));
        save(QStringLiteral("saving_previous"));
        backToBlank();
        // The service is one shared instance, so the offline answer would otherwise carry over
        // into the next look.
        TestSyncService::instance().restoreDefaultHooks();
    }
    ReduceMotion::setOverride(std::nullopt);
}
