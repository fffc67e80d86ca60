#pragma once

#include "features/progress/medal_rules.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

// What the medal showcase shows: the sorted medal list with its earned and total counts, the
// longest streak it judged them on, and whether a load runs. Each load judges the star and
// streak medals locally and asks the server for the achievements while online; the newest
// load wins. A load that fails keeps the list shown, or on a first load shows the thirteen
// medals an offline load would. Owned by the card: a load that ends after it went changes nothing.
class MedalsShowcaseState : public QObject
{
    Q_OBJECT
public:
    explicit MedalsShowcaseState(QObject *parent = nullptr);
    ~MedalsShowcaseState() override;

    const QList<Medal> &medals() const { return m_medals; }
    bool loading() const { return m_loading; }
    int longestStreak() const { return m_longestStreak; }
    int earnedCount() const { return m_earned; }
    int totalCount() const { return m_total; }
    double progress() const { return MedalRules::progress(m_earned, m_total); }

    // Ends when the load ends (whether or not it was still the newest).
    QCoro::Task<> load(int stars);

Q_SIGNALS:
    void changed();

private:
    void present(QList<Medal> medals);

    QList<Medal> m_medals;
    bool m_loading = true;
    bool m_loadedOnce = false;
    int m_longestStreak = 0;
    int m_earned = 0;
    int m_total = 0;
    quint64 m_load = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
