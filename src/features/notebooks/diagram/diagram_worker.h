#pragma once

#include "features/notebooks/diagram/diagram_scene.h"

#include <QCoroTask>
#include <QFont>

#include <optional>

// Diagrams are measured and placed on one worker thread of their own, one at a time, since
// the graph layout module is not thread-safe and a long note's diagrams should not hold up
// its first screen.
namespace DiagramWorker {

QCoro::Task<std::optional<DiagramScene>> place(Diagram diagram, QFont font);

} // namespace DiagramWorker
