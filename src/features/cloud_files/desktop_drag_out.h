#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class ClockTimer;

// One platform drag as the drag-out state sees it. The tile that runs the drag marks it started
// once the platform's drag loop is entered and completes it with the drop's outcome when
// the loop returns.
class DragOperation : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasStarted() const { return m_started; }
    void markStarted() { m_started = true; }
    const std::optional<Qt::DropAction> &outcome() const { return m_outcome; }
    void complete(Qt::DropAction outcome);

Q_SIGNALS:
    void completed(Qt::DropAction outcome);

private:
    bool m_started = false;
    std::optional<Qt::DropAction> m_outcome;
};

// Whether a drag out of the app runs, and which paths on disk are the app's own exports, so a
// drop of one back onto the app is never uploaded again. Every export lives in one folder of
// the app's private temporary folder (mode 0700), each drag in a folder of its own with a
// name nobody else can guess or take.
class DesktopDragOut : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxPaths = 150;
    static constexpr qint64 kStartMs = 5000;
    static constexpr qint64 kEndMs = 1500;

    struct Ownership {
        std::optional<QString> fileUgid; // none for a folder export or an unregistered path
        bool own = false;
    };

    // The one state of the process (its signals).
    static DesktopDragOut &instance();

    static void begin(DragOperation *drag, bool folder = false);
    static void registerPath(const QString &path, std::optional<QString> fileUgid = std::nullopt);
    static void _end();
    static void reset();

    static bool dragging();
    // A folder drag is running.
    static bool draggingFolder();

    static Ownership ownership(const QString &path);
    // The path as given, normalised, and with its links resolved; equal forms once.
    static QStringList _variants(const QString &path);
    static QString _resolve(const QString &path);
    // The registered paths, oldest first.
    static QList<std::pair<QString, std::optional<QString>>> _paths();

    // The folder every export lives in (made with mode 0700 when missing).
    static QString exportsBase();
    // A new, empty folder in the base named `prefix` and a random suffix (mode 0700); it is
    // made exclusively, so it never is someone else's folder or link. Raises when it cannot
    // be made.
    static QString makeExportFolder(const QString &prefix);

Q_SIGNALS:
    void draggingChanged(bool dragging);

private:
    DesktopDragOut();
    void setDragging(bool dragging);
    void stopTimers();

    QList<std::pair<QString, std::optional<QString>>> m_paths;
    bool m_dragging = false;
    bool m_draggingFolder = false;
    ClockTimer *m_startTimer = nullptr;
    ClockTimer *m_endTimer = nullptr;
    QMetaObject::Connection m_link; // to the running drag's completion
};
