/*
 * Converts focus timers, sessions and labels to and from JSON, keeps their values in range, and
 * provides their hashes, session ids and label order. Timers pass through one repair step whether
 * they are created, read or written, so its rules hold at each of those points. Sessions are read
 * as they come and brought into range only when written. Enums travel as fixed words, and an
 * unknown word falls back to a default or to no value instead of failing the record. Nothing here
 * keeps mutable state, so the functions can be called in any order.
 */
#include "features/productivity/focus/focus_records.h"

#include "features/productivity/common/sync_clock.h"
#include "features/productivity/focus/focus_json.h"

#include <QHashFunctions>

#include <algorithm>

using namespace FocusJson;

// Fixed for every device and every version: changing it renames every session.
const QUuid kFocusSessionNamespace(QStringLiteral("6f0a3d2e-8c47-4b1f-9e52-1d7c3a9b5e08"));

// The fallback kind leaves the switch and shares the final return, so a value outside the enum
// still yields a valid word. Without a default label, the compiler can warn when a new kind isn't
// handled. The overloads below follow the same pattern.
QString focusWireName(FocusKind kind)
{
    switch (kind) {
    case FocusKind::stopwatch:
        return QStringLiteral("stopwatch");
    case FocusKind::countdown:
        return QStringLiteral("countdown");
    case FocusKind::pomodoro:
        break;
    }
    return QStringLiteral("pomodoro");
}

QString focusWireName(FocusState state)
{
    switch (state) {
    case FocusState::running:
        return QStringLiteral("running");
    case FocusState::paused:
        return QStringLiteral("paused");
    case FocusState::idle:
        break;
    }
    return QStringLiteral("idle");
}

// These words also go into stableSessionUgid, so changing one alters the ids of sessions as well
// as the JSON.
QString focusWireName(FocusPhase phase)
{
    switch (phase) {
    case FocusPhase::shortBreak:
        return QStringLiteral("short_break");
    case FocusPhase::longBreak:
        return QStringLiteral("long_break");
    case FocusPhase::focus:
        break;
    }
    return QStringLiteral("focus");
}

QString focusWireName(FocusGoalPeriod period)
{
    switch (period) {
    case FocusGoalPeriod::week:
        return QStringLiteral("week");
    case FocusGoalPeriod::month:
        return QStringLiteral("month");
    case FocusGoalPeriod::day:
        break;
    }
    return QStringLiteral("day");
}

// The match is exact and case-sensitive: an empty text, an unknown word or "Stopwatch" all become
// pomodoro.
FocusKind focusKindOf(const QString &wire)
{
    if (wire == QLatin1String("stopwatch"))
        return FocusKind::stopwatch;
    if (wire == QLatin1String("countdown"))
        return FocusKind::countdown;
    return FocusKind::pomodoro;
}

// Falling back to idle means that an unreadable state never sets a timer running.
FocusState focusStateOf(const QString &wire)
{
    if (wire == QLatin1String("running"))
        return FocusState::running;
    if (wire == QLatin1String("paused"))
        return FocusState::paused;
    return FocusState::idle;
}

FocusPhase focusPhaseOf(const QString &wire)
{
    if (wire == QLatin1String("short_break"))
        return FocusPhase::shortBreak;
    if (wire == QLatin1String("long_break"))
        return FocusPhase::longBreak;
    return FocusPhase::focus;
}

// Unlike the readers above, this one reports an unknown word as no value, because a timer may have
// no goal. FocusTimer::normalized then clears the goal's seconds too.
std::optional<FocusGoalPeriod> focusGoalPeriodOf(const QString &wire)
{
    if (wire == QLatin1String("day"))
        return FocusGoalPeriod::day;
    if (wire == QLatin1String("week"))
        return FocusGoalPeriod::week;
    if (wire == QLatin1String("month"))
        return FocusGoalPeriod::month;
    return std::nullopt;
}

