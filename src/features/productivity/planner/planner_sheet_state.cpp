/*
 * Holds what the planner's settings sheet shows and carries its choices to PlannerProvider.
 * Settings are not cached: each choice reads the current ones from the provider, changes a copy
 * and saves it. Calendar names, the feed and the outside calendars are held here and loaded by
 * start(). The sheet may be destroyed while a request runs, so the coroutines take a QPointer to
 * it first and test that before touching members after an await. Listeners redraw on `changed`.
 */
#include "features/productivity/planner/planner_sheet_state.h"

#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "platform/app_config.h"
#include "utils/clock.h"
#include "utils/detached.h"

namespace {

const QString kTag = QStringLiteral("[Planner] ");
constexpr qint64 kCopiedMs = 2000;

} // namespace

// Codes not in the table give the generic text, and parse_timeout shares the text of too_large.
// add() relies on the generic answer to spot unknown codes.
PlannerSheetState::ErrorText PlannerSheetState::errorTextOf(const QString &code)
{
    static const QHash<QString, ErrorText> texts{
        {QStringLiteral("invalid_url"), ErrorText::invalidUrl},  {QStringLiteral("blocked_address"), ErrorText::blockedAddress},
        {QStringLiteral("unreachable"), ErrorText::unreachable}, {QStringLiteral("timeout"), ErrorText::timeout},
        {QStringLiteral("bad_status"), ErrorText::badStatus},    {QStringLiteral("too_large"), ErrorText::tooLarge},
        {QStringLiteral("parse_timeout"), ErrorText::tooLarge},  {QStringLiteral("not_calendar"), ErrorText::notCalendar},
        {QStringLiteral("limit"), ErrorText::limit},
    };
    return texts.value(code, ErrorText::generic);
}

PlannerSheetState::PlannerSheetState(PlannerProvider &planner, QString languageCode, QString day, int localeFirstWeekday,
                                     QObject *parent)
    : QObject(parent)
    , m_planner(&planner)
    , m_language(std::move(languageCode))
    , m_day(std::move(day))
    , m_localeFirstWeekday(localeFirstWeekday)
{
    // Passes the provider's signal on, because settings() reads from the provider and its answer
    // can change without any call on this object.
    connect(&planner, &PlannerProvider::changed, this, &PlannerSheetState::changed);
}

// The three loads run independently and may finish in any order. Each emits `changed` for its own
// part.
void PlannerSheetState::start()
{
    Detached::start(loadNames(), kTag);
    Detached::start(loadFeed(), kTag);
    Detached::start(loadCalendars(), kTag);
}

QCoro::Task<> PlannerSheetState::loadNames()
{
    QPointer<PlannerSheetState> self(this);
    // The ids supported now; ones learnt later show as themselves until the sheet opens again.
    const QStringList ids = m_planner ? m_planner->supportedCalendars() : QStringList{};
    const QHash<QString, QString> names = co_await PlannerCalendar::instance().names(m_language, ids);
    if (!self)
        co_return;
    m_names = names;
    Q_EMIT changed();
}

PlannerSettings PlannerSheetState::settings() const
{
    return m_planner ? m_planner->settingsFor(m_language, m_localeFirstWeekday) : PlannerSettings{};
}

QList<PlannerSheetState::Option> PlannerSheetState::mainOptions() const
{
    QList<Option> out;
    if (!m_planner)
        return out;
    // Until loadNames finishes, or for an id it has no name for, the id itself is the label.
    for (const QString &id : m_planner->supportedCalendars())
        out << Option{id, m_names.value(id, id)};
    return out;
}

QList<PlannerSheetState::Option> PlannerSheetState::secondOptions() const
{
    // The empty value stands for "no second calendar", and chooseSecond turns it back into a
    // cleared field. The main calendar is left out below.
    QList<Option> out{Option{QString(), QString()}};
    const QString main = settings().calendar;
    for (const Option &o : mainOptions())
        if (o.value != main)
            out << o;
    return out;
}

