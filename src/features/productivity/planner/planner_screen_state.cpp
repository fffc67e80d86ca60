/*
 * Holds what one planner screen shows: the day, the view, the frame built for them, events, focus
 * numbers and the undo message. refresh() is the centre: it returns the frame at hand and starts
 * the loads that are still lacking, and those emit changed() when they land, so that the screen
 * can call it again. Loads are told apart by string keys, and an answer whose key or request
 * number has been overtaken is dropped. Coroutines that go on using members after a wait hold a
 * copy of m_alive, which the destructor sets to false. Edits go through the callbacks of
 * PlannerTaskSide, and the undo functions these return are collected for one undo message.
 */
#include "features/productivity/planner/planner_screen_state.h"

#include "features/productivity/planner/planner_provider.h"
#include "platform/haptics.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <QStringList>

#include <algorithm>

namespace PlannerKeys {

// Goes by the place of the key, not the letter it types, so that the shortcuts also work under a
// non-Latin layout. The codes are X11 keycodes, the Linux key code plus 8; 0 means no shortcut.
quint32 hidOfScanCode(quint32 scanCode)
{
    switch (scanCode) {
    case 40: return 0x00070007; // D
    case 25: return 0x0007001A; // W
    case 58: return 0x00070010; // M
    case 46: return 0x0007000F; // L
    case 28: return 0x00070017; // T
    case 57: return 0x00070011; // N
    case 113: return 0x00070050; // Left
    case 114: return 0x0007004F; // Right
    default: return 0;
    }
}

std::optional<PlannerKey> keyOf(quint32 scanCode, int qtKey)
{
    quint32 hid = hidOfScanCode(scanCode);
    // The Qt key counts only where there is no scan code. A key with an unknown scan code stays
    // unknown, even if it types a D.
    if (scanCode == 0) {
        switch (qtKey) {
        case Qt::Key_D: hid = 0x00070007; break;
        case Qt::Key_W: hid = 0x0007001A; break;
        case Qt::Key_M: hid = 0x00070010; break;
        case Qt::Key_L: hid = 0x0007000F; break;
        case Qt::Key_T: hid = 0x00070017; break;
        case Qt::Key_N: hid = 0x00070011; break;
        case Qt::Key_Left: hid = 0x00070050; break;
        case Qt::Key_Right: hid = 0x0007004F; break;
        default: break;
        }
    }
    switch (hid) {
    case 0x00070007: return PlannerKey::day;
    case 0x0007001A: return PlannerKey::week;
    case 0x00070010: return PlannerKey::month;
    case 0x0007000F: return PlannerKey::lists;
    case 0x00070017: return PlannerKey::today;
    case 0x00070011: return PlannerKey::add;
    case 0x00070050: return PlannerKey::left;
    case 0x0007004F: return PlannerKey::right;
    default: return std::nullopt;
    }
}

} // namespace PlannerKeys

namespace PlannerBreakpoints {

PlannerLayout layoutFor(QSizeF window, double availableWidth)
{
    // The shorter side decides, so turning the device does not change the answer: 800 x 500 and
    // 500 x 800 are both a phone. The width left for the planner then parts tablet from desktop.
    if (qMin(window.width(), window.height()) < 600)
        return PlannerLayout::phone;
    return availableWidth >= kDesktopWidth ? PlannerLayout::desktop : PlannerLayout::tablet;
}

bool panelFits(PlannerLayout layout, double availableWidth)
{
    return layout != PlannerLayout::phone && availableWidth >= kPanelWidth;
}

// A desktop or tablet gets the compact header as well once the header itself is too narrow for one
// row.
bool compactHeader(PlannerLayout layout, double headerWidth)
{
    return layout == PlannerLayout::phone || headerWidth < kOneRowHeader;
}

int boardColumns(double boardWidth)
{
    return boardWidth >= kBoardFourColumns ? 4 : 2;
}

} // namespace PlannerBreakpoints

