// FocusProvider: recorded sessions, sessions held for a label, and the labels.
#include "features/productivity/focus/focus_provider.h"

#include "features/productivity/common/sync_clock.h"
#include "features/productivity/common/sync_runner.h"
#include "features/productivity/focus/focus_labels.h"
#include "l10n/app_localizations.h"
#include "services/toast.h"
#include "features/progress/activity_streak.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

// Catches its own failures, since it is started detached and nobody awaits it. A streak that can't
// be marked must not disturb the recording of sessions.
QCoro::Task<> markActive()
{
    try {
        co_await ActivityStreakService::markTodayAsActive();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("streak mark failed: ") + Detached::describe(std::current_exception()));
    }
}

} // namespace

// Returns a copy, so the result stays valid when the label cache is replaced. No id and an id
// whose label is gone both give nothing; a caller that must tell them apart, like setTimerLabel,
// checks the id as well.
std::optional<FocusLabel> FocusProvider::labelById(const std::optional<QString> &id) const
{
    if (!id)
        return std::nullopt;
    if (const FocusLabel *l = m_labels.find(*id))
        return *l;
    return std::nullopt;
}

// Gives the label of the timer's current run. An unknown timer, a run without a label and a label
// that is gone all give nothing.
std::optional<FocusLabel> FocusProvider::labelOf(const QString &timerId) const
{
    const FocusTimer *t = m_cache.find(timerId);
    if (!t)
        return std::nullopt;
    return labelById(t->runLabelUgid);
}

// True as long as at least one of the sessions still waits in m_held; it turns false once all of
// them are filed, deleted or cleared.
bool FocusProvider::isUnfiled(const FocusUnfiled &unfiled) const
{
    const QSet<QString> ids = unfiled.sessionIds();
    return std::any_of(m_held.begin(), m_held.end(), [&ids](const FocusSession &s) { return ids.contains(s.sessionUgid); });
}

void FocusProvider::fileUnfiled(const FocusUnfiled &unfiled, const std::optional<QString> &labelUgid)
{
    fileHeld(unfiled.sessionIds(), labelUgid);
}

// Adds to one of the two lists and returns only the sessions that were really new, so callers can
// tell what was recorded. It doesn't save anything itself; the change stays in memory until
// persist runs.
QList<FocusSession> FocusProvider::addSessions(const QList<FocusSession> &sessions, const QHash<QString, QString> &runLabels,
                                               bool hold)
{
    if (sessions.isEmpty())
        return {};
    // Only the ids that come now are looked up: thousands waiting to be sent make no set here.
    QSet<QString> incoming;
    for (const FocusSession &s : sessions)
        incoming.insert(s.sessionUgid);
    // Both lists are searched, since a session may wait in either one and must not be recorded
    // twice.
    QSet<QString> known;
    for (const QList<FocusSession> *list : {&m_pending, &m_held})
        for (const FocusSession &s : *list)
            if (incoming.contains(s.sessionUgid))
                known.insert(s.sessionUgid);
    QList<FocusSession> added;
    for (FocusSession s : sessions) {
        if (known.contains(s.sessionUgid))
            continue;
        // Noted at once, so a second copy of the same id within this batch is skipped too.
        known.insert(s.sessionUgid);
        // A label already on the session wins. Otherwise the label of its timer's run is used, but
        // only if that label still exists, so no session gets a deleted label here.
        if (!s.labelUgid) {
            const auto run = runLabels.constFind(s.timerUgid);
            if (run != runLabels.constEnd() && m_labels.find(*run))
                s.labelUgid = *run;
        }
        added.append(s);
    }
    if (added.isEmpty())
        return {};
    if (hold) {
        // One time for the whole batch, so its sessions fall due together in armHeldTimer.
        const qint64 now = systemNowMs();
        for (const FocusSession &s : std::as_const(added)) {
            m_held.append(s);
            m_heldSince.insert(s.sessionUgid, now);
        }
    } else {
        m_pending.append(added);
    }
    // Signals go out after the lists are complete, so a slot sees the new state. m_disposed is
    // tested for each session because a slot can run inside the emit and dispose the provider.
    for (const FocusSession &s : std::as_const(added))
        if (!m_disposed)
            Q_EMIT sessionRecorded(s);
    // One mark covers the whole batch, however many of its sessions count.
    if (std::any_of(added.begin(), added.end(), [](const FocusSession &s) { return FocusEngine::countsForStreak(s); }))
        Detached::start(markActive(), kTag);
    return added;
}

