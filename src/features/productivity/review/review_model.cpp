/*
 * Reads the server's JSON into the weekly review's records, forgiving most malformed values. Small
 * reader structs each define how one kind of value is converted, and constant tables tie a JSON
 * key to a record member and a reader. The records' fromJson functions pass their table to read,
 * which lets RecordFields fill a record; nested parts and lists call back into the fromJson of
 * their own type. CoachFeedback is read by hand because it may be absent as a whole, and
 * ReviewHistoryWeek adds a second read for its nested counts.
 */
#include "features/productivity/review/review_model.h"

#include "models/json_read.h"
#include "models/record_fields.h"
#include "utils/iso_time.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

// The message is stored as UTF-8, which describe in the review API relies on when it decodes
// what().
ReviewFormatError::ReviewFormatError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

using namespace RecordFields;

// The platform's text form of any value: scalars as written, lists and maps as JSON text.
QString textFormOf(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return JsonRead::textOf(value).value_or(QString());
}

// Never fails: whatever cannot be read as a whole number gives 0. Callers that must tell nothing
// from 0 test for undefined and null before calling, as WholeOrDefault and OptionalWhole do.
qint64 wholeOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // 9.2e18 lies just below the qint64 maximum of about 9.223e18, so llround is never given a
        // value it cannot represent.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return 0;
        return std::llround(d); // halves away from zero
    }
    if (value.isUndefined() || value.isNull())
        return 0;
    bool ok = false;
    // Base 10 and whole digits only: " 42 " gives 42, while "4.5", "true", list text and numbers
    // too large for qint64 give 0.
    const qint64 n = textFormOf(value).trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

// These records are read from replies only; they have no column side.
template<typename V>
struct NotStored {
    using Value = V;
    static void fromColumn(V &, const QVariant &, const Where &) {}
    static QVariant toColumn(const V &) { return {}; }
};

// None for nothing or an empty text form; blanks are kept.
struct ReviewText : NotStored<std::optional<QString>> {
    static constexpr Kind kind = Kind::optionalText;
    static void fromJson(Value &out, const QJsonValue &value)
    {
        // Returning early leaves the member as it was, which is none in a fresh record.
        if (value.isUndefined() || value.isNull())
            return;
        QString text = textFormOf(value);
        if (!text.isEmpty())
            out = std::move(text);
    }
};

// The text form, or the empty text for nothing.
struct TextOrEmpty : NotStored<QString> {
    static constexpr Kind kind = Kind::text;
    static void fromJson(Value &out, const QJsonValue &value)
    {
        out = value.isUndefined() || value.isNull() ? QString() : textFormOf(value);
    }
};

// Used directly by CoachFeedback::fromJson, where a text of blanks alone has to count as empty.
struct TrimmedText : NotStored<QString> {
    static constexpr Kind kind = Kind::text;
    static void fromJson(Value &out, const QJsonValue &value)
    {
        TextOrEmpty::fromJson(out, value);
        out = out.trimmed();
    }
};

// A number rounded; a text read as whole decimal digits; 0 otherwise.
struct Whole : NotStored<qint64> {
    static constexpr Kind kind = Kind::lenientInteger;
    static void fromJson(Value &out, const QJsonValue &value) { out = wholeOf(value); }
};

// Whole, but nothing keeps the field's default (the coach's 5).
struct WholeOrDefault : Whole {
    // Hides the inherited static function rather than overriding it, so it takes effect only where
    // this type itself is named. Null keeps the default, but a present unreadable value such as
    // "abc" still becomes 0.
    static void fromJson(Value &out, const QJsonValue &value)
    {
        if (!value.isUndefined() && !value.isNull())
            out = wholeOf(value);
    }
};

// Keeps "not sent" apart from zero: null leaves the member empty, while 0 or an unreadable text
// stores 0.
struct OptionalWhole : NotStored<std::optional<qint64>> {
    static constexpr Kind kind = Kind::optionalInteger;
    static void fromJson(Value &out, const QJsonValue &value)
    {
        if (!value.isUndefined() && !value.isNull())
            out = wholeOf(value);
    }
};

