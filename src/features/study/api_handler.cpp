/*
 * Fetches the cards of a study or test session with retries, and sends card colour changes so that
 * each card has at most one request per lane at a time. Colour changes go through shared lanes
 * keyed by card: the first call for a card sends its change and then keeps sending whatever has
 * gathered behind it, while later calls park their change and wait. A reset empties the lanes and
 * raises a generation number, by which a sender still running learns that its lane is gone.
 * Failures end in the log: fetchCards() then returns no value, and updateCardColor() simply
 * finishes.
 */
#include "features/study/api_handler.h"

#include "features/study/color_tags.h"
#include "services/api.h"
#include "services/database/deck_rows.h"
#include "utils/clock.h"
#include "utils/completer.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>

#include <exception>

namespace {

const QString kTag = QStringLiteral("[ApiHandler] ");

// The session's cards in a reply: its data must be a list of records; records without a
// usable identifier, or repeating one, are left out with a log line.
std::optional<QList<QJsonObject>> cardsOf(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isArray())
        return std::nullopt;
    const QJsonArray list = data.toArray();
    // One element that is not an object rejects the whole reply, which makes fetchCards() try
    // again. An empty list passes.
    for (const QJsonValue &item : list)
        if (!item.isObject())
            return std::nullopt;
    return DeckRows::strictCards(list, kTag);
}

// Keeps the position valid when the list has shrunk. With 10 cards before and 5 now, index 7
// becomes 4 and index 2 stays 2; an empty list gives 0. If the list has not shrunk, the index is
// returned unchecked, so it has to be valid for the old list.
int clampedIndex(int currentIndex, qsizetype newLength, qsizetype oldLength)
{
    if (newLength >= oldLength)
        return currentIndex;
    if (newLength == 0)
        return 0;
    return currentIndex < newLength ? currentIndex : static_cast<int>(newLength - 1);
}

struct ColorChange {
    QString boxUgid;
    QString cardBottom;
    QString cardTop;
    QStringList colors;
    ApiHandler::CurrentSides currentSides;
};

// One lane per card: the request on its way, and the latest change that waits behind it.
struct Waiting {
    ColorChange change;
    // One copy is stored in the hash and another is awaited, so completing the stored copy has to
    // wake the caller holding the other.
    Completer<bool> done;
};
struct Lanes {
    QSet<QString> busy;
    QHash<QString, Waiting> waiting;
    // Tells a sender that was suspended during a reset that the busy entry may now belong to a
    // newer call.
    int generation = 0;
};

Lanes &lanes()
{
    static Lanes state;
    // The static makes the registration happen once, on first use of the lanes. The reset
    // completes the waiting changes before dropping them, as their callers would otherwise stay
    // suspended.
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("ApiHandler colour lanes"), [] {
        for (Waiting &w : state.waiting)
            w.done.complete(false);
        state.waiting.clear();
        state.busy.clear();
        ++state.generation;
    });
    return state;
}

// Catches every exception and returns normally, so a failed request does not stop the caller's
// loop from sending the next change or freeing the lane.
QCoro::Task<> sendColor(QString cardUgid, ColorChange change)
{
    // The sides are read at sending time, not when the colour was picked, so a change that has
    // waited carries the card's present text. If the callback gives nothing, the texts passed with
    // the change are used.
    if (change.currentSides)
        if (const std::optional<std::pair<QString, QString>> sides = change.currentSides()) {
            change.cardTop = sides->first;
            change.cardBottom = sides->second;
        }
    const QString colorText = ColorTags::jsonText(change.colors);
    const QJsonObject body{{QStringLiteral("boxUgid"), change.boxUgid},
                           {QStringLiteral("cardUgid"), cardUgid},
                           {QStringLiteral("cardTop"), change.cardTop},
                           {QStringLiteral("cardBottom"), change.cardBottom},
                           {QStringLiteral("cardColor"), colorText}};
    Diag::line(QStringLiteral("=== [updateCardColor] REQUEST → PUT /v1/card ==="));
    Diag::line(QStringLiteral("  cardUgid : ") + cardUgid);
    Diag::line(QStringLiteral("  cardColor: ") + colorText);
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/card"), QJsonValue(body), QStringLiteral("PUT"), false);
        Diag::line(QStringLiteral("=== [updateCardColor] RESPONSE ==="));
        Diag::line(QStringLiteral("  ") + QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    } catch (...) {
        Diag::line(QStringLiteral("=== [updateCardColor] ERROR ==="));
        Diag::line(QStringLiteral("  ") + Detached::describe(std::current_exception()));
    }
}

} // namespace

