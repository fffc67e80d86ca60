#pragma once

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;
class QMimeData;

// Makes a widget a place to drop on: in-app drags (AdaptiveDraggable's payload) and local
// files from the desktop. Each callback is optional; a kind without its callback is refused.
class DropTarget : public QObject
{
    Q_OBJECT
public:
    struct Callbacks {
        // Whether the payload may land here (absent: yes).
        std::function<bool(const QVariant &payload)> willAccept;
        // Whether it may land at this point, asked on every move: for a widget that paints
        // many targets (absent: anywhere).
        std::function<bool(const QVariant &payload, QPointF position)> willAcceptAt;
        std::function<void(const QVariant &payload, QPointF position)> onAccept;
        std::function<void(const QStringList &files)> onFiles;
        // The pointer is over the target with something it takes, or left it.
        std::function<void(bool hovering)> onHover;
        // Where a payload it takes is held over it now; none once it is not.
        std::function<void(std::optional<QPointF> position)> onHoverAt;
    };

    DropTarget(QWidget *target, Callbacks callbacks);

    // The local files a drop offers (only file: addresses).
    static QStringList localFiles(const QMimeData *mime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether it takes what `mime` carries at `position`; without one, whether it takes that kind.
    bool takes(const QMimeData *mime, std::optional<QPointF> position) const;

    Callbacks m_callbacks;
};
