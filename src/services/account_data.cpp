/*
 * Collects, without duplicates, the table names, keys and key prefixes other code registers, and
 * answers whether a key is among them.
 */
#include "services/account_data.h"

#include "utils/reset_registry.h"

namespace {

struct Lists {
    QStringList tables;
    QStringList keys;
    QStringList prefixes;
};

Lists &lists()
{
    static Lists l;
    // Registered once, on the first access to the lists.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("AccountData"), [] { l = Lists{}; });
    return l;
}

void append(QStringList &to, const QStringList &names)
{
    // A name added again keeps its first position.
    for (const QString &name : names)
        if (!to.contains(name))
            to << name;
}

} // namespace

namespace AccountData {

void addTables(const QStringList &tables)
{
    append(lists().tables, tables);
}

void addKeys(const QStringList &keys)
{
    append(lists().keys, keys);
}

void addKeyPrefixes(const QStringList &prefixes)
{
    append(lists().prefixes, prefixes);
}

const QStringList &tables()
{
    return lists().tables;
}

const QStringList &keys()
{
    return lists().keys;
}

const QStringList &keyPrefixes()
{
    return lists().prefixes;
}

bool isAccountBound(const QString &key)
{
    if (lists().keys.contains(key))
        return true;
    // An empty prefix would match every key.
    for (const QString &prefix : lists().prefixes)
        if (key.startsWith(prefix))
            return true;
    return false;
}

void reset()
{
    // Assigning in place keeps references from tables(), keys() and keyPrefixes() valid; they then
    // see empty lists.
    lists() = Lists{};
}

} // namespace AccountData
