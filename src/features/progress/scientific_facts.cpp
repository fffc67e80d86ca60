/*
 * Looks up study facts in a table read from the data files on first use and draws one of them at
 * random. ScientificFacts::facts finds the list, getRandomFact picks an index through a random
 * source, and FactDraw holds on to the last draw until its key changes. The table and the
 * replaceable source are shared by the whole process; the table is not changed once built, while
 * the registered settings reset empties the source.
 */
#include "features/progress/scientific_facts.h"

#include "features/progress/analytics_translations.h"
#include "features/progress/progress_data_files.h"
#include "utils/reset_registry.h"

#include <QHash>
#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// kind → language → type → facts
using Lists = QHash<QString, QStringList>;
using Table = QHash<QString, QHash<QString, Lists>>;

const Table &table()
{
    static const Table loaded = [] {
        Table t;
        for (const QString &language : AnalyticsTranslations::languages()) {
            const QJsonObject kinds = ProgressDataFiles::read(QStringLiteral("scientific_facts"), language);
            for (auto kind = kinds.begin(); kind != kinds.end(); ++kind) {
                const QJsonObject types = kind.value().toObject();
                Lists lists;
                for (auto type = types.begin(); type != types.end(); ++type) {
                    QStringList facts;
                    for (const QJsonValue &fact : type.value().toArray()) {
                        if (fact.isString())
                            facts << fact.toString();
                    }
                    lists.insert(type.key(), facts);
                }
                // The files are split by language first, the table by kind first, so the levels
                // swap here. A language whose file is missing adds no entry, which is what lets
                // facts fall back to English.
                t[kind.key()].insert(language, lists);
            }
        }
        return t;
    }();
    return loaded;
}

// A static inside the function is built on first use, so it exists whenever a caller reaches it.
ScientificFacts::RandomSource &randomSource()
{
    static ScientificFacts::RandomSource source;
    return source;
}

int drawnBelow(int bound)
{
    // An empty function tests false and leads to the built-in generator. The bound must be above
    // 0, which getRandomFact ensures by returning early on an empty list.
    if (const ScientificFacts::RandomSource &given = randomSource())
        return given(bound);
    // One generator for the process, seeded once when first used.
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return int(generator.bounded(quint32(bound)));
}

// The variable exists for its initialiser, which registers the reset before anyone asks for a
// fact.
[[maybe_unused]] const bool registered = ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("ScientificFacts"),
                                                            [] { randomSource() = {}; });

} // namespace

QStringList ScientificFacts::facts(const QString &kind, const QString &performanceType, const QString &languageCode)
{
    const auto byLanguage = table().constFind(kind);
    if (byLanguage == table().constEnd())
        return {};
    auto lists = byLanguage->constFind(languageCode);
    if (lists == byLanguage->constEnd())
        lists = byLanguage->constFind(QStringLiteral("en"));
    if (lists == byLanguage->constEnd())
        return {};
    // The English fallback works per language, not per type: a language that has the kind but
    // lacks this type gives an empty list.
    return lists->value(performanceType);
}

QString ScientificFacts::getRandomFact(const QString &kind, const QString &performanceType, const QString &languageCode)
{
    return getRandomFact(kind, performanceType, languageCode, drawnBelow);
}

QString ScientificFacts::getRandomFact(const QString &kind, const QString &performanceType, const QString &languageCode,
                                       const RandomSource &random)
{
    const QStringList list = facts(kind, performanceType, languageCode);
    if (list.isEmpty())
        return {};
    const int index = random(int(list.size()));
    // A given source may answer outside its bound; with 3 facts, 7 picks the last and −1 the
    // first.
    return list.value(std::clamp(index, 0, int(list.size()) - 1));
}

void ScientificFacts::setRandomSource(RandomSource random)
{
    randomSource() = std::move(random);
}

QString FactDraw::factFor(const QString &kind, const QString &performanceType, const QString &languageCode)
{
    // The line breaks keep the parts apart, so "ab" with "c" differs from "a" with "bc". They also
    // make the key non-empty, so the first call draws.
    const QString key = kind + QLatin1Char('\n') + performanceType + QLatin1Char('\n') + languageCode;
    if (key != m_drawnFor) {
        m_drawnFor = key;
        m_fact = ScientificFacts::getRandomFact(kind, performanceType, languageCode);
    }
    return m_fact;
}
