// The reference server's AI card generation: a generation form writes that many cards into the
// sample deck, which its card list then holds, also after a restart.
#include "features/study/parsed_card.h"
#include "server/reference_server_kit.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using ReferenceKit::call;

namespace {

const QString kDeck = QStringLiteral("sample-en");

// Counts the cards through the public list route. Each missing JSON level reads as an empty object
// or array, so a failed request counts as 0 and not as an error; the test therefore first asserts
// that the deck is not empty.
int cardsOf(int port, const QString &token)
{
    return call(port, "GET", "/v1/card/list/" + kDeck, token).json().value("data").toObject().value("cardsList").toArray().size();
}

// Builds a multipart body by hand. Each part opens with "--XyZ" and the body closes with
// "--XyZ--", so the boundary must stay the one named in the test's Content-Type header. With an
// empty file name the file part is left out altogether, which is how the refused form is made.
QByteArray form(const QList<QPair<QByteArray, QByteArray>> &fields, const QByteArray &fileName = QByteArray())
{
    QByteArray body;
    for (const auto &[name, value] : fields)
        body += "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    if (!fileName.isEmpty())
        body += "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName
                + "\"\r\nContent-Type: application/pdf\r\n\r\n%PDF-1.4 notes\r\n";
    return body + "--XyZ--\r\n";
}

} // namespace

TEST(AiCardsServer, GenerationFormWritesCardsThatTheDeckListKeepsThroughARestart)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    // The sample deck already holds cards, so later counts are compared with this number and not
    // with a fixed total.
    const int before = cardsOf(server.port(), token);
    ASSERT_GT(before, 0);
    const QList<QPair<QString, QString>> multipart{{"Content-Type", "multipart/form-data; boundary=XyZ"}};

    const auto reply = call(server.port(), "POST", "/v1/card/ai/file", token,
                            form({{"boxUgid", kDeck.toUtf8()}, {"boxTitle", "English"}, {"boxTheme", "english"}, {"fileType", "pdf"},
                                  {"cardCount", "6"}, {"type", "pdf"}, {"cardLanguage", "english"}},
                                 "cell biology.pdf"),
                            multipart);
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(reply.json().value("success"), QJsonValue(true));
    // The form sends the count as the text "6", while the reply must hold it as a JSON number.
    EXPECT_EQ(reply.json().value("cards_created"), QJsonValue(6));
    EXPECT_EQ(cardsOf(server.port(), token), before + 6);
    // The new cards read as a session shows them, each in the first box.
    const QJsonArray list =
        call(server.port(), "GET", "/v1/card/list/" + kDeck, token).json().value("data").toObject().value("cardsList").toArray();
    int generated = 0;
    for (const QJsonValue &value : list) {
        const QJsonObject card = value.toObject();
        // Generated cards are told from the sample ones by this prefix alone; the deck's other
        // cards are skipped.
        if (!card.value("card_ugid").toString().startsWith("ai-card-"))
            continue;
        ++generated;
        const ParsedCard parsed = ParsedCard::fromCard(card);
        EXPECT_FALSE(parsed.frontText.isEmpty());
        EXPECT_FALSE(parsed.backText.isEmpty());
        EXPECT_EQ(card.value("card_position").toInt(), 1);
    }
    // Without this count the loop would also pass if no card carried the prefix, since none of its
    // expectations would run.
    EXPECT_EQ(generated, 6);
    // A form without its file writes nothing.
    EXPECT_EQ(call(server.port(), "POST", "/v1/card/ai/file", token,
                   form({{"boxUgid", kDeck.toUtf8()}, {"fileType", "pdf"}, {"type", "pdf"}, {"cardCount", "6"}}), multipart)
                  .status,
              400);

    // The port is kept so that the second start listens where the first did. The token is used
    // again as well, so it has to stay valid across the restart.
    const int port = server.port();
    server.kill();
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    // Still six more than at the start: the cards were kept, and the form refused with 400 added
    // none, or the count would be higher.
    EXPECT_EQ(cardsOf(server.port(), token), before + 6);
}
