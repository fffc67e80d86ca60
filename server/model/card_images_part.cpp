/*
 * Stores image bytes in memory by image and deck, and serves them through one route. addImage and
 * proxy() must build the same key, or a stored picture is not found. picture() writes a BMP byte
 * by byte, and addSampleDeck uses it to fill the image store while handing DecksPart cards that
 * name those same images.
 */
#include "server/model/card_images_part.h"

#include "server/model/decks_part.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QtEndian>

#include <cstdlib>

CardImagesPart::CardImagesPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/card/image-proxy/*"), [this](const ServerModel::Call &c) { return proxy(c); });
}

// Adding the same image and deck again replaces the earlier bytes.
void CardImagesPart::addImage(const QString &image, const QString &boxUgid, const QByteArray &bytes, bool asJson)
{
    auto lock = m_model.lock();
    m_images.insert(image + QLatin1Char('/') + boxUgid, Stored{bytes, asJson});
}

ServerModel::Response CardImagesPart::proxy(const ServerModel::Call &call) const
{
    // Split the raw target: a decoded path would turn an escaped "/" in a value into a separator.
    const QString prefix = QStringLiteral("/v1/card/image-proxy/");
    const QString raw = call.request.target.section(QLatin1Char('?'), 0, 0);
    // Exactly two parts must remain once the query is cut off. For example "a%2Fb/deck1" splits
    // into "a%2Fb" and "deck1", and decoding each gives the key "a/b/deck1"; decoded first, it
    // would have split into three and been answered with 404.
    const QStringList parts = raw.mid(prefix.size()).split(QLatin1Char('/'));
    if (!raw.startsWith(prefix) || parts.size() != 2)
        return ServerModel::Response::json({{QStringLiteral("message"), QStringLiteral("Not found")}}, 404);
    const QString key = QUrl::fromPercentEncoding(parts[0].toUtf8()) + QLatin1Char('/') + QUrl::fromPercentEncoding(parts[1].toUtf8());
    const auto it = m_images.constFind(key);
    if (it == m_images.constEnd())
        return ServerModel::Response::json({{QStringLiteral("message"), QStringLiteral("Image not found")}}, 404);
    if (it->asJson)
        return ServerModel::Response::json({{QStringLiteral("data"), QString::fromLatin1(it->bytes.toBase64())}});
    ServerModel::Response reply;
    reply.body = it->bytes;
    // The pictures made here are BMPs; those a library copy brought are PNGs.
    reply.contentType = it->bytes.startsWith("\x89PNG") ? QStringLiteral("image/png") : QStringLiteral("image/bmp");
    return reply;
}

// Width and height must be positive and add up to more than 2, since the blend divides by their
// sum less 2. The top byte of each colour is not read.
QByteArray CardImagesPart::picture(int width, int height, quint32 from, quint32 to)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
    // while a width of 160 needs 480 and stays there.
    const int rowBytes = (width * 3 + 3) & ~3;
    const int pixelBytes = rowBytes * height;
    // The 54 bytes are the 14 of the file header and the 40 of the info header. Filling with zeros
    // matters: header fields not written below, such as the compression type, and the row padding
    // rely on it.
    QByteArray out(54 + pixelBytes, '\0');
    char *d = out.data();
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, d + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, d + at); };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, quint32(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    // A positive height means rows are stored from the bottom up, so y = 0 below is the lowest row
    // of the picture.
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(pixelBytes));
    auto channel = [](quint32 c, int shift) { return int((c >> shift) & 0xFF); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 at the first pixel to 1 at the opposite corner.
            const double t = double(x + y) / double(width + height - 2);
            // At height 120 this covers rows 49 to 71. Below height 10 the division gives 0 and
            // there is no band.
            const bool band = std::abs(y - height / 2) < height / 10;
            char *px = d + 54 + y * rowBytes + x * 3;
            for (int k = 0; k < 3; ++k) {
                const int shift = k * 8; // blue, green, red
                int v = int(channel(from, shift) * (1 - t) + channel(to, shift) * t);
                // Moves the channel two thirds of the way to white: 105 becomes 255 - 150 / 3 =
                // 205.
                if (band)
                    v = 255 - (255 - v) / 3;
                px[k] = char(v);
            }
        }
    }
    return out;
}

void CardImagesPart::addSampleDeck()
{
    const QString deck = kSampleDeck;
    struct Card {
        const char *question;
        const char *answer;
        const char *frontImage;
        const char *backImage;
        quint32 from, to;
        int position, failed;
        bool asJson;
    };
    const Card cards[] = {
        {"What is the colour of a clear sky at noon?", "Blue: air scatters blue light the most.", "sky", nullptr, 0xFF1E88E5, 0xFF90CAF9, 1, 0, false},
        {"Which word names a young tree?", "A sapling.", "sapling", nullptr, 0xFF2E7D32, 0xFFC5E1A5, 1, 4, true},
        {"What do we call the line where the sea meets the sky?", "The horizon.", nullptr, "horizon", 0xFF0D47A1, 0xFFFFB74D, 2, 7, false},
        {"Name the season when leaves turn orange.", "Autumn (or fall).", "autumn", "autumn-leaf", 0xFFE65100, 0xFFFFE082, 3, 0, false},
        {"What is a **desert**?", "A place that gets very little rain.", nullptr, nullptr, 0, 0, 1, 11, false},
    };
    QList<QJsonObject> records;
    int i = 0;
    for (const Card &c : cards) {
        ++i;
        // A card side is stored as JSON text, not as a nested object. The image key is written
        // even without a picture, as null.
        auto side = [](const char *text, const char *image) {
            QJsonObject o{{QStringLiteral("text"), QString::fromUtf8(text)}};
            o.insert(QStringLiteral("image"), image ? QJsonValue(QString::fromLatin1(image)) : QJsonValue(QJsonValue::Null));
            return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        };
        // i has already been raised, so the first card's picture is 120 high and the fourth's 180.
        // A card with two image names gets the same picture under both, and one with none skips
        // this.
        for (const char *image : {c.frontImage, c.backImage})
            if (image)
                addImage(QString::fromLatin1(image), deck, picture(160, 100 + 20 * i, c.from, c.to), c.asJson);
        records.append(QJsonObject{
            {QStringLiteral("card_ugid"), QStringLiteral("%1-%2").arg(deck).arg(i, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("box_ugid"), deck},
            {QStringLiteral("card_top"), side(c.question, c.frontImage)},
            {QStringLiteral("card_bottom"), side(c.answer, c.backImage)},
            {QStringLiteral("card_position"), c.position},
            {QStringLiteral("test_failed_counter"), c.failed},
            {QStringLiteral("carry_temp"), 0},
            {QStringLiteral("is_removed"), 0},
            {QStringLiteral("last_seen"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("last_update"), QStringLiteral("2026-01-05T09:00:00.000Z")},
        });
    }
    const QString created = QStringLiteral("2026-01-05T09:00:00.000Z");
    // The count of 3 matches the cards above at position 1, and the total comes from the list
    // itself.
    const QJsonObject box{
        {QStringLiteral("id"), 90},
        {QStringLiteral("box_ugid"), deck},
        {QStringLiteral("ugid"), QStringLiteral("sample-learner")},
        {QStringLiteral("box_title"), QStringLiteral("Pictures of the world")},
        {QStringLiteral("box_theme"), QStringLiteral("english")},
        {QStringLiteral("box_image"), QStringLiteral("english")},
        {QStringLiteral("level"), QStringLiteral("beginner")},
        {QStringLiteral("language"), QStringLiteral("en")},
        {QStringLiteral("time_created"), created},
        {QStringLiteral("time_last_finish"), QStringLiteral("2026-01-06T18:30:00.000Z")},
        {QStringLiteral("last_update"), created},
        {QStringLiteral("position_one_cards_count"), 3},
        {QStringLiteral("total_cards_count"), int(records.size())},
        {QStringLiteral("folder_ugid"), QJsonValue(QJsonValue::Null)},
    };
    // The deck has to be handed over before recount can find it by its id.
    m_model.use<DecksPart>().addDeck(box, records);
    m_model.use<DecksPart>().recount(deck);
}