// Works on its own copy and returns it; nothing changes until the caller installs the result. The
// id is marked dirty even if no label matches, so callers make sure first that the label exists.
FocusLabelCache FocusProvider::touchLabel(FocusLabelCache cache, const QString &labelId) const
{
    const qint64 stamp = stampNow();
    for (FocusLabel &l : cache.labels) {
        if (l.labelUgid != labelId)
            continue;
        l.lastUsedAtMs = stamp;
        // Unlike the time of last use, the edit stamp passes through nextStamp, which takes the
        // previous stamp into account when the clock is behind it.
        l.clientUpdatedAtMs = nextStamp(l.clientUpdatedAtMs, stamp);
    }
    cache.dirty.insert(labelId);
    return cache;
}

// Marks each label used by a focus session once, however many sessions carry it. Breaks and labels
// that are gone are passed over. The caller has to save the labels afterwards.
bool FocusProvider::touchUsedLabels(const QList<FocusSession> &sessions)
{
    QStringList used;
    for (const FocusSession &s : sessions)
        if (s.phase == FocusPhase::focus && s.labelUgid && m_labels.find(*s.labelUgid) && !used.contains(*s.labelUgid))
            used.append(*s.labelUgid);
    if (used.isEmpty())
        return false;
    // All changes gather in one copy and are installed together, so the labels are sorted and the
    // revision raised just once.
    FocusLabelCache cache = m_labels;
    for (const QString &id : std::as_const(used))
        cache = touchLabel(cache, id);
    setLabelCache(cache);
    return true;
}

// Keeps the sorted list and the revision in step with m_labels. Code that assigned m_labels
// directly would leave the sorted list showing old labels.
void FocusProvider::setLabelCache(const FocusLabelCache &cache)
{
    m_labels = cache;
    m_sortedLabels = sortFocusLabels(cache.labels);
    ++m_labelRevision;
}

// The way for label edits made here: install, save, tell the listeners and the menu bar, then ask
// for a sync round. syncOnce installs merged labels through setLabelCache instead, so a server
// answer doesn't schedule a round by this path.
void FocusProvider::changeLabels(const FocusLabelCache &cache)
{
    if (m_disposed)
        return;
    // Must be worked out before setLabelCache replaces m_labels; afterwards both sides would be
    // equal and the edit would never schedule a round.
    const bool changed = cache.dirty != m_labels.dirty || cache.deletes != m_labels.deletes || cache.labels != m_labels.labels;
    setLabelCache(cache);
    persist(false, true);
    notify();
    pushMenuBar();
    if (changed)
        m_sync->schedule();
}

// One timer serves all held sessions and is set for the one that falls due first. Sessions held
// since 1000 and 4000 give a due time of 1000 + kHoldMs. Call this after each change to m_held or
// m_heldSince, or the timer keeps running for a session that has left.
void FocusProvider::armHeldTimer()
{
    m_heldTimer->stop();
    if (m_disposed || !m_loaded || m_held.isEmpty())
        return;
    const qint64 now = systemNowMs();
    qint64 due = std::numeric_limits<qint64>::max();
    // A session without a recorded time counts as held from now, so it gets the full waiting time.
    for (const FocusSession &s : std::as_const(m_held))
        due = std::min(due, m_heldSince.value(s.sessionUgid, now) + kHoldMs);
    // A due time already past gives 0 instead of a negative interval, so the timer fires as soon
    // as the event loop runs.
    m_heldTimer->start(std::max<qint64>(0, due - now));
}

