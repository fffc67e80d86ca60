#pragma once

#include "features/productivity/planner/planner_screen_state.h"

#include <QMap>

// The todo lists as the planner sees them, in memory.
struct FakeTodos {
    QMap<QString, PlannerTask> tasks;
    bool loaded = true;
    QList<PlannerTaskSide::List> lists{{std::nullopt, QStringLiteral("Tasks")}};
    QHash<QString, std::optional<QString>> undatedIn;

    void put(const QString &id, std::optional<QString> due, bool done = false)
    {
        PlannerTask t;
        t.todoUgid = id;
        t.title = id;
        t.dueDate = std::move(due);
        t.isCompleted = done;
        tasks.insert(id, t);
    }
    PlannerTaskSide::Undo restore(const PlannerTask &previous)
    {
        // Puts back every field, so edits made after the change are lost too, and a removed task
        // reappears under its old id.
        return [this, previous] { tasks.insert(previous.todoUgid, previous); };
    }
    PlannerTaskSide side()
    {
        PlannerTaskSide s;
        s.loaded = [this] { return loaded; };
        s.items = [this] { return tasks.values(); };
        s.byId = [this](const QString &id) -> std::optional<PlannerTask> {
            if (!tasks.contains(id))
                return std::nullopt;
            return tasks.value(id);
        };
        s.setCompleted = [this](const QString &id, bool done) -> std::optional<PlannerTaskSide::Undo> {
            if (!tasks.contains(id) || tasks[id].isCompleted == done)
                return std::nullopt;
            const PlannerTask before = tasks[id];
            tasks[id].isCompleted = done;
            tasks[id].isSkipped = false;
            return restore(before);
        };
        s.skip = [this](const QString &id) -> std::optional<PlannerTaskSide::Undo> {
            if (!tasks.contains(id) || tasks[id].isSkipped)
                return std::nullopt;
            const PlannerTask before = tasks[id];
            // A skipped task is completed as well, so undated() leaves it out, and
            // setCompleted(id, false) reopens it and clears the skip.
            tasks[id].isCompleted = tasks[id].isSkipped = true;
            return restore(before);
        };
        s.setDueDate = [this](const QString &id, const QString &day) -> std::optional<PlannerTaskSide::Undo> {
            if (!tasks.contains(id) || tasks[id].dueDate == day)
                return std::nullopt;
            const PlannerTask before = tasks[id];
            tasks[id].dueDate = day;
            return restore(before);
        };
        s.remove = [this](const QString &id) -> std::optional<PlannerTaskSide::Undo> {
            if (!tasks.contains(id))
                return std::nullopt;
            const PlannerTask before = tasks.take(id);
            return restore(before);
        };
        s.add = [this](const QString &title, const QString &day, const std::optional<QString> &label) {
            // The title doubles as the id: adding a title that is already there replaces that
            // task.
            put(title, day);
            tasks[title].labelUgid = label;
        };
        s.lists = [this] { return lists; };
        s.undated = [this](const std::optional<QString> &list) {
            QList<PlannerTask> out;
            for (const PlannerTask &t : tasks)
                if (!t.dueDate && !t.isCompleted && undatedIn.value(t.todoUgid) == list)
                    out << t;
            return out;
        };
        return s;
    }
};

