/*
 * Keeps two ranked tables in memory, one of deadlines and one of reply sizes, and answers both
 * kinds of lookup with the same first-match search. The tables are created on first use, and each
 * registers its own clearing with the reset registry at that moment.
 */
#include "services/rest_deadlines.h"

#include "utils/ranked_list.h"
#include "utils/reset_registry.h"

namespace {

struct Rule {
    QString contains;
    qint64 value; // milliseconds, or bytes in the size rules
};

RankedList<Rule> &list()
{
    static RankedList<Rule> rules;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("RestDeadlines"), [] { rules.clear(); });
    return rules;
}

RankedList<Rule> &sizeList()
{
    static RankedList<Rule> rules;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("RestDeadlines sizes"), [] { rules.clear(); });
    return rules;
}

// Relies on entries() being in rank order, since the search stops at the first hit.
qint64 firstMatch(const RankedList<Rule> &rules, const QString &path, qint64 fallback)
{
    for (const auto &entry : rules.entries())
        if (path.contains(entry.value.contains))
            return entry.value.value;
    return fallback;
}

} // namespace

namespace RestDeadlines {

void add(int rank, const QString &contains, qint64 ms)
{
    // The text is given twice: as the entry's name, which rules() lists, and inside the rule,
    // where the search reads it.
    list().add(rank, contains, Rule{contains, ms});
}

qint64 forPath(const QString &path)
{
    return firstMatch(list(), path, kDefaultMs);
}

void addSizeCap(int rank, const QString &contains, qint64 maxBytes)
{
    sizeList().add(rank, contains, Rule{contains, maxBytes});
}

qint64 maxBytesFor(const QString &path)
{
    return firstMatch(sizeList(), path, kDefaultMaxBytes);
}

QStringList rules()
{
    return list().names();
}

void reset()
{
    list().clear();
    sizeList().clear();
}

} // namespace RestDeadlines
