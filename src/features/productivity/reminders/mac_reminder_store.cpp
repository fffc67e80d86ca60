/*
 * Keeps the reminders in memory and mirrors them as one JSON array in the preferences. Each
 * operation awaits `load` first, which reads the stored list once, then looks up or checks,
 * changes `m_items` and ends in `changedStep`, which tells listeners and writes the whole list.
 * Removed reminders wait in `m_deleted` with their position, so an undo can put them back. That
 * memory is not saved and is emptied by the logout reset.
 */
#include "features/productivity/reminders/mac_reminder_store.h"

#include "platform/preferences.h"
#include "utils/clock.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {
const QString kTag = QStringLiteral("[Reminders] ");
}

MacReminderStore &MacReminderStore::instance()
{
    static MacReminderStore store;
    // Registered once, on the first call. The lambda needs no capture because `store` is static;
    // dropping `m_clock` brings `add` back to the shared clock.
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("MacReminderStore"), [] {
        store.resetForLogout();
        store.m_clock = {};
    });
    return store;
}

QCoro::Task<> MacReminderStore::load()
{
    // The preferences answer at once: the read needs no wait, so calls never overlap.
    if (!m_loaded)
        readStored();
    co_return;
}

void MacReminderStore::readStored()
{
    QList<MacReminder> read;
    const std::optional<QString> text = Preferences::instance().getString(kKey);
    if (text && !text->isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
        // Text that is no JSON, or JSON that is no array, leaves `read` empty; the store still
        // counts as loaded, so later calls do not parse it again.
        if (error.error != QJsonParseError::NoError || !doc.isArray()) {
            Diag::line(kTag + QStringLiteral("load failed: ")
                       + (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a list")));
            // The next change writes over the only copy: it is kept aside first.
            if (!Preferences::instance().containsKey(kUnreadableKey) && !Preferences::instance().setString(kUnreadableKey, *text))
                Diag::line(kTag + QStringLiteral("save failed: the unreadable reminders were not kept"));
        } else {
            QSet<QString> seen;
            for (const QJsonValue &value : doc.array()) {
                // Counts the reminders kept, not the entries seen: refused entries and duplicates
                // take no place. Of two entries with the same id, the first stays.
                if (read.size() >= kMax)
                    break;
                const std::optional<MacReminder> r = MacReminder::fromJson(value);
                if (!r || seen.contains(r->id))
                    continue;
                seen.insert(r->id);
                read.append(*r);
            }
        }
    }
    m_items = read;
    m_loaded = true;
    Q_EMIT changed();
}

void MacReminderStore::changedStep()
{
    // Listeners hear of the change before it is written, so they must read the store, not the
    // preferences. A failed write is logged and the list in memory stays as changed.
    Q_EMIT changed();
    QJsonArray array;
    for (const MacReminder &r : std::as_const(m_items))
        array.append(r.toJson());
    const QString text = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    // Written at once: the preferences are synchronous, so writes keep the order of changes.
    if (!Preferences::instance().setString(kKey, text))
        Diag::line(kTag + QStringLiteral("save failed: the preferences did not take the list"));
}

qsizetype MacReminderStore::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return i;
    return -1;
}

QCoro::Task<MacReminderResult> MacReminderStore::add(QString text, MacReminderFreq freq, int hour, int minute,
                                                     std::optional<int> weekday, std::optional<int> day)
{
    // Without the load, the new reminder would join an empty list, and the save would replace the
    // stored ones.
    co_await load();
    if (m_items.size() >= kMax)
        co_return MacReminderResult::limit;
    // One reading of the clock serves both the id and the creation time.
    const qint64 now = m_clock ? m_clock() : Clock::instance().nowMs();
    const std::optional<MacReminder> r = MacReminder::build(MacReminder::newId(now), text, freq, hour, minute, weekday, day, true, now);
    if (!r)
        co_return MacReminderResult::invalid;
    m_items.append(*r);
    changedStep();
    co_return MacReminderResult::ok;
}

QCoro::Task<MacReminderResult> MacReminderStore::update(QString id, QString text, MacReminderFreq freq, int hour, int minute,
                                                        std::optional<int> weekday, std::optional<int> day)
{
    co_await load();
    const qsizetype i = indexOf(id);
    if (i < 0)
        co_return MacReminderResult::notFound;
    // Id and creation time carry over and the reminder keeps its place in the list. `enabled` is
    // passed as true, so an edit also switches a disabled reminder on. When the new values are
    // refused, the old reminder stays untouched.
    const std::optional<MacReminder> r =
        MacReminder::build(id, text, freq, hour, minute, weekday, day, true, m_items[i].createdAtMs);
    if (!r)
        co_return MacReminderResult::invalid;
    m_items[i] = *r;
    changedStep();
    co_return MacReminderResult::ok;
}

QCoro::Task<MacReminderResult> MacReminderStore::toggle(QString id, bool enabled)
{
    co_await load();
    const qsizetype i = indexOf(id);
    if (i < 0)
        co_return MacReminderResult::notFound;
    // Setting the state it already has answers ok without a signal or a write.
    if (m_items[i].enabled != enabled) {
        m_items[i] = m_items[i].copyWith(enabled);
        changedStep();
    }
    co_return MacReminderResult::ok;
}

QCoro::Task<MacReminderResult> MacReminderStore::remove(QString id)
{
    co_await load();
    const qsizetype i = indexOf(id);
    if (i < 0)
        co_return MacReminderResult::notFound;
    // Copied before the removal, while index `i` still points at this reminder.
    m_deleted.insert(id, {i, m_items[i]});
    m_items.removeAt(i);
    changedStep();
    co_return MacReminderResult::ok;
}

QCoro::Task<MacReminderResult> MacReminderStore::undoDelete(QString id)
{
    co_await load();
    const auto entry = m_deleted.constFind(id);
    if (entry == m_deleted.constEnd())
        co_return MacReminderResult::notFound;
    // A copy, not a reference: the entry is erased on the next line.
    const auto [position, reminder] = *entry;
    m_deleted.erase(entry);
    // Already in the list: a second insert would break the one-reminder-per-id rule that `indexOf`
    // relies on.
    if (indexOf(id) >= 0)
        co_return MacReminderResult::ok;
    if (m_items.size() >= kMax)
        co_return MacReminderResult::limit;
    // The list may have shrunk since. Remove index 2 of three, then index 0: undoing the first
    // finds one item left, so position 2 becomes 1, the end.
    m_items.insert(std::clamp<qsizetype>(position, 0, m_items.size()), reminder);
    changedStep();
    co_return MacReminderResult::ok;
}

void MacReminderStore::resetForLogout()
{
    m_items.clear();
    m_deleted.clear();
    // The stored list is not touched here; the next operation reads the preferences again.
    m_loaded = false;
    Q_EMIT changed();
}
