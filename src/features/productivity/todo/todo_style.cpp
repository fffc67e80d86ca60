#include "features/productivity/todo/todo_style.h"

#include "features/decks/subjects_data.h"
#include "l10n/app_localizations.h"
#include "platform/calendar_formats.h"

#include <QTimeZone>

namespace {

// The opacity replaces whatever alpha the colour already carries, so the leading FF of the
// constants below has no effect here.
QColor alpha(QRgb rgb, double opacity)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(opacity));
    return c;
}

constexpr QRgb kBrown = 0xFF795548;
constexpr QRgb kWhite = 0xFFFFFFFF;

} // namespace

QColor TodoPalette::text() const { return paper ? QColor::fromRgba(0xFF4E342E) : QColor(Qt::white); }
QColor TodoPalette::dim() const { return paper ? QColor::fromRgba(0xFF8D6E63) : alpha(kWhite, 0.55); }
QColor TodoPalette::faint() const { return paper ? QColor::fromRgba(0xFFA1887F) : alpha(kWhite, 0.35); }
QColor TodoPalette::brand() const { return QColor::fromRgba(paper ? 0xFFD9B204 : 0xFF60A5FA); }
QColor TodoPalette::tile() const { return paper ? alpha(kBrown, 0.04) : alpha(kWhite, 0.05); }
QColor TodoPalette::tileBorder() const { return paper ? alpha(kBrown, 0.08) : alpha(kWhite, 0.08); }
QColor TodoPalette::field() const { return paper ? alpha(kBrown, 0.06) : alpha(kWhite, 0.07); }
QColor TodoPalette::sheetBorder() const { return paper ? alpha(0xFFBEB5A0, 0.40) : alpha(kWhite, 0.08); }
QColor TodoPalette::sheetBackground() const { return QColor::fromRgba(paper ? 0xFFFAF6F0 : 0xFF1B2838); }
QColor TodoPalette::red() const { return QColor::fromRgba(paper ? 0xFFDC2626 : 0xFFF87171); }
QColor TodoPalette::amber() const { return QColor::fromRgba(paper ? 0xFFD97706 : 0xFFFBBF24); }
QColor TodoPalette::blue() const { return QColor::fromRgba(paper ? 0xFF2563EB : 0xFF60A5FA); }

namespace TodoListIcons {

// A key stores `group`, but its file lies under `folder`, and the two can differ: "subject" lives
// in "subjects". A new name needs an SVG of that name in the folder, and for lang and general also
// an entry in `labelFor`, or the raw name is shown as its label.
const QList<Group> &groups()
{
    static const QList<Group> all = {
        {QStringLiteral("subject"), QStringLiteral("subjects"),
         QStringList{"math",     "physics",    "chemistry", "biology",    "astronomy", "computer",   "electronic",
                     "engineering", "medicine", "fitness",  "psychology", "sociology", "philosophy", "religion",
                     "history",  "geography",  "environment", "politics", "law",       "economics",  "management",
                     "literature", "art",      "design",    "film",       "music",     "culinary"}},
        {QStringLiteral("lang"), QStringLiteral("languages"),
         QStringList{"en", "de", "fr", "es", "it", "nl", "sv", "no", "el", "ru", "tr", "ar", "fa", "zh", "ja", "ko"}},
        {QStringLiteral("general"), QStringLiteral("general"),
         QStringList{"tasks", "personal", "work", "home", "shopping", "health", "money", "travel", "ideas", "exam",
                     "goals", "reading", "code", "shield", "report", "together"}},
    };
    return all;
}

QString defaultKey()
{
    return QStringLiteral("general:tasks");
}

QString assetFor(const QString &icon)
{
    const QString fallback = QStringLiteral(":/assets/icons/general/tasks.svg");
    const qsizetype colon = icon.indexOf(u':');
    // Catches a key with no colon and one with nothing before it, such as ":tasks". "subject:math"
    // passes, splits into "subject" and "math", and gives ":/assets/icons/subjects/math.svg".
    if (colon <= 0)
        return fallback;
    const QString group = icon.left(colon);
    const QString name = icon.mid(colon + 1);
    // A path is built just for a pair found in the table, so an unknown or outdated key shows the
    // fallback and not a path to a missing file.
    for (const Group &g : groups())
        if (g.group == group && g.names.contains(name))
            return QStringLiteral(":/assets/icons/") + g.folder + u'/' + name + QStringLiteral(".svg");
    return fallback;
}

QString labelFor(const AppLocalizations &t, const QString &icon)
{
    const qsizetype colon = icon.indexOf(u':');
    const QString group = colon < 0 ? QString() : icon.left(colon);
    // A key without a colon is all name and has no group, so it falls through the group checks and
    // is returned as it stands; "foo:bar" ends as "bar".
    const QString name = colon < 0 ? icon : icon.mid(colon + 1);
    if (group == QLatin1String("subject"))
        return SubjectsData::getLocalizedTitle(t, name);
    if (group == QLatin1String("lang")) {
        // Built on each call since the texts depend on `t`; a static table would keep the language
        // of its first use.
        const QHash<QString, QString> names = {
            {"en", t.subjectsEnglish()},  {"de", t.subjectsGerman()},    {"fr", t.subjectsFrench()},
            {"es", t.subjectsSpanish()},  {"it", t.subjectsItalian()},   {"nl", t.subjectsDutch()},
            {"sv", t.subjectsSwedish()},  {"no", t.subjectsNorwegian()}, {"el", t.subjectsGreek()},
            {"ru", t.subjectsRussian()},  {"tr", t.subjectsTurkish()},   {"ar", t.subjectsArabic()},
            {"fa", t.libraryLangPersian()}, {"zh", t.subjectsChinese()}, {"ja", t.subjectsJapanese()},
            {"ko", t.subjectsKorean()},
        };
        return names.value(name, name);
    }
    if (group == QLatin1String("general")) {
        const QHash<QString, QString> names = {
            {"tasks", t.todoIconTasks()},   {"personal", t.todoIconPersonal()}, {"work", t.todoIconWork()},
            {"home", t.todoIconHome()},     {"shopping", t.todoIconShopping()}, {"health", t.todoIconHealth()},
            {"money", t.todoIconMoney()},   {"travel", t.todoIconTravel()},     {"ideas", t.todoIconIdeas()},
            {"exam", t.todoIconExam()},     {"goals", t.todoIconGoals()},       {"reading", t.todoIconReading()},
            {"code", t.todoIconCode()},     {"shield", t.todoIconShield()},     {"report", t.todoIconReport()},
            {"together", t.todoIconTogether()},
        };
        return names.value(name, name);
    }
    return name;
}

} // namespace TodoListIcons

