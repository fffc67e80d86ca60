/*
 * Turns iCalendar text into dated occurrences, and a list of tasks into iCalendar text. Reading
 * runs from bytes to unfolded lines, from each line to a property, and from properties to events;
 * expansion starts only when the last line has been read. Each event is then walked along its
 * repeat rule and tested against the asked range. One counter and one clock serve the whole call,
 * so a costly event uses up the allowance of those after it. Writing escapes the values first and
 * folds the finished lines last, by bytes.
 */
#include "server/model/ical_text.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimeZone>

namespace IcalText {

namespace {

// Names and parameter keys are held in upper case so that lookups can compare exactly; the value
// stays raw, still escaped. An empty name marks a line that had no usable colon, which parse
// passes over.
struct Property {
    QString name;
    QHash<QString, QString> params;
    QString value;
};

// Lines folded by a leading blank are joined again (RFC 5545 3.1).
QStringList unfold(const QByteArray &text)
{
    QStringList lines;
    for (QString line : QString::fromUtf8(text).split(u'\n')) {
        // The CR goes before the join, or it would end up in the middle of a folded value. Text
        // with bare LF line ends reads the same way.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the first blank is the fold mark; further ones belong to the value. A blank-led
        // first line has nothing to join and stays a line of its own.
        if ((line.startsWith(u' ') || line.startsWith(u'\t')) && !lines.isEmpty())
            lines.last() += line.mid(1);
        else
            lines << line;
    }
    return lines;
}

// The value begins after the first colon outside double quotes: X;P="a:b":c gives the name X, the
// parameter P with a:b, and the value c.
Property propertyOf(const QString &line)
{
    Property p;
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return p;
    const QStringList head = line.left(colon).split(u';');
    p.name = head.value(0).toUpper();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const qsizetype eq = head[i].indexOf(u'=');
        if (eq > 0) {
            // The size test keeps a lone quote from being taken as both the opening and the
            // closing one.
            QString v = head[i].mid(eq + 1);
            if (v.startsWith(u'"') && v.endsWith(u'"') && v.size() >= 2)
                v = v.mid(1, v.size() - 2);
            p.params.insert(head[i].left(eq).toUpper(), v);
        }
    }
    p.value = line.mid(colon + 1);
    return p;
}

// Works in one pass, so an escaped backslash followed by n gives a backslash and an n, not a line
// break. A single backslash at the very end is kept.
QString unescape(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar n = text[++i];
            out += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Undone by unescape, except that CR is lost, so CRLF comes back as LF. A raw line break must not
// get through, as it would end the property in the feed.
QString escape(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u';' || c == u',')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c == u'\r')
            continue;
        out += c;
    }
    return out;
}

// An all-day value sets only the date. A timed one also sets wallTime and local, and zone just
// when its TZID is known. With a zone, date is the wall day, which can differ from local's day:
// 23:30 in New York is already the next day in UTC.
struct When {
    bool valid = false;
    bool allDay = false;
    bool floating = false;
    QDate date;
    QDateTime local; // floating: wall time tagged UTC; else the real moment
    QTime wallTime;
    std::optional<QTimeZone> zone; // a zoned start keeps its wall time across the zone's jumps
};

// Characters 0 to 7 are the date and 9 to 14 the time, so 20240305T143000Z reads as 14:30:00 UTC
// on 5 March. A trailing Z wins over a TZID. Text that does not parse leaves valid false.
When whenOf(const Property &p)
{
    When w;
    const QString v = p.value.trimmed();
    if (p.params.value(QStringLiteral("VALUE")).compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0 || v.size() == 8) {
        w.date = QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd"));
        w.allDay = true;
        w.valid = w.date.isValid();
        return w;
    }
    const bool utc = v.endsWith(u'Z');
    const QDateTime wall(QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd")),
                         QTime::fromString(v.mid(9, 6), QStringLiteral("HHmmss")), Qt::UTC);
    if (!wall.isValid())
        return w;
    w.valid = true;
    w.date = wall.date();
    w.wallTime = wall.time();
    if (utc) {
        w.local = wall;
    } else if (const QString tzid = p.params.value(QStringLiteral("TZID")); !tzid.isEmpty() && QTimeZone(tzid.toUtf8()).isValid()) {
        w.zone = QTimeZone(tzid.toUtf8());
        w.local = QDateTime(wall.date(), wall.time(), *w.zone).toUTC();
    } else {
        // A TZID that Qt does not know ends here too, treated like a time without a zone.
        w.floating = true;
        w.local = wall;
    }
    return w;
}

