// A session's reading of what the server sends it: any JSON as a list of card records (their
// sides, choices and tags, and the session's order with swapped sides) and as a test report.
#include "fuzz_app.h"

#include "features/study/card_order.h"
#include "features/study/card_record.h"
#include "features/study/parsed_card.h"
#include "features/study/report_values.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    // Input that is not an array becomes an object, an empty one when the JSON does not parse, so
    // the report reader runs on every input.
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    try {
        // Either the value is unreadable and throws, or perfect is true exactly when toReview is
        // 0.
        const ReportValues report = ReportValues::read(value);
        if (report.perfect != (report.toReview == 0))
            std::abort();
    } catch (const ReportValues::Unreadable &) {
    }
    if (!doc.isArray())
        return 0;
    QList<QJsonObject> cards;
    QStringList order;
    for (const QJsonValue &item : doc.array()) {
        if (!item.isObject())
            continue;
        const QJsonObject card = item.toObject();
        const ParsedCard parsed = ParsedCard::fromCard(card);
        if (parsed.isOptionsCard() && parsed.options().isEmpty())
            std::abort();
        if ((parsed.frontImage && parsed.frontImage->isEmpty()) || (parsed.backImage && parsed.backImage->isEmpty()))
            std::abort();
        CardRecord::colors(card);
        CardRecord::failedCounter(card);
        cards.append(card);
        // Prepending makes this the reverse of the input order: cards a, b, c give c, b, a for the
        // second call to arrange.
        order.prepend(CardRecord::ugid(card));
    }
    const QList<QJsonObject> first = prepareCards(cards, true, std::nullopt, false);
    const QList<QJsonObject> again = prepareCards(first, false, order, false);
    // The input may repeat a card, and with it an id in the order list; neither call may drop or
    // add a card because of that.
    if (first.size() != cards.size() || again.size() != cards.size())
        std::abort();
    // Compared index by index, so the first call must also keep the input order. Cards whose top
    // is not a string are exempt.
    for (int i = 0; i < first.size(); ++i)
        if (CardRecord::serverTop(first[i]) != CardRecord::top(cards[i]) && cards[i].value(CardRecord::kTop).isString())
            std::abort();
    return 0;
}
