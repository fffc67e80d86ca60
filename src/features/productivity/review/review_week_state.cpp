/*
 * Keeps the state behind one week's review: the loaded bundle, the editable lines of both blocks,
 * and the loading, saving and asking under way. Edits bump m_edits and set m_dirty, from which
 * goWeek, leave and reloadAfterGoals tell whether typed lines still have to reach the server. The
 * run coroutines are static, hold the object by QPointer and test it after each await, then
 * compare the week or m_generation so that a late reply does not land on another week. Results go
 * out through changed, noticed and linesReplaced, while tasks and the reminder are reached through
 * ReviewSides.
 */
#include "features/productivity/review/review_week_state.h"

#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/review/review_reminder.h"
#include "features/productivity/todo/todo_provider.h"
#include "providers/locale.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QLocale>

namespace {

const QString kTag = QStringLiteral("[Review] ");

QCoro::Task<int> plannerWeekStart()
{
    PlannerProvider &planner = AppState::get<PlannerProvider>();
    QPointer<PlannerProvider> ref(&planner);
    const QString code = LocaleProvider::currentLanguageCode();
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days alone.
    const int localeFirst = int(QLocale(code).firstDayOfWeek()) % 7;
    co_await planner.ensureLoaded();
    if (!ref)
        co_return localeFirst;
    co_return ref->settingsFor(code, localeFirst).weekStart;
}

QStringList trimmedLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        if (const QString t = line.trimmed(); !t.isEmpty())
            out << t;
    return out;
}

} // namespace

ReviewSides ReviewSides::app()
{
    ReviewSides sides;
    sides.weekStartDay = plannerWeekStart;
    sides.addTask = [](const QString &title, const QString &due) {
        return AppState::get<TodoProvider>().add(title, due).has_value();
    };
    // Detached because the callback is synchronous: the caller does not wait for the reminder's
    // check. Without a current reminder the call does nothing.
    sides.markReviewed = [](const QString &week) {
        if (ReviewReminder *reminder = ReviewReminder::current())
            Detached::start(reminder->markReviewed(week), kTag);
    };
    sides.languageCode = [] { return LocaleProvider::currentLanguageCode(); };
    return sides;
}

ReviewWeekState::ReviewWeekState(ReviewApi api, QString week, ReviewSides sides, QObject *parent)
    : QObject(parent)
    , m_api(std::move(api))
    , m_week(std::move(week))
    , m_sides(std::move(sides))
{
}

QString ReviewWeekState::today() const
{
    return todayIso();
}

QString ReviewWeekState::thisWeek() const
{
    return startOfWeek(todayIso(), m_weekStartDay);
}

bool ReviewWeekState::canGoBack() const
{
    // Measured from the week that would be shown next: on the current week that is 7 days, one
    // week back 14.
    return diffDays(addDays(m_week, -7), thisWeek()) <= kBackDays;
}

bool ReviewWeekState::canGoForward() const
{
    return m_week < thisWeek();
}

QStringList ReviewWeekState::sentLines(Block block) const
{
    return trimmedLines(lines(block));
}

bool ReviewWeekState::canAskCoach() const
{
    return m_bundle && !m_asking && m_bundle->ai.remaining > 0
           && m_bundle->week.canAskIn(m_sides.languageCode ? m_sides.languageCode() : QString());
}

void ReviewWeekState::fill(const WeekReview &week)
{
    m_positives = week.positives.mid(0, kMaxPositives);
    m_negatives = week.negatives.mid(0, kMaxNegatives);
    // A block keeps at least one line, blank if need be, so that there is a field to type in.
    if (m_positives.isEmpty())
        m_positives << QString();
    if (m_negatives.isEmpty())
        m_negatives << QString();
    Q_EMIT linesReplaced();
}

void ReviewWeekState::showReview(const WeekReview &week, std::optional<CoachUsage> usage)
{
    // The server's review takes the place of the typed lines, so nothing is left to save. Without
    // a usage the allowance already shown stays.
    m_dirty = false;
    if (m_bundle) {
        m_bundle->week = week;
        if (usage)
            m_bundle->ai = *usage;
    }
    fill(week);
}

void ReviewWeekState::touched()
{
    // Nothing shown depends on dirty: no redraw under the learner's typing.
    ++m_edits;
    // The counter beside the flag lets runSave tell edits made during its request from those it
    // sent.
    m_dirty = true;
}