namespace {

QString orNull(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

} // namespace

// The planner is held by reference and must outlive this object.
PlannerScreenState::PlannerScreenState(PlannerProvider &planner, PlannerTaskSide tasks, std::optional<PlannerFocusSide> focus,
                                       QObject *parent)
    : QObject(parent)
    , m_planner(planner)
    , m_tasks(std::move(tasks))
    , m_focus(std::move(focus))
    , m_today(todayIso())
{
    m_todayTimer = Clock::instance().createTimer(this);
    connect(m_todayTimer, &ClockTimer::timeout, this, &PlannerScreenState::tick);
    m_todayTimer->start(kTodayTickMs);
    m_undoTimer = Clock::instance().createTimer(this);
    m_undoTimer->setSingleShot(true);
    connect(m_undoTimer, &ClockTimer::timeout, this, &PlannerScreenState::dismissUndo);
    connect(&m_planner, &PlannerProvider::changed, this, &PlannerScreenState::changed);
    // Started after the connection above, so that the signal raised at the end of the load is not
    // missed.
    Detached::start(m_planner.ensureLoaded(), QStringLiteral("[Planner] "));
}

// Suspended coroutines share the flag through their own shared_ptr, so they can still read it
// after the object is gone.
PlannerScreenState::~PlannerScreenState()
{
    *m_alive = false;
}

void PlannerScreenState::tick()
{
    const QString now = todayIso();
    if (now == m_today)
        return;
    m_today = now;
    // No anchor means following today. A screen anchored on 5 March drops the anchor when that day
    // comes, and so moves on to the 6th with the date.
    if (m_anchorDay == m_today)
        m_anchorDay.reset();
    Q_EMIT changed();
}

void PlannerScreenState::setShown(bool shown)
{
    const bool back = shown && !m_shown;
    m_shown = shown;
    // The day may have changed while the screen was hidden, so it is checked at once instead of at
    // the next timer tick.
    if (back)
        tick();
}

void PlannerScreenState::setLanguage(const QString &languageCode, int localeFirstWeekday)
{
    m_lang = languageCode;
    // A copy: what the provider changes later is seen here when this is called again.
    m_settings = m_planner.settingsFor(languageCode, localeFirstWeekday);
}

// The stored choice wins; without one, a phone starts with the day and wider layouts with the
// week.
PlannerView PlannerScreenState::calendarView() const
{
    if (m_settings && m_settings->calendarView)
        return *m_settings->calendarView;
    return m_layout == PlannerLayout::phone ? PlannerView::day : PlannerView::week;
}

PlannerView PlannerScreenState::view() const
{
    if (m_settings && m_settings->view)
        return *m_settings->view;
    return calendarView();
}

void PlannerScreenState::setMonthPick(const QString &day)
{
    m_monthPick = day;
    Q_EMIT changed();
}

// In a month frame the picked day wins, then today, then the first of the month. A pick from March
// is passed over while April is shown, and today is selected if it lies in April. Other frames
// answer their anchor day.
QString PlannerScreenState::monthSelected() const
{
    if (!m_shownFrame || !m_shownFrame->month)
        return m_shownFrame ? m_shownFrame->anchor : shownDay();
    const PlannerFrame &f = *m_shownFrame;
    if (m_monthPick && f.inMonth(*m_monthPick))
        return *m_monthPick;
    if (f.inMonth(m_today))
        return m_today;
    return f.month->first;
}

QList<PlannerTask> PlannerScreenState::items() const
{
    // The callback may be unset, and calling an empty std::function throws.
    return m_tasks.items ? m_tasks.items() : QList<PlannerTask>{};
}

std::optional<PlannerTask> PlannerScreenState::taskById(const QString &todoUgid) const
{
    return m_tasks.byId ? m_tasks.byId(todoUgid) : std::nullopt;
}

// Without the callback this stays false, and refresh() then loads neither events nor focus
// numbers.
bool PlannerScreenState::tasksLoaded() const
{
    return m_tasks.loaded && m_tasks.loaded();
}

QList<PlannerLabel> PlannerScreenState::labels() const
{
    return m_focus && m_focus->labels ? m_focus->labels() : QList<PlannerLabel>{};
}

// Names what a frame depends on. A new setting that alters frames must be added here, or
// frameFor() goes on returning the frame built before the change. Today is part of it, so that
// frames are built again after midnight.
QString PlannerScreenState::keyOf(PlannerView view, const QString &day, const PlannerSettings &settings, const QString &language) const
{
    return QStringList{plannerViewName(view),
                       day,
                       m_today,
                       settings.calendar,
                       orNull(settings.shownSecond()),
                       QString::number(settings.weekStart),
                       QString::number(settings.islamicShift),
                       language}
        .join(u'|');
}

std::optional<PlannerFrame> PlannerScreenState::refresh()
{
    const PlannerView shown = view();
    if (!m_settings || !m_planner.loaded() || shown == PlannerView::lists)
        return std::nullopt;
    const std::optional<PlannerFrame> frame = frameFor(shown, shownDay(), *m_settings);
    // Asked for even when the frame is not ready, because the labels of leftover days do not
    // depend on it.
    ensureShortDays(PlannerModel::leftovers(items(), m_today), *m_settings);
    if (frame && tasksLoaded()) {
        ensureEvents(*frame);
        ensureFocus(*frame);
    }
    return frame;
}

// Returns the frame already shown if the key matches, then one that can be had without waiting,
// and otherwise starts a build. Meanwhile the last frame stays up if it is of the same view, so
// stepping through weeks does not blank the screen.
std::optional<PlannerFrame> PlannerScreenState::frameFor(PlannerView view, const QString &day, const PlannerSettings &settings)
{
    const QString key = keyOf(view, day, settings, m_lang);
    if (key == m_shownFrameKey)
        return m_shownFrame;
    if (std::optional<PlannerFrame> peeked = peekPlannerFrame(day, m_lang, settings, m_today, view)) {
        m_shownFrame = peeked;
        m_shownFrameKey = key;
        m_pendingFrameKey.reset();
        // Makes a build still running out of date, so that it cannot replace this frame when it
        // ends.
        ++m_frameRequest;
        prefetch(view, day, settings);
        return m_shownFrame;
    }
    // refresh() may come by many times during one build; the pending key keeps it from starting
    // the same build again.
    if (key != m_pendingFrameKey) {
        m_pendingFrameKey = key;
        Detached::start(buildFrame(key, ++m_frameRequest, view, day, settings), QStringLiteral("[Planner] "));
    }
    // Rather nothing than a frame of another view.
    if (m_shownFrame && m_shownFrame->view == view)
        return m_shownFrame;
    return std::nullopt;
}

QCoro::Task<> PlannerScreenState::buildFrame(QString key, int request, PlannerView view, QString day, PlannerSettings settings)
{
    const std::shared_ptr<bool> alive = m_alive;
    PlannerFrame frame = co_await buildPlannerFrame(day, m_lang, settings, m_today, view);
    // The flag is read first, as m_frameRequest is gone with the object.
    if (!*alive || request != m_frameRequest)
        co_return;
    m_shownFrame = std::move(frame);
    m_shownFrameKey = key;
    m_pendingFrameKey.reset();
    prefetch(view, day, settings);
    Q_EMIT changed();
}

// Builds the frames one step back and one step ahead. The results are discarded here; they serve
// to let a later peekPlannerFrame() answer without a wait.
void PlannerScreenState::prefetch(PlannerView view, const QString &day, const PlannerSettings &settings)
{
    const QString key = keyOf(view, day, settings, m_lang);
    if (m_prefetched.contains(key))
        return;
    m_prefetched.insert(key);
    // Past the limit the whole set is forgotten, the new key included. That costs no more than
    // asking for those neighbours again.
    if (m_prefetched.size() > kPrefetchKeep)
        m_prefetched.clear();
    const QString language = m_lang, today = m_today;
    for (const int delta : {-1, 1}) {
        // Captures nothing and takes its values as parameters: captures live in the lambda object,
        // which ends with the loop pass, while parameters are kept in the coroutine's frame across
        // its waits.
        auto warm = [](QString day, int delta, PlannerSettings settings, QString today, PlannerView view, QString language) -> QCoro::Task<> {
            const QString next = co_await plannerStep(day, delta, settings, today, view);
            if (!isValidPlannerDay(next))
                co_return;
            co_await buildPlannerFrame(next, language, settings, today, view);
        };
        Detached::start(warm(day, delta, settings, today, view, language), QStringLiteral("[Planner] "));
    }
}

void PlannerScreenState::ensureEvents(const PlannerFrame &frame)
{
    const int generation = m_planner.eventsGeneration();
    const QString key = frame.first + u'|' + frame.last + u'|' + QString::number(generation);
    if (key == m_eventsKey)
        return;
    // Set before the load, so that further refreshes do not start it again. A failed load leaves
    // it set; the next try comes with another range or generation.
    m_eventsKey = key;
    // After a change of calendars the old events are dropped at once. On a mere change of range
    // they stay until the new ones arrive.
    if (generation != m_eventsSeen) {
        m_eventsSeen = generation;
        m_events = {};
    }
    // The peeked events may be past their time, so the load below runs in any case; it answers
    // from the cache while that is fresh.
    if (std::optional<PlannerEvents> cached = m_planner.peekEvents(frame.first, frame.last))
        m_events = std::move(*cached);
    Detached::start(loadEventsFor(key, frame.first, frame.last), QStringLiteral("[Planner] "));
}

QCoro::Task<> PlannerScreenState::loadEventsFor(QString key, QString from, QString to)
{
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<PlannerEvents> loaded = co_await m_planner.loadEvents(from, to);
    if (!*alive || !loaded || key != m_eventsKey)
        co_return;
    m_events = std::move(*loaded);
    Q_EMIT changed();
}

void PlannerScreenState::ensureFocus(const PlannerFrame &frame)
{
    if (!m_focus || !m_focus->loadStats || frame.view == PlannerView::month || frame.week.isEmpty())
        return;
    const QString first = frame.week.first(), last = frame.week.last();
    // The revision is part of the key, so that a change of it reads the numbers again for the same
    // week.
    const QString key = first + u'|' + last + u'|' + (m_focus->revision ? m_focus->revision() : QString());
    if (key == m_statsKey)
        return;
    m_statsKey = key;
    Detached::start(loadStatsFor(key, first, last), QStringLiteral("[Planner] "));
}

QCoro::Task<> PlannerScreenState::loadStatsFor(QString key, QString from, QString to)
{
    const std::shared_ptr<bool> alive = m_alive;
    // Copied, because m_focus goes with the object while this coroutine may still be suspended.
    const auto loadStats = m_focus->loadStats;
    FocusStats held = co_await loadStats(from, to, false);
    if (!*alive)
        co_return;
    if (key == m_statsKey) {
        m_stats = std::move(held);
        Q_EMIT changed();
    }
    const QString range = from + u'|' + to;
    const QDateTime now = Clock::instance().now();
    // Per range, the second pass runs at most once in five minutes. The range leaves out the
    // revision, so a new revision within that time repeats only the first pass.
    if (const auto at = m_statsRefreshedAt.constFind(range); at != m_statsRefreshedAt.constEnd() && at->msecsTo(now) < 300'000)
        co_return;
    // Noted before the request, so that another load of the same range starting meanwhile does not
    // send a second one.
    m_statsRefreshedAt.insert(range, now);
    FocusStats fresh = co_await loadStats(from, to, true);
    if (!*alive || key != m_statsKey)
        co_return;
    m_stats = std::move(fresh);
    Q_EMIT changed();
}

void PlannerScreenState::ensureShortDays(const QList<PlannerTask> &leftovers, const PlannerSettings &settings)
{
    QStringList days;
    for (const PlannerTask &t : leftovers)
        if (t.dueDate && !days.contains(*t.dueDate))
            days << *t.dueDate;
    // Sorted, so that the same days make the same request whatever the order of the tasks.
    std::sort(days.begin(), days.end());
    CalendarRequest request;
    request.calendar = settings.calendar;
    request.locale = m_lang;
    request.shift = settings.islamicShift;
    request.shortOf = days;
    const QString key = request.key();
    if (key == m_shortDaysKey)
        return;
    m_shortDaysKey = key;
    if (std::optional<CalendarText> cached = PlannerCalendar::instance().peek(request)) {
        // No changed() here: refresh() is the caller, and signalling from within it would only ask
        // for another refresh.
        m_shortDays = cached->shortLabels;
        return;
    }
    Detached::start(loadShortDays(key, request), QStringLiteral("[Planner] "));
}

QCoro::Task<> PlannerScreenState::loadShortDays(QString key, CalendarRequest request)
{
    const std::shared_ptr<bool> alive = m_alive;
    const CalendarText text = co_await PlannerCalendar::instance().describe(request);
    if (!*alive || key != m_shortDaysKey)
        co_return;
    m_shortDays = text.shortLabels;
    Q_EMIT changed();
}

// Today is kept as no anchor, so that the screen follows the date. The month pick belonged to the
// place being left and goes with it.
void PlannerScreenState::place(const QString &day)
{
    if (day == m_today)
        m_anchorDay.reset();
    else
        m_anchorDay = day;
    m_monthPick.reset();
    Q_EMIT changed();
}

void PlannerScreenState::setView(PlannerView view, std::optional<QString> day, bool haptic)
{
    if (!m_settings)
        return;
    if (haptic)
        Haptics::selectionClick();
    m_planner.setView(m_lang, view);
    // The provider keeps the choice; the settings held here follow it at once.
    m_settings->view = view;
    if (view != PlannerView::lists)
        m_settings->calendarView = view;
    if (day) {
        // place() emits changed() itself, hence the return.
        place(*day);
        return;
    }
    m_monthPick.reset();
    Q_EMIT changed();
}

// Steps run one after another: each leaves its completer in m_stepDone and waits for the one it
// found there. Two quick steps ahead from the 4th reach the 6th; without the wait both would start
// at the 4th and end on the 5th.
QCoro::Task<> PlannerScreenState::step(int delta, bool haptic)
{
    if (!m_settings || view() == PlannerView::lists)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<Completer<bool>> before = m_stepDone;
    Completer<bool> mine;
    m_stepDone = mine;
    if (before)
        co_await before->wait();
    if (!*alive) {
        // Completed even though the screen is gone, since a later step may be waiting on it.
        mine.complete(true);
        co_return;
    }
    // The step before this one has placed its day by now.
    const QString from = shownDay();
    const PlannerSettings settings = *m_settings;
    std::optional<QString> target;
    try {
        target = co_await plannerStep(from, delta, settings, m_today, view());
    } catch (const PlannerDayError &) {
        target.reset();
    }
    if (*alive && target && isValidPlannerDay(*target)) {
        if (haptic)
            Haptics::selectionClick();
        place(*target);
    }
    mine.complete(true);
    // Reset only by the last step in the row; a newer one has put its own completer here, and the
    // next step must wait for that.
    if (*alive && m_stepDone && m_stepDone->sameAs(mine))
        m_stepDone.reset();
}

void PlannerScreenState::toToday()
{
    m_anchorDay.reset();
    m_monthPick.reset();
    Q_EMIT changed();
}

bool PlannerScreenState::swipe(double velocity, bool rtl)
{
    if (std::abs(velocity) < 350)
        return false;
    // The content follows the finger. Left to right, a velocity of -500 steps ahead; right to left
    // it steps back. Below 350 either way the swipe is not taken.
    const bool forward = (rtl && velocity > 0) || (!rtl && velocity < 0);
    Detached::start(step(forward ? 1 : -1, true), QStringLiteral("[Planner] "));
    return true;
}

QString PlannerScreenState::addDay() const
{
    // Only the day view adds to the day it shows. In a week view anchored elsewhere, a new task
    // still goes to today.
    return view() == PlannerView::day && m_anchorDay ? *m_anchorDay : m_today;
}

bool PlannerScreenState::key(PlannerKey key, const std::function<void(const QString &day)> &addSheet)
{
    // In these languages time runs to the left, so the left arrow steps ahead by one and the right
    // arrow goes back.
    const bool rtl = m_lang == QLatin1String("fa") || m_lang == QLatin1String("ar");
    switch (key) {
    case PlannerKey::day: setView(PlannerView::day); break;
    case PlannerKey::week: setView(PlannerView::week); break;
    case PlannerKey::month: setView(PlannerView::month); break;
    case PlannerKey::lists: setView(PlannerView::lists); break;
    case PlannerKey::today: toToday(); break;
    case PlannerKey::add:
        if (addSheet)
            addSheet(addDay());
        break;
    case PlannerKey::left: Detached::start(step(rtl ? 1 : -1), QStringLiteral("[Planner] ")); break;
    case PlannerKey::right: Detached::start(step(rtl ? -1 : 1), QStringLiteral("[Planner] ")); break;
    }
    return true;
}

void PlannerScreenState::toggle(const PlannerTask &task)
{
    // The task handed in may be an older copy, so its present state is asked for; the copy serves
    // if the task is not found. Going by an old state could complete a task twice instead of
    // reopening it.
    const PlannerTask current = m_tasks.byId ? m_tasks.byId(task.todoUgid).value_or(task) : task;
    if (!current.isCompleted) {
        if (auto undo = m_tasks.setCompleted(current.todoUgid, true))
            showUndo(PlannerUndoMessage::markedDone, {*undo});
        return;
    }
    // Reopening shows no undo message; toggling once more does the same.
    m_tasks.setCompleted(current.todoUgid, false);
}

void PlannerScreenState::skip(const PlannerTask &task)
{
    if (auto undo = m_tasks.skip(task.todoUgid)) {
        Haptics::selectionClick();
        showUndo(PlannerUndoMessage::markedWontDo, {*undo});
    }
}

void PlannerScreenState::move(const PlannerTask &task, const QString &day)
{
    moveMany({task}, day);
}

// Collects the undo of each task that did move into one message, so that a single undo takes the
// whole group back. If none moved, nothing is shown.
void PlannerScreenState::moveMany(const QList<PlannerTask> &tasks, const QString &day)
{
    QList<PlannerTaskSide::Undo> undos;
    for (const PlannerTask &t : tasks)
        if (auto undo = m_tasks.setDueDate(t.todoUgid, day))
            undos << *undo;
    if (undos.isEmpty())
        return;
    Detached::start(moved(std::move(undos), day), QStringLiteral("[Planner] "));
}

QCoro::Task<> PlannerScreenState::moved(QList<PlannerTaskSide::Undo> undos, QString day)
{
    const std::shared_ptr<bool> alive = m_alive;
    // Without settings the bare day stands in for the label. A label that can be peeked is used at
    // once, which lets the message appear without a wait.
    QString label = day;
    if (m_settings) {
        if (const auto peeked = peekPlannerShortDay(day, *m_settings, m_lang))
            label = *peeked;
        else
            label = co_await plannerShortDay(day, *m_settings, m_lang);
    }
    if (*alive)
        showUndo(PlannerUndoMessage::movedTo, std::move(undos), label);
}

void PlannerScreenState::add(const QString &day, const QString &title, const std::optional<QString> &labelUgid)
{
    if (m_tasks.add)
        m_tasks.add(title, day, labelUgid);
}

void PlannerScreenState::edited(const PlannerTask &task, std::optional<PlannerEditorResult> result)
{
    if (!result)
        return;
    const PlannerTask current = m_tasks.byId ? m_tasks.byId(task.todoUgid).value_or(task) : task;
    switch (*result) {
    case PlannerEditorResult::deleted:
        if (auto undo = m_tasks.remove(task.todoUgid))
            showUndo(PlannerUndoMessage::deleted, {*undo});
        break;
    case PlannerEditorResult::completed:
        // toggle() would reopen a task that is already done, so the state is checked first.
        if (!current.isCompleted)
            toggle(current);
        break;
    case PlannerEditorResult::skipped: skip(current); break;
    case PlannerEditorResult::focus: break;
    }
}

// There is room for one message: a new one replaces the last, whose undo functions are dropped.
// The serial tells two messages with the same kind and day apart.
void PlannerScreenState::showUndo(PlannerUndoMessage::Kind kind, QList<PlannerTaskSide::Undo> undos, QString dayLabel)
{
    m_undo = PlannerUndoMessage{kind, std::move(dayLabel), ++m_undoSerial};
    m_undos = std::move(undos);
    m_undoTimer->start(kUndoMs);
    Q_EMIT undoChanged();
}

void PlannerScreenState::runUndo()
{
    if (!m_undo)
        return;
    // Taken out first, because dismissUndo() clears m_undos. The message is gone before the
    // functions run, so a second press finds nothing to undo.
    const QList<PlannerTaskSide::Undo> undos = std::move(m_undos);
    dismissUndo();
    for (const PlannerTaskSide::Undo &undo : undos)
        undo();
}

// Also what the timer calls when the time is up. The signal is left out if no message was showing.
void PlannerScreenState::dismissUndo()
{
    m_undoTimer->stop();
    m_undos.clear();
    if (!m_undo)
        return;
    m_undo.reset();
    Q_EMIT undoChanged();
}
