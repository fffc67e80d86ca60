#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

enum class PlannerView { day, week, month, lists };
// Picked from the window's size, never stored.
enum class PlannerLayout { phone, tablet, desktop };

QString plannerViewName(PlannerView view);
// The view of that name; none for anything else (wrong case included).
std::optional<PlannerView> plannerViewOf(const QJsonValue &value);

// One language's planner settings. Stored per language code under "planner_settings".
struct PlannerSettings {
    QString calendar = QStringLiteral("gregory");
    std::optional<QString> second;
    int weekStart = 1; // 0 = Sunday … 6 = Saturday
    int islamicShift = 0;
    std::optional<PlannerView> view;
    std::optional<PlannerView> calendarView; // never lists

    // The second calendar when it differs from the main one.
    std::optional<QString> shownSecond() const;

    static PlannerSettings defaults(const QString &languageCode, int firstWeekday, const QStringList &supported);
    // Every missing or invalid value comes from `defaults`.
    static PlannerSettings fromJson(const QJsonObject &entry, const PlannerSettings &defaults, const QStringList &supported);
    QJsonObject toJson() const;

    struct Changes {
        std::optional<QString> second;
        bool clearSecond = false;
        std::optional<int> weekStart;
        std::optional<int> islamicShift;
    };
    PlannerSettings copyWith(const Changes &changes) const;

    bool operator==(const PlannerSettings &) const = default;
};

size_t qHash(const PlannerSettings &settings, size_t seed = 0);

// "planner_settings": language code → entry. Reads never fail: anything unreadable is empty.
class PlannerSettingsStore
{
public:
    QCoro::Task<QJsonObject> load() const;
    QCoro::Task<> save(QJsonObject all) const;
    QCoro::Task<> clear() const;
};

// "planner_panel": whether the side panel shows and the todo list chosen in it.
class PlannerPanelStore
{
public:
    struct Panel {
        std::optional<QString> list;
        bool open = true;
    };
    QCoro::Task<Panel> load() const;
    QCoro::Task<> save(std::optional<QString> list, bool open) const;
};
