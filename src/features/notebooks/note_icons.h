#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// The icons the server names for notes, fetched once per address and kept while the process
// lives: over TLS only (this machine's loopback in tests), at most 2 MB, decoded within the
// allocation limit. A refused or failed address is not asked again.
class NoteIcons : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kTimeoutMs = 20'000;

    static NoteIcons &instance();

    // The icon when it is held; otherwise starts fetching it once (when the address is
    // allowed) and announces ready() when it arrives.
    std::optional<QImage> icon(const QString &address);
    bool hasFailed(const QString &address) const { return m_failed.contains(address); }
    // Whether the icon is held, without asking for it.
    bool has(const QString &address) const { return m_icons.contains(address); }
    void clear();

Q_SIGNALS:
    void ready(const QString &address);

private:
    void fetch(const QString &address);

    QHash<QString, QImage> m_icons;
    QSet<QString> m_failed;
    QSet<QString> m_pending;
};
