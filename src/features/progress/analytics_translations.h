#pragma once

#include <QString>
#include <QStringList>

// The analytics sheet's own texts, apart from the message catalogue: the page and its diagrams
// look every text up here by the language they were given. The tables are data files, one per
// language (features/progress/data/analytics_texts/), English the reference and the fallback.
class AnalyticsTranslations
{
public:
    // The 16 language codes, in the table's order.
    static const QStringList &languages();
    // The keys of the English table, the ones every language holds.
    static QStringList keys();

    // The language's text of `key`; for a language outside the table the English one; for a
    // key the language lacks the English text; for a key English lacks too, the key itself.
    static QString get(const QString &languageCode, const QString &key);
    // Only Persian and Arabic run right to left here.
    static bool isRTL(const QString &languageCode);
};
