#include "platform/graph_layout_backend.h"

#include "platform/modules.h"

namespace GraphLayoutBackend {

namespace {

class Unavailable : public Engine
{
public:
    // A default Placement has `ok` false, so callers see an ordinary failed layout.
    Placement place(const Graph &) override { return {}; }
};

Modules::FaceSlot<Engine> &slot()
{
    static Modules::FaceSlot<Engine> slot(QStringLiteral("tavora_graph"), "tavora_graph_engine", QStringLiteral("GraphLayoutBackend"));
    return slot;
}

} // namespace

Engine &unavailable()
{
    static Unavailable standIn;
    return standIn;
}

Engine &engine()
{
    return slot().get(unavailable());
}

void setOverride(Engine *engine)
{
    slot().setOverride(engine);
}

} // namespace GraphLayoutBackend
