/*
 * Converts planner settings to and from JSON, and keeps them and the side panel's state in the
 * preferences. Reading checks each value on its own, so one bad value does not cost the rest of
 * the entry. PlannerSettingsStore handles the whole object of languages at once: a caller changing
 * one language loads it, replaces that entry and saves everything back. The store coroutines await
 * nothing, so their preference access is done by the time the call returns. A failed write is
 * logged and not reported to the caller.
 */
#include "features/productivity/planner/planner_settings.h"

#include "features/productivity/planner/planner_calendar.h"
#include "platform/preferences.h"
#include "utils/diag.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

const QString kSettingsKey = QStringLiteral("planner_settings");
const QString kPanelKey = QStringLiteral("planner_panel");

// The views that can be read back. One missing here would still be written by plannerViewName, but
// would load as none.
constexpr PlannerView kViews[] = {PlannerView::day, PlannerView::week, PlannerView::month, PlannerView::lists};

// A JSON number with an integral value is an integer, however it was written (3.0 is 3): the
// parsed document no longer knows whether a decimal point was there.
std::optional<int> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The bound keeps the cast to int in range, since casting a larger double is undefined. 3.5
    // fails the floor test and is refused, not rounded.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9)
        return std::nullopt;
    return int(d);
}

// Writes none as an explicit null. For the second calendar, fromJson reads null as "no second
// calendar", while a missing key brings the default back.
QJsonValue orNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue viewOrNull(const std::optional<PlannerView> &view)
{
    return view ? QJsonValue(plannerViewName(*view)) : QJsonValue(QJsonValue::Null);
}

} // namespace

// These names are the stored form, so changing one makes views saved under the old name load as
// none.
QString plannerViewName(PlannerView view)
{
    switch (view) {
    case PlannerView::day: return QStringLiteral("day");
    case PlannerView::week: return QStringLiteral("week");
    case PlannerView::month: return QStringLiteral("month");
    case PlannerView::lists: return QStringLiteral("lists");
    }
    return {};
}

std::optional<PlannerView> plannerViewOf(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    for (PlannerView view : kViews)
        if (plannerViewName(view) == value.toString())
            return view;
    return std::nullopt;
}

// A second calendar equal to the main one stays in the field and is only hidden here, so it shows
// again once the main calendar changes.
std::optional<QString> PlannerSettings::shownSecond() const
{
    if (second && *second != calendar)
        return second;
    return std::nullopt;
}

// For "fa" with both calendars supported this gives persian with gregory second. Without persian
// the main one falls back to gregory, and shownSecond then hides the equal second. The shift and
// both views keep their initial values, 0 and none.
PlannerSettings PlannerSettings::defaults(const QString &languageCode, int firstWeekday, const QStringList &supported)
{
    QString main = QStringLiteral("gregory");
    std::optional<QString> second;
    if (languageCode == QLatin1String("fa")) {
        main = QStringLiteral("persian");
        second = QStringLiteral("gregory");
    } else if (languageCode == QLatin1String("ar")) {
        second = QStringLiteral("islamic-umalqura");
    } else if (languageCode == QLatin1String("zh")) {
        second = QStringLiteral("chinese");
    } else if (languageCode == QLatin1String("ko")) {
        second = QStringLiteral("dangi");
    }
    PlannerSettings out;
    out.calendar = supported.contains(main) ? main : QStringLiteral("gregory");
    out.second = second && supported.contains(*second) ? second : std::nullopt;
    out.weekStart = defaultWeekStart(languageCode, firstWeekday);
    return out;
}

PlannerSettings PlannerSettings::fromJson(const QJsonObject &entry, const PlannerSettings &defaults, const QStringList &supported)
{
    PlannerSettings out = defaults;
    const QJsonValue calendar = entry.value(QStringLiteral("calendar"));
    out.calendar = calendar.isString() && supported.contains(calendar.toString()) ? calendar.toString() : defaults.calendar;
    const QJsonValue second = entry.value(QStringLiteral("second"));
    // True only for a stored null. A missing key yields an undefined value, which fails both tests
    // and takes the default.
    if (second.isNull())
        out.second.reset();
    else if (second.isString() && supported.contains(second.toString()))
        out.second = second.toString();
    else
        out.second = defaults.second;
    const auto weekStart = integerOf(entry.value(QStringLiteral("weekStart")));
    // Out of range values are replaced, not clamped: a stored 7 gives the default week start, and
    // a shift of 2 gives 0.
    out.weekStart = weekStart && *weekStart >= 0 && *weekStart <= 6 ? *weekStart : defaults.weekStart;
    const auto shift = integerOf(entry.value(QStringLiteral("islamicShift")));
    out.islamicShift = shift && *shift >= -1 && *shift <= 1 ? *shift : 0;
    out.view = plannerViewOf(entry.value(QStringLiteral("view")));
    out.calendarView = plannerViewOf(entry.value(QStringLiteral("calendarView")));
    // Lists is valid as the view on show but not as the calendar view, so here it counts as
    // nothing stored.
    if (out.calendarView == PlannerView::lists)
        out.calendarView.reset();
    return out;
}