void ReviewWeekState::setLine(Block block, int index, const QString &text)
{
    QStringList &list = block == Block::wentWell ? m_positives : m_negatives;
    if (index < 0 || index >= list.size() || list[index] == text)
        return;
    list[index] = text.left(kMaxLineLength);
    touched();
}

void ReviewWeekState::addLine(Block block)
{
    QStringList &list = block == Block::wentWell ? m_positives : m_negatives;
    if (list.size() >= maxLines(block))
        return;
    // Not marked dirty: a blank line is not sent, as sentLines drops it.
    list << QString();
    Q_EMIT changed();
}

void ReviewWeekState::removeLine(Block block, int index)
{
    QStringList &list = block == Block::wentWell ? m_positives : m_negatives;
    if (index < 0 || index >= list.size())
        return;
    list.removeAt(index);
    if (list.isEmpty())
        list << QString();
    touched();
    Q_EMIT changed();
}

QCoro::Task<> ReviewWeekState::load(bool keepNotes)
{
    return runLoad(QPointer<ReviewWeekState>(this), keepNotes);
}

QCoro::Task<> ReviewWeekState::runLoad(QPointer<ReviewWeekState> self, bool keepNotes)
{
    if (!self)
        co_return;
    // The newest load wins: an older one that returns later finds a higher m_generation and leaves
    // without touching the bundle or m_loading, which belong to the newer load.
    const int generation = ++self->m_generation;
    self->m_loading = true;
    self->m_failed = false;
    Q_EMIT self->changed();
    try {
        // Asked until it succeeds once; if it throws, the load fails and the next one asks again.
        if (!self->m_weekStartKnown && self->m_sides.weekStartDay) {
            const auto weekStartDay = self->m_sides.weekStartDay;
            const int first = co_await weekStartDay();
            if (!self)
                co_return;
            self->m_weekStartDay = first;
            self->m_weekStartKnown = true;
        }
        const ReviewApi api = self->m_api;
        const WeekBundle bundle = co_await api.week(self->m_week, todayIso());
        if (!self || self->m_generation != generation)
            co_return;
        self->m_bundle = bundle;
        self->m_loading = false;
        // Typed lines survive only when the caller asked for it and they are unsaved; otherwise
        // the server's lines replace them.
        if (!keepNotes || !self->m_dirty) {
            self->m_dirty = false;
            self->fill(bundle.week);
        }
        if (bundle.week.isDone() && self->m_sides.markReviewed)
            self->m_sides.markReviewed(self->m_week);
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("week not loaded: ") + QString::fromUtf8(e.what()));
        if (!self || self->m_generation != generation)
            co_return;
        self->m_loading = false;
        self->m_failed = true;
    }
    Q_EMIT self->changed();
}

QCoro::Task<bool> ReviewWeekState::goWeek(QString week)
{
    QPointer<ReviewWeekState> self(this);
    if (m_dirty) {
        // If a save is already running, runSave returns at once and m_dirty is still set, so the
        // week stays, as it does after a failed save.
        co_await runSave(self, false);
        if (!self || self->m_dirty)
            co_return false;
    }
    self->m_leaveAnyway = false;
    self->m_week = week;
    self->m_bundle.reset();
    self->m_added.clear();
    co_await runLoad(self, false);
    co_return true;
}

QCoro::Task<> ReviewWeekState::save(bool silent)
{
    return runSave(QPointer<ReviewWeekState>(this), silent);
}

QCoro::Task<> ReviewWeekState::runSave(QPointer<ReviewWeekState> self, bool silent)
{
    if (!self || self->m_saving)
        co_return;
    // Week and edit count as sent, to compare with the state after the await: with m_edits 4 here
    // and 5 on return, one edit is not in the request and the lines stay dirty.
    const QString week = self->m_week;
    const qint64 edits = self->m_edits;
    self->m_saving = true;
    Q_EMIT self->changed();
    try {
        const ReviewApi api = self->m_api;
        const ReviewSaved saved = co_await api.save(week, self->sentLines(Block::wentWell), self->sentLines(Block::toImprove), todayIso());
        if (saved.week.isDone() && self && self->m_sides.markReviewed)
            self->m_sides.markReviewed(week);
        if (!self)
            co_return;
        self->m_saving = false;
        if (self->m_week == week) {
            // Lines typed while the save ran are not in it: they stay dirty.
            if (self->m_edits == edits || saved.locked) {
                // A locked reply clears the flag even after newer edits, because the server's
                // review then replaces the typed lines below.
                self->m_dirty = false;
                self->m_leaveAnyway = false;
            }
            if ((saved.locked || saved.week.feedback) && self->m_bundle)
                self->showReview(saved.week);
        }
        if (!silent)
            Q_EMIT self->noticed(saved.locked ? Notice::locked : Notice::saved, {});
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("notes not saved: ") + QString::fromUtf8(e.what()));
        if (!self)
            co_return;
        self->m_saving = false;
        if (!silent)
            Q_EMIT self->noticed(Notice::connectionFailed, {});
    }
    Q_EMIT self->changed();
}

