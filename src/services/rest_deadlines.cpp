#include "services/rest_deadlines.h"

#include "utils/ranked_list.h"
#include "utils/reset_registry.h"

namespace {

struct Rule {
    QString contains;
    qint64 ms;
};

RankedList<Rule> &list()
{
    static RankedList<Rule> rules;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("RestDeadlines"), [] { rules.clear(); });
    return rules;
}

} // namespace

namespace RestDeadlines {

void add(int rank, const QString &contains, qint64 ms)
{
    list().add(rank, contains, Rule{contains, ms});
}

qint64 forPath(const QString &path)
{
    for (const auto &entry : list().entries())
        if (path.contains(entry.value.contains))
            return entry.value.ms;
    return kDefaultMs;
}

QStringList rules()
{
    return list().names();
}

void reset()
{
    list().clear();
}

} // namespace RestDeadlines