namespace TodoDue {

std::optional<int> inDays(const QString &dueDate, const QDateTime &now)
{
    const std::optional<QDateTime> due = TodoRules::parseLocalDate(dueDate);
    if (!due)
        return std::nullopt;
    // Both days at midnight UTC, so a daylight-saving change cannot leave a part of a day.
    const QDateTime a(due->date(), QTime(0, 0), Qt::UTC);
    // `now` is turned to local time before its date is taken, as the due day is a local one. At
    // 23:30 on 9 March a task due 10 March gives 1, though only half an hour is left; one due 8
    // March gives -1.
    const QDateTime b(now.toLocalTime().date(), QTime(0, 0), Qt::UTC);
    return int(b.daysTo(a));
}

QString label(const AppLocalizations &t, const QString &languageCode, const QString &dueDate, const QDateTime &now)
{
    const std::optional<int> days = inDays(dueDate, now);
    // A text that names no day is shown unchanged.
    if (!days)
        return dueDate;
    if (*days == 0)
        return t.todoToday();
    if (*days == 1)
        return t.todoTomorrow();
    // Past days come here too, so yesterday is shown as a date. Parsing again cannot fail, since
    // `inDays` has just read the same text.
    const QDate due = TodoRules::parseLocalDate(dueDate)->date();
    const bool thisYear = due.year() == now.toLocalTime().date().year();
    // Noon UTC falls on the same calendar day in zones from UTC-12 up to just short of UTC+12,
    // where midnight UTC would already slip to the day before anywhere west of Greenwich.
    const double ms = double(QDateTime(due, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    if (const std::optional<QString> text = CalendarFormats::format(ms, QStringLiteral("gregory"), languageCode,
                                                                    thisYear ? QStringLiteral("MMMd") : QStringLiteral("yMMMd")))
        return *text;
    return due.toString(thisYear ? QStringLiteral("MMM d") : QStringLiteral("MMM d, yyyy"));
}

bool hasMeta(const TodoItem &task)
{
    return (task.dueDate && TodoRules::parseLocalDate(*task.dueDate)) || task.priority >= 1;
}

QString dayText(const QDateTime &now, int days)
{
    // Year first and zero-padded, so these texts sort in date order; `isLeftOver` relies on that.
    return now.toLocalTime().date().addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

bool isLeftOver(const TodoItem &task, const QDateTime &now)
{
    // The day is compared as text: "2024-05-09" < "2024-05-10". The parse before it keeps out
    // texts that name no day but might still sort before today. A task due today is not left over.
    return !task.isCompleted && task.dueDate && TodoRules::parseLocalDate(*task.dueDate)
           && *task.dueDate < dayText(now, 0);
}

} // namespace TodoDue

QString todoListName(const AppLocalizations &t, const TodoList &list)
{
    // A list without an id is the default one, so its stored name is ignored in favour of the
    // translated title.
    return list.listUgid ? list.name : t.todoTitle();
}

QString todoDeleteAllMessage(const AppLocalizations &t, int count, int archived)
{
    // The first text is for a mix of done and open tasks: 5 tasks with 2 archived. With none
    // archived, with all 5 archived, or with a single task, the second is used.
    if (archived > 0 && archived != count && count != 1)
        return t.todoDeleteAllConfirm(count);
    return t.todoDeleteAllConfirmActive(count);
}
