/*
 * Turns an uploaded form into flashcards without calling any model: topic words come from the
 * pasted text or the file's name, and fixed sentence patterns are filled with them. The route set
 * up in the constructor leads to generate(), which runs its checks before it touches the deck, so
 * a refused form changes nothing. An accepted one has its cards appended to the deck held by
 * DecksPart, and the form itself is kept for generations(). The file's content is never read
 * beyond its size.
 */
#include "server/model/ai_cards_part.h"

#include "server/model/decks_part.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The first field of that name wins. A missing field and an empty one both give an empty string;
// pass `present` to tell them apart.
QString fieldOf(const QList<QPair<QString, QString>> &fields, const QString &name, bool *present = nullptr)
{
    for (const auto &[key, value] : fields) {
        if (key == name) {
            if (present)
                *present = true;
            return value;
        }
    }
    if (present)
        *present = false;
    return QString();
}

// The topic words the cards are written about: the text's words, else the file name's.
QStringList topicWords(const QString &text)
{
    // Splits on whatever is not a Unicode letter or digit, so Persian text works as English does.
    // Being static, the pattern is compiled once.
    static const QRegularExpression split(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QStringList words;
    // Words of one or two characters are dropped and repeats stay: "The cell, an ATP" gives The,
    // cell and ATP.
    for (const QString &w : text.split(split, Qt::SkipEmptyParts))
        if (w.size() > 2)
            words << w;
    return words;
}

} // namespace

AiCardsPart::AiCardsPart(ServerModel &model)
    : m_model(model)
    , m_decks(model.use<DecksPart>())
{
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"), [this](const ServerModel::Call &c) { return generate(c); });
}

// Hands out a copy made under the model's lock, so the caller can walk it while more forms arrive.
QList<AiCardsPart::Generation> AiCardsPart::generations() const
{
    auto lock = m_model.lock();
    return m_generations;
}

ServerModel::Response AiCardsPart::generate(const ServerModel::Call &call)
{
    if (!call.request.isMultipart())
        return ServerModel::refused(400, QStringLiteral("A multipart form is required"));
    const auto fields = call.request.multipartFields();
    const QList<HttpRequest::File> files = call.request.multipartFiles();
    const QString box = fieldOf(fields, QStringLiteral("boxUgid"));
    const QString type = fieldOf(fields, QStringLiteral("fileType"));
    if (box.isEmpty() || !m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    static const QStringList kTypes{QStringLiteral("pdf"), QStringLiteral("image"), QStringLiteral("audio"), QStringLiteral("text")};
    // The form names its type twice, in fileType and in type, and the two must agree.
    if (!kTypes.contains(type) || fieldOf(fields, QStringLiteral("type")) != type)
        return ServerModel::refused(400, QStringLiteral("Unknown content type"));
    bool ok = false;
    // A missing or non-numeric count leaves ok false and is refused like 0 or 51.
    const int count = fieldOf(fields, QStringLiteral("cardCount")).toInt(&ok);
    if (!ok || count < 1 || count > kMaxCards)
        return ServerModel::refused(400, QStringLiteral("cardCount must be between 1 and %1").arg(kMaxCards));

    QString topic;
    // A size of -1 means no file came, which differs from a file of 0 bytes.
    Generation kept{fields, QString(), -1};
    if (type == QLatin1String("text")) {
        if (!files.isEmpty())
            return ServerModel::refused(400, QStringLiteral("Text needs no file"));
        topic = fieldOf(fields, QStringLiteral("textContent"));
        if (topic.trimmed().isEmpty())
            return ServerModel::refused(400, QStringLiteral("textContent is required"));
    } else {
        if (files.size() != 1 || files[0].name != QLatin1String("file"))
            return ServerModel::refused(400, QStringLiteral("One file is required"));
        if (type == QLatin1String("audio") && files[0].content.isEmpty())
            return ServerModel::refused(400, QStringLiteral("The audio file is empty"));
        // Drops the folder and the last suffix only: "cell.biology.pdf" gives "cell.biology",
        // hence the words cell and biology.
        topic = QFileInfo(files[0].filename).completeBaseName();
        kept.fileName = files[0].filename;
        kept.fileSize = files[0].content.size();
    }

    QStringList words = topicWords(topic);
    // The list must not be empty, as the loop below takes i % words.size(). A file called "ab.pdf"
    // ends up here.
    if (words.isEmpty())
        words << (type == QLatin1String("text") ? QStringLiteral("notes") : QStringLiteral("document"));
    const QString focus = fieldOf(fields, QStringLiteral("focus"));
    // Relies on the contains() check above. The cards are extended in a copy and reach the deck
    // only through addDeck() below.
    auto taken = m_decks.take(box);
    QList<QJsonObject> cards = taken->second;
    // A card side as the app stores it: JSON text with the side's text and no picture.
    const auto side = [](const QString &text) {
        const QJsonObject o{{QStringLiteral("text"), text}, {QStringLiteral("image"), QJsonValue(QJsonValue::Null)}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    // The topic as a phrase, cut at a word's end.
    QString about = topic.simplified();
    if (about.size() > 80) {
        // With the last space at index 76 the phrase keeps 76 characters and the ellipsis; one
        // unbroken long word is cut at 80.
        about = about.left(80);
        const qsizetype space = about.lastIndexOf(QLatin1Char(' '));
        about = (space > 0 ? about.left(space) : about) + QStringLiteral("…");
    }
    for (int i = 0; i < count; ++i) {
        // Words are reused in turn: three words and five cards give words 1, 2, 3, 1, 2. The
        // number in the front keeps such repeats distinct.
        const QString word = words.at(i % words.size());
        const QString front = focus.isEmpty() ? QStringLiteral("What does \"%1\" mean here? (%2)").arg(word).arg(i + 1)
                                              : QStringLiteral("%1: what about \"%2\"? (%3)").arg(focus, word).arg(i + 1);
        // From a counter, so the journal's replay names the cards the same way.
        cards.append(QJsonObject{
            {QStringLiteral("card_ugid"), QStringLiteral("ai-card-%1").arg(m_nextCard++)},
            {QStringLiteral("box_ugid"), box},
            {QStringLiteral("card_top"), side(front)},
            {QStringLiteral("card_bottom"), side(QStringLiteral("\"%1\" is one of the key ideas of %2.").arg(word, about))},
            // New cards start in the first box, as every new card does.
            {QStringLiteral("card_position"), 1},
            {QStringLiteral("test_failed_counter"), 0},
        });
    }
    m_decks.addDeck(taken->first, cards);
    // Comes after addDeck(), since it is given only the box and so has to count what is stored by
    // then.
    m_decks.recount(box);
    m_generations.append(kept);
    return HttpResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                          {QStringLiteral("message"), QStringLiteral("Flashcards created successfully")},
                                          {QStringLiteral("cards_created"), count}});
}