// Only a JSON boolean counts.
struct OptionalBool : NotStored<std::optional<bool>> {
    static constexpr Kind kind = Kind::flag;
    static void fromJson(Value &out, const QJsonValue &value)
    {
        // For 1, "true" or null the member stays empty, so unknown remains distinct from false.
        if (value.isBool())
            out = value.toBool();
    }
};

// Always assigns, and everything but the JSON value true becomes false, including 1 and the text
// "true".
struct TrueOnly : NotStored<bool> {
    static constexpr Kind kind = Kind::flag;
    static void fromJson(Value &out, const QJsonValue &value) { out = value.isBool() && value.toBool(); }
};

// The texts with something other than white space, unchanged; other items dropped.
struct Lines : NotStored<QStringList> {
    static constexpr Kind kind = Kind::textList;
    static void fromJson(Value &out, const QJsonValue &value)
    {
        // Cleared before the type check, so a value that is not a list gives an empty list and a
        // repeated read does not append to the old one.
        out.clear();
        if (!value.isArray())
            return;
        // Trimming only decides whether an item is kept: "a", " ", 3, " b " gives "a" and " b "
        // with its spaces.
        for (const QJsonValue &item : value.toArray())
            if (item.isString() && !item.toString().trimmed().isEmpty())
                out.append(item.toString());
    }
};

// A missing or unparsable time is stored as none, replacing an earlier value, instead of failing
// the record.
struct LocalTime : NotStored<std::optional<QDateTime>> {
    static constexpr Kind kind = Kind::time;
    static void fromJson(Value &out, const QJsonValue &value) { out = ReviewRead::localTime(value); }
};

template<typename Row>
struct RowList : NotStored<QList<Row>> {
    static constexpr Kind kind = Kind::jsonList;
    // The name given here is only the generic "list"; listField replaces this reader so that the
    // key is named.
    static void fromJson(QList<Row> &out, const QJsonValue &value) { out = ReviewRead::rows<Row>(value, "list"); }
};

// A part read from `_map` of its value: a malformed part is an empty object's record.
template<typename Part>
struct MapOf : NotStored<Part> {
    static constexpr Kind kind = Kind::jsonMap;
    // The leniency covers the part's own shape only. A list field that fails inside it still fails
    // the enclosing record.
    static void fromJson(Part &out, const QJsonValue &value) { out = Part::fromJson(ReviewRead::map(value)); }
};

struct Feedback : NotStored<std::optional<CoachFeedback>> {
    static constexpr Kind kind = Kind::jsonObject;
    static void fromJson(Value &out, const QJsonValue &value) { out = CoachFeedback::fromJson(value); }
};

// Common path of the table-driven fromJson functions below. The Table is a temporary around the
// constant field list, so the caller picks the list that matches Record.
template<typename Record>
Record read(std::span<const Field<Record>> fields, const QJsonObject &json)
{
    return RecordFields::fromJson(Table<Record>{QLatin1String(), fields}, json);
}

// A list field that fails names its key.
template<typename Row, auto Member>
Field<typename Detail::MemberOf<decltype(Member)>::Record> listField(const char *name, const char *json)
{
    using Record = typename Detail::MemberOf<decltype(Member)>::Record;
    Field<Record> f = field<RowList<Row>, Member>(name, json, nullptr);
    // Member is a template argument, so the lambda needs no capture, and the name comes from the
    // field itself when it is read.
    f.readJson = [](Record &r, const Field<Record> &self, const QJsonValue &v) {
        r.*Member = ReviewRead::rows<Row>(v, self.name);
    };
    return f;
}