// Moves sessions from m_held to m_pending, from where a sync round can send them. Ids no longer
// held are ignored, so filing the same sessions twice does nothing the second time. An unknown
// label id files them without a label.
void FocusProvider::fileHeld(const QSet<QString> &ids, const std::optional<QString> &labelId)
{
    if (m_disposed || !m_loaded)
        return;
    QList<FocusSession> filing;
    for (const FocusSession &s : std::as_const(m_held))
        if (ids.contains(s.sessionUgid))
            filing.append(s);
    if (filing.isEmpty())
        return;
    const std::optional<FocusLabel> label = labelById(labelId);
    m_held.removeIf([&ids](const FocusSession &s) { return ids.contains(s.sessionUgid); });
    for (const QString &id : ids)
        m_heldSince.remove(id);
    // A session that is already pending only leaves the held list; a second copy would be sent
    // twice.
    QSet<QString> known;
    for (const FocusSession &s : std::as_const(m_pending))
        known.insert(s.sessionUgid);
    QList<FocusSession> filed;
    for (FocusSession s : std::as_const(filing)) {
        if (known.contains(s.sessionUgid))
            continue;
        s.labelUgid = label ? std::optional<QString>(label->labelUgid) : std::nullopt;
        m_pending.append(s);
        filed.append(s);
    }
    // Comes before persist, so the new times of use are saved in the same go.
    touchUsedLabels(filed);
    // addSessions also emits for sessions it puts on hold, so a listener can get the same session
    // twice: first when recorded, now with its final label.
    for (const FocusSession &s : std::as_const(filed))
        if (!m_disposed)
            Q_EMIT sessionRecorded(s);
    persist(true, label.has_value());
    armHeldTimer();
    notify();
    if (label)
        pushMenuBar();
    m_sync->schedule();
}

// Passing no label clears the run's label, whereas an id that matches no label leaves the timer as
// it is.
QCoro::Task<> FocusProvider::setTimerLabel(QString timerId, std::optional<QString> labelId)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self)
        co_return;
    const std::optional<FocusTimer> timer = self->timerById(timerId);
    if (!timer)
        co_return;
    const std::optional<FocusLabel> label = self->labelById(labelId);
    if (labelId && !label)
        co_return;
    const std::optional<QString> wanted = label ? std::optional<QString>(label->labelUgid) : std::nullopt;
    // Choosing the label already set stops here, so no needless edit is committed.
    if (timer->runLabelUgid == wanted)
        co_return;
    FocusTimer next = *timer;
    next.runLabelUgid = wanted;
    self->commit({{timerId, next}}, {}, self->systemNowMs());
}

// Returns nothing when the name is unusable or the limit is reached. The caller gets the label it
// should use, which may be one that existed before.
QCoro::Task<std::optional<FocusLabel>> FocusProvider::createLabel(QString name, std::optional<QString> color,
                                                                 std::optional<QString> emoji)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self || !self->m_loaded)
        co_return std::nullopt;
    const std::optional<QString> clean = sanitizeLabelName(name);
    if (!clean)
        co_return std::nullopt;
    // A name already taken gives that label as it is, even at the limit.
    if (const std::optional<FocusLabel> existing = findFocusLabelByName(self->m_labels.labels, *clean))
        co_return existing;
    if (!self->canCreateLabel()) {
        const QString text = self->m_l10n ? self->m_l10n->focusLabelLimit() : QStringLiteral("You can have up to 60 labels.");
        ToastService::show(nullptr, text, ToastIcon::label, 3000);
        co_return std::nullopt;
    }
    FocusLabel label;
    label.labelUgid = SyncClock::newUgid();
    label.name = *clean;
    // A missing color or emoji stays missing, while a given one is trimmed and cut to its limit.
    label.color = color ? std::optional<QString>(truncateUnits(color->trimmed(), FocusLimits::kColorUnits)) : std::nullopt;
    label.emoji = emoji ? std::optional<QString>(truncateUnits(emoji->trimmed(), FocusLimits::kEmojiUnits)) : std::nullopt;
    label.lastUsedAtMs = self->stampNow();
    label.clientUpdatedAtMs = label.lastUsedAtMs;
    // No co_await lies between this copy and changeLabels, so no other edit on this thread can
    // slip in and be overwritten.
    FocusLabelCache cache = self->m_labels;
    cache.labels.append(label);
    cache.dirty.insert(label.labelUgid);
    self->changeLabels(cache);
    co_return label;
}

