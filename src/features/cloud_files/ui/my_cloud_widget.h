#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class CloudFilesBrowser;
class CloudFilesProvider;
class GlassFab;
class QLabel;
class QToolButton;
class StorageMeter;
class UploadProgressCard;

// The cloud drive tab: a header with the back chip, the title, the tagline and the storage
// meter over the browser; the upload's progress across the top; the root, add and refresh
// buttons at the lower end corner; and the drop target for files from the desktop. It owns
// going up a folder: the back chip, Ctrl+[, Ctrl+Up, Alt+Left, Escape and the mouse's back
// button, while the tab is the one in view and nothing lies over it.
class MyCloudWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MyCloudWidget(QWidget *parent = nullptr);

    CloudFilesBrowser *browser() const { return m_browser; }
    QToolButton *backChip() const { return m_back; }
    GlassFab *rootButton() const { return m_rootFab; }
    GlassFab *addButton() const { return m_addFab; }
    GlassFab *refreshButton() const { return m_refreshFab; }
    StorageMeter *storageMeter() const { return m_meter; }
    UploadProgressCard *uploadCard() const { return m_progress; }
    bool dropOverlayShown() const { return m_dropOverlay; }

    // One folder up when the tab is active and inside a folder; answers whether it went.
    bool goUp();
    QCoro::Task<> onAddPressed();
    // A drag from outside over the tab (none: it left), and its drop.
    void outsideDrag(std::optional<QPoint> global, bool entered);
    QCoro::Task<> onDropDone(QStringList paths, QPoint global);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void bind(CloudFilesProvider &drive);
    void restyle();
    void reread();
    bool isActive() const;
    void hoverFolderAt(std::optional<QPoint> global);
    void setDropOverlay(bool shown);
    void place();
    QCoro::Task<> pickAndUpload();
    QCoro::Task<> upload(QStringList files, std::optional<QString> folderUgid);
    void showUploadError(std::exception_ptr error);

    QPointer<CloudFilesProvider> m_drive;
    CloudFilesBrowser *m_browser = nullptr;
    QWidget *m_body;
    QToolButton *m_back;
    QLabel *m_title;
    QLabel *m_tagline;
    StorageMeter *m_meter;
    UploadProgressCard *m_progress;
    QWidget *m_fabs;
    GlassFab *m_rootFab;
    GlassFab *m_addFab;
    GlassFab *m_refreshFab;
    QWidget *m_overlay;
    bool m_dropOverlay = false;
    bool m_papercraft = false;
};