// No entry here is made by listField, so malformed notes or feedback degrade to empty values. That
// lets the coach's refusal handling read a week inside a catch handler.
const Field<WeekReview> kWeekReview[] = {
    field<Lines, &WeekReview::positives>("positives", "positives", nullptr),
    field<Lines, &WeekReview::negatives>("negatives", "negatives", nullptr),
    field<Feedback, &WeekReview::feedback>("feedback", "feedback", nullptr),
    field<ReviewText, &WeekReview::feedbackLang>("feedbackLang", "feedback_lang", nullptr),
    field<TextOrEmpty, &WeekReview::weekStart>("weekStart", "week_start", nullptr),
    field<TextOrEmpty, &WeekReview::weekEnd>("weekEnd", "week_end", nullptr),
};

// Limit and remaining keep the record's defaults when absent, while used and windowDays become 0.
// An empty map therefore still gives a usable allowance, which a coach answer without "ai" depends
// on.
const Field<CoachUsage> kCoachUsage[] = {
    field<WholeOrDefault, &CoachUsage::limit>("limit", "limit", nullptr),
    field<WholeOrDefault, &CoachUsage::remaining>("remaining", "remaining", nullptr),
    field<LocalTime, &CoachUsage::resetsAt>("resetsAt", "resets_at", nullptr),
    field<Whole, &CoachUsage::used>("used", "used", nullptr),
    field<Whole, &CoachUsage::windowDays>("windowDays", "window_days", nullptr),
};

// The member seconds is filled from "focus_seconds"; the first text names the field and the second
// is the JSON key.
const Field<WeekDay> kWeekDay[] = {
    field<TextOrEmpty, &WeekDay::date>("date", "date", nullptr),
    field<Whole, &WeekDay::seconds>("seconds", "focus_seconds", nullptr),
};

// The label's id is optional, so time without a label has none, whereas a timer row's missing id
// becomes an empty text.
const Field<ReviewLabelRow> kLabelRow[] = {
    field<ReviewText, &ReviewLabelRow::labelUgid>("labelUgid", "label_ugid", nullptr),
    field<ReviewText, &ReviewLabelRow::name>("name", "name", nullptr),
    field<ReviewText, &ReviewLabelRow::color>("color", "color", nullptr),
    field<Whole, &ReviewLabelRow::focusSeconds>("focusSeconds", "focus_seconds", nullptr),
    field<Whole, &ReviewLabelRow::tasksDone>("tasksDone", "tasks_done", nullptr),
    field<Whole, &ReviewLabelRow::tasksPlanned>("tasksPlanned", "tasks_planned", nullptr),
};

const Field<ReviewTimerRow> kTimerRow[] = {
    field<TextOrEmpty, &ReviewTimerRow::timerUgid>("timerUgid", "timer_ugid", nullptr),
    field<ReviewText, &ReviewTimerRow::name>("name", "name", nullptr),
    field<ReviewText, &ReviewTimerRow::emoji>("emoji", "emoji", nullptr),
    field<ReviewText, &ReviewTimerRow::color>("color", "color", nullptr),
    field<Whole, &ReviewTimerRow::focusSeconds>("focusSeconds", "focus_seconds", nullptr),
};

const Field<ReviewTasks> kTasks[] = {
    field<Whole, &ReviewTasks::planned>("planned", "planned", nullptr),
    field<Whole, &ReviewTasks::done>("done", "done", nullptr),
    field<Whole, &ReviewTasks::skipped>("skipped", "skipped", nullptr),
    field<Whole, &ReviewTasks::open>("open", "open", nullptr),
    field<Whole, &ReviewTasks::left>("left", "left", nullptr),
};

// daysMet and reached stay empty when the server leaves them out, so callers can tell that from
// zero days or a goal missed.
const Field<ReviewGoal> kGoal[] = {
    field<ReviewText, &ReviewGoal::name>("name", "name", nullptr),
    field<TextOrEmpty, &ReviewGoal::period>("period", "period", nullptr),
    field<Whole, &ReviewGoal::goalSeconds>("goalSeconds", "goal_seconds", nullptr),
    field<Whole, &ReviewGoal::weekSeconds>("weekSeconds", "week_seconds", nullptr),
    field<OptionalWhole, &ReviewGoal::daysMet>("daysMet", "days_met", nullptr),
    field<OptionalBool, &ReviewGoal::reached>("reached", "reached", nullptr),
    field<TextOrEmpty, &ReviewGoal::timerUgid>("timerUgid", "timer_ugid", nullptr),
};