QJsonObject PlannerSettings::toJson() const
{
    return QJsonObject{
        {QStringLiteral("calendar"), calendar},
        {QStringLiteral("second"), orNull(second)},
        {QStringLiteral("weekStart"), weekStart},
        {QStringLiteral("islamicShift"), islamicShift},
        {QStringLiteral("view"), viewOrNull(view)},
        {QStringLiteral("calendarView"), viewOrNull(calendarView)},
    };
}

// None in a change means "leave as it is", so removing the second calendar needs its own flag,
// which wins over a given second. Ranges are not checked here.
PlannerSettings PlannerSettings::copyWith(const Changes &changes) const
{
    PlannerSettings out = *this;
    if (changes.clearSecond)
        out.second.reset();
    else if (changes.second)
        out.second = changes.second;
    if (changes.weekStart)
        out.weekStart = *changes.weekStart;
    if (changes.islamicShift)
        out.islamicShift = *changes.islamicShift;
    return out;
}

size_t qHash(const PlannerSettings &s, size_t seed)
{
    // Adding 1 keeps day, whose enum value is 0, apart from no view. The has_value below does the
    // same for an empty second calendar and none.
    const auto viewHash = [](const std::optional<PlannerView> &v) { return v ? int(*v) + 1 : 0; };
    return qHashMulti(seed, s.calendar, s.second.value_or(QString()), s.second.has_value(), s.weekStart, s.islamicShift,
                      viewHash(s.view), viewHash(s.calendarView));
}

QCoro::Task<QJsonObject> PlannerSettingsStore::load() const
{
    const std::optional<QString> stored = Preferences::instance().getString(kSettingsKey);
    if (!stored)
        co_return QJsonObject{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    // Text that does not parse gives a null document, which is not an object, so it ends as empty
    // just like a stored array.
    co_return doc.isObject() ? doc.object() : QJsonObject{};
}

QCoro::Task<> PlannerSettingsStore::save(QJsonObject all) const
{
    if (!Preferences::instance().setString(kSettingsKey, QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact))))
        Diag::line(QStringLiteral("[Planner] settings not saved: the preferences file was not written"));
    co_return;
}

QCoro::Task<> PlannerSettingsStore::clear() const
{
    Preferences::instance().remove(kSettingsKey);
    co_return;
}

QCoro::Task<PlannerPanelStore::Panel> PlannerPanelStore::load() const
{
    const QString stored = Preferences::instance().getString(kPanelKey).value_or(QStringLiteral("{}"));
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
    Panel panel;
    if (!doc.isObject())
        co_return panel;
    const QJsonObject object = doc.object();
    // Only a stored false closes the panel. A missing key or a value of another type leaves it
    // open.
    panel.open = object.value(QStringLiteral("open")) != QJsonValue(false);
    const QJsonValue list = object.value(QStringLiteral("list"));
    if (list.isString() && !list.toString().isEmpty())
        panel.list = list.toString();
    co_return panel;
}

// The list id is serialised inside a one-element array to get JSON escaping, then the brackets are
// cut off: ["a"] becomes "a". Both arguments go into a single arg call, so a "%1" inside an id is
// not replaced in turn.
QCoro::Task<> PlannerPanelStore::save(std::optional<QString> list, bool open) const
{
    // QJsonObject sorts its keys, so the order "open", "list" is written by hand.
    const QString text = QStringLiteral("{\"open\":%1,\"list\":%2}")
                             .arg(open ? QStringLiteral("true") : QStringLiteral("false"),
                                  list ? QString::fromUtf8(QJsonDocument(QJsonArray{*list}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)
                                       : QStringLiteral("null"));
    if (!Preferences::instance().setString(kPanelKey, text))
        Diag::line(QStringLiteral("[Planner] panel not saved: the preferences file was not written"));
    co_return;
}
