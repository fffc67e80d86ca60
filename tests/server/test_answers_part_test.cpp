// What a test's answers change on the server model: the cards' levels, the deck's counts and
// level, the time of its next test, the stars, and the cards let in from the deck's reserve.
#include "server/model/clock_part.h"
#include "server/model/deck_settings_part.h"
#include "server/model/decks_part.h"
#include "server/model/progress_part.h"
#include "server/model/test_answers_part.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Drives the model through its HTTP routes as two learners and reads the effects back through the
// deck, card and test lists, so the checks see what a client would. The fixture's helpers share
// one deck, d1, and one clock that stands still until a test moves it. A test first adds its
// cards, then answers, then finishes, and the finish starts the deck's rest and lets in reserve
// cards. Position 0 is the reserve, and 1 to 6 are the levels.
const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

QJsonObject card(const QString &ugid, int position)
{
    return QJsonObject{{"card_ugid", ugid}, {"box_ugid", "d1"}, {"card_position", position}, {"test_failed_counter", 0}};
}

// The model as the learners "ana" and "ben" reach it, on a clock the test moves.
class TestAnswersPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.addSession("token-ana", "ana");
        model.addSession("token-ben", "ben");
        clock.set(kStart);
    }

    // The cards arrive with their positions already set, so the recount follows them to bring the
    // deck's counts in line.
    void addDeck(const QList<QJsonObject> &cards)
    {
        decks.addDeck(QJsonObject{{"box_ugid", "d1"}, {"box_title", "Deck"}}, cards);
        decks.recount("d1");
    }
    // Fits only requests that should succeed, as any status but 200 fails the test. That failure
    // does not stop the test, so the caller still gets whatever the body parses to. The name in
    // who must match a session added in SetUp.
    QJsonObject send(const QString &method, const QString &path, const QJsonObject &body = {}, const QString &who = "ana")
    {
        HttpRequest r;
        r.method = method;
        r.path = path;
        r.target = path;
        r.headers = {{"Authorization", "Bearer token-" + who}};
        if (!body.isEmpty())
            r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        const HttpResponse reply = model.handle(r);
        EXPECT_EQ(reply.status, 200) << method.toStdString() << ' ' << path.toStdString() << ' ' << reply.body.toStdString();
        return QJsonDocument::fromJson(reply.body).object();
    }
    // The operation is part of the path: "know" moves a card up and "dontknow" sends it back to
    // level 1.
    void answer(const QString &op, const QString &cardUgid, const QString &who = "ana")
    {
        send("PUT", "/v1/test/card/" + op, {{"boxUgid", "d1"}, {"cardUgid", cardUgid}, {"isNight", false}}, who);
    }
    // The array's second entry holds the number of reserve cards let in as updateCount.
    QJsonArray finish() { return send("PUT", "/v1/test/finish", {{"boxUgid", "d1"}}).value("data").toArray(); }
    // The deck as the deck list gives it.
    QJsonObject listed()
    {
        for (const QJsonValue &d : send("GET", "/v1/box/list/all").value("data").toArray())
            if (d.toObject().value("box_ugid") == "d1")
                return d.toObject();
        return {};
    }
    QString level() { return listed().value("boxStatus").toObject().value("mainButtonLevel").toString(); }
    QStringList testCards()
    {
        QStringList out;
        for (const QJsonValue &c : send("GET", "/v1/test/start/d1").value("data").toArray())
            out << c.toObject().value("card_ugid").toString();
        return out;
    }
    QJsonObject cardOnServer(const QString &ugid)
    {
        for (const QJsonValue &c : send("GET", "/v1/card/list/d1").value("data").toObject().value("cardsList").toArray())
            if (c.toObject().value("card_ugid") == ugid)
                return c.toObject();
        return {};
    }
    // The first key is spelled in letters and the others with digits, as the server sends them.
    // Whole objects are compared, so an extra or missing key fails too.
    static QJsonObject sections(int one, int two, int three, int four, int five, int six)
    {
        return {{"section_one", one}, {"section_2", two}, {"section_3", three}, {"section_4", four}, {"section_5", five}, {"section_6", six}};
    }

    // Must stay above the references below: members are initialised in the order they are
    // declared, and each reference is taken from the model.
    ServerModel model;
    DecksPart &decks = model.use<DecksPart>();
    TestAnswersPart &tests = model.use<TestAnswersPart>();
    ProgressPart &progress = model.use<ProgressPart>();
    ClockPart &clock = model.use<ClockPart>();
};

} // namespace

