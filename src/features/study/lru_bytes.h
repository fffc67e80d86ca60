#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Image bytes by key, least recently used first, holding at most `capacity` entries.
class LruBytes
{
public:
    explicit LruBytes(int capacity)
        : m_capacity(capacity)
    {
    }

    // The bytes, moved to the most recent end.
    std::optional<QByteArray> take(const QString &key)
    {
        const auto it = m_bytes.constFind(key);
        if (it == m_bytes.constEnd())
            return std::nullopt;
        m_order.removeOne(key);
        m_order.append(key);
        return *it;
    }
    // The bytes, leaving the order alone.
    std::optional<QByteArray> peek(const QString &key) const
    {
        const auto it = m_bytes.constFind(key);
        if (it == m_bytes.constEnd())
            return std::nullopt;
        return *it;
    }
    void put(const QString &key, const QByteArray &bytes)
    {
        m_order.removeOne(key);
        m_order.append(key);
        m_bytes.insert(key, bytes);
        while (m_order.size() > m_capacity)
            m_bytes.remove(m_order.takeFirst());
    }
    bool contains(const QString &key) const { return m_bytes.contains(key); }
    int size() const { return int(m_order.size()); }
    void clear()
    {
        m_order.clear();
        m_bytes.clear();
    }

private:
    int m_capacity;
    QList<QString> m_order;
    QHash<QString, QByteArray> m_bytes;
};