QCoro::Task<std::optional<FetchedCards>> ApiHandler::fetchCards(QString boxUgid, QString mode, int currentIndex,
                                                                QList<QJsonObject> currentCards)
{
    // Any mode other than exactly "Study" takes the start path.
    const QString prefix = mode == QLatin1String("Study") ? QStringLiteral("/v1/test/study/") : QStringLiteral("/v1/test/start/");
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        // Declared outside the try block so that success and the pause are handled after it; C++
        // does not allow co_await inside a catch handler.
        std::optional<QList<QJsonObject>> cards;
        try {
            const QString path = prefix + ApiService::pathSegment(boxUgid);
            const QJsonObject reply = co_await ApiService::get(path, std::nullopt, QStringLiteral("GET"), true);
            cards = cardsOf(reply);
            if (!cards)
                Diag::line(kTag + QStringLiteral("fetchCards try %1: data is not a list of cards").arg(attempt));
        } catch (...) {
            Diag::line(kTag + QStringLiteral("fetchCards try %1 failed: ").arg(attempt) + Detached::describe(std::current_exception()));
        }
        if (cards) {
            FetchedCards fetched;
            // The size has to be read before the next line moves the list away.
            fetched.cardIndex = clampedIndex(currentIndex, cards->size(), currentCards.size());
            fetched.cards = std::move(*cards);
            co_return fetched;
        }
        // The pause grows with each try, 1000 after the first and 2000 after the second, and is
        // left out after the last one.
        if (attempt < kTries)
            co_await ClockUtil::sleep(attempt * 1000);
    }
    co_return std::nullopt;
}

// Say A is on its way when B and then C arrive for the same card. B waits, C replaces it and B's
// caller resumes; once A is finished C is sent, and C's caller resumes after that. Three changes
// make two requests, and the newest colour goes last.
QCoro::Task<> ApiHandler::updateCardColor(QString boxUgid, QString cardBottom, QString cardTop, QString cardUgid,
                                          QStringList colors, CurrentSides currentSides)
{
    Lanes &state = lanes();
    ColorChange change{boxUgid, cardBottom, cardTop, colors, std::move(currentSides)};
    if (state.busy.contains(cardUgid)) {
        // Behind the request on its way; a change still waiting is replaced by this one.
        auto found = state.waiting.find(cardUgid);
        if (found != state.waiting.end())
            found->done.complete(false);
        Waiting waiting{change, Completer<bool>()};
        const Completer<bool> done = waiting.done;
        state.waiting.insert(cardUgid, waiting);
        // The result is not looked at: the call ends the same way whether its change was sent,
        // replaced or dropped by a reset.
        co_await done.wait();
        co_return;
    }

    state.busy.insert(cardUgid);
    const int generation = state.generation;
    std::optional<ColorChange> next = change;
    std::optional<Completer<bool>> sentNext;
    while (next) {
        co_await sendColor(cardUgid, *next);
        // Wakes the parked caller before the generation check, so it is released even if a reset
        // came during its request.
        if (sentNext)
            sentNext->complete(true);
        // After a reset a newer call may hold this card's lane, and removing the busy entry here
        // would free it under that call.
        if (generation != state.generation)
            co_return;
        next.reset();
        sentNext.reset();
        const auto found = state.waiting.find(cardUgid);
        if (found != state.waiting.end()) {
            // Change and completer are copied out before erase(), which invalidates the iterator.
            next = found->change;
            sentNext = found->done;
            state.waiting.erase(found);
        }
    }
    // Nothing is awaited between finding no waiting change and this removal, so no change can be
    // parked in between and left unsent.
    state.busy.remove(cardUgid);
}

// True while a sender holds the card's lane, including the time it spends on a parked change. A
// reset makes it false even if a request is still on its way.
bool ApiHandler::colorRequestPending(const QString &cardUgid)
{
    return lanes().busy.contains(cardUgid);
}
