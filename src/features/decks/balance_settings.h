#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

// The study settings of one deck: four switches kept on this device and, for a deck with cards
// in reserve, the number of new cards per session that the server keeps. A value that arrives
// after the learner changed that setting never overwrites the learner's choice.
class BalanceSettings : public QObject
{
    Q_OBJECT
public:
    enum Switch { shuffleStudy, shuffleTest, flipStudy, flipTest };
    static constexpr int kSwitches = 4;
    static inline const QList<int> kBalanceOptions{10, 15, 20, 25, 30, 40, 50, 60, 70, 80};
    static constexpr int kInitialBalance = 15;
    // What a reply without a value means.
    static constexpr double kServerDefaultBalance = 30;

    BalanceSettings(QString boxUgid, bool hasReserveCards, QObject *parent = nullptr);

    // The preference list and the touched-setting name of a switch.
    static QString preferenceKey(Switch s);
    static QString settingName(Switch s);
    // The allowed value nearest to `raw`; a tie goes to the smaller one.
    static int snapBalance(double raw);

    bool value(Switch s) const { return m_switches[s]; }
    int balanceCards() const { return m_balanceCards; }
    std::optional<int> loadedBalance() const { return m_loadedBalance; }
    bool hasReserveCards() const { return m_hasReserveCards; }
    bool isSaving() const { return m_isSaving; }
    bool isTouched(const QString &name) const { return m_touched.contains(name); }

    // The learner's changes.
    void setValue(Switch s, bool on);
    void setBalanceCards(int value);

    // Reads the switches, then the balance from the server for a deck with reserve cards.
    QCoro::Task<> load();
    // Writes the switches and, when the learner moved the balance away from the server's value,
    // sends it. True when everything was stored; false while a save runs or when one failed.
    QCoro::Task<bool> save();

Q_SIGNALS:
    void changed();

private:
    bool storeSwitches() const;

    QString m_boxUgid;
    bool m_hasReserveCards;
    std::array<bool, kSwitches> m_switches{};
    int m_balanceCards = kInitialBalance;
    std::optional<int> m_loadedBalance;
    QSet<QString> m_touched;
    bool m_isSaving = false;
};