// True means the label now has the wanted name and color, even if nothing had to change. False
// means an unknown label, an unusable name or a name that another label holds. Passing no color
// keeps the present one.
QCoro::Task<bool> FocusProvider::updateLabel(QString labelId, std::optional<QString> color, QString name)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self || !self->m_labels.find(labelId))
        co_return false;
    const std::optional<QString> clean = sanitizeLabelName(name);
    if (!clean)
        co_return false;
    const std::optional<FocusLabel> holder = findFocusLabelByName(self->m_labels.labels, *clean);
    // The label may hold the name itself, which lets an edit of the color alone pass.
    if (holder && holder->labelUgid != labelId)
        co_return false;
    FocusLabelCache cache = self->m_labels;
    for (FocusLabel &l : cache.labels) {
        if (l.labelUgid != labelId)
            continue;
        FocusLabel next = l;
        next.name = *clean;
        if (color)
            next.color = truncateUnits(color->trimmed(), FocusLimits::kColorUnits);
        // Compared before the new stamp is set, since with it the two would differ and an edit
        // that changes nothing would be sent.
        if (next == l)
            co_return true;
        // The stamp always grows, even with a clock behind the last edit's.
        next.clientUpdatedAtMs = nextStamp(l.clientUpdatedAtMs, self->stampNow());
        l = next;
        cache.dirty.insert(l.labelUgid);
        self->changeLabels(cache);
        break;
    }
    co_return true;
}

// The id moves from the dirty set to the deletes, so the next round reports a deletion and no edit
// for it. Timers whose run carries the label lose it in a second step.
QCoro::Task<> FocusProvider::deleteLabel(QString labelId)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self || !self->m_labels.find(labelId))
        co_return;
    FocusLabelCache cache = self->m_labels;
    cache.labels.removeIf([&labelId](const FocusLabel &l) { return l.labelUgid == labelId; });
    cache.dirty.remove(labelId);
    cache.deletes.insert(labelId);
    self->changeLabels(cache);
    Changes cleared;
    // Each t is a copy; the changes are collected and go through a single commit, not one for each
    // timer.
    for (FocusTimer t : std::as_const(self->m_cache.timers)) {
        if (t.runLabelUgid != labelId)
            continue;
        t.runLabelUgid.reset();
        cleared.append({t.timerUgid, t});
    }
    if (!cleared.isEmpty())
        self->commit(cleared, {}, self->systemNowMs());
}

// Stops the timer and returns the sessions that now wait for a label, so the caller can ask for
// one and pass the answer to fileUnfiled. Nothing is returned when there is nothing to ask about.
QCoro::Task<std::optional<FocusUnfiled>> FocusProvider::stopAndAsk(QString timerId)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self)
        co_return std::nullopt;
    const std::optional<FocusTimer> timer = self->timerById(timerId);
    if (!timer)
        co_return std::nullopt;
    const qint64 now = self->systemNowMs();
    const FocusResult result = FocusEngine::stop(*timer, now);
    // Read before commit installs the stopped timer, while the cache still has the run's label.
    const std::optional<FocusLabel> label = self->labelOf(timerId);
    QList<FocusSession> recorded;
    QList<FocusSession> held;
    for (const FocusSession &s : result.sessions) {
        // Only a focus session with no label of its own or of its run, and long enough to be worth
        // asking about, is held. Breaks, shorter spans and labelled sessions are recorded
        // directly.
        const bool waits = !label && s.phase == FocusPhase::focus && !s.labelUgid
                           && s.elapsedSeconds * 1000 >= FocusEngine::kShortestSpanMs;
        (waits ? held : recorded).append(s);
    }
    // The sessions really added decide the answer: if all of them were known already, there is no
    // question to ask.
    const QList<FocusSession> heldAdded = self->commit({{timerId, result.timer}}, recorded, now, held);
    if (heldAdded.isEmpty())
        co_return std::nullopt;
    co_return FocusUnfiled{heldAdded};
}
