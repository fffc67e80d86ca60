#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// Process-wide state (a service's statics, a registry, a cache) registers here how it goes back
// to how a fresh process has it, where it is first made. The test main runs every reset between
// tests, so no test inherits what another left behind.
namespace ResetRegistry {

// Resets run stage by stage, and in the order registered within a stage: state that leans on
// other state goes before what it leans on.
enum class Stage {
    screens,  // hooks and roots that screens install
    rooms,    // the registries the rooms' installs fill (routes, home pages, wipe steps, ...)
    state,    // the app-wide state objects
    platform, // lifecycle, idle gate, channels and the other seams tests replace
    queues,   // the answer queue and the outbox
    session,  // the signed-in session and the credentials held for it
    store,    // the local store
    settings, // configuration, language, looks and caches
};

// Answers true, so a file can register from the initialiser of a static.
bool add(Stage stage, const QString &name, std::function<void()> reset);
bool addTask(Stage stage, const QString &name, std::function<QCoro::Task<>()> reset);

// Runs every reset registered so far. A reset that throws is logged and the others still run.
QCoro::Task<> resetAll();

} // namespace ResetRegistry
