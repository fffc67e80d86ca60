/*
 * Answers the text actions with replies worked out from the request's text alone, so the same text
 * gives the same reply. Making cards, translating and explaining keep no state; textOf checks
 * their input and phrase shortens it for the reply. Saving is the one that changes anything: it
 * checks the whole request, adds the cards to a deck in DecksPart and remembers its reply under
 * the request's Idempotency-Key, so a repeat is answered without storing twice.
 */
#include "server/model/text_actions_part.h"

#include "server/model/decks_part.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The text of a request, or none when it is missing, blank or too long.
std::optional<QString> textOf(const QJsonObject &body)
{
    // A value that is not a string reads as empty, so it counts as missing.
    const QString text = body.value(QStringLiteral("text")).toString().trimmed();
    if (text.isEmpty() || text.size() > TextActionsPart::kMaxText)
        return std::nullopt;
    return text;
}

// The text's first words, cut at a word's end.
QString phrase(const QString &text, int limit = 60)
{
    // Whitespace runs become single spaces first. With a limit of 9, "The quick brown" is cut to
    // "The quick" and then back to its last space, giving "The…": the last word goes even when the
    // cut fell right after it. Without a space the cut stays where it fell. The "…" comes on top
    // of the limit.
    QString about = text.simplified();
    if (about.size() <= limit)
        return about;
    about = about.left(limit);
    const qsizetype space = about.lastIndexOf(QLatin1Char(' '));
    return (space > 0 ? about.left(space) : about) + QStringLiteral("…");
}

QString languageOf(const QJsonObject &body, const QString &key)
{
    const QString code = body.value(key).toString();
    return code.isEmpty() ? QStringLiteral("en") : code;
}

QJsonObject cardFor(const QString &text, const QString &theme)
{
    // Both values go into one arg call below, which fills the places in a single pass; chained
    // calls would also replace a "%2" typed in the theme.
    const QString about = phrase(text);
    const QString front = theme.isEmpty() ? QStringLiteral("What does this say: \"%1\"?").arg(about)
                                          : QStringLiteral("%1: what does \"%2\" say?").arg(theme, about);
    return QJsonObject{{QStringLiteral("front"), front},
                       {QStringLiteral("back"), QStringLiteral("It says that %1.").arg(phrase(text, 200))}};
}

ServerModel::Response badText()
{
    return ServerModel::refused(400, QStringLiteral("text is required (at most 30000 characters)"));
}

} // namespace

TextActionsPart::TextActionsPart(ServerModel &model)
    : m_model(model)
    , m_decks(model.use<DecksPart>())
{
    const QString base = QStringLiteral("/v1/text-actions/");
    model.route(QStringLiteral("POST"), base + QStringLiteral("card"), [this](const ServerModel::Call &c) { return card(c); });
    model.route(QStringLiteral("POST"), base + QStringLiteral("cards"), [this](const ServerModel::Call &c) { return cards(c); });
    model.route(QStringLiteral("POST"), base + QStringLiteral("translate"),
                [this](const ServerModel::Call &c) { return translate(c); });
    model.route(QStringLiteral("POST"), base + QStringLiteral("explain"), [this](const ServerModel::Call &c) { return explain(c); });
    model.route(QStringLiteral("POST"), base + QStringLiteral("save"), [this](const ServerModel::Call &c) { return save(c); });
}

int TextActionsPart::savesStored() const
{
    // Tests read this from outside the routes, hence the lock.
    auto lock = m_model.lock();
    return m_savesStored;
}

ServerModel::Response TextActionsPart::card(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const std::optional<QString> text = textOf(body);
    // A limit of its own on top of textOf's, measured on the trimmed text.
    if (!text || text->size() > 5000)
        return badText();
    return ServerModel::ok({{QStringLiteral("card"), cardFor(*text, body.value(QStringLiteral("theme")).toString())}});
}

ServerModel::Response TextActionsPart::cards(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const std::optional<QString> text = textOf(body);
    if (!text)
        return badText();
    // One card per sentence, five at most.
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.!?。！？])\\s+|\\n+"));
    // The split keeps the closing mark with its sentence and needs whitespace after it. "Hi. Water
    // boils at 99.5 degrees!\nOk" gives "Hi.", the whole middle sentence and "Ok"; the last has
    // two characters and is skipped below.
    QJsonArray out;
    for (const QString &sentence : text->split(sentenceEnd, Qt::SkipEmptyParts)) {
        if (sentence.trimmed().size() < 3)
            continue;
        out.append(cardFor(sentence.trimmed(), body.value(QStringLiteral("theme")).toString()));
        if (out.size() == 5)
            break;
    }
    // A text such as "Ok" leaves no piece long enough, so the whole text becomes one card and the
    // list has at least one entry.
    if (out.isEmpty())
        out.append(cardFor(*text, body.value(QStringLiteral("theme")).toString()));
    return ServerModel::ok({{QStringLiteral("cards"), out}});
}

