#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The per-deck settings the deck screen keeps on the server: the hours between tests, the
// next test made due at once, and the new cards per session.
class DeckSettingsPart : public ServerModel::Part
{
public:
    // What GET /v1/box/balance answers for a deck nobody has set.
    static constexpr int kDefaultBalance = 20;

    explicit DeckSettingsPart(ServerModel &model);

    std::optional<int> testInterval(const QString &account, const QString &boxUgid) const;
    std::optional<int> balance(const QString &account, const QString &boxUgid) const;
    bool madeDue(const QString &account, const QString &boxUgid) const;

private:
    static QString keyOf(const QString &account, const QString &boxUgid) { return account + QLatin1Char('/') + boxUgid; }

    ServerModel &m_model;
    QHash<QString, int> m_intervals;
    QHash<QString, int> m_balances;
    QSet<QString> m_due;
};