namespace FocusLimits {

// Accepts 8 to 50 ASCII letters, digits and hyphens. The ranges are spelled out because
// QChar::isLetter would also admit letters of other scripts. A UUID without braces has 36
// characters and passes; with braces it fails.
bool isId(const QString &text)
{
    if (text.size() < 8 || text.size() > 50)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

bool isId(const std::optional<QString> &text)
{
    return text && isId(*text);
}

} // namespace FocusLimits

// Limits the text to a number of UTF-16 units without splitting a surrogate pair. "ab🍅" has 4
// units; with a limit of 3 the pair no longer fits and the result is "ab".
QString truncateUnits(const QString &text, int units)
{
    if (text.size() <= units)
        return text;
    qsizetype kept = 0;
    while (kept < text.size()) {
        // A surrogate without its partner counts as a single unit, so malformed text still moves
        // the loop forward.
        const bool pair = text.at(kept).isHighSurrogate() && kept + 1 < text.size() && text.at(kept + 1).isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        if (kept + width > units)
            break;
        kept += width;
    }
    return text.left(kept);
}

// Trimmed again after the cut, because the cut can fall just behind a space inside the name. The
// fallback is returned as given, neither trimmed nor shortened.
QString sanitizeTimerName(const QString &raw, const QString &fallback)
{
    const QString name = truncateUnits(raw.trimmed(), FocusLimits::kNameUnits).trimmed();
    return name.isEmpty() ? fallback : name;
}

// Same cleaning as for timers, but a missing or blank name gives nullopt, so the caller decides
// what stands in for it.
std::optional<QString> sanitizeLabelName(const std::optional<QString> &raw)
{
    const QString name = truncateUnits(raw.value_or(QString()).trimmed(), FocusLimits::kNameUnits).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

namespace {

std::optional<QString> cut(const std::optional<QString> &value, int units)
{
    if (!value)
        return std::nullopt;
    return truncateUnits(*value, units);
}

// A stopwatch counts up without a planned length, so it gets 0.
int plannedSecondsOf(const FocusTimer &timer)
{
    return timer.kind == FocusKind::stopwatch ? 0 : timer.focusSeconds;
}

} // namespace

// Fills settings that were left open with defaults, then repairs the result. State, phase, round
// and run label aren't part of the settings and start from the defaults of FocusTimer.
FocusTimer FocusTimer::create(const Settings &s)
{
    FocusTimer t;
    t.timerUgid = s.timerUgid;
    t.name = s.name;
    t.emoji = s.emoji;
    t.color = s.color;
    t.kind = s.kind;
    // Only the focus length depends on the kind: 600 seconds for a countdown, 1500 for the others.
    t.focusSeconds = s.focusSeconds.value_or(s.kind == FocusKind::countdown ? 600 : 1500);
    t.shortBreakSeconds = s.shortBreakSeconds.value_or(300);
    t.longBreakSeconds = s.longBreakSeconds.value_or(900);
    t.roundsBeforeLongBreak = s.roundsBeforeLongBreak.value_or(4);
    t.autoStartBreaks = s.autoStartBreaks.value_or(true);
    t.autoStartFocus = s.autoStartFocus.value_or(false);
    t.sortOrder = s.sortOrder;
    t.goalSeconds = s.goalSeconds;
    t.goalPeriod = s.goalPeriod;
    t.clientUpdatedAtMs = s.clientUpdatedAtMs;
    t = t.normalized();
    // Set after the repair so that it follows the clamped length. With focusSeconds 0 the repair
    // gives 1, and the planned length becomes 1 too.
    t.phasePlannedSeconds = plannedSecondsOf(t);
    return t;
}

// Returns a repaired copy and leaves the original alone. Afterwards an idle timer has no phase
// times, a running one has a start and no pause, and a paused one has a start and a pause that
// isn't earlier.
FocusTimer FocusTimer::normalized() const
{
    FocusTimer t = *this;
    // Breaks exist only in the pomodoro cycle.
    if (t.kind != FocusKind::pomodoro)
        t.phase = FocusPhase::focus;
    t.emoji = cut(t.emoji, FocusLimits::kEmojiUnits);
    t.color = cut(t.color, FocusLimits::kColorUnits);

    t.phasePausedTotalMs = std::max<qint64>(0, t.phasePausedTotalMs);
    if (t.state == FocusState::idle) {
        t.phaseStartedAtMs.reset();
        t.phasePausedAtMs.reset();
        t.phasePausedTotalMs = 0;
    } else if (!t.phaseStartedAtMs) {
        // Without a start, elapsed time can't be worked out, so the timer falls back to idle. Its
        // phase and round are kept.
        t.state = FocusState::idle;
        t.phasePausedAtMs.reset();
        t.phasePausedTotalMs = 0;
    } else if (t.state == FocusState::paused) {
        // A missing pause time, or one before the start, becomes the start. Started at 5000 and
        // paused at 4000 gives 5000, so the time before the pause can't come out negative.
        t.phasePausedAtMs = std::max(t.phasePausedAtMs.value_or(*t.phaseStartedAtMs), *t.phaseStartedAtMs);
    } else {
        t.phasePausedAtMs.reset();
    }

    t.goalSeconds = std::clamp(t.goalSeconds, 0, FocusLimits::kMaxGoalSeconds);
    // Seconds and period are valid only together; if either is missing, both are cleared.
    if (t.goalSeconds < 1 || !t.goalPeriod) {
        t.goalSeconds = 0;
        t.goalPeriod.reset();
    }

    t.name = sanitizeTimerName(t.name);
    // Focus lasts at least one second, while a break may be 0.
    t.focusSeconds = std::clamp(t.focusSeconds, 1, FocusLimits::kMaxPhaseSeconds);
    t.shortBreakSeconds = std::clamp(t.shortBreakSeconds, 0, FocusLimits::kMaxBreakSeconds);
    t.longBreakSeconds = std::clamp(t.longBreakSeconds, 0, FocusLimits::kMaxBreakSeconds);
    t.roundsBeforeLongBreak = std::clamp(t.roundsBeforeLongBreak, 1, 12);
    t.sortOrder = std::clamp(t.sortOrder, 0, FocusLimits::kMaxSortOrder);
    t.round = std::clamp(t.round, 1, FocusLimits::kMaxRound);
    // A stopwatch is held at 0 here whatever was stored, in line with plannedSecondsOf.
    t.phasePlannedSeconds =
        t.kind == FocusKind::stopwatch ? 0 : std::clamp(t.phasePlannedSeconds, 0, FocusLimits::kMaxPhaseSeconds);

    // A malformed label id costs the timer its label, not the whole record.
    if (!FocusLimits::isId(t.runLabelUgid))
        t.runLabelUgid.reset();
    t.clientUpdatedAtMs = std::max<qint64>(0, t.clientUpdatedAtMs);
    return t;
}

// Writes from a repaired copy, so fields that were assigned directly and never checked still go
// out in range.
QJsonObject FocusTimer::toJson() const
{
    const FocusTimer t = normalized();
    QJsonObject o;
    o.insert(QStringLiteral("timer_ugid"), t.timerUgid);
    o.insert(QStringLiteral("name"), t.name);
    o.insert(QStringLiteral("emoji"), nullable(t.emoji));
    o.insert(QStringLiteral("color"), nullable(t.color));
    o.insert(QStringLiteral("kind"), focusWireName(t.kind));
    o.insert(QStringLiteral("focus_seconds"), t.focusSeconds);
    o.insert(QStringLiteral("short_break_seconds"), t.shortBreakSeconds);
    o.insert(QStringLiteral("long_break_seconds"), t.longBreakSeconds);
    o.insert(QStringLiteral("rounds_before_long_break"), t.roundsBeforeLongBreak);
    o.insert(QStringLiteral("auto_start_breaks"), t.autoStartBreaks);
    o.insert(QStringLiteral("auto_start_focus"), t.autoStartFocus);
    o.insert(QStringLiteral("sort_order"), t.sortOrder);
    o.insert(QStringLiteral("state"), focusWireName(t.state));
    o.insert(QStringLiteral("phase"), focusWireName(t.phase));
    o.insert(QStringLiteral("round"), t.round);
    o.insert(QStringLiteral("phase_started_at_ms"), nullable(t.phaseStartedAtMs));
    o.insert(QStringLiteral("phase_paused_at_ms"), nullable(t.phasePausedAtMs));
    o.insert(QStringLiteral("phase_paused_total_ms"), t.phasePausedTotalMs);
    o.insert(QStringLiteral("phase_planned_seconds"), t.phasePlannedSeconds);
    o.insert(QStringLiteral("client_updated_at_ms"), t.clientUpdatedAtMs);
    o.insert(QStringLiteral("run_label_ugid"), nullable(t.runLabelUgid));
    // A timer without a goal writes both goal keys as null, so the keys are present in each
    // record.
    o.insert(QStringLiteral("goal_seconds"), t.hasGoal() ? QJsonValue(t.goalSeconds) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("goal_period"),
             t.hasGoal() ? QJsonValue(focusWireName(*t.goalPeriod)) : QJsonValue(QJsonValue::Null));
    return o;
}

// Doesn't report failure: missing or unusable fields get substitutes. A missing id becomes an
// empty string, so a caller that needs a real id has to check for it.
FocusTimer FocusTimer::fromJson(const QJsonObject &json)
{
    const auto v = [&json](const char *key) { return json.value(QLatin1String(key)); };
    FocusTimer t;
    t.timerUgid = text(v("timer_ugid")).value_or(QString());
    t.name = text(v("name")).value_or(QString());
    t.emoji = text(v("emoji"));
    t.color = text(v("color"));
    t.runLabelUgid = text(v("run_label_ugid"));
    t.kind = focusKindOf(v("kind").toString());
    t.state = focusStateOf(v("state").toString());
    t.phase = focusPhaseOf(v("phase").toString());
    t.goalPeriod = focusGoalPeriodOf(v("goal_period").toString());
    // The substitute is 1500 seconds for each kind, whereas create gives a countdown 600.
    t.focusSeconds = clampInt(v("focus_seconds"), 1, FocusLimits::kMaxPhaseSeconds, 1500);
    t.shortBreakSeconds = clampInt(v("short_break_seconds"), 0, FocusLimits::kMaxBreakSeconds, 300);
    t.longBreakSeconds = clampInt(v("long_break_seconds"), 0, FocusLimits::kMaxBreakSeconds, 900);
    t.roundsBeforeLongBreak = clampInt(v("rounds_before_long_break"), 1, 12, 4);
    t.sortOrder = clampInt(v("sort_order"), 0, FocusLimits::kMaxSortOrder, 0);
    t.round = clampInt(v("round"), 1, FocusLimits::kMaxRound, 1);
    t.phasePlannedSeconds = clampInt(v("phase_planned_seconds"), 0, FocusLimits::kMaxPhaseSeconds, 0);
    t.goalSeconds = clampInt(v("goal_seconds"), 0, FocusLimits::kMaxGoalSeconds, 0);
    t.autoStartBreaks = flag(v("auto_start_breaks"), true);
    t.autoStartFocus = flag(v("auto_start_focus"), false);
    t.phaseStartedAtMs = optMs(v("phase_started_at_ms"));
    t.phasePausedAtMs = optMs(v("phase_paused_at_ms"));
    t.phasePausedTotalMs = ms(v("phase_paused_total_ms"));
    t.clientUpdatedAtMs = ms(v("client_updated_at_ms"));
    // The reads above look at one field at a time; this settles how they fit together. A record
    // that says "running" but has no start comes back idle.
    return t.normalized();
}

// The range rules for sessions are applied here, on the way out; the session itself isn't changed.
QJsonObject FocusSession::toJson() const
{
    const qint64 start = std::max<qint64>(0, startedAtMs);
    QJsonObject o;
    o.insert(QStringLiteral("session_ugid"), sessionUgid);
    o.insert(QStringLiteral("timer_ugid"), timerUgid);
    o.insert(QStringLiteral("kind"), focusWireName(kind));
    o.insert(QStringLiteral("phase"), focusWireName(phase));
    o.insert(QStringLiteral("started_at_ms"), start);
    // Compared with the corrected start, so the end never precedes it. Start 9000 and end 8000 are
    // both written as 9000.
    o.insert(QStringLiteral("ended_at_ms"), endedAtMs < start ? start : endedAtMs);
    o.insert(QStringLiteral("elapsed_seconds"), std::clamp<qint64>(elapsedSeconds, 0, FocusLimits::kMaxPhaseSeconds));
    o.insert(QStringLiteral("planned_seconds"), std::clamp<qint64>(plannedSeconds, 0, FocusLimits::kMaxPhaseSeconds));
    o.insert(QStringLiteral("completed"), completed);
    o.insert(QStringLiteral("local_date"), localDate);
    // A missing or malformed label is left out altogether, whereas a timer writes its run label as
    // null.
    if (FocusLimits::isId(labelUgid))
        o.insert(QStringLiteral("label_ugid"), *labelUgid);
    return o;
}

// Numbers are taken without clamping, so code that uses a session straight from JSON can't rely on
// the ranges that toJson enforces.
FocusSession FocusSession::fromJson(const QJsonObject &json)
{
    const auto v = [&json](const char *key) { return json.value(QLatin1String(key)); };
    FocusSession s;
    s.sessionUgid = text(v("session_ugid")).value_or(QString());
    s.timerUgid = text(v("timer_ugid")).value_or(QString());
    s.localDate = text(v("local_date")).value_or(QString());
    s.kind = focusKindOf(v("kind").toString());
    s.phase = focusPhaseOf(v("phase").toString());
    s.startedAtMs = integer(v("started_at_ms"));
    s.endedAtMs = integer(v("ended_at_ms"));
    s.elapsedSeconds = integer(v("elapsed_seconds"));
    s.plannedSeconds = integer(v("planned_seconds"));
    const QJsonValue done = v("completed");
    // Accepts true, the number 1 and the text "true". Anything else, such as 2 or the text "1",
    // counts as not completed.
    s.completed = (done.isBool() && done.toBool()) || (done.isDouble() && done.toDouble() == 1)
                  || (done.isString() && done.toString() == QLatin1String("true"));
    const std::optional<QString> label = text(v("label_ugid"));
    // An empty id is treated as no label. Other texts are kept unchecked here and are tested by
    // isId when written.
    if (label && !label->isEmpty())
        s.labelUgid = label;
    return s;
}

// A blank name is written as "?", so the record always has a name that can be displayed.
QJsonObject FocusLabel::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("label_ugid"), labelUgid);
    o.insert(QStringLiteral("name"), sanitizeLabelName(name).value_or(QStringLiteral("?")));
    // Runs the colour through the same helper and limit as fromJson, so both directions clean it
    // alike. The emoji below is handled the same way.
    o.insert(QStringLiteral("color"), nullable(color ? optText(QJsonValue(*color), FocusLimits::kColorUnits) : std::nullopt));
    o.insert(QStringLiteral("emoji"), nullable(emoji ? optText(QJsonValue(*emoji), FocusLimits::kEmojiUnits) : std::nullopt));
    o.insert(QStringLiteral("last_used_at_ms"), std::max<qint64>(0, lastUsedAtMs));
    o.insert(QStringLiteral("client_updated_at_ms"), std::max<qint64>(0, clientUpdatedAtMs));
    return o;
}

