#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The study facts the analytics diagrams show under their verdict: one list per facts kind
// ("dayNight", "bold", "image"), language and performance type ("day", "night", "topBold",
// "bottomBold", "frontImage", "backImage"), kept as data files
// (features/progress/data/scientific_facts/).
class ScientificFacts
{
public:
    // A whole number drawn uniformly from 0 to bound − 1.
    using RandomSource = std::function<int(int bound)>;

    // The list of a kind and type in `languageCode`, the English one for a language outside the
    // tables; empty for an unknown kind or type.
    static QStringList facts(const QString &kind, const QString &performanceType, const QString &languageCode);
    // One fact of that list drawn by the process-wide generator; empty when the list is.
    static QString getRandomFact(const QString &kind, const QString &performanceType, const QString &languageCode);
    static QString getRandomFact(const QString &kind, const QString &performanceType, const QString &languageCode,
                                 const RandomSource &random);

    // Replaces the process-wide generator (tests give a seeded one); empty restores it.
    static void setRandomSource(RandomSource random);
};

// The fact one card shows: drawn once for its kind, type and language, and kept while they stay,
// so a card that is built again shows the same fact.
class FactDraw
{
public:
    QString factFor(const QString &kind, const QString &performanceType, const QString &languageCode);

private:
    QString m_drawnFor;
    QString m_fact;
};
