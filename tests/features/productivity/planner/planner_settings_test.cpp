// One language's planner settings: defaults, what a stored entry may hold, and the two
// preference stores.
#include "features/productivity/planner/planner_settings.h"

#include "platform/preferences.h"
#include "support/qt_printers.h"
#include "support/run_task.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Stands for a platform that supports every calendar used here; cases about a poorer platform pass
// a shorter list of their own.
const QStringList kAll{"gregory", "persian", "islamic-umalqura", "islamic-civil", "islamic", "hebrew", "chinese",
                       "dangi",   "japanese", "buddhist",        "roc",           "indian",  "ethiopic", "coptic"};

// Text that doesn't parse gives an empty object, so a typo in a case would read as an entry with
// nothing stored, and the fallbacks would be checked instead.
QJsonObject entry(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(PlannerSettings, DefaultsFollowTheLanguageAndWhatThePlatformSupports)
{
    // Weekdays count from Sunday as 0. Persian and Arabic start on Saturday, 6, whatever the
    // locale says, while the other languages take the locale's day. If only Gregorian is
    // supported, Persian falls back to it as the main calendar and keeps it as the second too,
    // while Chinese loses its second.
    const struct {
        const char *language;
        int localeFirstDay;
        QStringList supported;
        const char *calendar;
        std::optional<QString> second;
        int weekStart;
    } cases[] = {
        {"fa", 1, kAll, "persian", QStringLiteral("gregory"), 6},
        {"ar", 0, kAll, "gregory", QStringLiteral("islamic-umalqura"), 6},
        {"zh", 1, kAll, "gregory", QStringLiteral("chinese"), 1},
        {"ko", 0, kAll, "gregory", QStringLiteral("dangi"), 0},
        {"en", 1, kAll, "gregory", std::nullopt, 1},
        {"fa", 1, {"gregory"}, "gregory", QStringLiteral("gregory"), 6},
        {"zh", 1, {"gregory"}, "gregory", std::nullopt, 1},
    };
    for (const auto &c : cases) {
        const PlannerSettings s = PlannerSettings::defaults(QString::fromLatin1(c.language), c.localeFirstDay, c.supported);
        EXPECT_EQ(s.calendar, QString::fromLatin1(c.calendar)) << c.language;
        EXPECT_EQ(s.second, c.second) << c.language;
        EXPECT_EQ(s.weekStart, c.weekStart) << c.language;
        EXPECT_EQ(s.islamicShift, 0);
        EXPECT_FALSE(s.view.has_value());
    }
    // Persian on a platform with Gregorian alone: nothing shows as a second calendar.
    EXPECT_FALSE(PlannerSettings::defaults(QStringLiteral("fa"), 1, {"gregory"}).shownSecond().has_value());
}

TEST(PlannerSettings, EachStoredValueFallsBackOnItsOwn)
{
    // These are the fallbacks for each row below, so persian, gregory, 6 and 0 mean that a stored
    // value was missing or refused.
    const PlannerSettings fa = PlannerSettings::defaults(QStringLiteral("fa"), 1, kAll);
    const QStringList noHebrew{"gregory", "persian"};
    // Each field is judged alone. A week start must be a whole number from 0 to 6, and a shift of
    // 2 is refused where -1 is kept. A null second means none, while an unknown or unsupported one
    // falls back. View names match by exact case, and "lists" is valid as a view but not as a
    // calendar view.
    const struct {
        const char *json;
        QStringList supported;
        const char *calendar;
        std::optional<QString> second;
        int weekStart;
        int shift;
        std::optional<PlannerView> view;
        std::optional<PlannerView> calendarView;
    } cases[] = {
        {R"({"weekStart": 7})", kAll, "persian", QStringLiteral("gregory"), 6, 0, {}, {}},
        {R"({"weekStart": -1})", kAll, "persian", QStringLiteral("gregory"), 6, 0, {}, {}},
        {R"({"weekStart": "3"})", kAll, "persian", QStringLiteral("gregory"), 6, 0, {}, {}},
        {R"({"weekStart": 2.5})", kAll, "persian", QStringLiteral("gregory"), 6, 0, {}, {}},
        // An integral number is an integer however it is written.
        {R"({"weekStart": 3.0})", kAll, "persian", QStringLiteral("gregory"), 3, 0, {}, {}},
        {R"({"weekStart": 0})", kAll, "persian", QStringLiteral("gregory"), 0, 0, {}, {}},
        {R"({"islamicShift": 2})", kAll, "persian", QStringLiteral("gregory"), 6, 0, {}, {}},
        {R"({"islamicShift": -1})", kAll, "persian", QStringLiteral("gregory"), 6, -1, {}, {}},
        {R"({"second": null})", kAll, "persian", std::nullopt, 6, 0, {}, {}},
        {R"({"second": "hebrew"})", noHebrew, "persian", QStringLiteral("gregory"), 6, 0, {}, {}},
        {R"({"second": 4, "calendar": "martian"})", kAll, "persian", QStringLiteral("gregory"), 6, 0, {}, {}},
        {R"({"calendar": "hebrew", "second": "hebrew"})", kAll, "hebrew", QStringLiteral("hebrew"), 6, 0, {}, {}},
        {R"({"view": "lists", "calendarView": "lists"})", kAll, "persian", QStringLiteral("gregory"), 6, 0, PlannerView::lists, {}},
        {R"({"view": "Week", "calendarView": "agenda"})", kAll, "persian", QStringLiteral("gregory"), 6, 0, {}, {}},
        {R"({"view": "month", "calendarView": "day", "extra": 1})", kAll, "persian", QStringLiteral("gregory"), 6, 0,
         PlannerView::month, PlannerView::day},
    };
    for (const auto &c : cases) {
        const PlannerSettings s = PlannerSettings::fromJson(entry(c.json), fa, c.supported);
        EXPECT_EQ(s.calendar, QString::fromLatin1(c.calendar)) << c.json;
        EXPECT_EQ(s.second, c.second) << c.json;
        EXPECT_EQ(s.weekStart, c.weekStart) << c.json;
        EXPECT_EQ(s.islamicShift, c.shift) << c.json;
        EXPECT_EQ(s.view, c.view) << c.json;
        EXPECT_EQ(s.calendarView, c.calendarView) << c.json;
    }
    // Reading keeps a second calendar equal to the main one, as the row above shows, and only the
    // shown value drops it.
    EXPECT_FALSE(PlannerSettings::fromJson(entry(R"({"calendar": "hebrew", "second": "hebrew"})"), fa, kAll).shownSecond());

    // A whole record goes out with its six keys and reads back the same.
    PlannerSettings s = fa.copyWith({.second = QStringLiteral("hebrew"), .weekStart = 0, .islamicShift = 1});
    s.view = PlannerView::lists;
    s.calendarView = PlannerView::week;
    // QJsonObject returns its keys sorted, so this list is alphabetical whatever order toJson()
    // writes them in.
    EXPECT_EQ(s.toJson().keys(), (QStringList{"calendar", "calendarView", "islamicShift", "second", "view", "weekStart"}));
    EXPECT_EQ(PlannerSettings::fromJson(s.toJson(), fa, kAll), s);
    // Equal settings must hash alike, or lookups in hashed containers would miss them.
    EXPECT_EQ(qHash(PlannerSettings::fromJson(s.toJson(), fa, kAll)), qHash(s));
    // An empty second in copyWith() means leave it alone, so removing it needs its own flag, and
    // that flag wins over a value given with it.
    EXPECT_FALSE(s.copyWith({.second = QStringLiteral("roc"), .clearSecond = true}).second.has_value());
    // The null has to be written out: a missing key would bring the language's default second
    // calendar back on the next read. A missing key reads as undefined, which isNull() rejects, so
    // this check tells the two apart.
    EXPECT_TRUE(s.copyWith({.clearSecond = true}).toJson().value(QStringLiteral("second")).isNull());
}

TEST(PlannerSettings, TheStoresReadAnythingUnreadableAsNothingStored)
{
    const PlannerSettingsStore settings;
    Preferences &prefs = Preferences::instance();
    // Covers text that isn't JSON, and valid JSON whose top level is an array or a string. Each
    // must load as an empty object.
    for (const char *stored : {"not json", "[1, 2]", "\"text\""}) {
        prefs.setString(QStringLiteral("planner_settings"), QString::fromLatin1(stored));
        EXPECT_TRUE(runTask(settings.load()).isEmpty()) << stored;
    }
    // The store keeps one object for all languages, keyed by language code, with a settings record
    // under each.
    runTask(settings.save(QJsonObject{{QStringLiteral("fa"), entry(R"({"calendar": "persian"})")}}));
    EXPECT_EQ(runTask(settings.load()).value(QStringLiteral("fa")).toObject().value(QStringLiteral("calendar")), QStringLiteral("persian"));
    runTask(settings.clear());
    EXPECT_FALSE(prefs.containsKey(QStringLiteral("planner_settings")));

    const PlannerPanelStore panel;
    // The panel is open unless a real boolean false is stored; the text "false" and null both
    // leave it open. An empty list id reads as no list. A null pointer in the first column means
    // that nothing is stored.
    const struct {
        const char *stored;
        std::optional<QString> list;
        bool open;
    } panels[] = {
        {nullptr, std::nullopt, true},
        {R"({"open": false})", std::nullopt, false},
        {R"({"open": "false", "list": ""})", std::nullopt, true},
        {R"({"open": null, "list": "list-7"})", QStringLiteral("list-7"), true},
        {"not json", std::nullopt, true},
        {"[false]", std::nullopt, true},
    };
    for (const auto &p : panels) {
        // The key is removed for the row without text, so that no value from elsewhere can answer
        // for it.
        if (p.stored)
            prefs.setString(QStringLiteral("planner_panel"), QString::fromLatin1(p.stored));
        else
            prefs.remove(QStringLiteral("planner_panel"));
        const PlannerPanelStore::Panel read = runTask(panel.load());
        EXPECT_EQ(read.list, p.list) << (p.stored ? p.stored : "nothing");
        EXPECT_EQ(read.open, p.open) << (p.stored ? p.stored : "nothing");
    }
    runTask(panel.save(QStringLiteral("a \"quoted\" list"), false));
    // Compares the stored text itself, which fixes both the escaping of the quotes and the order,
    // open before list. A QJsonObject would write list first, so changing how the text is built
    // can break this line even if loading still works.
    EXPECT_EQ(*prefs.getString(QStringLiteral("planner_panel")), QStringLiteral(R"({"open":false,"list":"a \"quoted\" list"})"));
    EXPECT_EQ(runTask(panel.load()).list, QStringLiteral("a \"quoted\" list"));
    runTask(panel.save(std::nullopt, true));
    // No list is written as null and the key stays in place.
    EXPECT_EQ(*prefs.getString(QStringLiteral("planner_panel")), QStringLiteral(R"({"open":true,"list":null})"));
}
