// A test taken from the deck screen on the server model: afterwards the deck screen, the card
// list's statistics and the top bar show what the learner's answers changed.
#include "features/card_editing/card_list_state.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/main_button.h"
#include "features/decks/ui/main_content_widget.h"
#include "features/decks/ui/time_till_test.h"
#include "features/study/main_module_state.h"
#include "features/study/ui/jelly_button.h"
#include "features/study/ui/main_module.h"
#include "features/study/ui/report_dialog.h"
#include "features/study/ui/study_screens_fixture.h"
#include "platform/reduce_motion.h"
#include "server/model/progress_part.h"
#include "server/model/study_part.h"
#include "server/model/test_answers_part.h"
#include "widgets/menu/top_bar.h"

#include <QAbstractButton>

namespace {

// Runs one whole test session through the real screens and then compares three separate views of
// its result. The server parts below are taken from the inherited model, which exists before these
// members are initialised.
class WhatATestChangesTest : public StudyScreensTest
{
protected:
    void SetUp() override
    {
        StudyScreensTest::SetUp();
        // Swipes and turns jump to their ends, so the answers need no animation frames. The
        // override is global, so TearDown has to take it back for the tests that follow.
        ReduceMotion::setOverride(true);
        setOnline(true);
    }
    void TearDown() override
    {
        ReduceMotion::setOverride(std::nullopt);
        StudyScreensTest::TearDown();
    }

    // The deck's screen, as the deck list opens it, once its first refresh came back.
    FieldBox *openDeck(const QJsonObject &box)
    {
        auto *page = new FieldBox(box, [] {}, {});
        // The push is started and not awaited; the two waits below tell when the page is up and
        // refreshed.
        RunTask::startTask(navigator()->push(new PageRoute(page, QStringLiteral("deck"))));
        EXPECT_TRUE(waitForRoute(QStringLiteral("deck")));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !page->deck().value(QStringLiteral("last_update")).toString().isEmpty(); }));
        return page;
    }
    // Answers the test's cards with the buttons, in order, and closes its report.
    void answer(MainModule *module, const QList<bool> &knows)
    {
        for (qsizetype i = 0; i < knows.size(); ++i) {
            // Waiting for the index to reach i keeps each click on its own card; without it two
            // quick clicks could hit the same one. An ASSERT here only leaves this helper, so the
            // caller still checks for itself that the deck route came back.
            ASSERT_TRUE(TestEnv::waitUntil([&] { return module->view() == MainModule::View::test && module->state()->currentIndex() == i; }));
            auto *button = module->findChild<JellyButton *>(knows[i] ? QStringLiteral("knowButton") : QStringLiteral("dontKnowButton"));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
        ASSERT_TRUE(TestEnv::waitUntil([&] { return module->report() != nullptr; }, 8000));
        QTest::mouseClick(module->report()->closeButton(), Qt::LeftButton);
    }
    static QString levelOf(const FieldBox *page) { return page->boxStatus().value(QStringLiteral("mainButtonLevel")).toString(); }

    TestAnswersPart &answers = model.use<TestAnswersPart>();
    ProgressPart &progress = model.use<ProgressPart>();
    StudyPart &study = model.use<StudyPart>();
};

} // namespace

TEST_F(WhatATestChangesTest, TheDeckScreenCardListAndTopBarShowTheLevelsProgressAndStarsATestGave)
{
    const QString d1 = QStringLiteral("d1");
    QList<QJsonObject> cards;
    for (const char *ugid : {"c1", "c2", "c3", "c4"})
        cards << card(QString::fromLatin1(ugid), d1, 1, 0);
    serverDecks.addDeck(deck(d1, QStringLiteral("Genetics")), cards);
    // The counts are brought up to date before the record is read, so the stored deck and the page
    // both start from four cards at the first level.
    serverDecks.recount(d1);
    progress.setStars(QString(), 12);
    const QJsonObject listed = serverDecks.record(d1);
    store(listed);

    FieldBox *page = openDeck(listed);
    EXPECT_EQ(levelOf(page), QStringLiteral("Start"));
    EXPECT_EQ(page->progress(), 0.0);
    ASSERT_NE(page->body()->findChild<StarsBox *>(), nullptr);
    EXPECT_EQ(page->body()->findChild<StarsBox *>()->filledStars(), 1);
    ASSERT_NE(page->mainButton()->button(), nullptr);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return page->mainButton()->button()->cardCount() == 4; }));

    page->mainButton()->button()->click();
    MainModule *module = nullptr;
    // top() can be null while the route changes, so it is tested on each try. The lambda also
    // leaves the module it found in the outer variable.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return (module = top() ? top()->findChild<MainModule *>() : nullptr) != nullptr; }));
    answer(module, {true, true, false, true});
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck")));

    // The deck screen refreshed itself as the session closed.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return levelOf(page) == QLatin1String("Study"); }));
    EXPECT_EQ(page->deck().value(QStringLiteral("sections")).toObject(),
              (QJsonObject{{"section_one", 1}, {"section_2", 3}, {"section_3", 0}, {"section_4", 0}, {"section_5", 0}, {"section_6", 0}}))
        << "three known cards went up a level; the one not known stayed at level 1";
    // This fits counting level steps: four cards with five steps each up to level six make 20, and
    // three cards have taken one step, so 3 / 20 = 15 %.
    EXPECT_EQ(page->progress(), 15.0);
    EXPECT_EQ(page->body()->findChild<StarsBox *>()->filledStars(), 2);
    EXPECT_FALSE(page->isLocked());
    ASSERT_NE(page->countdown(), nullptr);
    EXPECT_FALSE(page->countdown()->inputs().timeLastFinish.isEmpty()) << "the countdown to the next test runs";

    // The card list's statistics count the cards at their new levels.
    CardListState list(d1);
    runTask(list.syncWithServer());
    list.toggleStatistics();
    // Levels without cards are left out here, while the deck's sections above list all six with
    // zeros.
    EXPECT_EQ(list.sectionsWithCards(),
              (QList<QPair<QString, int>>{{"section_one", 1}, {"section_2", 3}}));

    // The top bar: twelve stars and one for each card known.
    TopBar bar({}, false);
    bar.show();
    // 12 stars at the start plus 3 known answers make 15; the card not known neither adds nor
    // takes one.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bar.stars() == 15; })) << bar.stars();
}