// The listField entries use the JSON key as their name as well, "by_label" rather than "byLabel",
// because that name is what rows receives for its failures.
const Field<WeekStats> kStats[] = {
    field<Whole, &WeekStats::focusSeconds>("focusSeconds", "focus_seconds", nullptr),
    field<Whole, &WeekStats::pomodoros>("pomodoros", "pomodoros", nullptr),
    listField<WeekDay, &WeekStats::days>("days", "days"),
    field<ReviewText, &WeekStats::bestDay>("bestDay", "best_day", nullptr),
    listField<ReviewLabelRow, &WeekStats::byLabel>("by_label", "by_label"),
    field<MapOf<ReviewTasks>, &WeekStats::tasks>("tasks", "tasks", nullptr),
    listField<ReviewGoal, &WeekStats::goals>("goals", "goals"),
    field<TextOrEmpty, &WeekStats::weekStart>("weekStart", "week_start", nullptr),
    field<TextOrEmpty, &WeekStats::weekEnd>("weekEnd", "week_end", nullptr),
    field<Whole, &WeekStats::sessions>("sessions", "sessions", nullptr),
    listField<ReviewTimerRow, &WeekStats::byTimer>("by_timer", "by_timer"),
};

// A missing previous week reads as 0 focus, 0 sessions and an empty start, which looks the same as
// a week without focus.
const Field<WeekHeadline> kHeadline[] = {
    field<Whole, &WeekHeadline::focusSeconds>("focusSeconds", "focus_seconds", nullptr),
    field<TextOrEmpty, &WeekHeadline::weekStart>("weekStart", "week_start", nullptr),
    field<Whole, &WeekHeadline::sessions>("sessions", "sessions", nullptr),
};

// Each part goes through MapOf, so a bundle lacking one of them still loads with that part at its
// empty-object values.
const Field<WeekBundle> kBundle[] = {
    field<MapOf<WeekReview>, &WeekBundle::week>("week", "week", nullptr),
    field<MapOf<WeekStats>, &WeekBundle::stats>("stats", "stats", nullptr),
    field<MapOf<WeekHeadline>, &WeekBundle::previous>("previous", "previous", nullptr),
    field<MapOf<CoachUsage>, &WeekBundle::ai>("ai", "ai", nullptr),
};

// The history row's task counts sit one level down, under "tasks".
struct HistoryTasks {
    qint64 planned = 0;
    qint64 done = 0;
};
// Read into a helper record because a field table reaches only keys of the object it is given, not
// those one level down.
const Field<HistoryTasks> kHistoryTasks[] = {
    field<Whole, &HistoryTasks::planned>("planned", "planned", nullptr),
    field<Whole, &HistoryTasks::done>("done", "done", nullptr),
};

// The task counts are absent from this table; ReviewHistoryWeek::fromJson fills them afterwards.
const Field<ReviewHistoryWeek> kHistoryWeek[] = {
    field<TextOrEmpty, &ReviewHistoryWeek::weekStart>("weekStart", "week_start", nullptr),
    field<TextOrEmpty, &ReviewHistoryWeek::weekEnd>("weekEnd", "week_end", nullptr),
    field<Whole, &ReviewHistoryWeek::focusSeconds>("focusSeconds", "focus_seconds", nullptr),
    field<TrueOnly, &ReviewHistoryWeek::hasNotes>("hasNotes", "has_notes", nullptr),
    field<ReviewText, &ReviewHistoryWeek::feedbackTitle>("feedbackTitle", "feedback_title", nullptr),
    field<Whole, &ReviewHistoryWeek::sessions>("sessions", "sessions", nullptr),
};

} // namespace

