// The session's rules that need no server: reading a card, ordering a session, colour tags,
// the report's figures, a star's flight, the night flag and the keys.
#include "features/study/api_utils.h"
#include "features/study/card_order.h"
#include "features/study/card_record.h"
#include "features/study/color_tags.h"
#include "features/study/parsed_card.h"
#include "features/study/report_values.h"
#include "features/study/session_keys.h"
#include "features/study/star_path.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Gives a side as compact JSON text, because a card record carries its sides as strings that hold
// JSON. An object put in directly is a different input, which the table below expects to read as
// an empty side.
QString side(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Takes the sides as plain JSON values and does not check them, so the caller decides what a side
// holds.
QJsonObject card(const QString &ugid, const QJsonValue &top, const QJsonValue &bottom)
{
    return QJsonObject{{"card_ugid", ugid}, {"card_top", top}, {"card_bottom", bottom}};
}

// Puts the identifier into both texts, so that "c1" has "c1 front" and "c1 back". The two sides
// then differ from each other and from those of other cards, and a swap or a mix-up shows in a
// comparison.
QJsonObject plain(const QString &ugid)
{
    return card(ugid, side({{"text", ugid + " front"}}), side({{"text", ugid + " back"}}));
}

// The choices belong to the bottom side, and the bottom text next to them is read as the
// explanation. There is no correct_option here.
QJsonObject options(const QString &ugid)
{
    return card(ugid, side({{"text", "Which?"}}), side({{"text", "why"}, {"options", QJsonArray{"a", "b", "c"}}}));
}

// Reduces the cards to their identifiers, so the ordering tests can compare plain string lists.
QStringList ugids(const QList<QJsonObject> &cards)
{
    QStringList out;
    for (const QJsonObject &c : cards)
        out << CardRecord::ugid(c);
    return out;
}

} // namespace

// A side that cannot be read is no error: it gives an empty text and no image, while the other
// side is still read. Only a bottom side with a non-empty options list makes an options card.
TEST(ParsedCard, ReadsEachSideOrAnEmptySideWithoutImage)
{
    // The top and bottom are the raw values put into the record, and the other fields are what
    // must be read from them. An Undefined side stands for a key that is left out.
    struct Case {
        const char *name;
        QJsonValue top;
        QJsonValue bottom;
        QString frontText;
        std::optional<QString> frontImage;
        QString backText;
        std::optional<QString> backImage;
        bool optionsCard;
        int correctOption;
    };
    // Text images become none when they are empty or null, so a caller has one case to test for.
    // The choice is counted from 1: a number 3 selects the third of x, y and z, while the text "2"
    // is not converted and falls back to 1.
    const Case cases[] = {
        {"both sides with text and image", side({{"text", "Q"}, {"image", "q.png"}}), side({{"text", "A"}, {"image", "a.png"}}),
         "Q", "q.png", "A", "a.png", false, 1},
        {"plain text instead of JSON", "just words", side({{"text", "A"}}), "", std::nullopt, "A", std::nullopt, false, 1},
        {"empty and null images are none", side({{"text", "Q"}, {"image", ""}}), side({{"text", "A"}, {"image", QJsonValue()}}),
         "Q", std::nullopt, "A", std::nullopt, false, 1},
        {"a JSON list is no side", "[1,2]", side({{"text", "A"}}), "", std::nullopt, "A", std::nullopt, false, 1},
        {"a side that is not a text", QJsonObject{{"text", "Q"}}, "", "", std::nullopt, "", std::nullopt, false, 1},
        {"absent sides", QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Undefined), "", std::nullopt, "", std::nullopt,
         false, 1},
        {"null text", side({{"text", QJsonValue()}}), side({}), "", std::nullopt, "", std::nullopt, false, 1},
        {"empty options are no options card", side({{"text", "Q"}}), side({{"text", "A"}, {"options", QJsonArray{}}}), "Q",
         std::nullopt, "A", std::nullopt, false, 1},
        {"three choices without correct_option: the first is right", side({{"text", "Q"}}),
         side({{"text", "because"}, {"options", QJsonArray{"x", "y", "z"}}}), "Q", std::nullopt, "because", std::nullopt, true, 1},
        {"correct_option 3", side({{"text", "Q"}}), side({{"options", QJsonArray{"x", "y", "z"}}, {"correct_option", 3}}), "Q",
         std::nullopt, "", std::nullopt, true, 3},
        {"correct_option that is no integer counts as 1", side({{"text", "Q"}}),
         side({{"options", QJsonArray{"x", "y"}}, {"correct_option", "2"}}), "Q", std::nullopt, "", std::nullopt, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sides are inserted one by one so that an absent key stays absent, which is another
        // input than a key with a null or empty value.
        QJsonObject record{{"card_ugid", "c1"}};
        if (!c.top.isUndefined())
            record.insert("card_top", c.top);
        if (!c.bottom.isUndefined())
            record.insert("card_bottom", c.bottom);
        const ParsedCard parsed = ParsedCard::fromCard(record);
        EXPECT_EQ(parsed.frontText, c.frontText);
        EXPECT_EQ(parsed.frontImage, c.frontImage);
        EXPECT_EQ(parsed.backText, c.backText);
        EXPECT_EQ(parsed.backImage, c.backImage);
        EXPECT_EQ(parsed.isOptionsCard(), c.optionsCard);
        // The answer is 1 for cards without options too, so the number alone does not tell whether
        // there is anything to choose from.
        EXPECT_EQ(parsed.correctOption(), c.correctOption);
    }
}