struct Rule {
    QString freq;
    int interval = 1;
    std::optional<int> count;
    std::optional<QDate> until;
    QList<int> byDay; // Qt weekdays 1..7
};

// An unknown or missing FREQ gives nullopt, and parse then places the event once. INTERVAL is
// raised to at least 1, because a step of 0 would keep the expansion on the same day.
std::optional<Rule> ruleOf(const QString &text)
{
    Rule r;
    static const QHash<QString, int> days{{QStringLiteral("MO"), 1}, {QStringLiteral("TU"), 2}, {QStringLiteral("WE"), 3},
                                          {QStringLiteral("TH"), 4}, {QStringLiteral("FR"), 5}, {QStringLiteral("SA"), 6},
                                          {QStringLiteral("SU"), 7}};
    for (const QString &part : text.split(u';')) {
        const QString key = part.section(u'=', 0, 0).toUpper();
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("FREQ"))
            r.freq = value.toUpper();
        else if (key == QLatin1String("INTERVAL"))
            r.interval = qMax(1, value.toInt());
        else if (key == QLatin1String("COUNT"))
            r.count = qMax(0, value.toInt());
        else if (key == QLatin1String("UNTIL"))
            r.until = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
        else if (key == QLatin1String("BYDAY"))
            for (const QString &d : value.split(u','))
                if (days.contains(d.right(2).toUpper()))
                    r.byDay << days.value(d.right(2).toUpper());
    }
    static const QStringList known{QStringLiteral("SECONDLY"), QStringLiteral("MINUTELY"), QStringLiteral("HOURLY"),
                                   QStringLiteral("DAILY"),    QStringLiteral("WEEKLY"),   QStringLiteral("MONTHLY"),
                                   QStringLiteral("YEARLY")};
    if (!known.contains(r.freq))
        return std::nullopt;
    return r;
}

// The end is read only for all-day events, to get their length in days.
struct Event {
    QString uid;
    QString title;
    When start;
    When end;
    std::optional<Rule> rule;
    QList<QDate> exdates;
};

} // namespace

