/*
 * Reads and writes the settings of the text actions, kept as one JSON object under one preferences
 * key. settings() turns that object into a complete map: a missing or unknown value is replaced by
 * a default, so the stored text may be incomplete or damaged. updateSettings() merges the
 * acceptable entries of a change map into the stored object, writes it back and answers through
 * settings(). Boxes are loaded only when there is a token, and a failed load gives an empty list
 * instead of a failed call.
 */
#include "features/text_actions/text_actions.h"

#include "platform/preferences.h"
#include "services/box_order.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kTag = QStringLiteral("[TextActions] ");

struct Language {
    const char *code;
    const char *name;
};

// The order here is the order of languageCodes(), and so of the languages list in settings().
// Codes must stay ASCII, because they are read as Latin-1, while names are read as UTF-8.
constexpr Language kLanguages[] = {
    {"en", "English"},  {"de", "Deutsch"}, {"es", "Español"}, {"fr", "Français"},  {"it", "Italiano"}, {"nl", "Nederlands"},
    {"sv", "Svenska"},  {"no", "Norsk"},   {"tr", "Türkçe"},  {"el", "Ελληνικά"},  {"ru", "Русский"},  {"zh", "中文"},
    {"ja", "日本語"},   {"ko", "한국어"},  {"ar", "العربية"}, {"fa", "فارسی"},
};

// Accepts an id or title that arrives as a number or bool: 42 becomes "42". Null, missing, array
// and object values give empty text, which _boxList() treats as missing. With 17 significant
// digits two different doubles never end up as the same text.
QString rowText(const QJsonObject &row, const QString &key)
{
    const QJsonValue v = row.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

QVariantMap deckEntry(const QJsonObject &row)
{
    return QVariantMap{{QStringLiteral("id"), rowText(row, QStringLiteral("box_ugid"))},
                       {QStringLiteral("title"), rowText(row, QStringLiteral("box_title"))},
                       {QStringLiteral("theme"), rowText(row, QStringLiteral("box_theme"))}};
}

QVariantMap idAndTitle(const QVariantMap &deck)
{
    return QVariantMap{{QStringLiteral("id"), deck.value(QStringLiteral("id"))},
                       {QStringLiteral("title"), deck.value(QStringLiteral("title"))}};
}

QVariantMap languageEntry(const QString &code)
{
    return QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("name"), TextActionsService::languageName(code)}};
}

} // namespace

const QStringList &TextActionsService::languageCodes()
{
    // Built once on the first call, so the returned reference stays valid afterwards.
    static const QStringList codes = [] {
        QStringList out;
        for (const Language &l : kLanguages)
            out << QString::fromLatin1(l.code);
        return out;
    }();
    return codes;
}

QString TextActionsService::languageName(const QString &code)
{
    for (const Language &l : kLanguages)
        if (code == QLatin1String(l.code))
            return QString::fromUtf8(l.name);
    return QStringLiteral("English");
}

// Only a string that matches a listed code exactly passes: "de" does, "DE" or a number does not.
// With nullopt, settings() falls back to the app's language and updateSettings() leaves the stored
// value alone.
std::optional<QString> TextActionsService::_language(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && languageCodes().contains(value.toString()))
        return value.toString();
    return std::nullopt;
}

// Missing, empty or malformed text and JSON that is not an object all end as an empty map, so
// callers need no error path.
QCoro::Task<QVariantMap> TextActionsService::_readPrefs()
{
    const std::optional<QString> text = Preferences::instance().getString(kPrefsKey);
    if (!text || text->isEmpty())
        co_return QVariantMap();
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    co_return doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
}

QCoro::Task<QList<QVariantMap>> TextActionsService::_boxList()
{
    QList<QVariantMap> out;
    try {
        const QList<QJsonObject> loaded = co_await loadBoxes();
        QList<QJsonObject> rows;
        // Rows are filtered before they are ordered: without an id a box could not be chosen,
        // without a title it would be a blank entry.
        for (const QJsonObject &row : loaded)
            if (!rowText(row, QStringLiteral("box_ugid")).isEmpty() && !rowText(row, QStringLiteral("box_title")).isEmpty())
                rows.append(row);
        const QStringList order = co_await BoxOrderService::getOrder();
        for (const QJsonObject &row : BoxOrderService::applyOrder(rows, order))
            out.append(deckEntry(row));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("decks not loaded: ") + Detached::describe(std::current_exception()));
        // A throw part way through the loop would leave some decks in the list; the result is
        // either complete or empty.
        out.clear();
    }
    co_return out;
}