QList<PlannerSheetState::Option> PlannerSheetState::weekStartOptions() const
{
    QList<Option> out;
    // The index i is saved as the week start, where 0 is Sunday, so the days must begin on Sunday
    // whatever week start is set now.
    const QStringList week = weekDays(m_day, 0);
    for (int i = 0; i < 7; ++i)
        out << Option{QString::number(i), weekdayName(week[i], m_language, QStringLiteral("EEEE"))};
    return out;
}

bool PlannerSheetState::showsIslamicShift() const
{
    const PlannerSettings s = settings();
    return isIslamicCalendar(s.calendar) || isIslamicCalendar(s.shownSecond());
}

void PlannerSheetState::save(const PlannerSettings &settings)
{
    if (m_planner)
        m_planner->saveSettings(m_language, settings);
}

void PlannerSheetState::chooseMain(const QString &id)
{
    PlannerSettings s = settings();
    // The main calendar must not also be the second. With persian and gregory second, choosing
    // gregory leaves gregory alone.
    if (s.second == id)
        s.second.reset();
    s.calendar = id;
    save(s);
}

void PlannerSheetState::chooseSecond(const QString &idOrEmpty)
{
    // An empty id has to go through clearSecond, as passing it as `second` would store an empty
    // calendar id.
    save(idOrEmpty.isEmpty() ? settings().copyWith({.clearSecond = true}) : settings().copyWith({.second = idOrEmpty}));
}

void PlannerSheetState::chooseWeekStart(int weekday)
{
    save(settings().copyWith({.weekStart = weekday}));
}

// The shift is passed on unchecked, and PlannerSettings::fromJson accepts only -1 to 1.
void PlannerSheetState::chooseIslamicShift(int shift)
{
    save(settings().copyWith({.islamicShift = shift}));
}

