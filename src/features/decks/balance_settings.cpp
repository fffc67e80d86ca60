/*
 * Reads and stores the study settings of one deck: the switches in device preferences, the balance
 * through the API. Each switch has a preference list of deck ids, and it is on when this deck's id
 * is in the list. The setters note the changed setting in m_touched; load() uses that to leave the
 * learner's choices alone, and save() uses it to decide whether the balance has to be sent.
 */
#include "features/decks/balance_settings.h"

#include "platform/preferences.h"
#include "services/api.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonObject>
#include <QPointer>

#include <cmath>

namespace {
const QString kTag = QStringLiteral("[BalanceSettings] ");
const QString kBalance = QStringLiteral("balance");
} // namespace

BalanceSettings::BalanceSettings(QString boxUgid, bool hasReserveCards, QObject *parent)
    : QObject(parent)
    , m_boxUgid(std::move(boxUgid))
    , m_hasReserveCards(hasReserveCards)
{
}

QString BalanceSettings::preferenceKey(Switch s)
{
    // The entries must stand in the order of the Switch enum, because its value is the index; the
    // same holds for settingName().
    static const QString keys[kSwitches] = {QStringLiteral("shuffleStudyBoxes"), QStringLiteral("shuffleTestBoxes"),
                                            QStringLiteral("flipStudyBoxes"), QStringLiteral("flipTestBoxes")};
    return keys[s];
}

QString BalanceSettings::settingName(Switch s)
{
    static const QString names[kSwitches] = {QStringLiteral("shuffleStudy"), QStringLiteral("shuffleTest"),
                                             QStringLiteral("flipStudy"), QStringLiteral("flipTest")};
    return names[s];
}

// For 35, both 30 and 40 are 5 away; the strict comparison keeps the earlier one, 30. Values
// outside the list end at its edges: 0 gives 10 and 100 gives 80.
int BalanceSettings::snapBalance(double raw)
{
    int best = kBalanceOptions.first();
    for (int option : kBalanceOptions) {
        if (std::abs(option - raw) < std::abs(best - raw))
            best = option;
    }
    return best;
}

void BalanceSettings::setValue(Switch s, bool on)
{
    // The mark stays even when the switch is set back to its old value, so a later load() still
    // skips it.
    m_touched.insert(settingName(s));
    m_switches[s] = on;
    Q_EMIT changed();
}

void BalanceSettings::setBalanceCards(int value)
{
    m_touched.insert(kBalance);
    // Stored as given; only a value from the server passes through snapBalance().
    m_balanceCards = value;
    Q_EMIT changed();
}

QCoro::Task<> BalanceSettings::load()
{
    QPointer<BalanceSettings> self(this);
    for (int i = 0; i < kSwitches; ++i) {
        const auto s = Switch(i);
        if (m_touched.contains(settingName(s)))
            continue;
        // A preference list that does not exist yet reads as empty, so the switch is off.
        m_switches[s] = Preferences::instance().getStringList(preferenceKey(s)).value_or(QStringList()).contains(m_boxUgid);
    }
    // Lets the switches show at once, before the server is asked for the balance.
    Q_EMIT changed();
    if (!m_hasReserveCards)
        co_return;

    QJsonObject reply;
    try {
        const QString path = QStringLiteral("/v1/box/balance/") + ApiService::pathSegment(m_boxUgid);
        reply = co_await ApiService::get(path);
    } catch (...) {
        // The client has told the learner; the sheet keeps its value.
        Diag::line(kTag + QStringLiteral("balance not loaded: ") + Detached::describe(std::current_exception()));
        co_return;
    }
    if (!self || !reply.value(QStringLiteral("data")).isObject())
        co_return;
    const QJsonValue raw = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("balance_cards"));
    if (!raw.isUndefined() && !raw.isNull() && !raw.isDouble()) {
        Diag::line(kTag + QStringLiteral("balance_cards is not a number"));
        co_return;
    }
    // A missing or null value becomes 30, and a number is snapped: 33 gives 30. A value of another
    // type returned above, which leaves m_loadedBalance empty.
    m_loadedBalance = snapBalance(raw.isDouble() ? raw.toDouble() : kServerDefaultBalance);
    // The server's value is recorded even when the learner has already chosen, because save()
    // compares against it.
    if (!m_touched.contains(kBalance))
        m_balanceCards = *m_loadedBalance;
    Q_EMIT changed();
}

bool BalanceSettings::storeSwitches() const
{
    Preferences &prefs = Preferences::instance();
    bool stored = true;
    for (int i = 0; i < kSwitches; ++i) {
        const auto s = Switch(i);
        // The list is shared by all decks, so it is read, changed for this deck's id alone and
        // written back. The contains() check keeps the id from being added twice.
        QStringList list = prefs.getStringList(preferenceKey(s)).value_or(QStringList());
        if (m_switches[s]) {
            if (!list.contains(m_boxUgid))
                list.append(m_boxUgid);
        } else {
            list.removeOne(m_boxUgid);
        }
        // The write stands to the left of &&, so the remaining lists are still written after one
        // has failed.
        stored = prefs.setStringList(preferenceKey(s), list) && stored;
    }
    return stored;
}

QCoro::Task<bool> BalanceSettings::save()
{
    if (m_isSaving)
        co_return false;
    QPointer<BalanceSettings> self(this);
    m_isSaving = true;
    Q_EMIT changed();

    bool stored = storeSwitches();
    if (!stored)
        Diag::line(kTag + QStringLiteral("switches not written"));
    // Moving from a loaded 30 to 40 and back to 30 sends nothing. If no balance was loaded, the
    // empty optional differs from any number, so a choice by the learner is sent.
    const bool sendBalance = m_hasReserveCards && m_touched.contains(kBalance) && m_loadedBalance != m_balanceCards;
    if (stored && sendBalance) {
        try {
            QJsonObject body{{QStringLiteral("boxUgid"), m_boxUgid}, {QStringLiteral("balanceCards"), m_balanceCards}};
            ApiService::pathSegment(m_boxUgid);
            co_await ApiService::get(QStringLiteral("/v1/box/balance"), QJsonValue(body), QStringLiteral("PUT"));
        } catch (...) {
            Diag::line(kTag + QStringLiteral("balance not saved: ") + Detached::describe(std::current_exception()));
            // The switches are already written by now and stay so; false here means that only the
            // balance failed.
            stored = false;
        }
    }
    // The result lives in a local, so it can still be returned when the object is gone.
    if (!self)
        co_return stored;
    m_isSaving = false;
    Q_EMIT changed();
    co_return stored;
}
