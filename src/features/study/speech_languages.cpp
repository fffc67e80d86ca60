/*
 * Decides whether and in which voice a deck's subject is read, and extracts the words to speak
 * from a card side. One table of lower-case names and locale tags feeds both the support check and
 * the locale lookup, so a new language needs only a new row there.
 */
#include "features/study/speech_languages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace SpeechLanguages {

const QList<QPair<QString, QString>> &table()
{
    static const QList<QPair<QString, QString>> t{
        {QStringLiteral("english"), QStringLiteral("en-US")},  {QStringLiteral("french"), QStringLiteral("fr-FR")},
        {QStringLiteral("german"), QStringLiteral("de-DE")},   {QStringLiteral("italian"), QStringLiteral("it-IT")},
        {QStringLiteral("spanish"), QStringLiteral("es-ES")},  {QStringLiteral("arabic"), QStringLiteral("ar-SA")},
        {QStringLiteral("chinese"), QStringLiteral("zh-CN")},  {QStringLiteral("japanese"), QStringLiteral("ja-JP")},
        {QStringLiteral("russian"), QStringLiteral("ru-RU")},  {QStringLiteral("turkish"), QStringLiteral("tr-TR")},
        {QStringLiteral("norsk"), QStringLiteral("no-NO")},    {QStringLiteral("dutch"), QStringLiteral("nl-NL")},
        {QStringLiteral("swedish"), QStringLiteral("sv-SE")},  {QStringLiteral("greek"), QStringLiteral("el-GR")},
        {QStringLiteral("korean"), QStringLiteral("ko-KR")},   {QStringLiteral("elvish"), QStringLiteral("en-US")},
    };
    return t;
}

const QStringList &supported()
{
    // Built once from the table on first use, in the table's order.
    static const QStringList names = [] {
        QStringList out;
        for (const auto &entry : table())
            out << entry.first;
        return out;
    }();
    return names;
}

bool isSupported(const QString &subject)
{
    return supported().contains(subject.toLower());
}

// The fallback makes an unknown subject look like English here, so only isSupported tells the two
// apart.
QString localeFor(const QString &subject)
{
    const QString name = subject.toLower();
    for (const auto &entry : table())
        if (entry.first == name)
            return entry.second;
    return QStringLiteral("en-US");
}

// An empty side gives empty text with ok true, while text that is not a JSON object gives empty
// text with ok false.
QString spokenText(const QString &side, bool *ok)
{
    if (ok)
        *ok = true;
    if (side.isEmpty())
        return QString();
    const QJsonDocument doc = QJsonDocument::fromJson(side.toUtf8());
    if (!doc.isObject()) {
        if (ok)
            *ok = false;
        return QString();
    }
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // An object whose "text" is absent or not a string also yields empty text, but ok stays true.
    return doc.object().value(QStringLiteral("text")).toString().remove(tags);
}

} // namespace SpeechLanguages