// Names are cleaned as in toJson, so a label read without a usable name already carries "?" in
// memory.
FocusLabel FocusLabel::fromJson(const QJsonObject &json)
{
    const auto v = [&json](const char *key) { return json.value(QLatin1String(key)); };
    FocusLabel l;
    l.labelUgid = text(v("label_ugid")).value_or(QString());
    l.name = sanitizeLabelName(text(v("name"))).value_or(QStringLiteral("?"));
    l.color = optText(v("color"), FocusLimits::kColorUnits);
    l.emoji = optText(v("emoji"), FocusLimits::kEmojiUnits);
    l.lastUsedAtMs = ms(v("last_used_at_ms"));
    l.clientUpdatedAtMs = ms(v("client_updated_at_ms"));
    return l;
}

namespace {

// An absent value is hashed as a fixed marker, not as an empty string, because the two are
// different values. The exact number is arbitrary, but it must stay the same while a hash
// container is in use.
size_t hashOptional(const std::optional<QString> &value, size_t seed)
{
    return value ? qHash(*value, seed) : qHash(0x5a5a, seed);
}

size_t hashOptional(const std::optional<qint64> &value, size_t seed)
{
    return value ? qHash(*value, seed) : qHash(0x5a5b, seed);
}

} // namespace

// Equal timers must give equal hashes, so a field that equality ignores must not be added here. A
// field missing here would only cause more collisions.
size_t qHash(const FocusTimer &t, size_t seed)
{
    QtPrivate::QHashCombine combine;
    // Each step feeds its result into the next, so position counts: breaks of 300 and 900 hash
    // differently from 900 and 300 in the ordinary case.
    seed = combine(seed, t.timerUgid);
    seed = combine(seed, t.name);
    seed = hashOptional(t.emoji, seed);
    seed = hashOptional(t.color, seed);
    seed = combine(seed, int(t.kind));
    seed = combine(seed, t.focusSeconds);
    seed = combine(seed, t.shortBreakSeconds);
    seed = combine(seed, t.longBreakSeconds);
    seed = combine(seed, t.roundsBeforeLongBreak);
    seed = combine(seed, t.autoStartBreaks);
    seed = combine(seed, t.autoStartFocus);
    seed = combine(seed, t.sortOrder);
    seed = combine(seed, int(t.state));
    seed = combine(seed, int(t.phase));
    seed = combine(seed, t.round);
    seed = hashOptional(t.phaseStartedAtMs, seed);
    seed = hashOptional(t.phasePausedAtMs, seed);
    seed = combine(seed, t.phasePausedTotalMs);
    seed = combine(seed, t.phasePlannedSeconds);
    seed = combine(seed, t.clientUpdatedAtMs);
    seed = hashOptional(t.runLabelUgid, seed);
    seed = combine(seed, t.goalSeconds);
    // The -1 marks a timer without a period, so that it is told apart from the periods themselves.
    seed = combine(seed, t.goalPeriod ? int(*t.goalPeriod) : -1);
    return seed;
}

