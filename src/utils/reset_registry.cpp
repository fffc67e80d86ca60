#include "utils/reset_registry.h"

#include "utils/detached.h"
#include "utils/diag.h"

#include <algorithm>
#include <vector>

namespace {

struct Entry {
    ResetRegistry::Stage stage;
    QString name;
    std::function<QCoro::Task<>()> reset;
};

std::vector<Entry> &entries()
{
    static std::vector<Entry> list;
    return list;
}

} // namespace

namespace ResetRegistry {

bool add(Stage stage, const QString &name, std::function<void()> reset)
{
    return addTask(stage, name, [reset = std::move(reset)]() -> QCoro::Task<> {
        reset();
        co_return;
    });
}

bool addTask(Stage stage, const QString &name, std::function<QCoro::Task<>()> reset)
{
    entries().push_back(Entry{stage, name, std::move(reset)});
    return true;
}

QCoro::Task<> resetAll()
{
    // Stage order, and registration order within a stage. A reset may make state that
    // registers itself: that state is fresh and waits for the next run.
    std::vector<Entry> list = entries();
    std::stable_sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) { return a.stage < b.stage; });
    for (const Entry &entry : list) {
        try {
            co_await entry.reset();
        } catch (...) {
            Diag::line(QStringLiteral("[Reset] ") + entry.name + QStringLiteral(" failed: ")
                       + Detached::describe(std::current_exception()));
        }
    }
}

} // namespace ResetRegistry
