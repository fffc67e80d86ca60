#pragma once

#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/ui/cloud_grid_view.h"
#include "features/cloud_files/ui/drive_palette.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ArcSpinner;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;
class PullToRefresh;

// The body of the drive tab: the path, the filter chips and the sort row over a grid of the
// folder's child folders and files, with the rubber band, moves by drag and drop onto folder
// tiles and the folder menu. Drops from outside go to the tab through `onOutsideDrag` and
// `onOutsideDrop`.
class CloudFilesBrowser : public QWidget, private CloudGridHost
{
    Q_OBJECT
public:
    explicit CloudFilesBrowser(CloudFilesProvider &provider, QWidget *parent = nullptr);

    std::function<void()> onBackgroundMenu;
    std::function<void(std::optional<QPoint> global, bool entered)> onOutsideDrag;
    std::function<void(QStringList paths, QPoint global)> onOutsideDrop;

    void setPapercraft(bool papercraft);
    // The child folder whose tile holds the point.
    std::optional<FileFolder> folderAtGlobal(QPoint global) const;
    // The folder tile lit as the target of a drag from outside.
    void setHoveredFolderUgid(const std::optional<QString> &folderUgid);
    std::optional<QString> hoveredFolderUgid() const { return m_view->hoveredFolder(); }

    QCoro::Task<> onDroppedIntoFolder(CloudDragPayload payload, FileFolder target);
    QCoro::Task<> onFolderMenu(QString folderUgid, QString folderName);

    CloudGridView *grid() const { return m_view; }
    CloudGridModel *model() const { return m_model; }
    QList<QPushButton *> breadcrumbButtons() const { return m_crumbs; }
    QToolButton *homeButton() const { return m_home; }
    QList<QPushButton *> filterChips() const { return m_chips; }
    QList<QPushButton *> sortButtons() const { return m_sorts; }
    QLabel *syncBadge() const { return m_syncText; }
    QPushButton *playlistsChip() const { return m_playlists; }
    QWidget *emptyState() const { return m_empty; }

private:
    void reread();
    void rebuildCrumbs();
    void restyle();
    void styleRows(const std::optional<QString> &filter, FileSortBy sortBy);
    void buildTiles(CloudFilesProvider &drive);
    void showCurrent(CloudFilesProvider &drive, bool empty);
    void showSnack(const QString &text, bool ok);

    void tileTapped(int row, Qt::KeyboardModifiers modifiers) override;
    void tileMenu(int row) override;
    void tileSecondary(int row) override;
    void backgroundMenu() override;
    void clickedEmptySpace() override;
    void marqueeSelected(const QStringList &fileUgids) override;
    QList<CloudFile> dragBundle(int row) override;
    std::optional<CloudDragOutMime::Export> exportFor(int row) override;
    bool accepts(const CloudDragPayload &payload, const FileFolder &target) override;
    void dropped(const CloudDragPayload &payload, const FileFolder &target) override;
    void outsideDrag(std::optional<QPoint> global, bool entered) override;
    void outsideDrop(const QStringList &paths, QPoint global) override;

    QPointer<CloudFilesProvider> m_provider;
    bool m_papercraft = false;
    bool m_styled = false;
    QString m_lookKey;
    DrivePalette m_palette;
    CloudGridModel *m_model;
    CloudGridView *m_view;
    PullToRefresh *m_pull;
    QToolButton *m_home;
    QHBoxLayout *m_crumbRow;
    QList<QPushButton *> m_crumbs;
    ArcSpinner *m_syncSpinner;
    QLabel *m_syncText;
    QPushButton *m_playlists;
    QList<QPushButton *> m_chips;
    QList<QPushButton *> m_sorts;
    QStackedLayout *m_stack;
    QWidget *m_loading;
    QWidget *m_empty;
    QLabel *m_emptyText;
    QLabel *m_emptyIcon;
    QList<QLabel *> m_separators;
};