// Covers the outcome and the label as well as the id, so two versions of one session with the same
// id normally land on different hashes.
size_t qHash(const FocusSession &s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.sessionUgid);
    seed = combine(seed, s.timerUgid);
    seed = combine(seed, int(s.kind));
    seed = combine(seed, int(s.phase));
    seed = combine(seed, s.startedAtMs);
    seed = combine(seed, s.endedAtMs);
    seed = combine(seed, s.elapsedSeconds);
    seed = combine(seed, s.plannedSeconds);
    seed = combine(seed, s.completed);
    seed = combine(seed, s.localDate);
    return hashOptional(s.labelUgid, seed);
}

size_t qHash(const FocusLabel &l, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, l.labelUgid);
    seed = combine(seed, l.name);
    seed = hashOptional(l.color, seed);
    seed = hashOptional(l.emoji, seed);
    seed = combine(seed, l.lastUsedAtMs);
    return combine(seed, l.clientUpdatedAtMs);
}

// Derives the id from what identifies a phase instead of drawing a random one. The same timer,
// phase, round and start give the same id on each device and each time it is computed, so a
// session worked out twice can be recognised as one.
QString stableSessionUgid(const QString &timerUgid, FocusPhase phase, int round, qint64 startedAtMs)
{
    // The separators keep neighbouring numbers apart. Without them, round 1 with start 23 and
    // round 12 with start 3 would both end in "123" and share an id.
    const QString name = timerUgid + u'|' + focusWireName(phase) + u'|' + QString::number(round) + u'|'
                         + QString::number(startedAtMs);
    // Without braces the id is 36 characters of hex digits and hyphens, a form that isId accepts.
    return QUuid::createUuidV5(kFocusSessionNamespace, name.toUtf8()).toString(QUuid::WithoutBraces);
}

