#include "features/cloud_files/desktop_drag_out.h"

#include "platform/directories.h"

#include <QDir>

#include <stdexcept>

void DragOperation::complete(Qt::DropAction outcome)
{
    m_outcome = outcome;
    Q_EMIT completed(outcome);
}

DesktopDragOut::DesktopDragOut() = default;

DesktopDragOut &DesktopDragOut::instance()
{
    static DesktopDragOut state;
    return state;
}

void DesktopDragOut::begin(DragOperation *, bool) {}
void DesktopDragOut::registerPath(const QString &, std::optional<QString>) {}
void DesktopDragOut::_end() {}
void DesktopDragOut::reset() {}
bool DesktopDragOut::dragging() { return false; }
bool DesktopDragOut::draggingFolder() { return false; }
DesktopDragOut::Ownership DesktopDragOut::ownership(const QString &) { return {}; }
QStringList DesktopDragOut::_variants(const QString &path) { return {path}; }
QString DesktopDragOut::_resolve(const QString &path) { return QDir::cleanPath(path); }
QList<std::pair<QString, std::optional<QString>>> DesktopDragOut::_paths() { return {}; }
QString DesktopDragOut::exportsBase() { return QDir(Directories::temporary()).filePath(QStringLiteral("tavo_dl")); }
QString DesktopDragOut::makeExportFolder(const QString &) { throw std::runtime_error("not yet"); }
void DesktopDragOut::setDragging(bool) {}
void DesktopDragOut::stopTimers() {}