void PlannerSheetState::setAndNotify(bool &field, bool value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

FeedLinks PlannerSheetState::feedLinks() const
{
    if (!m_feed)
        return {};
    const AppConfig &config = AppConfig::instance();
    // The leading :: is needed because this method hides the free function of the same name.
    return ::feedLinks(*m_feed, config.baseUrl(), config.value(QStringLiteral("google_calendar_host")),
                       config.value(QStringLiteral("outlook_calendar_host")));
}

QCoro::Task<> PlannerSheetState::loadFeed()
{
    QPointer<PlannerSheetState> self(this);
    if (!m_planner)
        co_return;
    const std::optional<CalendarFeed> feed = co_await m_planner->loadFeed();
    if (!self)
        co_return;
    // A failed load also drops the feed held so far, unlike a failed action in runFeed.
    m_feed = feed;
    m_feedError = !feed;
    Q_EMIT changed();
}

// The action is taken by value because the coroutine outlives the call, and a reference could
// dangle once it suspends.
QCoro::Task<> PlannerSheetState::runFeed(QString action)
{
    QPointer<PlannerSheetState> self(this);
    if (!m_planner)
        co_return;
    m_busy = true;
    m_feedError = false;
    Q_EMIT changed();
    const std::optional<CalendarFeed> feed = co_await m_planner->feedAction(action);
    if (!self)
        co_return;
    m_busy = false;
    // The reset question closes whether or not the action succeeded.
    m_confirmReset = false;
    // On failure the earlier feed stays, so its links remain on show beside the error.
    if (feed)
        m_feed = feed;
    m_feedError = !feed;
    Q_EMIT changed();
}

void PlannerSheetState::markCopied()
{
    if (!m_copyTimer) {
        m_copyTimer = Clock::instance().createTimer(this);
        m_copyTimer->setSingleShot(true);
        connect(m_copyTimer, &ClockTimer::timeout, this, [this] { setAndNotify(m_copied, false); });
    }
    // Copying again restarts the time: copies at 0 and 1500 ms keep the mark until 3500 ms, not
    // 2000.
    m_copyTimer->stop();
    m_copyTimer->start(kCopiedMs);
    setAndNotify(m_copied, true);
}

QCoro::Task<> PlannerSheetState::loadCalendars()
{
    QPointer<PlannerSheetState> self(this);
    if (!m_planner)
        co_return;
    const auto answer = co_await m_planner->loadSubscriptions();
    if (!self)
        co_return;
    if (answer) {
        m_calendars = answer->calendars;
        // The list and its limit come from the same answer and change together.
        m_max = answer->max;
    } else if (!m_calendars) {
        // After a failed first load the list becomes empty instead of none. A failed later load
        // keeps the list already held.
        m_calendars = QList<OutsideCalendar>{};
    }
    Q_EMIT changed();
}

// Answers true only when the subscription was added. Blank text, an add still running or an absent
// provider gives false without setting an error.
QCoro::Task<bool> PlannerSheetState::add(QString address)
{
    QPointer<PlannerSheetState> self(this);
    const QString text = address.trimmed();
    if (text.isEmpty() || m_adding || !m_planner)
        co_return false;
    m_adding = true;
    m_addError.reset();
    Q_EMIT changed();
    // The colour follows from the number of calendars held, counted as 0 while the list has not
    // loaded.
    const QString color = PlannerSubscriptionColors::forNew(m_calendars ? m_calendars->size() : 0);
    const std::optional<QString> failure = co_await m_planner->addSubscription(text, color);
    if (!self)
        co_return false;
    m_adding = false;
    // The error held is thus either a code errorTextOf knows or the word "generic", so an unknown
    // code does not reach the sheet.
    if (failure)
        m_addError = errorTextOf(*failure) == ErrorText::generic ? QStringLiteral("generic") : *failure;
    Q_EMIT changed();
    // The new calendar shows up through this reload. m_adding is already off, so another add can
    // start meanwhile. Nothing after the await touches members, so no further test of self is
    // needed.
    if (!failure)
        co_await loadCalendars();
    co_return !failure;
}

// Matches by subUgid. When no entry matches, the list stays as it is and `changed` is still
// emitted.
void PlannerSheetState::replace(const OutsideCalendar &calendar)
{
    if (!m_calendars)
        return;
    QList<OutsideCalendar> next = *m_calendars;
    for (OutsideCalendar &c : next)
        if (c.subUgid == calendar.subUgid)
            c = calendar;
    m_calendars = next;
    Q_EMIT changed();
}

// Takes the calendar off the list before asking the provider, so the sheet responds at once. If
// the provider refuses, a reload fetches the list again. The argument is a copy because it is read
// after the list it may come from has changed.
QCoro::Task<> PlannerSheetState::remove(OutsideCalendar calendar)
{
    QPointer<PlannerSheetState> self(this);
    if (m_calendars) {
        QList<OutsideCalendar> next = *m_calendars;
        next.removeIf([&](const OutsideCalendar &c) { return c.subUgid == calendar.subUgid; });
        m_calendars = next;
        Q_EMIT changed();
    }
    if (!m_planner)
        co_return;
    const bool done = co_await m_planner->removeSubscription(calendar.subUgid);
    if (!done && self)
        co_await loadCalendars();
}

// Shows the change first and reloads on refusal, as remove() does. The provider gets the two
// optionals as given, so it can tell which of them was set.
QCoro::Task<> PlannerSheetState::update(OutsideCalendar calendar, std::optional<QString> color, std::optional<bool> isEnabled)
{
    QPointer<PlannerSheetState> self(this);
    replace(calendar.copyWith(color, isEnabled));
    if (!m_planner)
        co_return;
    const bool done = co_await m_planner->updateSubscription(calendar.subUgid, color, isEnabled);
    if (!done && self)
        co_await loadCalendars();
}

// Nothing is shown ahead here, since the new state is known only from the answer. Without one, the
// whole list is loaded again.
QCoro::Task<> PlannerSheetState::refresh(OutsideCalendar calendar)
{
    QPointer<PlannerSheetState> self(this);
    if (!m_planner)
        co_return;
    const std::optional<OutsideCalendar> answer = co_await m_planner->refreshSubscription(calendar.subUgid);
    if (!self)
        co_return;
    if (answer)
        replace(*answer);
    else
        co_await loadCalendars();
}
