// Prints, for each coroutine form, whether this compiler and QCoro handle it: "double
// destruction" means an object was destroyed twice (a use-after-free in real code), "moved
// from" that a co_return emptied an object that outlives the coroutine.
#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QCoroTimer>
#include <QString>
#include <QTimer>
#include <QtConcurrent>

#include <cstdio>
#include <functional>
#include <set>
#include <utility>

namespace {

// Owns one heap resource; a resource released twice is counted instead of freed twice.
std::set<int *> g_resources;
// The count belongs to the form that is running: report() sets it to zero before each one, so the
// forms must not run at the same time.
int g_doubleReleases = 0;

// Each live object has its pointer in g_resources. If its bytes were duplicated without a
// constructor call, two destructors would see the same pointer: the first erases and deletes it,
// the second finds no entry and adds to the count.
struct Owned {
    int *resource = new int(1);
    Owned() { g_resources.insert(resource); }
    // A copy gets an int of its own, so copying never counts as a double release. std::function
    // accepts only copyable callables, so callFunctionLater() needs this constructor.
    Owned(const Owned &) : resource(new int(1)) { g_resources.insert(resource); }
    // The set entry travels with the pointer. The source is left with null, which its destructor
    // skips.
    Owned(Owned &&other) noexcept : resource(std::exchange(other.resource, nullptr)) {}
    ~Owned()
    {
        if (!resource)
            return;
        if (g_resources.erase(resource) == 0) {
            ++g_doubleReleases;
            return;
        }
        delete resource;
    }
};

struct Aggregate {
    Owned owned;
};

// Goes back to the event loop for about a millisecond, so a coroutine awaiting it is truly
// suspended and its parameters have to survive in its frame.
QCoro::Task<> suspendOnce()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
}

// Takes the callable by value and calls it only after the suspension, when the caller's argument
// may be gone.
template<typename F>
QCoro::Task<int> callLater(F f)
{
    co_await suspendOnce();
    co_return f();
}
QCoro::Task<int> callFunctionLater(std::function<int()> f)
{
    co_await suspendOnce();
    co_return f();
}
QCoro::Task<int> keepLater(Aggregate a)
{
    co_await suspendOnce();
    co_return a.owned.resource ? 1 : 0;
}
QCoro::Task<int> keepOwnedLater(Owned o)
{
    co_await suspendOnce();
    co_return o.resource ? 1 : 0;
}

// text is a member, not a local of the coroutine, so co_return must leave it intact. Through
// std::as_const it can only be copied.
struct Holder {
    QString text = QStringLiteral("kept");
    QCoro::Task<QString> member() { co_return text; }
    QCoro::Task<QString> memberAsConst() { co_return std::as_const(text); }
};

using Case = std::function<QCoro::Task<>()>;

struct Form {
    const char *name;
    Case run;
};

// Holds a reference across suspensions, so the caller must keep the form alive until this has
// finished.
QCoro::Task<> report(const Form &form)
{
    g_doubleReleases = 0;
    co_await form.run();
    co_await suspendOnce(); // let finished frames go
    std::printf("%-62s %s\n", form.name, g_doubleReleases ? "DOUBLE DESTRUCTION" : "ok");
}

QCoro::Task<> all()
{
    const Form forms[] = {
        {"co_await f([o = Owned()] {...})", []() -> QCoro::Task<> { co_await callLater([o = Owned()] { return 1; }); }},
        {"co_await f(lambda converted to std::function)",
         []() -> QCoro::Task<> { co_await callFunctionLater([o = Owned()] { return 1; }); }},
        {"co_await QtConcurrent::run([o = Owned()] {...})",
         []() -> QCoro::Task<> { co_await QtConcurrent::run([o = Owned()] { return 1; }); }},
        {"co_await [o = Owned()]() -> Task {...}()",
         []() -> QCoro::Task<> { co_await [o = Owned()]() -> QCoro::Task<int> { co_return 1; }(); }},
        {"co_await f(Aggregate{Owned()})", []() -> QCoro::Task<> { co_await keepLater(Aggregate{Owned()}); }},
        {"co_await f(Owned()) (made by a constructor)", []() -> QCoro::Task<> { co_await keepOwnedLater(Owned()); }},
        {"auto job = [o = Owned()] {...}; co_await f(std::move(job))",
         []() -> QCoro::Task<> {
             auto job = [o = Owned()] { return 1; };
             co_await callLater(std::move(job));
         }},
        {"auto task = f([o = Owned()] {...}); co_await std::move(task)",
         []() -> QCoro::Task<> {
             // The closure temporary dies at the end of this statement, before the task is
             // awaited.
             auto task = callLater([o = Owned()] { return 1; });
             co_await std::move(task);
         }},
    };
    for (const Form &form : forms)
        co_await report(form);

    Holder holder;
    const QString first = co_await holder.member();
    std::printf("%-62s %s\n", "co_return member;", holder.text.isEmpty() ? "MOVED FROM" : "ok");
    // The first call may have emptied the text, so it is set again to let the second check stand
    // alone.
    holder.text = QStringLiteral("kept");
    const QString second = co_await holder.memberAsConst();
    std::printf("%-62s %s\n", "co_return std::as_const(member);", holder.text.isEmpty() ? "MOVED FROM" : "ok");
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Starts inside the running event loop, which the timers need and which quit() at the end of
    // all() has to stop.
    QTimer::singleShot(0, [] { all(); });
    return app.exec();
}