ServerModel::Response TextActionsPart::translate(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const std::optional<QString> text = textOf(body);
    if (!text || text->size() > 5000)
        return badText();
    const QString into = languageOf(body, QStringLiteral("targetLanguage"));
    // For the target "de", "Hello" becomes "[de] Hello". The single arg call leaves a "%1" inside
    // the text as typed.
    return ServerModel::ok({{QStringLiteral("translation"), QStringLiteral("[%1] %2").arg(into, *text)}});
}

ServerModel::Response TextActionsPart::explain(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const std::optional<QString> text = textOf(body);
    if (!text || text->size() > 5000)
        return badText();
    // Any other length, or none, gives the short explanation.
    const bool long_ = body.value(QStringLiteral("length")).toString() == QLatin1String("long");
    QString explanation = QStringLiteral("\"%1\" means, in short, what its words say together.").arg(phrase(*text));
    if (long_)
        explanation += QStringLiteral(" Read slowly, each part adds to the one before: the first names the subject, "
                                      "the rest says what is true of it.");
    return ServerModel::ok({{QStringLiteral("explanation"), explanation},
                            {QStringLiteral("example"), QStringLiteral("For example: %1").arg(phrase(*text, 40))},
                            {QStringLiteral("locale"), languageOf(body, QStringLiteral("locale"))}});
}

ServerModel::Response TextActionsPart::save(const ServerModel::Call &call)
{
    const QString key = call.request.header(QStringLiteral("Idempotency-Key"));
    // The account is part of the key, so two accounts that send the same Idempotency-Key do not
    // get each other's reply.
    const QString seen = call.account + QLatin1Char('\n') + key;
    // Looked up before the body is read: a known key gets the first reply again, whatever the body
    // holds now. Without a key each request stores its cards.
    if (!key.isEmpty())
        if (const auto found = m_saves.constFind(seen); found != m_saves.constEnd())
            return ServerModel::ok(*found, QStringLiteral("Cards saved"));

    const QJsonObject body = call.json();
    const QString box = body.value(QStringLiteral("boxUgid")).toString();
    if (box.isEmpty() || !m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    // Every pair is checked before the deck is touched, so one bad card refuses the request and
    // leaves the deck as it was.
    QList<QPair<QString, QString>> pairs;
    for (const QJsonValue &item : body.value(QStringLiteral("cards")).toArray()) {
        const QString front = item.toObject().value(QStringLiteral("front")).toString().trimmed();
        const QString back = item.toObject().value(QStringLiteral("back")).toString().trimmed();
        if (front.isEmpty() || back.isEmpty() || front.size() > kMaxSide || back.size() > kMaxSide)
            return ServerModel::refused(400, QStringLiteral("Every card needs a front and a back"));
        pairs.append({front, back});
    }
    if (pairs.isEmpty() || pairs.size() > kMaxSaveCards)
        return ServerModel::refused(400, QStringLiteral("Send 1 to 30 cards"));

    // A side is stored as a string of JSON, not as an object: "Water" becomes
    // {"image":null,"text":"Water"}.
    const auto side = [](const QString &text) {
        const QJsonObject o{{QStringLiteral("text"), text}, {QStringLiteral("image"), QJsonValue(QJsonValue::Null)}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    // The dereference below leans on the contains check above; keep that check ahead of it.
    auto taken = m_decks.take(box);
    // The new cards go after the deck's own, and at level 1 rather than in the reserve, so they
    // are in play at once.
    QList<QJsonObject> stored = taken->second;
    for (const auto &[front, back] : pairs)
        // From a counter, so the journal's replay names the cards the same way.
        stored.append(QJsonObject{{QStringLiteral("card_ugid"), QStringLiteral("text-card-%1").arg(m_nextCard++)},
                                  {QStringLiteral("box_ugid"), box},
                                  {QStringLiteral("card_top"), side(front)},
                                  {QStringLiteral("card_bottom"), side(back)},
                                  {QStringLiteral("card_position"), 1},
                                  {QStringLiteral("test_failed_counter"), 0}});
    // Puts the deck back under its own record with the longer list; the recount needs it in place.
    m_decks.addDeck(taken->first, stored);
    m_decks.recount(box);
    ++m_savesStored;
    const QJsonObject data{{QStringLiteral("saved"), static_cast<int>(pairs.size())}};
    // Reached by a successful save alone, so a refused request can be corrected and sent again
    // with the same key.
    if (!key.isEmpty())
        m_saves.insert(seen, data);
    return ServerModel::ok(data, QStringLiteral("Cards saved"));
}
