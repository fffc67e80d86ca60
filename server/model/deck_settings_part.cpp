/*
 * Stores the test interval, the cards per session and the decks made due, each under a key of
 * account and deck, and answers the routes that set them. The interval and the due time are also
 * written into the deck's record in DecksPart, because the next test is worked out from that
 * record. The getters read only this part's own tables.
 */
#include "server/model/deck_settings_part.h"

#include "server/model/clock_part.h"
#include "server/model/decks_part.h"

#include <QDateTime>
#include <QJsonObject>

namespace {

// A whole number above 0 from a JSON body, or none.
std::optional<int> positiveInt(const QJsonValue &value)
{
    // Texts are refused even when they hold a number: 24 passes, "24" doesn't. A fraction fails
    // the next check, as 2.5 cut to 2 no longer equals itself, and 0 falls below the range.
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != double(int(d)) || d < 1 || d > 10000)
        return std::nullopt;
    return int(d);
}

} // namespace

DeckSettingsPart::DeckSettingsPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/box/change-test-interval"), [this](const ServerModel::Call &c) {
        const QJsonObject body = c.json();
        const QString deck = body.value(QStringLiteral("boxUgid")).toString();
        const std::optional<int> hours = positiveInt(body.value(QStringLiteral("testTimeInterval")));
        if (deck.isEmpty() || !hours)
            return ServerModel::refused(400, QStringLiteral("boxUgid and testTimeInterval are required"));
        // Kept here apart from the deck, so testInterval() knows the value even when the edit
        // below finds no live deck.
        m_intervals.insert(keyOf(c.account, deck), *hours);
        // The deck names its interval: its list record, the countdown and its next test follow it.
        m_model.use<DecksPart>().editDeck(deck, [&](QJsonObject &record) { record.insert(QStringLiteral("test_time_interval"), *hours); });
        return ServerModel::ok({}, QStringLiteral("Test interval updated"));
    });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/box/subtract-time"), [this](const ServerModel::Call &c) {
        const QString deck = c.json().value(QStringLiteral("boxUgid")).toString();
        if (deck.isEmpty())
            return ServerModel::refused(400, QStringLiteral("boxUgid is required"));
        // The mark stays once set; a later change of the interval doesn't clear it.
        m_due.insert(keyOf(c.account, deck));
        // The last test's end moves back just far enough for the next test to be due now.
        const QDateTime now = m_model.use<ClockPart>().now();
        m_model.use<DecksPart>().editDeck(deck, [&](QJsonObject &record) {
            const std::optional<QDateTime> next = DecksPart::nextTestOf(record);
            // The extra second puts the next test just before now instead of exactly at it. With a
            // test due in 3600 seconds, early is 3601 and the new due time is one second ago. A
            // test already past gives 0 or less, and a deck without a valid last finish gives 0,
            // so neither record is touched.
            const qint64 early = next ? now.secsTo(*next) + 1 : 0;
            if (early > 0) {
                // This parses the same text in the same format as nextTestOf, which has just
                // succeeded, so the date is valid here.
                const QDateTime finished = QDateTime::fromString(record.value(QStringLiteral("time_last_finish")).toString(), Qt::ISODateWithMs);
                // Only the last finish moves and the interval stays as set, so the tests after
                // this one keep their normal spacing.
                record.insert(QStringLiteral("time_last_finish"), finished.addSecs(-early).toUTC().toString(Qt::ISODateWithMs));
            }
        });
        return ServerModel::ok({}, QStringLiteral("Test is due"));
    });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/balance/*"), [this](const ServerModel::Call &c) {
        const QString deck = c.segment(0);
        if (deck.isEmpty())
            return ServerModel::refused(404, QStringLiteral("Deck not found"));
        // The default is only answered, not stored, so balance() still gives none for this deck
        // afterwards.
        const int value = m_balances.value(keyOf(c.account, deck), kDefaultBalance);
        return ServerModel::ok(QJsonObject{{QStringLiteral("balance_cards"), value}});
    });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/box/balance"), [this](const ServerModel::Call &c) {
        const QJsonObject body = c.json();
        const QString deck = body.value(QStringLiteral("boxUgid")).toString();
        const std::optional<int> value = positiveInt(body.value(QStringLiteral("balanceCards")));
        if (deck.isEmpty() || !value)
            return ServerModel::refused(400, QStringLiteral("boxUgid and balanceCards are required"));
        m_balances.insert(keyOf(c.account, deck), *value);
        return ServerModel::ok({}, QStringLiteral("Balance saved"));
    });
}

std::optional<int> DeckSettingsPart::testInterval(const QString &account, const QString &boxUgid) const
{
    auto lock = m_model.lock();
    // Looks for the entry instead of reading a value with a fallback, so that callers can tell an
    // unset interval from a set one.
    const auto it = m_intervals.constFind(keyOf(account, boxUgid));
    return it == m_intervals.cend() ? std::nullopt : std::optional<int>(*it);
}

std::optional<int> DeckSettingsPart::balance(const QString &account, const QString &boxUgid) const
{
    auto lock = m_model.lock();
    const auto it = m_balances.constFind(keyOf(account, boxUgid));
    return it == m_balances.cend() ? std::nullopt : std::optional<int>(*it);
}

bool DeckSettingsPart::madeDue(const QString &account, const QString &boxUgid) const
{
    auto lock = m_model.lock();
    return m_due.contains(keyOf(account, boxUgid));
}