TEST_F(TestAnswersPartTest, AnswersMoveTheCardsAndTheDecksCountsAndEarnStarsForWhoeverKnew)
{
    addDeck({card("c1", 1), card("c2", 3), card("c3", 5), card("c4", 1), card("c5", 0)});
    progress.setStars("ana", 12);
    // The sections add up to 4 for five cards, because c5 at position 0 belongs to no level.
    EXPECT_EQ(listed().value("sections").toObject(), sections(2, 0, 1, 0, 1, 0));
    EXPECT_EQ(listed().value("total_cards_count"), 5) << "the reserve card counts in the deck";

    // Position and failed are the values expected after the answer, not the ones the card starts
    // with.
    struct Step {
        const char *op, *card, *who;
        int position, failed;
    };
    const Step steps[] = {
        {"know", "c1", "ana", 2, 0},     // one level up
        {"dontknow", "c2", "ana", 1, 1}, // back to level 1, once more failed
        {"know", "c3", "ben", 6, 0},     // to the top
        {"dontknow", "c4", "ben", 1, 1}, // level 1 stays level 1
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.card);
        answer(s.op, s.card, s.who);
        // Read as ana even after ben's answers, so a card's level is shared by both learners while
        // the stars below are kept for each.
        const QJsonObject c = cardOnServer(s.card);
        EXPECT_EQ(c.value("card_position").toInt(), s.position);
        EXPECT_EQ(c.value("test_failed_counter").toInt(), s.failed);
        EXPECT_EQ(c.value("last_seen").toString(), kStart.toString(Qt::ISODateWithMs));
    }
    const QJsonObject deck = listed();
    EXPECT_EQ(deck.value("sections").toObject(), sections(2, 1, 0, 0, 0, 1));
    EXPECT_EQ(deck.value("position_one_cards_count"), 2);
    EXPECT_EQ(deck.value("last_update").toString(), kStart.toString(Qt::ISODateWithMs)) << "the deck-list sync fetches the cards again";
    // Ana's 12 stars grow by one for c1; her wrong answer on c2 neither earns nor costs any. Ben
    // starts with none and gets one for c3.
    EXPECT_EQ(progress.stars("ana"), 13);
    EXPECT_EQ(progress.stars("ben"), 1);
    EXPECT_EQ(send("GET", "/v1/gamification/user/stars", {}, "ben").value("data"), 1);

    // An answer naming no card of the deck is kept, and moves nothing.
    answer("know", "elsewhere");
    // The answer was a "know" and was accepted with 200, yet it earns no star because it matched
    // no card.
    EXPECT_EQ(progress.stars("ana"), 13);
    EXPECT_EQ(listed().value("sections").toObject(), sections(2, 1, 0, 0, 0, 1));
}