QCoro::Task<> ReviewWeekState::ask()
{
    return runAsk(QPointer<ReviewWeekState>(this));
}

QCoro::Task<> ReviewWeekState::runAsk(QPointer<ReviewWeekState> self)
{
    if (!self || self->m_asking || !self->m_bundle)
        co_return;
    const QString week = self->m_week;
    const QString lang = self->m_sides.languageCode ? self->m_sides.languageCode() : QStringLiteral("en");
    self->m_asking = true;
    Q_EMIT self->changed();
    const ReviewApi api = self->m_api;
    const CoachResultPtr result =
        co_await api.feedback(week, lang, self->sentLines(Block::wentWell), self->sentLines(Block::toImprove), todayIso());
    if (!self)
        co_return;
    // Cleared before the week is compared, so that a reply for a week already left does not block
    // asking on the new one.
    self->m_asking = false;
    if (self->m_week != week || !self->m_bundle) {
        Q_EMIT self->changed();
        co_return;
    }
    using K = CoachResult::Kind;
    switch (result->kind()) {
    case K::answered: {
        const auto &a = static_cast<const CoachAnswered &>(*result);
        if (self->m_sides.markReviewed)
            self->m_sides.markReviewed(week);
        self->showReview(a.week, a.usage);
        break;
    }
    case K::answeredBefore:
        self->showReview(static_cast<const CoachAnsweredBefore &>(*result).week);
        break;
    case K::limited: {
        const CoachUsage usage = static_cast<const CoachLimited &>(*result).usage;
        self->m_bundle->ai = usage;
        // Without a reset time the notice is coachLimitSoon and carries an invalid QDateTime.
        Q_EMIT self->noticed(usage.resetsAt ? Notice::coachLimit : Notice::coachLimitSoon, usage.resetsAt.value_or(QDateTime()));
        break;
    }
    case K::busy:
        Q_EMIT self->noticed(Notice::coachBusy, {});
        break;
    case K::unusable:
        if (const auto &usage = static_cast<const CoachUnusable &>(*result).usage)
            self->m_bundle->ai = *usage;
        Q_EMIT self->noticed(Notice::coachUnusable, {});
        break;
    case K::failed:
        Q_EMIT self->noticed(static_cast<const CoachFailed &>(*result).offline ? Notice::connectionFailed : Notice::coachFailed, {});
        break;
    }
    Q_EMIT self->changed();
}

QCoro::Task<> ReviewWeekState::reloadAfterGoals()
{
    QPointer<ReviewWeekState> self(this);
    if (m_dirty) {
        co_await runSave(self, false);
        if (!self)
            co_return;
    }
    // A failed save leaves the typed lines and dirty in place through the reload.
    co_await runLoad(self, true);
}

void ReviewWeekState::addToNextWeek(const QString &text)
{
    QString due = addDays(m_week, 7);
    const QString current = thisWeek();
    // With the current week at 2024-01-15 and 2024-01-01 on show, the first due day, 2024-01-08,
    // is not after the current week's start, so the task goes to 2024-01-22. From the current week
    // itself, 2024-01-22 comes out directly.
    if (due <= current)
        due = addDays(current, 7);
    if (!m_sides.addTask || !m_sides.addTask(text, due))
        return;
    m_added.insert(text);
    Q_EMIT noticed(Notice::addedToNextWeek, {});
    Q_EMIT changed();
}

QCoro::Task<bool> ReviewWeekState::leave()
{
    QPointer<ReviewWeekState> self(this);
    // A second runSave would return at once and prove nothing, so the answer is no while a save is
    // running.
    if (m_saving)
        co_return false;
    co_await runSave(self, false);
    if (!self)
        co_return false;
    if (self->m_dirty) {
        // Reached when the save failed or lines were edited meanwhile; the flag falls again with a
        // later save that clears m_dirty, or when goWeek switches the week.
        self->m_leaveAnyway = true;
        Q_EMIT self->changed();
        co_return false;
    }
    co_return true;
}
