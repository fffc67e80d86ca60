/*
 * Keeps one process-wide record of the running drag and of the paths the app has exported. begin
 * raises the dragging flag and arms two ways for it to fall: a start timer for a drag that never
 * gets going, and an end timer that runs after completion. makeExportFolder and registerPath serve
 * exporting; ownership answers for a dropped path by trying the list and then the exports folder.
 */
#include "features/cloud_files/desktop_drag_out.h"

#include "platform/directories.h"
#include "utils/clock.h"
#include "utils/reset_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

namespace {

const QString kBaseName = QStringLiteral("tavo_dl");

bool isInside(const QString &path, const QString &dir)
{
    // The added slash keeps siblings out: for the folder /tmp/a, /tmp/a/x is inside and /tmp/ab is
    // not.
    return path == dir || path.startsWith(dir + QLatin1Char('/'));
}

} // namespace

void DragOperation::complete(Qt::DropAction outcome)
{
    // Stored before the signal, so a slot that reads outcome() already finds the value.
    m_outcome = outcome;
    Q_EMIT completed(outcome);
}

DesktopDragOut::DesktopDragOut()
{
    ResetRegistry::add(ResetRegistry::Stage::state, QStringLiteral("DesktopDragOut"), [] { reset(); });
}

DesktopDragOut &DesktopDragOut::instance()
{
    static DesktopDragOut state;
    return state;
}

void DesktopDragOut::stopTimers()
{
    // A timer may be the one whose timeout runs this: it goes once that returns.
    for (ClockTimer **timer : {&m_startTimer, &m_endTimer}) {
        if (!*timer)
            continue;
        (*timer)->stop();
        (*timer)->deleteLater();
        *timer = nullptr;
    }
    QObject::disconnect(m_link);
}

void DesktopDragOut::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    Q_EMIT draggingChanged(dragging);
}

void DesktopDragOut::begin(DragOperation *drag, bool folder)
{
    DesktopDragOut &s = instance();
    s.stopTimers();
    // Set before setDragging emits, so a slot of draggingChanged that asks draggingFolder gets
    // this drag's answer.
    s.m_draggingFolder = folder;
    s.setDragging(true);

    const QPointer<DragOperation> watched(drag);
    // Completion does not lower the flag at once: dragging stays true for another kEndMs (1500
    // ms), and then _end runs.
    auto ended = [&s] {
        QObject::disconnect(s.m_link);
        if (s.m_endTimer)
            s.m_endTimer->deleteLater();
        s.m_endTimer = Clock::instance().createTimer(&s);
        s.m_endTimer->setSingleShot(true);
        connect(s.m_endTimer, &ClockTimer::timeout, &s, [] { _end(); });
        s.m_endTimer->start(kEndMs);
    };
    // A drag that completed before begin may not emit again, so its end is scheduled directly.
    if (drag && drag->outcome()) {
        ended();
    } else if (drag) {
        s.m_link = connect(drag, &DragOperation::completed, &s, ended);
    }

    s.m_startTimer = Clock::instance().createTimer(&s);
    s.m_startTimer->setSingleShot(true);
    // After 5000 ms the state ends unless the drag still exists and was marked started. QPointer
    // turns null when the drag is destroyed, so the check never touches a dead object; a null drag
    // ends here as well.
    connect(s.m_startTimer, &ClockTimer::timeout, &s, [&s, watched] {
        if (watched && watched->hasStarted())
            return;
        QObject::disconnect(s.m_link);
        _end();
    });
    s.m_startTimer->start(kStartMs);
}

void DesktopDragOut::_end()
{
    DesktopDragOut &s = instance();
    if (s.m_startTimer) {
        s.m_startTimer->stop();
        s.m_startTimer->deleteLater();
        s.m_startTimer = nullptr;
    }
    s.setDragging(false);
}

void DesktopDragOut::reset()
{
    DesktopDragOut &s = instance();
    s.m_paths.clear();
    s.stopTimers();
    s.m_draggingFolder = false;
    s.setDragging(false);
}

bool DesktopDragOut::dragging()
{
    return instance().m_dragging;
}

bool DesktopDragOut::draggingFolder()
{
    return instance().m_dragging && instance().m_draggingFolder;
}

QString DesktopDragOut::_resolve(const QString &path)
{
    // canonicalFilePath is empty for a path that does not exist, so such a path is only cleaned.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

QStringList DesktopDragOut::_variants(const QString &path)
{
    QStringList out{path};
    for (const QString &form : {QDir::cleanPath(path), _resolve(path)})
        if (!out.contains(form))
            out << form;
    return out;
}

void DesktopDragOut::registerPath(const QString &path, std::optional<QString> fileUgid)
{
    auto &paths = instance().m_paths;
    for (const QString &form : _variants(path)) {
        // An old entry of the same form goes first, so registering again replaces the id and makes
        // the path the newest. The cap counts forms, not files: a path with three distinct forms
        // takes three of the 150 places.
        paths.removeIf([&](const auto &entry) { return entry.first == form; });
        paths.append({form, fileUgid});
    }
    while (paths.size() > kMaxPaths)
        paths.removeFirst();
}

QList<std::pair<QString, std::optional<QString>>> DesktopDragOut::_paths()
{
    return instance().m_paths;
}

DesktopDragOut::Ownership DesktopDragOut::ownership(const QString &path)
{
    const auto &paths = instance().m_paths;
    for (const QString &form : _variants(path))
        for (const auto &entry : paths)
            if (entry.first == form)
                return Ownership{entry.second, true};
    // Everything in the exports' folder is the app's, registered or not (an earlier run's).
    const QString base = _resolve(QDir(Directories::temporary()).filePath(kBaseName));
    return Ownership{std::nullopt, isInside(_resolve(path), base)};
}

QString DesktopDragOut::exportsBase()
{
    const QString base = QDir(Directories::temporary()).filePath(kBaseName);
    const QByteArray native = QFile::encodeName(base);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        // Not a folder of ours (a link or a file): it goes, never followed.
        ::unlink(native.constData());
    }
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("the exports folder cannot be made");
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw std::runtime_error("the exports folder is not the app's own");
    if ((st.st_mode & 0777) != 0700)
        ::chmod(native.constData(), 0700);
    return base;
}

QString DesktopDragOut::makeExportFolder(const QString &prefix)
{
    if (prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\')))
        throw std::invalid_argument("an export prefix is one name");
    // Made by mkdtemp: a new folder, mode 0700, that nobody else made first.
    QTemporaryDir dir(QDir(exportsBase()).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!dir.isValid())
        throw std::runtime_error("an export folder cannot be made");
    // Without this the folder would be deleted when dir goes out of scope, before the caller could
    // fill it.
    dir.setAutoRemove(false);
    return dir.path();
}
