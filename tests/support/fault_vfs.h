#pragma once

// A layer between SQLite and the file system that refuses on command the way a full disk or
// a folder the app may not write to does. install() makes it SQLite's default for the whole
// test process; with no fault set it only passes calls through.
namespace FaultVfs {

enum class Fault {
    none,
    diskFull,     // every write fails with SQLITE_FULL
    cannotCreate, // files that do not exist yet cannot be created (a read-only folder)
};

void install();
void set(Fault fault);

// Sets a fault for one scope.
class Scope
{
public:
    explicit Scope(Fault fault) { set(fault); }
    ~Scope() { set(Fault::none); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

} // namespace FaultVfs