// The stored box counts only while it is among the loaded decks. With "b7" stored and decks "a1"
// and "c3" the answer is "a1"; without decks it is an empty map, whose id reads as empty text. The
// stored choice itself is not touched.
QVariantMap TextActionsService::_defaultBox(const QVariantMap &stored, const QList<QVariantMap> &decks)
{
    const QVariant wanted = stored.value(QStringLiteral("boxUgid"));
    if (wanted.typeId() == QMetaType::QString)
        for (const QVariantMap &deck : decks)
            if (deck.value(QStringLiteral("id")).toString() == wanted.toString())
                return deck;
    return decks.isEmpty() ? QVariantMap() : decks.first();
}

QCoro::Task<QVariantMap> TextActionsService::settings()
{
    // Read once before the first wait, so that the reported flag and the decision to load boxes
    // agree even if the token changes meanwhile.
    const bool signedIn = !token().isEmpty();
    const QVariantMap stored = co_await _readPrefs();
    QList<QVariantMap> decks;
    if (signedIn)
        decks = co_await _boxList();
    QVariantList boxes;
    for (const QVariantMap &deck : decks)
        boxes.append(idAndTitle(deck));
    QVariantList languages;
    for (const QString &code : languageCodes())
        languages.append(languageEntry(code));
    QVariantMap out;
    out.insert(QStringLiteral("signedIn"), signedIn);
    out.insert(QStringLiteral("targetLang"), _language(stored.value(QStringLiteral("targetLang"))).value_or(_appLang()));
    out.insert(QStringLiteral("explainLang"), _language(stored.value(QStringLiteral("explainLang"))).value_or(_appLang()));
    // Anything but "long", a missing value included, counts as "short".
    out.insert(QStringLiteral("explainLength"), stored.value(QStringLiteral("explainLength")) == QLatin1String("long")
                                                    ? QStringLiteral("long")
                                                    : QStringLiteral("short"));
    out.insert(QStringLiteral("boxUgid"), _defaultBox(stored, decks).value(QStringLiteral("id")).toString());
    out.insert(QStringLiteral("boxes"), boxes);
    out.insert(QStringLiteral("languages"), languages);
    co_return out;
}

// Takes the map by value, because the coroutine may be suspended while it still needs it. Without
// a token nothing is written, yet the caller still gets the current settings.
QCoro::Task<QVariantMap> TextActionsService::updateSettings(QVariantMap changes)
{
    if (!token().isEmpty()) {
        // Starting from the stored map keeps the entries that the change does not mention.
        QVariantMap stored = co_await _readPrefs();
        static const QStringList kLanguageKeys{QStringLiteral("targetLang"), QStringLiteral("explainLang")};
        for (const QString &key : kLanguageKeys)
            if (const std::optional<QString> code = _language(changes.value(key)))
                stored.insert(key, *code);
        const QVariant length = changes.value(QStringLiteral("explainLength"));
        if (length == QLatin1String("short") || length == QLatin1String("long"))
            if (length.typeId() == QMetaType::QString)
                stored.insert(QStringLiteral("explainLength"), length.toString());
        const QVariant box = changes.value(QStringLiteral("boxUgid"));
        // An empty or over-long id is ignored, not shortened. Whether the box exists is not
        // checked here; _defaultBox() sorts that out on reading.
        if (box.typeId() == QMetaType::QString && !box.toString().isEmpty() && box.toString().size() <= 100)
            stored.insert(QStringLiteral("boxUgid"), box.toString());
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(stored)).toJson(QJsonDocument::Compact);
        // The revision moves only after a successful write, so a failed one announces no change.
        if (Preferences::instance().setString(kPrefsKey, QString::fromUtf8(json)))
            settingsRevision().add();
        else
            Diag::line(kTag + QStringLiteral("settings not saved: the preferences file was not written"));
    }
    co_return co_await settings();
}