namespace ReviewRead {

// Lets callers read on without a type check: null, a list or a scalar becomes an empty object,
// whose fields then take their fallback values.
QJsonObject map(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

// Missing, blank or invalid times all give none. The result is the same instant expressed in the
// device's time zone.
std::optional<QDateTime> localTime(const QJsonValue &value)
{
    const QString text = value.isUndefined() || value.isNull() ? QString() : textFormOf(value);
    std::optional<QDateTime> at = IsoTime::parse(text.trimmed());
    if (!at || !at->isValid())
        return std::nullopt;
    return at->toLocalTime();
}

} // namespace ReviewRead

// Gives none for a non-object or when both status and feedback are blank. A title with suggestions
// alone is therefore no feedback, and the week counts as unanswered in canAskIn.
std::optional<CoachFeedback> CoachFeedback::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    CoachFeedback f;
    TrimmedText::fromJson(f.status, o.value(QLatin1String("status")));
    TrimmedText::fromJson(f.feedback, o.value(QLatin1String("feedback")));
    if (f.status.isEmpty() && f.feedback.isEmpty())
        return std::nullopt;
    TrimmedText::fromJson(f.title, o.value(QLatin1String("title")));
    Lines::fromJson(f.suggestions, o.value(QLatin1String("suggestions")));
    // Cut after Lines has dropped the blank items, so "", "a", "b", "c", "d" keeps "a", "b" and
    // "c".
    if (f.suggestions.size() > 3)
        f.suggestions.resize(3);
    return f;
}

// True without feedback, or when the feedback's language differs. With feedback in "de", "en" may
// ask and "de" may not; feedback without a recorded language allows any. Codes are compared
// exactly.
bool WeekReview::canAskIn(const QString &languageCode) const
{
    return !feedback || feedbackLang != std::optional<QString>(languageCode);
}

WeekReview WeekReview::fromJson(const QJsonObject &json) { return read<WeekReview>(kWeekReview, json); }
CoachUsage CoachUsage::fromJson(const QJsonObject &json) { return read<CoachUsage>(kCoachUsage, json); }
WeekDay WeekDay::fromJson(const QJsonObject &json) { return read<WeekDay>(kWeekDay, json); }
ReviewLabelRow ReviewLabelRow::fromJson(const QJsonObject &json) { return read<ReviewLabelRow>(kLabelRow, json); }
ReviewTimerRow ReviewTimerRow::fromJson(const QJsonObject &json) { return read<ReviewTimerRow>(kTimerRow, json); }
ReviewTasks ReviewTasks::fromJson(const QJsonObject &json) { return read<ReviewTasks>(kTasks, json); }
ReviewGoal ReviewGoal::fromJson(const QJsonObject &json) { return read<ReviewGoal>(kGoal, json); }
// Its day, label, goal and timer lists can fail the read, and through MapOf that failure also
// passes out of WeekBundle::fromJson.
WeekStats WeekStats::fromJson(const QJsonObject &json) { return read<WeekStats>(kStats, json); }
WeekHeadline WeekHeadline::fromJson(const QJsonObject &json) { return read<WeekHeadline>(kHeadline, json); }
WeekBundle WeekBundle::fromJson(const QJsonObject &json) { return read<WeekBundle>(kBundle, json); }

ReviewHistoryWeek ReviewHistoryWeek::fromJson(const QJsonObject &json)
{
    ReviewHistoryWeek week = read<ReviewHistoryWeek>(kHistoryWeek, json);
    // A second pass over the nested "tasks" object; if it is missing or not an object, both counts
    // are 0.
    const HistoryTasks tasks = read<HistoryTasks>(kHistoryTasks, ReviewRead::map(json.value(QLatin1String("tasks"))));
    week.tasksPlanned = tasks.planned;
    week.tasksDone = tasks.done;
    return week;
}
