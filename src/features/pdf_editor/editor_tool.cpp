/*
 * Converts editor tools to and from their stored names and lists the colours on offer.
 */
#include "features/pdf_editor/editor_tool.h"

namespace EditorTools {

QString name(EditorTool tool)
{
    switch (tool) {
    case EditorTool::pen:
        return QStringLiteral("pen");
    case EditorTool::text:
        return QStringLiteral("text");
    case EditorTool::select:
        break;
    }
    return QStringLiteral("select");
}

EditorTool fromName(const QString &name)
{
    // Matching through name() keeps both directions in step, but a tool left out of this list
    // would load as select. The parameter hides the function, hence the namespace.
    for (EditorTool tool : {EditorTool::select, EditorTool::pen, EditorTool::text})
        if (EditorTools::name(tool) == name)
            return tool;
    return EditorTool::select;
}

QStringList colors()
{
    return {QStringLiteral("#FFFF00"), QStringLiteral("#00FF00"), QStringLiteral("#00BFFF"), QStringLiteral("#A855F7"),
            QStringLiteral("#EF4444")};
}

} // namespace EditorTools