// A calendar without events is no error, just an empty list. On tooLong the occurrences gathered
// so far are cleared, while the calendar's name stays.
Parsed parse(const QByteArray &text, const QDate &from, const QDate &to, Limits limits)
{
    Parsed out;
    const QStringList lines = unfold(text);
    bool inCalendar = false;
    bool sawCalendar = false;
    std::optional<Event> event;
    QList<Event> events;
    int depth = 0; // components inside an event (alarms)
    for (const QString &line : lines) {
        const Property p = propertyOf(line);
        if (p.name == QLatin1String("BEGIN")) {
            const QString what = p.value.trimmed().toUpper();
            if (what == QLatin1String("VCALENDAR")) {
                inCalendar = sawCalendar = true;
            } else if (inCalendar && what == QLatin1String("VEVENT") && !event) {
                event = Event{};
            } else if (event) {
                // Every component opened inside an event is counted, whatever its name, so that an
                // alarm's own lines are not taken for the event's.
                ++depth;
            }
            continue;
        }
        if (p.name == QLatin1String("END")) {
            const QString what = p.value.trimmed().toUpper();
            if (event && depth > 0) {
                --depth;
            } else if (event && what == QLatin1String("VEVENT")) {
                // The expansion below relies on a valid start, so an event without a readable
                // DTSTART is left out here.
                if (event->start.valid)
                    events << *event;
                event.reset();
            } else if (what == QLatin1String("VCALENDAR")) {
                inCalendar = false;
            }
            continue;
        }
        if (!event) {
            if (inCalendar && p.name == QLatin1String("X-WR-CALNAME"))
                out.name = unescape(p.value);
            continue;
        }
        if (depth > 0)
            continue;
        // When a property is repeated the last one wins, but the days of several EXDATE lines add
        // up.
        if (p.name == QLatin1String("UID"))
            event->uid = p.value;
        else if (p.name == QLatin1String("SUMMARY"))
            event->title = unescape(p.value);
        else if (p.name == QLatin1String("DTSTART"))
            event->start = whenOf(p);
        else if (p.name == QLatin1String("DTEND"))
            event->end = whenOf(p);
        else if (p.name == QLatin1String("RRULE"))
            event->rule = ruleOf(p.value);
        else if (p.name == QLatin1String("EXDATE"))
            for (const QString &v : p.value.split(u','))
                if (const QDate d = QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd")); d.isValid())
                    event->exdates << d;
    }
    if (!sawCalendar) {
        out.error = ParseError::notCalendar;
        return out;
    }

    QElapsedTimer clock;
    clock.start();
    int produced = 0;
    // Each call spends one from the allowance as it checks: with maxOccurrences at 5000, the
    // 5001st call is over.
    const auto overLimits = [&] { return ++produced > limits.maxOccurrences || clock.elapsed() > limits.maxMs; };
    for (const Event &e : events) {
        // DTEND names the day after the last: 10 March to 13 March is 3 days. A missing end, or
        // one not after the start, counts as 1.
        const qint64 lengthDays = e.start.allDay && e.end.valid ? qMax<qint64>(1, e.start.date.daysTo(e.end.date)) : 1;
        // One occurrence `offsetMs` after the first; all-day events move by whole days.
        const auto place = [&](qint64 offsetMs) -> bool {
            // Returns true only when the limits are passed. An excluded day or one outside the
            // range returns false without being counted.
            Occurrence o;
            o.uid = e.uid;
            o.title = e.title;
            QDate day;
            if (e.start.allDay) {
                day = e.start.date.addDays(offsetMs / 86'400'000);
                o.allDay = true;
                o.startDate = day;
                o.endDate = day.addDays(lengthDays);
            } else {
                // A zoned start moved by whole days is rebuilt from its wall time, so a weekly
                // 09:00 stays 09:00 when the zone's offset changes. Other offsets remain plain
                // elapsed time.
                QDateTime at = e.start.local.addMSecs(offsetMs);
                if (e.start.zone && offsetMs % 86'400'000 == 0)
                    at = QDateTime(e.start.date.addDays(offsetMs / 86'400'000), e.start.wallTime, *e.start.zone).toUTC();
                day = at.date();
                o.startMs = at.toMSecsSinceEpoch();
                o.floating = e.start.floating;
            }
            // A longer all-day event that began earlier still counts if its last day reaches the
            // range: three days from 30 April touch a range that opens on 2 May.
            if (e.exdates.contains(day) || day.addDays(lengthDays - 1) < from || day > to)
                return false;
            if (overLimits())
                return true;
            out.occurrences << o;
            return false;
        };
        if (!e.rule) {
            place(0);
            continue;
        }
        const Rule &r = *e.rule;
        // Only frequencies of constant length are listed; months and years vary and take the
        // calendar arithmetic in the other branch.
        static const QHash<QString, qint64> fixedSteps{
            {QStringLiteral("SECONDLY"), 1000}, {QStringLiteral("MINUTELY"), 60'000}, {QStringLiteral("HOURLY"), 3'600'000},
            {QStringLiteral("DAILY"), 86'400'000}, {QStringLiteral("WEEKLY"), 7 * 86'400'000LL}};
        const qint64 dayMs = 86'400'000;
        const QDate last = r.until ? qMin(*r.until, to) : to;
        int emitted = 0;
        bool done = false;
        if (fixedSteps.contains(r.freq)) {
            const qint64 step = fixedSteps.value(r.freq) * r.interval;
            qint64 period = 0;
            // Without a count nothing before the range matters: start at the range.
            if (!r.count) {
                // Jumps by whole steps to keep the rhythm. Weekly from 1 January 2024 with a range
                // from 1 March: 60 days less 1 is 59, which holds 8 weeks, so the walk starts at
                // day 56, 26 February. Taking off lengthDays leaves in events still running when
                // the range opens.
                const qint64 gap = (e.start.date.daysTo(from) - lengthDays) * dayMs;
                if (gap > step)
                    period = gap / step * step;
            }
            while (!done) {
                QList<qint64> offsets;
                if (r.freq == QLatin1String("WEEKLY") && !r.byDay.isEmpty()) {
                    // With a Wednesday start and BYDAY=MO,FR, Monday is -2 days and dropped as
                    // before the start, and Friday is +2; a week later Monday is +5.
                    const int weekday = e.start.date.addDays(period / dayMs).dayOfWeek();
                    // Sorted so that the offsets rise, since the loop below stops at the first day
                    // past the last one.
                    QList<int> sorted = r.byDay;
                    std::sort(sorted.begin(), sorted.end());
                    for (int wd : sorted)
                        if (const qint64 o = period + (wd - weekday) * dayMs; o >= 0)
                            offsets << o;
                } else {
                    offsets << period;
                }
                for (qint64 o : offsets) {
                    const QDate day = e.start.allDay ? e.start.date.addDays(o / dayMs) : e.start.local.addMSecs(o).date();
                    if (day > last || (r.count && emitted >= *r.count)) {
                        done = true;
                        break;
                    }
                    // Counted before any test of range or exclusion, because COUNT runs from the
                    // event's start.
                    ++emitted;
                    // Days before the range are charged here, as place turns them down uncounted;
                    // otherwise a rule with a huge COUNT that starts long ago could run far past
                    // the limits.
                    if (place(o) || (day < from && overLimits())) {
                        out.error = ParseError::tooLong;
                        out.occurrences.clear();
                        return out;
                    }
                }
                period += step;
            }
        } else {
            for (int k = 0; !done; ++k) {
                // Reckoned from the start each time, not from the previous result, so a short
                // month does not shift the later ones: 31 January, 29 February, 31 March in 2024.
                const QDate day = r.freq == QLatin1String("MONTHLY") ? e.start.date.addMonths(k * r.interval)
                                                                     : e.start.date.addYears(k * r.interval);
                if (day > last || (r.count && emitted >= *r.count))
                    break;
                ++emitted;
                // Passed on as whole days, which lets place keep a zoned event's wall time.
                if (place(e.start.date.daysTo(day) * dayMs) || (day < from && overLimits())) {
                    out.error = ParseError::tooLong;
                    out.occurrences.clear();
                    return out;
                }
            }
        }
    }
    return out;
}

QByteArray writeFeed(const QString &name, const QList<FeedTask> &tasks)
{
    QStringList lines{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                      QStringLiteral("PRODID:-//Tavora//Tasks//EN"), QStringLiteral("CALSCALE:GREGORIAN"),
                      QStringLiteral("X-WR-CALNAME:") + escape(name)};
    // One stamp, the moment of writing, serves all events, so two feeds of the same tasks can
    // differ in their bytes.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const FeedTask &t : tasks) {
        // DTEND is exclusive, hence the day after for a one-day event. The due date has to be
        // valid, or both dates would be written empty.
        lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:") + escape(t.uid) + QStringLiteral("@tavora")
              << QStringLiteral("DTSTAMP:") + stamp
              << QStringLiteral("DTSTART;VALUE=DATE:") + t.due.toString(QStringLiteral("yyyyMMdd"))
              << QStringLiteral("DTEND;VALUE=DATE:") + t.due.addDays(1).toString(QStringLiteral("yyyyMMdd"))
              << QStringLiteral("SUMMARY:") + escape(t.done ? QStringLiteral("\u2713 ") + t.title : t.title)
              << QStringLiteral("TRANSP:TRANSPARENT") << QStringLiteral("END:VEVENT");
    }
    lines << QStringLiteral("END:VCALENDAR");
    // Lines longer than 75 octets are folded.
    QByteArray out;
    for (const QString &line : lines) {
        QByteArray bytes = line.toUtf8();
        // 75 octets a line, the blank that starts a continued one included.
        for (qsizetype room = 75; bytes.size() > room; room = 74) {
            // Steps back over UTF-8 continuation bytes so that no character is split: if byte 75
            // is the second half of a two-byte character, the cut moves to 74.
            qsizetype cut = room;
            while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
                --cut;
            out += bytes.left(cut) + "\r\n ";
            bytes = bytes.mid(cut);
        }
        out += bytes + "\r\n";
    }
    return out;
}

} // namespace IcalText
