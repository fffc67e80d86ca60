/*
 * Holds the rules that turn server replies and errors into result maps, and loose card values into
 * clean pairs. A result has "ok"; a success adds "kind" and its content, while a failure adds
 * "code" and mostly a message. The sheet state branches on those codes and kinds, so a changed
 * spelling must change there too. Reading a reply tolerates a card with one empty side, whereas
 * completeCards demands both.
 */
#include "features/text_actions/text_action_replies.h"

#include "l10n/app_localizations.h"
#include "services/api.h"

#include <QJsonArray>
#include <QSet>

namespace TextActionReplies {

namespace {

QVariantMap success(const QString &kind)
{
    return QVariantMap{{QStringLiteral("ok"), true}, {QStringLiteral("kind"), kind}};
}

// Nothing is converted: a number or a missing key gives an empty string, so a front of 5 counts as
// no front at all.
QString variantText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

// Brings the three map types a QVariant may hold here to one. Other values give an empty map,
// which looks the same as a map without entries, so completeCards asks isMapValue first.
QVariantMap variantMap(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.typeId() == QMetaType::QVariantHash) {
        QVariantMap out;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            out.insert(it.key(), it.value());
        return out;
    }
    if (value.typeId() == QMetaType::QJsonObject)
        return value.toJsonObject().toVariantMap();
    return {};
}

bool isMapValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash
           || value.typeId() == QMetaType::QJsonObject;
}

} // namespace

const QStringList &actions()
{
    static const QStringList names{QStringLiteral("makeCard"), QStringLiteral("makeCards"), QStringLiteral("explain"),
                                   QStringLiteral("translate")};
    return names;
}

bool isAction(const QString &action)
{
    return actions().contains(action);
}

bool isCardAction(const QString &action)
{
    return action == QLatin1String("makeCard") || action == QLatin1String("makeCards");
}

int maxLength(const QString &action)
{
    return action == QLatin1String("makeCards") ? 30000 : 5000;
}

bool isSubjectKey(const QString &theme)
{
    // Built on the first call and kept, so later checks are a single hash lookup. Case counts:
    // "math" is found, "Math" is not.
    static const QSet<QString> keys{
        "english",    "french",     "german",      "chinese",   "spanish",    "arabic",    "japanese",  "russian",
        "italian",    "turkish",    "dutch",       "swedish",   "greek",      "korean",    "elvish",    "norsk",
        "law",        "politics",   "philosophy",  "religion",  "psychology", "sociology", "math",      "physics",
        "chemistry",  "biology",    "astronomy",   "computer",  "engineering", "electronic", "medicine", "fitness",
        "economics",  "management", "environment", "geography", "history",    "languages", "literature", "art",
        "design",     "film",       "music",       "culinary"};
    return keys.contains(theme);
}

bool isTokenMessage(const QString &message)
{
    return message == QLatin1String("No token provided!") || message == QLatin1String("Provided token is not correct!")
           || message == QLatin1String("Device is not active!");
}

QVariantMap failure(const QString &code, const QString &message)
{
    return QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

// Has no message because the sheet closes on this code instead of showing a failure.
QVariantMap stale()
{
    return QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("code"), QStringLiteral("stale")}};
}

// The tests run from special to general, and the first match wins. A missing status equals none of
// the numbers, so such an error falls through to the offline and timeout flags.
QVariantMap apiFailure(const ApiException &error, const QString &operation, const AppLocalizations &t)
{
    const std::optional<int> status = error.statusCode;
    // Must come before the general 400 below, which would otherwise report a refused session as
    // "invalid" and never ask the user to sign in.
    if (status == 400 && isTokenMessage(error.message))
        return failure(QStringLiteral("signedOut"), t.textActionSignIn());
    // Only a save names a deck, so only there do 403 and 404 mean that another one has to be
    // picked. The same 403 for "explain" ends in the last line as "failed".
    if (operation == QLatin1String("save") && (status == 404 || status == 403))
        return failure(QStringLiteral("box"), t.textActionPickBox());
    if (status == 422)
        return failure(QStringLiteral("failed"), t.cardContentGenFailed());
    if (status == 400)
        return failure(QStringLiteral("invalid"), t.errorOccurred());
    // Sorted by the client's own flags, never by the wording of a message.
    if (!status && error.isOffline())
        return failure(QStringLiteral("offline"), t.errorNoInternet());
    if (!status && error.isTimeout())
        return failure(QStringLiteral("failed"), t.apiTimeout());
    // Whatever is left lands here, for example a 500. The code "failed" is one the sheet offers to
    // retry, unlike "invalid".
    return failure(QStringLiteral("failed"), t.errorOccurred());
}

QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

// Wrong types do no harm on the way: a "card" that is not an object reads as an empty one, its
// sides become empty, and the result is the failure map.
QVariantMap readReply(const QString &action, const QJsonObject &data, const AppLocalizations &t)
{
    const QVariantMap empty = failure(QStringLiteral("failed"), t.cardContentGenFailed());
    if (action == QLatin1String("makeCard")) {
        const QJsonObject card = data.value(QStringLiteral("card")).toObject();
        const QString front = textOf(card.value(QStringLiteral("front")));
        const QString back = textOf(card.value(QStringLiteral("back")));
        // One filled side is enough, since the sheet lets the user edit the draft and complete it
        // before saving.
        if (front.isEmpty() && back.isEmpty())
            return empty;
        QVariantMap out = success(QStringLiteral("card"));
        out.insert(QStringLiteral("front"), front);
        out.insert(QStringLiteral("back"), back);
        return out;
    }
    if (action == QLatin1String("makeCards")) {
        QVariantList cards;
        for (const QJsonValue &item : data.value(QStringLiteral("cards")).toArray()) {
            if (!item.isObject())
                continue;
            const QString front = textOf(item.toObject().value(QStringLiteral("front")));
            const QString back = textOf(item.toObject().value(QStringLiteral("back")));
            // Blank cards are dropped one by one; the reply fails only when none remains. Of three
            // cards with one blank, two are returned.
            if (front.isEmpty() && back.isEmpty())
                continue;
            cards.append(QVariantMap{{QStringLiteral("front"), front}, {QStringLiteral("back"), back}});
        }
        if (cards.isEmpty())
            return empty;
        QVariantMap out = success(QStringLiteral("cards"));
        out.insert(QStringLiteral("cards"), cards);
        return out;
    }
    // Any action that is not a card action or "translate" is read as an explanation.
    const bool translate = action == QLatin1String("translate");
    const QString text = textOf(data.value(translate ? QStringLiteral("translation") : QStringLiteral("explanation")));
    if (text.isEmpty())
        return empty;
    QVariantMap out = success(QStringLiteral("text"));
    out.insert(QStringLiteral("text"), text);
    // The key is present for a translation as well, but empty, so readers need no special case.
    out.insert(QStringLiteral("example"), translate ? QString() : textOf(data.value(QStringLiteral("example"))));
    return out;
}

QList<QPair<QString, QString>> completeCards(const QVariant &cards)
{
    QList<QPair<QString, QString>> out;
    if (cards.typeId() != QMetaType::QVariantList && cards.typeId() != QMetaType::QStringList
        && cards.typeId() != QMetaType::QJsonArray)
        return out;
    // Both forms become a list of QVariant, and JSON objects inside an array become maps. A string
    // list gets this far too, but its items are no maps, so it yields no pairs.
    const QVariantList items = cards.typeId() == QMetaType::QJsonArray ? cards.toJsonArray().toVariantList() : cards.toList();
    for (const QVariant &item : items) {
        if (!isMapValue(item))
            continue;
        const QVariantMap map = variantMap(item);
        const QString front = variantText(map.value(QStringLiteral("front")));
        const QString back = variantText(map.value(QStringLiteral("back")));
        // Sides are already trimmed, so a side of spaces counts as empty. From (" a ", "b") and
        // ("c", " ") only ("a", "b") is kept.
        if (!front.isEmpty() && !back.isEmpty())
            out.append({front, back});
    }
    return out;
}

} // namespace TextActionReplies
