#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

// Named entries that many rooms add to and one owner walks in a fixed order: lower ranks
// first, entries of one rank in the order they were added (the app's order of building).
// A rank is the entry's place in that order, so a room can put a step between two of other
// rooms without knowing them.
template<typename T>
class RankedList
{
public:
    struct Entry {
        int rank;
        QString name;
        T value;
    };

    void add(int rank, QString name, T value)
    {
        const auto after = std::upper_bound(m_entries.begin(), m_entries.end(), rank,
                                            [](int r, const Entry &e) { return r < e.rank; });
        m_entries.insert(after, Entry{rank, std::move(name), std::move(value)});
    }

    // Swaps the value of the entry of that name, keeping its place; false when there is none.
    bool replace(const QString &name, T value)
    {
        for (Entry &e : m_entries) {
            if (e.name == name) {
                e.value = std::move(value);
                return true;
            }
        }
        return false;
    }

    const T *find(const QString &name) const
    {
        for (const Entry &e : m_entries) {
            if (e.name == name)
                return &e.value;
        }
        return nullptr;
    }

    const std::vector<Entry> &entries() const { return m_entries; }

    QStringList names() const
    {
        QStringList out;
        for (const Entry &e : m_entries)
            out << e.name;
        return out;
    }

    bool isEmpty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};