// The order matters because the correct option is a position in this list: with a, b, c and no
// correct_option, the first choice a is the right one.
TEST(ParsedCard, AnOptionsCardKeepsItsChoicesInOrderAndItsExplanation)
{
    const ParsedCard parsed = ParsedCard::fromCard(options("c1"));
    EXPECT_EQ(parsed.options(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(parsed.explanation(), "why");
}

// The arguments of prepareCards are the received cards, whether to swap, the earlier order if
// there is one, and whether to shuffle. With no earlier order and no shuffling, the swap is the
// only change this test can see.
TEST(PrepareCards, SwappingExchangesEveryPlainCardsSidesAndKeepsTheServersSides)
{
    // The options card stands in the middle, so plain cards before and after it show that it is
    // passed over without ending or shifting the work on the others.
    const QList<QJsonObject> received = {plain("c1"), plain("c2"), options("c3"), plain("c4"), plain("c5")};
    const QList<QJsonObject> prepared = prepareCards(received, true, std::nullopt, false);
    // A fatal check, since the loop below pairs received and prepared cards by index.
    ASSERT_EQ(ugids(prepared), ugids(received));
    for (int i = 0; i < prepared.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject &was = received[i];
        const QJsonObject &now = prepared[i];
        if (i == 2) {
            EXPECT_EQ(now, was) << "an options card is never swapped";
            continue;
        }
        EXPECT_EQ(now.value("card_top"), was.value("card_bottom"));
        EXPECT_EQ(now.value("card_bottom"), was.value("card_top"));
        // The sides as the server sent them stay readable after a swap. For c1 the card_top now
        // holds "c1 back", while serverTop still gives the text with "c1 front".
        EXPECT_EQ(CardRecord::serverTop(now), was.value("card_top").toString());
        EXPECT_EQ(CardRecord::serverBottom(now), was.value("card_bottom").toString());
    }
    EXPECT_EQ(prepareCards(received, false, std::nullopt, false), received) << "no swap: as received";

    QJsonObject claimed = plain("c6");
    // The incoming record already has a key that the session uses for itself. Preparing must
    // replace its value with the real top side, even when no swap is asked for.
    claimed.insert("server_card_top", "forged");
    const QJsonObject kept = prepareCards({claimed}, false, std::nullopt, false).value(0);
    EXPECT_EQ(CardRecord::serverTop(kept), kept.value("card_top").toString()) << "the session's own keys never come from the server";
}

// An earlier order marks a reload. It decides the order of the cards, while the server's list
// decides which cards exist.
TEST(PrepareCards, AReloadKeepsTheEarlierOrderPutsNewCardsLastAndNeverShuffles)
{
    struct Case {
        const char *name;
        QStringList server;
        QStringList previous;
        QStringList expected;
    };
    // In the second case c2 and c1 come first, as they stood before, then n2 and n1 as the server
    // lists them. In the last case c1 stands at positions 0 and 3 of the earlier order; the later
    // one counts, which leaves c2, c3, c1.
    const Case cases[] = {
        {"same cards, server order differs", {"c1", "c2", "c3", "c4"}, {"c3", "c1", "c4", "c2"}, {"c3", "c1", "c4", "c2"}},
        {"new cards after the known, in the server's order", {"n2", "c1", "n1", "c2"}, {"c2", "c1"}, {"c2", "c1", "n2", "n1"}},
        {"a card gone from the server is gone", {"c1", "c3"}, {"c3", "c2", "c1"}, {"c3", "c1"}},
        {"a repeated identifier takes its last position", {"c1", "c2", "c3"}, {"c1", "c2", "c3", "c1"}, {"c2", "c3", "c1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QJsonObject> server;
        for (const QString &u : c.server)
            server << plain(u);
        // Shuffling is asked for here on purpose: an earlier order must win over it, or these
        // fixed expectations would fail at random.
        EXPECT_EQ(ugids(prepareCards(server, false, c.previous, true)), c.expected);
    }
}

// Without an earlier order the shuffle flag decides: off keeps the received order, on changes the
// order but not the set of cards.
TEST(PrepareCards, AFirstLoadShufflesOnlyWhenAsked)
{
    QList<QJsonObject> cards;
    for (int i = 0; i < 40; ++i)
        cards << plain(QStringLiteral("c%1").arg(i));
    EXPECT_EQ(ugids(prepareCards(cards, false, std::nullopt, false)), ugids(cards));
    const QStringList shuffled = ugids(prepareCards(cards, false, std::nullopt, true));
    // Sorting both lists by text takes the order out of the comparison, so a lost or doubled card
    // is the only thing that can make them differ. That c10 sorts before c2 does no harm, as both
    // sides are sorted alike.
    QStringList sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    QStringList all = ugids(cards);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all) << "every card once";
    // Forty cards left in order by a uniform shuffle: about one chance in 10^47.
    EXPECT_NE(shuffled, ugids(cards));
}

// One call handles both directions: a tap on a held colour removes it, and a tap on another adds
// it at the end, dropping the oldest when the list is full.
TEST(ColorTags, TapsKeepAtMostFourOldestFirst)
{
    const QString red = "#FF5252", green = "#4CAF50", blue = "#2196F3", amber = "#FFC107", purple = "#9C27B0";
    struct Case {
        const char *name;
        QStringList before;
        QStringList taps;
        QStringList after;
    };
    // A dropped tag does not come back: from red, green, blue, amber the first purple tap pushes
    // out red, and the second removes purple, which leaves three. A stored list of five is not cut
    // down to four either: adding purple drops only the first red and the list stays at five.
    const Case cases[] = {
        {"four in turn", {}, {red, green, blue, amber}, {red, green, blue, amber}},
        {"a fifth drops the oldest", {red, green, blue, amber}, {purple}, {green, blue, amber, purple}},
        {"a held tag goes, keeping the order", {green, blue, amber, purple}, {green}, {blue, amber, purple}},
        {"the same colour twice leaves the list as it was", {red}, {blue, blue}, {red}},
        {"four tags, add a fifth and take it away: three", {red, green, blue, amber}, {purple, purple}, {green, blue, amber}},
        {"more than four stored: adding drops only the oldest", {red, green, blue, amber, red}, {purple},
         {green, blue, amber, red, purple}},
        {"removing the last tag leaves none", {amber}, {amber}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList colors = c.before;
        // Each tap works on the result of the tap before it, so a case describes a sequence and
        // not separate taps.
        for (const QString &tap : c.taps)
            colors = ColorTags::toggled(colors, tap);
        EXPECT_EQ(colors, c.after);
    }
    // The palette's order is part of the expectation, not just its colours.
    EXPECT_EQ(ColorTags::palette(), (QStringList{red, green, blue, amber, purple}));
}

// The tags travel as one text that holds a JSON list, and no tags give "[]" rather than an empty
// text.
TEST(ColorTags, TheServerGetsAJsonTextAndOnlyHexTagsBecomeColours)
{
    EXPECT_EQ(ColorTags::jsonText({}), "[]");
    EXPECT_EQ(ColorTags::jsonText({"#FF5252", "#2196F3"}), R"(["#FF5252","#2196F3"])");
    // The pairs of hex digits are red, green and blue: 21 is 33, 96 is 150 and F3 is 243, with
    // full opacity.
    EXPECT_EQ(ColorTags::hexToColor("#2196F3"), QColor::fromRgba(qRgba(33, 150, 243, 255)));
    // Exactly a hash and six hex digits count. The list has a missing hash, five digits, eight
    // digits and letters that are not hex, as well as "red", a name QColor itself would accept.
    for (const char *odd : {"2196F3", "#2196F", "#2196F3FF", "#GG0000", "", "red"})
        EXPECT_FALSE(ColorTags::hexToColor(odd)) << odd;
}

// The report is a list whose first entry holds the total and the wrong answers, and whose second
// entry may hold an update count. The other figures follow from these.
TEST(ReportValues, FiguresOfTheReport)
{
    // The update count is optional because 0 and none are told apart when read, although neither
    // shows new cards.
    struct Case {
        const char *name;
        QJsonArray report;
        int total, toReview, known, percent;
        bool perfect;
        std::optional<int> updateCount;
        bool newCards;
    };
    // Known is the total less the cards to review, and the percentage is cut, not rounded: 2 of 3
    // is 66.67 and gives 66. Perfect depends on having nothing to review, so a total of 0 is
    // perfect at 0 percent, without a division by zero.
    const Case cases[] = {
        {"the local report of ten with three wrong", ReportValues::localReport(7, 3), 10, 3, 7, 70, false, std::nullopt, false},
        {"two of three: the fraction is dropped",
         {QJsonObject{{"countCarryTempOne", 3}, {"countPositionOne", 1}}}, 3, 1, 2, 66, false, std::nullopt, false},
        {"no wrong answers", {QJsonObject{{"countCarryTempOne", 4}, {"countPositionOne", 0}}}, 4, 0, 4, 100, true, std::nullopt,
         false},
        {"total 0 is perfect at 0 %", {QJsonObject{{"countCarryTempOne", 0}, {"countPositionOne", 0}}}, 0, 0, 0, 0, true,
         std::nullopt, false},
        {"absent and null counts are 0", {QJsonObject{{"countPositionOne", QJsonValue()}}}, 0, 0, 0, 0, true, std::nullopt, false},
        {"new cards added", {QJsonObject{{"countCarryTempOne", 5}, {"countPositionOne", 1}}, QJsonObject{{"updateCount", 5}}}, 5, 1,
         4, 80, false, 5, true},
        {"an update count of 0 shows no new cards",
         {QJsonObject{{"countCarryTempOne", 5}, {"countPositionOne", 1}}, QJsonObject{{"updateCount", 0}}}, 5, 1, 4, 80, false, 0,
         false},
        {"a null update count is none",
         {QJsonObject{{"countCarryTempOne", 1}, {"countPositionOne", 0}}, QJsonObject{{"updateCount", QJsonValue()}}}, 1, 0, 1, 100,
         true, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportValues v = ReportValues::read(c.report);
        EXPECT_EQ(v.total, c.total);
        EXPECT_EQ(v.toReview, c.toReview);
        EXPECT_EQ(v.known, c.known);
        EXPECT_EQ(v.percent, c.percent);
        EXPECT_EQ(v.perfect, c.perfect);
        EXPECT_EQ(v.updateCount, c.updateCount);
        EXPECT_EQ(v.showsNewCards(), c.newCards);
    }
    // The share keeps the fraction that percent drops: 7 of 10 is 0.7.
    EXPECT_DOUBLE_EQ(ReportValues::read(ReportValues::localReport(7, 3)).share, 0.7);
    // The arguments are the known and the wrong cards, but the first count written is their sum: 5
    // and 2 give 7 and 2. The second entry is a bare 0 and not an object, which read accepts as no
    // update count.
    EXPECT_EQ(ReportValues::localReport(5, 2),
              (QJsonArray{QJsonObject{{"countCarryTempOne", 7}, {"countPositionOne", 2}}, 0}));
}

// Absent and null counts read as 0, but a wrong type must throw, so that a malformed report is not
// shown as a perfect result.
TEST(ReportValues, AReportOfAnotherShapeIsUnreadable)
{
    // In turn: no first entry, an object in place of the list, entries that are numbers, a count
    // as text, a count with a fraction, and a good first entry followed by an update count as
    // text.
    const QJsonValue odd[] = {
        QJsonArray{},
        QJsonValue(QJsonObject{{"countCarryTempOne", 1}}),
        QJsonArray{1, 2},
        QJsonArray{QJsonObject{{"countCarryTempOne", "3"}}},
        QJsonArray{QJsonObject{{"countCarryTempOne", 2.5}}},
        QJsonArray{QJsonObject{{"countCarryTempOne", 3}}, QJsonObject{{"updateCount", "5"}}},
    };
    for (const QJsonValue &report : odd)
        EXPECT_THROW(ReportValues::read(report), ReportValues::Unreadable) << QJsonDocument::fromVariant(report.toVariant()).toJson().toStdString();
}

// A star's place, size, turn and opacity are a pure function of the answer, the starting point and
// the progress from 0 to 1, so no animation has to run here.
TEST(StarPath, AStarEndsRisenDriftedTurnedAndGone)
{
    struct Case {
        bool know;
        QPointF end;
        double rotation;
    };
    // From (200, 300) the star rises by 80, as y grows downwards, and drifts by 8: to the right
    // with a quarter turn forward for a known card, to the left with the opposite turn otherwise.
    for (const Case &c : {Case{true, {208, 220}, std::numbers::pi / 2}, Case{false, {192, 220}, -std::numbers::pi / 2}}) {
        SCOPED_TRACE(c.know);
        const StarPath::Frame start = StarPath::at(c.know, {200, 300}, 0);
        EXPECT_EQ(start.centre, QPointF(200, 300));
        EXPECT_DOUBLE_EQ(start.scale, 0.5);
        // The opacity is 0 at both ends, so the star neither pops in nor stays behind.
        EXPECT_DOUBLE_EQ(start.opacity, 0);
        EXPECT_DOUBLE_EQ(start.rotation, 0);
        const StarPath::Frame end = StarPath::at(c.know, {200, 300}, 1);
        EXPECT_NEAR(end.centre.x(), c.end.x(), 1e-6);
        EXPECT_NEAR(end.centre.y(), c.end.y(), 1e-6);
        EXPECT_NEAR(end.rotation, c.rotation, 1e-9);
        EXPECT_NEAR(end.scale, 0.7, 1e-6);
        EXPECT_DOUBLE_EQ(end.opacity, 0);
    }
    // The linear fade: fully shown from 150 ms to 525 ms of the 750.
    EXPECT_DOUBLE_EQ(StarPath::at(true, {}, 150.0 / 750).opacity, 1);
    EXPECT_DOUBLE_EQ(StarPath::at(true, {}, 525.0 / 750).opacity, 1);
    // Half of the 150 ms fade-in has passed at 75 ms, which gives half the opacity.
    EXPECT_NEAR(StarPath::at(true, {}, 75.0 / 750).opacity, 0.5, 1e-9);
    // In an area of 400 by 800 the star starts at half the width and a little below half the
    // height.
    EXPECT_EQ(StarPath::choiceOrigin({400, 800}), QPointF(200, 440));
}

// Night wraps around midnight: an hour is night when it is before 8 or from 20 on, not when it
// lies between two rising bounds.
TEST(NightFlag, NightIsBeforeEightAndFromTwenty)
{
    // isNightTime takes no argument and reads the app's clock, so the fake one has to exist for
    // the whole loop.
    FakeClock clock;
    struct Case {
        QTime local;
        bool night;
    };
    // The pairs 7:59 and 8:00, 19:59 and 20:00 pin both limits to the minute: 8:00 is already day
    // and 20:00 is already night.
    for (const Case &c : {Case{QTime(7, 59), true}, Case{QTime(8, 0), false}, Case{QTime(19, 59), false}, Case{QTime(20, 0), true},
                          Case{QTime(0, 0), true}, Case{QTime(12, 0), false}}) {
        // The time is given as local time, so the result does not depend on the time zone of the
        // machine.
        clock.setNow(QDateTime(QDate(2026, 3, 2), c.local, Qt::LocalTime));
        EXPECT_EQ(ApiUtils::isNightTime(), c.night) << c.local.toString().toStdString();
    }
}

// The mode, the state and the reading direction together decide what a key does. Escape closes in
// each state listed here, while the other keys need a ready session.
TEST(SessionKeys, WhatEachKeyDoesByModeAndState)
{
    using A = SessionKeys::Action;
    struct Case {
        const char *name;
        SessionKeys::State state;
        int key;
        A action;
    };
    // The fields are, in order, the mode, loading, cards present, finishing, an options card on
    // top, and right to left, which may be left out. They are bare flags, so a changed order in
    // State would alter these cases without a compile error.
    const SessionKeys::State test{"Start", false, true, false, false};
    const SessionKeys::State study{"Study", false, true, false, false};
    const SessionKeys::State studyRtl{"Study", false, true, false, false, true};
    const SessionKeys::State testRtl{"Start", false, true, false, false, true};
    // Start and Continue swipe, Study turns pages, and another mode such as Review handles only
    // escape. Right to left exchanges next and previous in Study, but a test's right key still
    // means known, because a swipe is tied to its side of the screen.
    const Case cases[] = {
        {"test right", test, Qt::Key_Right, A::swipeKnow},
        {"continue left", {"Continue", false, true, false, false}, Qt::Key_Left, A::swipeDontKnow},
        {"test space", test, Qt::Key_Space, A::flip},
        {"test other key", test, Qt::Key_Up, A::notHandled},
        {"test while loading", {"Start", true, true, false, false}, Qt::Key_Right, A::notHandled},
        {"test without cards", {"Start", false, false, false, false}, Qt::Key_Right, A::notHandled},
        {"test while finishing", {"Start", false, true, true, false}, Qt::Key_Left, A::notHandled},
        {"space on an options card", {"Start", false, true, false, true}, Qt::Key_Space, A::notHandled},
        {"study right", study, Qt::Key_Right, A::nextCard},
        {"study left", study, Qt::Key_Left, A::previousCard},
        {"study left, right to left", studyRtl, Qt::Key_Left, A::nextCard},
        {"study right, right to left", studyRtl, Qt::Key_Right, A::previousCard},
        {"a test's swipes keep their sides right to left", testRtl, Qt::Key_Right, A::swipeKnow},
        {"study space", study, Qt::Key_Space, A::notHandled},
        {"study while loading", {"Study", true, true, false, false}, Qt::Key_Right, A::notHandled},
        {"escape in study", study, Qt::Key_Escape, A::close},
        {"escape while loading", {"Start", true, false, false, false}, Qt::Key_Escape, A::close},
        {"escape in another mode", {"Review", false, true, false, false}, Qt::Key_Escape, A::close},
        {"arrows in another mode", {"Review", false, true, false, false}, Qt::Key_Right, A::notHandled},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SessionKeys::actionFor(c.key, c.state), c.action) << c.name;
}