TEST_F(TestAnswersPartTest, ATestAsksForItsCardsOnceThenTheDeckRestsForItsIntervalAndExamNowEndsTheRest)
{
    addDeck({card("c1", 1), card("c2", 2), card("c3", 6), card("c4", 0)});
    EXPECT_EQ(level(), "Start");
    EXPECT_EQ(testCards(), (QStringList{"c1", "c2"})) << "neither the top level nor the reserve is tested";

    answer("know", "c1");
    EXPECT_EQ(level(), "Continue");
    EXPECT_EQ(testCards(), QStringList{"c2"}) << "a card answered is not asked again in the same test";
    answer("dontknow", "c2");
    EXPECT_TRUE(testCards().isEmpty());

    // By now c1 is at level 2 and c2 at level 1. The single reserve card, c4, is fewer than a
    // session may let in, so the finish empties the reserve.
    const QJsonArray report = finish();
    EXPECT_EQ(report.at(0).toObject(), (QJsonObject{{"countCarryTempOne", 2}, {"countPositionOne", 1}}));
    EXPECT_EQ(report.at(1).toObject(), (QJsonObject{{"updateCount", 1}})) << "the reserve card came in";
    EXPECT_EQ(listed().value("time_last_finish").toString(), kStart.toString(Qt::ISODateWithMs));
    EXPECT_EQ(level(), "Study");
    EXPECT_TRUE(testCards().isEmpty()) << "no test while the deck rests";

    // 24 hours unless the deck names its interval.
    clock.set(kStart.addSecs(24 * 3600 - 1));
    EXPECT_EQ(level(), "Study");
    // The rest ends exactly at 24 hours: one second earlier the deck still says Study.
    clock.set(kStart.addSecs(24 * 3600));
    EXPECT_EQ(level(), "Start");
    EXPECT_EQ(testCards(), (QStringList{"c1", "c2", "c4"})) << "the next test asks for every card below the top again";

    answer("know", "c1");
    answer("know", "c2");
    // c4 was asked for but not answered; finishing early still starts the rest.
    finish();
    const QDateTime second = kStart.addSecs(24 * 3600);
    // Sent after the finish, so the new interval applies to the rest already running: it ends 12
    // hours after that finish, not 24.
    send("POST", "/v1/box/change-test-interval", {{"boxUgid", "d1"}, {"testTimeInterval", 12}});
    EXPECT_EQ(listed().value("test_time_interval"), 12);
    clock.set(second.addSecs(12 * 3600 - 1));
    EXPECT_EQ(level(), "Study");
    clock.set(second.addSecs(12 * 3600));
    EXPECT_EQ(level(), "Start");

    // Exam Now: the last finish moves back just far enough.
    finish();
    const QDateTime third = second.addSecs(12 * 3600);
    clock.set(third.addSecs(3600));
    send("PUT", "/v1/box/subtract-time", {{"boxUgid", "d1"}});
    // One hour of the 12 has passed, so the finish moves back 11 hours and one second: from 09:00
    // to 21:59:59 the day before. At 10:00 that makes 12 hours and one second, just past the
    // interval.
    EXPECT_EQ(listed().value("time_last_finish").toString(), third.addSecs(-11 * 3600 - 1).toString(Qt::ISODateWithMs));
    EXPECT_EQ(level(), "Start");
    EXPECT_EQ(testCards(), (QStringList{"c1", "c2", "c4"}));
}

TEST_F(TestAnswersPartTest, EachFinishLetsInTheDecksCardsPerSessionFromItsReserve)
{
    // One card at level 1 and 30 in the reserve make 31, a total that must stay the same as cards
    // move in.
    QList<QJsonObject> cards{card("c0", 1)};
    for (int i = 1; i <= 30; ++i)
        cards << card(QStringLiteral("r%1").arg(i), 0);
    addDeck(cards);

    struct Round {
        int balance; // 0: the default
        int added, levelOne;
    };
    // The first round goes from 1 to 21 cards at level 1, which holds only with a default of 20.
    // The second allows 15 but finds 10 left, and the third finds none and adds 0.
    const Round rounds[] = {{0, DeckSettingsPart::kDefaultBalance, 21}, {15, 10, 31}, {15, 0, 31}};
    for (const Round &r : rounds) {
        SCOPED_TRACE(r.added);
        // The first round sends no balance, so the deck's default applies. The change must come
        // before the finish, which reads it.
        if (r.balance > 0)
            send("PUT", "/v1/box/balance", {{"boxUgid", "d1"}, {"balanceCards", r.balance}});
        // The clock does not move between rounds, so a finish is accepted and lets cards in even
        // while the deck rests, with no answers given.
        EXPECT_EQ(finish().at(1).toObject(), (QJsonObject{{"updateCount", r.added}}));
        EXPECT_EQ(listed().value("position_one_cards_count"), r.levelOne);
        EXPECT_EQ(listed().value("total_cards_count"), 31);
    }
    EXPECT_EQ(cardOnServer("r20").value("card_position"), 1) << "the reserve comes in the deck's order";
}
