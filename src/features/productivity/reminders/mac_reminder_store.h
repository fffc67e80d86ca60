/*
 * Declares one shared, in-memory list of reminders that is read directly and changed through
 * coroutines. The constructor is private, so other code reaches the list through `instance()`. The
 * changing calls answer with a MacReminderResult once awaited, and deleted reminders have their
 * own table beside the list.
 */
#pragma once

#include "features/productivity/reminders/mac_reminder.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

enum class MacReminderResult { ok, invalid, limit, notFound };

// The learner's reminders, at most 20, kept in `mac_reminders_v1` (account-bound). A stored
// value that cannot be read is kept aside under `mac_reminders_v1_unreadable` before anything
// overwrites it.
class MacReminderStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMax = 20;
    static inline const QString kKey = QStringLiteral("mac_reminders_v1");
    static inline const QString kUnreadableKey = QStringLiteral("mac_reminders_v1_unreadable");

    static MacReminderStore &instance();

    // Hands out a reference to the live list, not a copy: code that keeps it across a `co_await`
    // may find it changed.
    const QList<MacReminder> &items() const { return m_items; }
    bool loaded() const { return m_loaded; }

    QCoro::Task<> load();
    // The text is taken by value because a coroutine can suspend and outlive the caller's string.
    QCoro::Task<MacReminderResult> add(QString text, MacReminderFreq freq, int hour, int minute,
                                       std::optional<int> weekday, std::optional<int> day);
    QCoro::Task<MacReminderResult> update(QString id, QString text, MacReminderFreq freq, int hour, int minute,
                                          std::optional<int> weekday, std::optional<int> day);
    QCoro::Task<MacReminderResult> toggle(QString id, bool enabled);
    QCoro::Task<MacReminderResult> remove(QString id);
    QCoro::Task<MacReminderResult> undoDelete(QString id);
    void resetForLogout();

    // Epoch milliseconds; the app's clock by default.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void changed();

private:
    MacReminderStore() = default;
    void readStored();
    void changedStep();
    qsizetype indexOf(const QString &id) const;

    QList<MacReminder> m_items;
    bool m_loaded = false;
    // By id, a list position together with the whole reminder.
    QHash<QString, QPair<qsizetype, MacReminder>> m_deleted;
    std::function<qint64()> m_clock;
};