// Sorts its own copy: most recently used first, then by name without regard to case, then by id. A
// label with a last use of 0 comes after those that have been used.
QList<FocusLabel> sortFocusLabels(QList<FocusLabel> labels)
{
    std::stable_sort(labels.begin(), labels.end(), [](const FocusLabel &a, const FocusLabel &b) {
        if (a.lastUsedAtMs != b.lastUsedAtMs)
            return a.lastUsedAtMs > b.lastUsedAtMs;
        const QString an = a.name.toLower();
        const QString bn = b.name.toLower();
        if (an != bn)
            return an < bn; // code-unit order
        // Settles labels that share both last use and name, so their order doesn't depend on how
        // the list arrived.
        return a.labelUgid < b.labelUgid;
    });
    return labels;
}

// Entries that aren't objects are skipped, so the result can be shorter than the input. An object
// with missing fields still becomes a session, with an empty id if it had none.
QList<FocusSession> focusSessionsFromJson(const QJsonArray &items)
{
    QList<FocusSession> out;
    out.reserve(items.size());
    for (const QJsonValue &item : items)
        if (item.isObject())
            out.append(FocusSession::fromJson(item.toObject()));
    return out;
}

// Writes each session in list order, and toJson brings its values into range on the way. No
// session is dropped, not even one with an empty id.
QJsonArray focusSessionsToJson(const QList<FocusSession> &sessions)
{
    QJsonArray out;
    for (const FocusSession &s : sessions)
        out.append(s.toJson());
    return out;
}
