// The reference server's side of a session: a sample deck's study and test lists carry the
// cards as a session shows them (sides it can read), and the colour tags a session sends are
// kept through a restart.
#include "server/reference_server_kit.h"

#include "features/study/parsed_card.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using ReferenceKit::call;

namespace {

// Runs the reference server as a separate process and talks to it over its port with a printed
// token, so the checks cover what a client receives. One test writes colour tags to a card, stops
// the server and starts it again to read them back; the other reads two sample decks through the
// app's ParsedCard. Each test starts its own server, and the token must be printed after the start
// and before the first call.
const QString kDeck = QStringLiteral("sample-en");

// A reply whose data is missing or is no array gives an empty array, so callers check for
// emptiness before they take the first card.
QJsonArray dataOf(const ReferenceKit::Reply &reply)
{
    return reply.json().value(QStringLiteral("data")).toArray();
}

} // namespace

TEST(StudyServer, ServesTheSampleDecksSessionListsAndKeepsColourTagsThroughARestart)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();

    const QJsonArray study = dataOf(call(server.port(), "GET", "/v1/test/study/" + kDeck, token));
    ASSERT_FALSE(study.isEmpty());
    const QJsonObject first = study.at(0).toObject();
    for (const char *key : {"card_ugid", "card_top", "card_bottom"})
        EXPECT_TRUE(first.value(QLatin1String(key)).isString()) << key;
    const QJsonArray test = dataOf(call(server.port(), "GET", "/v1/test/start/" + kDeck, token));
    EXPECT_EQ(test.size(), study.size()) << "a deck nobody tested waits for every card";
    // Both lists must open with the same card, so the study and test lists agree in order at least
    // at their start.
    EXPECT_EQ(test.at(0).toObject().value("card_top"), first.value("card_top"));
    EXPECT_EQ(call(server.port(), "GET", "/v1/test/study/no-such-deck", token).status, 404);

    const QString card = first.value("card_ugid").toString();
    // Both sides go back unchanged, so the later comparison can show that saving a colour leaves
    // the text alone. The colours travel as a string holding a JSON array, yet the study list
    // returns them as a real array.
    const QJsonObject body{{"boxUgid", kDeck}, {"cardUgid", card}, {"cardTop", first.value("card_top")},
                           {"cardBottom", first.value("card_bottom")}, {"cardColor", R"(["#FF5252","#2196F3"])"}};
    ASSERT_EQ(call(server.port(), "PUT", "/v1/card", token, QJsonDocument(body).toJson()).status, 200);
    QJsonObject unknown = body;
    // The rest of the body is valid, so the 404 can come only from the unknown card.
    unknown.insert("cardUgid", "no-such-card");
    EXPECT_EQ(call(server.port(), "PUT", "/v1/card", token, QJsonDocument(unknown).toJson()).status, 404);

    // The port is read before the stop and passed to the new start, so the server comes back at
    // the same place. The token is not printed again: the old one has to work after the restart
    // too.
    const int port = server.port();
    server.kill();
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    const QJsonArray after = dataOf(call(server.port(), "GET", "/v1/test/study/" + kDeck, token));
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.at(0).toObject().value("cardColor").toArray(), (QJsonArray{"#FF5252", "#2196F3"}));
    EXPECT_EQ(after.at(0).toObject().value("card_top"), first.value("card_top"));
}

TEST(StudyServer, EverySampleCardShowsItsQuestionAndAnswerInASession)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    const QJsonObject decks[] = {
        {{"deck", "sample-en"}, {"question", "What is the derivative of $x^n$?"}},
        {{"deck", "sample-ar"}, {"question", QString::fromUtf8("ما نص **قانون نيوتن الأول**؟")}},
    };
    for (const QJsonObject &deck : decks) {
        const QString ugid = deck.value("deck").toString();
        const QJsonArray study = dataOf(call(server.port(), "GET", "/v1/test/study/" + ugid, token));
        ASSERT_FALSE(study.isEmpty()) << ugid.toStdString();
        // Only the first card is compared with a known question; the loop below checks the others
        // for non-empty sides.
        EXPECT_EQ(ParsedCard::fromCard(study.at(0).toObject()).frontText.toStdString(), deck.value("question").toString().toStdString());
        int optionsCards = 0;
        for (const QJsonValue &card : study) {
            const ParsedCard parsed = ParsedCard::fromCard(card.toObject());
            EXPECT_FALSE(parsed.frontText.isEmpty()) << ugid.toStdString();
            if (parsed.isOptionsCard()) {
                ++optionsCards;
                // correctOption counts from 1 and the list from 0, hence the minus one. Should it
                // give 0, value(-1) returns an empty string and the check fails without reading
                // out of range.
                EXPECT_EQ(parsed.options().value(parsed.correctOption() - 1), "$e^x$");
                EXPECT_FALSE(parsed.explanation().isEmpty());
            } else {
                // A plain card needs a back text, while a choice card is checked by its options
                // and explanation instead.
                EXPECT_FALSE(parsed.backText.isEmpty()) << ugid.toStdString();
            }
        }
        // The English deck shows a choice card too.
        EXPECT_EQ(optionsCards, ugid == "sample-en" ? 1 : 0) << ugid.toStdString();
    }
}
