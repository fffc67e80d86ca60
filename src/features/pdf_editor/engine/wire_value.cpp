/*
 * Implements the map as a plain vector of pairs, searched from the front on each lookup.
 */
#include "features/pdf_editor/engine/wire_value.h"

WireMap::WireMap(std::initializer_list<Entry> entries)
{
    for (const Entry &e : entries)
        set(e.first, e.second);
}

void WireMap::set(const QString &key, WireValue value)
{
    for (Entry &e : m_entries)
        if (e.first == key) {
            // Replaced in place, so the field keeps its spot in the encoded bytes.
            e.second = std::move(value);
            return;
        }
    m_entries.emplace_back(key, std::move(value));
}

bool WireMap::contains(const QString &key) const
{
    return find(key) != nullptr;
}

const WireValue *WireMap::find(const QString &key) const
{
    for (const Entry &e : m_entries)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

bool WireMap::operator==(const WireMap &other) const
{
    // Order counts: the same pairs set in another order compare unequal.
    return m_entries == other.m_entries;
}
