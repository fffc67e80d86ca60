/*
 * Serves the analytics texts from a table of the listed languages, built whole on first use and
 * kept until the program ends. get() looks in the requested language, then in English, and at last
 * returns the key itself, so an unknown key comes back as its own name.
 */
#include "features/progress/analytics_translations.h"

#include "features/progress/progress_data_files.h"

#include <QHash>

namespace {

using Table = QHash<QString, QHash<QString, QString>>;

const Table &table()
{
    static const Table loaded = [] {
        Table t;
        for (const QString &language : AnalyticsTranslations::languages()) {
            const QJsonObject texts = ProgressDataFiles::read(QStringLiteral("analytics_texts"), language);
            QHash<QString, QString> inner;
            for (auto it = texts.begin(); it != texts.end(); ++it) {
                if (it.value().isString())
                    inner.insert(it.key(), it.value().toString());
            }
            // A language without texts still gets its empty entry; get() then finds nothing there
            // and goes on to English.
            t.insert(language, inner);
        }
        return t;
    }();
    return loaded;
}

} // namespace

const QStringList &AnalyticsTranslations::languages()
{
    static const QStringList codes{QStringLiteral("fa"), QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es"),
                                   QStringLiteral("fr"), QStringLiteral("ar"), QStringLiteral("it"), QStringLiteral("zh"),
                                   QStringLiteral("ru"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("tr"),
                                   QStringLiteral("nl"), QStringLiteral("sv"), QStringLiteral("no"), QStringLiteral("el")};
    return codes;
}

QStringList AnalyticsTranslations::keys()
{
    // This reads the English data past the table, so keys whose value is not text are listed too.
    return ProgressDataFiles::read(QStringLiteral("analytics_texts"), QStringLiteral("en")).keys();
}

QString AnalyticsTranslations::get(const QString &languageCode, const QString &key)
{
    const Table &t = table();
    const QHash<QString, QString> &english = t[QStringLiteral("en")];
    const auto language = t.constFind(languageCode);
    // A code outside the list, such as "pt", uses the English table from the start.
    const QHash<QString, QString> &inner = language != t.constEnd() ? *language : english;
    if (const auto text = inner.constFind(key); text != inner.constEnd())
        return *text;
    return english.value(key, key);
}

bool AnalyticsTranslations::isRTL(const QString &languageCode)
{
    // The match is exact: "ar-EG" is not right to left here, which agrees with get(), where it
    // falls to English.
    return languageCode == QLatin1String("fa") || languageCode == QLatin1String("ar");
}
