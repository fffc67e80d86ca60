/*
 * Carries out the two operations that reach the server, running an action and saving cards, and
 * turns their outcomes into answer maps. A run takes a number from the shared counter, checks its
 * input, waits for the session, reads decks and settings, and sends its request only if no newer
 * run or logout has moved the counter. A save takes no number, so runs do not displace it. Both
 * send through post; an exception from the request becomes a failure map.
 */
#include "features/text_actions/text_actions.h"

#include "features/text_actions/text_action_replies.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "services/api_with_headers.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/refresh_ticks.h"

#include <QJsonArray>
#include <QUuid>

#include <typeinfo>

// Defined next to the bridge state, which sits in an unnamed namespace and cannot be reached from
// here.
int &textActionsRunCounter();

namespace {

const QString kTag = QStringLiteral("[TextActions] ");

// Gives the type's name and leaves out what(), whose message could carry parts of the user's text
// into the log.
QString errorType(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLatin1(typeid(e).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

QCoro::Task<QJsonObject> post(const QString &name, const QJsonObject &body, NetworkBackend::Headers headers = {})
{
    const QJsonObject reply = co_await ApiRequests::getWithHeaders(QStringLiteral("/v1/text-actions/") + name, body,
                                                                  QStringLiteral("POST"), true, std::move(headers));
    // A missing "data", or one that is not an object, becomes an empty object, so callers must
    // cope with absent fields.
    co_return reply.value(QStringLiteral("data")).toObject();
}

QJsonObject saveBody(const QString &box, const QList<QPair<QString, QString>> &pairs)
{
    QJsonArray sent;
    for (const auto &[front, back] : pairs)
        sent.append(QJsonObject{{QStringLiteral("front"), front}, {QStringLiteral("back"), back}});
    return QJsonObject{{QStringLiteral("boxUgid"), box}, {QStringLiteral("cards"), sent}};
}

// The body of an action's request, keys in the order the server reads them.
QJsonObject actionBody(const QString &action, const QString &text, const QString &target, const QString &explain,
                       const QString &subject, const QString &mode, const QVariant &length)
{
    QJsonObject body{{QStringLiteral("text"), text}};
    if (TextActionReplies::isCardAction(action)) {
        body.insert(QStringLiteral("targetLanguage"), target);
        body.insert(QStringLiteral("locale"), explain);
        // A theme that isSubjectKey turns down is left out of the body instead of being sent.
        if (TextActionReplies::isSubjectKey(subject))
            body.insert(QStringLiteral("theme"), subject);
        if (action == QLatin1String("makeCard"))
            body.insert(QStringLiteral("mode"), mode);
    } else if (action == QLatin1String("translate")) {
        body.insert(QStringLiteral("targetLanguage"), target);
    } else {
        body.insert(QStringLiteral("locale"), explain);
        // Anything but "long", an unset value included, is sent as "short".
        body.insert(QStringLiteral("length"), length == QLatin1String("long") ? QStringLiteral("long") : QStringLiteral("short"));
    }
    return body;
}

// The last part of the address: "makeCard" posts to /v1/text-actions/card, while "translate" goes
// out under its own name.
QString pathOf(const QString &action)
{
    if (action == QLatin1String("makeCard"))
        return QStringLiteral("card");
    if (action == QLatin1String("makeCards"))
        return QStringLiteral("cards");
    return action;
}

} // namespace

int TextActionsService::maxLength(const QString &action)
{
    return TextActionReplies::maxLength(action);
}

// Only a stored "minimal" counts; an unset or unknown mode reads as "normal".
QCoro::Task<QString> TextActionsService::_aiMode()
{
    const std::optional<QString> mode = Preferences::instance().getString(QStringLiteral("ai_mode"));
    co_return mode == QLatin1String("minimal") ? QStringLiteral("minimal") : QStringLiteral("normal");
}

QCoro::Task<QVariantMap> TextActionsService::run(QString action, QString text)
{
    // Raised before any check, so even a refused run displaces an earlier one. If run 1 is waiting
    // for the session and run 2 comes with empty text, run 2 answers "empty" and run 1 later finds
    // 2 in place of its 1 and ends as stale.
    const int number = ++textActionsRunCounter();
    const std::unique_ptr<AppLocalizations> t = _l10n();
    if (!TextActionReplies::isAction(action))
        co_return TextActionReplies::failure(QStringLiteral("invalid"), t->errorOccurred());
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return TextActionReplies::failure(QStringLiteral("empty"), t->textActionEmpty());
    const int limit = maxLength(action);
    // Measured after trimming, in UTF-16 units, so an emoji outside the basic plane counts as two.
    if (trimmed.size() > limit)
        co_return TextActionReplies::failure(QStringLiteral("tooLong"), t->textActionTooLong(QString::number(limit)));
    const bool signedIn = co_await _waitForToken();
    if (!signedIn)
        co_return TextActionReplies::failure(QStringLiteral("signedOut"), t->textActionSignIn());
    co_return co_await runRequest(action, trimmed, number);
}

QCoro::Task<QVariantMap> TextActionsService::runRequest(QString action, QString text, int number)
{
    const std::unique_ptr<AppLocalizations> t = _l10n();
    const bool cardAction = TextActionReplies::isCardAction(action);
    QList<QVariantMap> decks;
    if (cardAction) {
        decks = co_await _boxList();
        // Loading the decks may have suspended, so a displaced run must answer stale here and not
        // report missing decks for a request nobody awaits.
        if (decks.isEmpty())
            co_return textActionsRunCounter() == number
                ? TextActionReplies::failure(QStringLiteral("noBoxes"), t->textActionNoBoxes())
                : TextActionReplies::stale();
    }
    const QVariantMap stored = co_await _readPrefs();
    QString mode;
    if (action == QLatin1String("makeCard"))
        mode = co_await _aiMode();
    // The last point a run can give way: once its request leaves, it answers its own outcome.
    if (textActionsRunCounter() != number)
        co_return TextActionReplies::stale();

    // A stored language that _language does not accept gives way to the app's language, for the
    // target and the explanation alike.
    const QString target = _language(stored.value(QStringLiteral("targetLang"))).value_or(_appLang());
    const QString explain = _language(stored.value(QStringLiteral("explainLang"))).value_or(_appLang());
    const QString subject = cardAction ? _defaultBox(stored, decks).value(QStringLiteral("theme")).toString() : QString();

    const QJsonObject body = actionBody(action, text, target, explain, subject, mode, stored.value(QStringLiteral("explainLength")));
    const QString path = pathOf(action);
    try {
        const QJsonObject data = co_await post(path, body);
        // Reading the reply stays inside the try, so an exception from it also ends as a failure
        // map.
        co_return TextActionReplies::readReply(action, data, *t);
    } catch (const ApiException &error) {
        co_return TextActionReplies::apiFailure(error, action, *t);
    } catch (...) {
        // The text itself never goes to the log.
        Diag::line(kTag + action + QStringLiteral(" failed: ") + errorType(std::current_exception()));
        co_return TextActionReplies::failure(QStringLiteral("failed"), t->errorOccurred());
    }
}

// Unlike run, this does not wait for a session: an empty token is refused at once. All checks come
// before the request, so a refused save sends nothing.
QCoro::Task<QVariantMap> TextActionsService::save(std::optional<QString> boxUgid, QVariant cards, QString idempotencyKey)
{
    const std::unique_ptr<AppLocalizations> t = _l10n();
    if (token().isEmpty())
        co_return TextActionReplies::failure(QStringLiteral("signedOut"), t->textActionSignIn());
    if (!boxUgid || boxUgid->isEmpty())
        co_return TextActionReplies::failure(QStringLiteral("box"), t->textActionNoBoxes());
    const QList<QPair<QString, QString>> pairs = TextActionReplies::completeCards(cards);
    // Counts the pairs completeCards returned, not the cards passed in: 30 are accepted, 0 or 31
    // refused.
    if (pairs.isEmpty() || pairs.size() > kMaxSaveCards)
        co_return TextActionReplies::failure(QStringLiteral("invalid"), t->errorOccurred());
    // One side that is too long refuses the whole save, so no part of the set is stored without
    // the rest.
    for (const auto &[front, back] : pairs)
        if (front.size() > kMaxSide || back.size() > kMaxSide)
            co_return TextActionReplies::failure(QStringLiteral("tooLong"), t->textActionTooLong(QString::number(kMaxSide)));

    const QJsonObject body = saveBody(*boxUgid, pairs);
    // A save without a key of its own is a save of its own.
    const QString key = idempotencyKey.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : idempotencyKey;
    int count = 0;
    try {
        NetworkBackend::Headers headers;
        headers.append({QByteArrayLiteral("Idempotency-Key"), key.toUtf8()});
        const QJsonObject data = co_await post(QStringLiteral("save"), body, headers);
        const QJsonValue saved = data.value(QStringLiteral("saved"));
        // Without a numeric "saved" in the reply, the number sent is reported: three cards and no
        // count give 3.
        count = saved.isDouble() ? static_cast<int>(saved.toDouble()) : static_cast<int>(pairs.size());
    } catch (const ApiException &error) {
        co_return TextActionReplies::apiFailure(error, QStringLiteral("save"), *t);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("save failed: ") + errorType(std::current_exception()));
        co_return TextActionReplies::failure(QStringLiteral("failed"), t->errorOccurred());
    }
    QString title;
    // The cards are already stored at this point, so a deck missing from the list only leaves the
    // title in the message empty; the answer is still ok.
    const QList<QVariantMap> decks = co_await _boxList();
    for (const QVariantMap &deck : decks)
        if (deck.value(QStringLiteral("id")).toString() == *boxUgid) {
            title = deck.value(QStringLiteral("title")).toString();
            break;
        }
    // Reached only after a successful request; the failures above return before the home screen is
    // told to refresh.
    RefreshTicks::homeMain().add();
    QVariantMap answer;
    answer.insert(QStringLiteral("ok"), true);
    answer.insert(QStringLiteral("saved"), count);
    answer.insert(QStringLiteral("message"), t->textActionSavedTo(title));
    co_return answer;
}
