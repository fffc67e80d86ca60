#pragma once

#include "features/notebooks/diagram/diagram_scene.h"

#include <QColor>
#include <QFont>

class QPainter;

// Paints a placed diagram in the notes' look: the paper palette or the dark one.
namespace DiagramPainter {

struct Colors {
    QColor nodeFill, nodeBorder, nodeText;
    QColor line, labelText, labelPatch;
    QColor clusterFill, clusterBorder, clusterText;
    QColor noteFill, noteBorder, noteText;
    QColor frameBorder, frameTagFill, frameText;
    QColor mapLine;

    static Colors of(bool papercraft);
};

void paint(QPainter &p, const DiagramScene &scene, const Colors &colors, const QFont &font);

} // namespace DiagramPainter
