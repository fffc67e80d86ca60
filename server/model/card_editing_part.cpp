/*
 * Edits cards inside decks that DecksPart holds, and answers the editor's picture and AI requests.
 * Creating, updating and removing a card share one path: read the JSON body, find the deck through
 * m_decks, then pass a lambda to editCards, which takes the deck, changes its list and puts it
 * back. Uploads go to m_images under a generated name and are also noted in m_uploads. The public
 * setters and getters take the model's lock themselves, while the route handlers take none here.
 */
#include "server/model/card_editing_part.h"

#include "server/model/card_images_part.h"
#include "server/model/decks_part.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A missing key and a value that is not a string both give an empty string. A caller that must
// tell "absent" from "empty" has to ask body.contains first, as update() does.
QString field(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString();
}

} // namespace

CardEditingPart::CardEditingPart(ServerModel &model)
    : m_model(model)
    , m_decks(model.use<DecksPart>())
    , m_images(model.use<CardImagesPart>())
{
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/card"), [this](const ServerModel::Call &c) { return create(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/card"), [this](const ServerModel::Call &c) { return update(c); });
    model.route(QStringLiteral("DELETE"), QStringLiteral("/v1/card"), [this](const ServerModel::Call &c) { return remove(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/card/upload-image/*"), [this](const ServerModel::Call &c) { return upload(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/card/ai"), [this](const ServerModel::Call &c) { return ai(c); });
}

// The text answers each later question until it is set again. An empty one brings back the
// sentence ai() builds itself.
void CardEditingPart::setAiAnswer(const QString &answer)
{
    auto lock = m_model.lock();
    m_aiAnswer = answer;
}

void CardEditingPart::setAiImage(const QString &imageText)
{
    auto lock = m_model.lock();
    m_aiImage = imageText;
}

QJsonObject CardEditingPart::card(const QString &cardUgid) const
{
    auto lock = m_model.lock();
    const std::optional<QString> deck = m_decks.deckOfCard(cardUgid);
    if (!deck)
        return {};
    QJsonObject found;
    // The loop runs to the end, so if two records had the same id, the last would be returned.
    for (const QJsonObject &c : m_decks.cardRecords(*deck))
        if (c.value(QStringLiteral("card_ugid")).toString() == cardUgid)
            found = c;
    return found;
}

QList<QJsonObject> CardEditingPart::uploads() const
{
    auto lock = m_model.lock();
    return m_uploads;
}

// The edit works on the taken pair, and addDeck then hands that pair back, so the lambda should
// change only the list it is given and not look the deck up in m_decks. The handlers check that
// the deck exists beforehand and don't read the result.
bool CardEditingPart::editCards(const QString &boxUgid, const std::function<void(QList<QJsonObject> &)> &edit)
{
    auto taken = m_decks.take(boxUgid);
    if (!taken)
        return false;
    edit(taken->second);
    m_decks.addDeck(taken->first, taken->second);
    // A card added or removed changes the deck's counts and its levels.
    m_decks.recount(boxUgid);
    return true;
}

ServerModel::Response CardEditingPart::create(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const QString box = field(body, "boxUgid");
    if (field(body, "cardTop").isEmpty() || field(body, "cardBottom").isEmpty())
        return ServerModel::refused(400, QStringLiteral("Card sides are required"));
    // Both refusals come before m_nextCard moves, so a refused request uses up no id: after
    // card-new-1 and a refusal, the next card is still card-new-2.
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    // From a counter, so the journal's replay names the cards the same way.
    const QString ugid = QStringLiteral("card-new-%1").arg(m_nextCard++);
    editCards(box, [&](QList<QJsonObject> &cards) {
        cards.append(QJsonObject{
            {QStringLiteral("card_ugid"), ugid},
            {QStringLiteral("box_ugid"), box},
            {QStringLiteral("card_top"), field(body, "cardTop")},
            {QStringLiteral("card_bottom"), field(body, "cardBottom")},
            {QStringLiteral("card_position"), 1},
            {QStringLiteral("test_failed_counter"), 0},
        });
    });
    return ServerModel::ok(QJsonObject{{QStringLiteral("card_ugid"), ugid}}, QStringLiteral("Card created"));
}

// A partial change: a key that is absent from the body leaves that part of the card as it was. The
// deck is found from the card's id, so the body need not name it.
ServerModel::Response CardEditingPart::update(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const QString ugid = field(body, "cardUgid");
    const std::optional<QString> box = m_decks.deckOfCard(ugid);
    if (!box)
        return ServerModel::refused(404, QStringLiteral("Card doesn't exist"));
    // Colour tags come as a list, or, from a session, as the JSON text of one.
    std::optional<QJsonArray> colors;
    const QJsonValue color = body.value(QStringLiteral("cardColor"));
    // An absent cardColor leaves colors unset and the tags untouched, while an empty list replaces
    // them with none. A null or a number counts as present but yields empty text, which parses to
    // no list and is refused with 400.
    if (color.isArray()) {
        colors = color.toArray();
    } else if (!color.isUndefined()) {
        const QJsonDocument doc = QJsonDocument::fromJson(color.toString().toUtf8());
        if (!doc.isArray())
            return ServerModel::refused(400, QStringLiteral("cardColor must be a JSON list"));
        colors = doc.array();
    }
    // The tags are parsed before this point, so a request with bad ones is refused before either
    // side of the card is changed.
    editCards(*box, [&](QList<QJsonObject> &cards) {
        for (QJsonObject &card : cards) {
            if (card.value(QStringLiteral("card_ugid")).toString() != ugid)
                continue;
            // Tested with contains, because field() would also give "" for an absent key and so
            // wipe the side.
            if (body.contains(QStringLiteral("cardTop")))
                card.insert(QStringLiteral("card_top"), field(body, "cardTop"));
            if (body.contains(QStringLiteral("cardBottom")))
                card.insert(QStringLiteral("card_bottom"), field(body, "cardBottom"));
            if (colors)
                card.insert(QStringLiteral("cardColor"), *colors);
        }
    });
    return ServerModel::ok(QJsonObject{{QStringLiteral("card_ugid"), ugid}}, QStringLiteral("Card updated"));
}

ServerModel::Response CardEditingPart::remove(const ServerModel::Call &call)
{
    const QString ugid = field(call.json(), "cardUgid");
    const std::optional<QString> box = m_decks.deckOfCard(ugid);
    if (!box)
        return ServerModel::refused(404, QStringLiteral("Card doesn't exist"));
    editCards(*box, [&](QList<QJsonObject> &cards) {
        // Drops every record with this id, not just the first. editCards then recounts the deck.
        cards.removeIf([&](const QJsonObject &card) { return card.value(QStringLiteral("card_ugid")).toString() == ugid; });
    });
    return ServerModel::ok({}, QStringLiteral("Card deleted"));
}

// Keeps the first part named "file" that has content and returns from inside the loop, so later
// parts are ignored. With no such part the loop runs out and the request is refused.
ServerModel::Response CardEditingPart::upload(const ServerModel::Call &call)
{
    const QString box = call.segment(0);
    for (const HttpRequest::File &file : call.request.multipartFiles()) {
        if (file.name != QLatin1String("file") || file.content.isEmpty())
            continue;
        // The generated name is half of the key under which the image proxy finds the bytes; the
        // deck is the other half. The sender's own file name is only recorded in m_uploads.
        const QString image = QStringLiteral("upload-%1.jpg").arg(m_nextImage++);
        m_images.addImage(image, box, file.content);
        m_uploads.append(QJsonObject{{QStringLiteral("image"), image},
                                     {QStringLiteral("box"), box},
                                     {QStringLiteral("filename"), file.filename},
                                     {QStringLiteral("size"), file.content.size()}});
        return ServerModel::Response::json(QJsonObject{{QStringLiteral("message"), image}});
    }
    return ServerModel::refused(400, QStringLiteral("No file uploaded"));
}

// Changes no state. A question of blanks alone is refused, because it is trimmed before the check.
ServerModel::Response CardEditingPart::ai(const ServerModel::Call &call) const
{
    const QJsonObject body = call.json();
    const QString question = field(body, "question").trimmed();
    if (question.isEmpty())
        return ServerModel::refused(400, QStringLiteral("A question is required"));
    if (field(body, "type") == QLatin1String("image")) {
        // With no picture set, a 96 by 64 BMP is drawn and sent inside the data URI itself, so the
        // client needs no second request.
        const QString image = !m_aiImage.isEmpty()
            ? m_aiImage
            : QStringLiteral("data:image/bmp;base64,")
                + QString::fromLatin1(CardImagesPart::picture(96, 64, 0xFF7E57C2, 0xFF4DD0E1).toBase64());
        return ServerModel::Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")},
                                                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("imageUrl"), image}}}});
    }
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a question containing "%2" would have the theme put into it.
    const QString answer = !m_aiAnswer.isEmpty()
        ? m_aiAnswer
        : QStringLiteral("A short answer to \u201c%1\u201d, written for a %2 deck.").arg(question, field(body, "theme"));
    return ServerModel::Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), answer}});
}
