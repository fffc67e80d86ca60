#pragma once

#include <QString>

#include <functional>

// MathJax in Qt's JavaScript engine: TeX in, SVG out. It is a module of its own that the
// formula renderer loads on its engine thread (platform/modules.h), so the app starts without
// Qt's JavaScript engine. Made, used and deleted on that one thread; only setInterrupted comes
// from others.
class MathEngine
{
public:
    using Log = std::function<void(const QString &)>;

    virtual ~MathEngine() = default;
    // Loads MathJax; false, with the reason logged, when it cannot run.
    virtual bool load(const Log &log) = 0;
    // "S" + the drawing, or "E" + why the TeX did not convert.
    virtual QString convert(const QString &tex, bool display) = 0;
    // Stops a conversion that runs too long.
    virtual void setInterrupted(bool interrupted) = 0;
    virtual bool isInterrupted() const = 0;
};

// The module's one entry point, exported as "tavora_math_create_engine".
using TavoraMathEngineFactory = MathEngine *(*)();
