#pragma once

#include "features/cloud_files/ui/viewer_look.h"
#include "models/cloud_file.h"
#include "models/file_folder.h"
#include "toolkit/draggable_sheet_route.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class Route;

// Picks files from the drive without touching the browser's own state: walks the folders from
// the top with a breadcrumb, lists one folder at a time (of one category when filtered), and
// hands back every ticked file, from whichever folder it was ticked in.
class CloudFilesSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "cloud_files_sheet";
    static constexpr SheetExtent kExtent{0.40, 0.75, 0.92};

    struct Crumb {
        std::optional<QString> folderUgid;
        QString name;
    };

    // Completes when the sheet closes; `onSelected` runs only when the learner confirms.
    static QCoro::Task<> show(QWidget *context, bool isPapercraft, std::function<void(QList<CloudFile>)> onSelected,
                              std::optional<QString> fileTypeFilter = std::nullopt);
    // The sheet inside its route, closed with CloudFilePick's result on confirm.
    static Route *makeRoute(QWidget *context, bool isPapercraft, std::optional<QString> fileTypeFilter);

    CloudFilesSheet(bool isPapercraft, std::optional<QString> fileTypeFilter, QWidget *parent = nullptr);

    // Reloads the folders and the listing of the folder shown.
    QCoro::Task<> load();
    bool isLoading() const { return m_loading; }
    std::optional<QString> currentFolderUgid() const { return m_path.last().folderUgid; }
    QList<FileFolder> childFolders() const;
    // The files of the folder shown, filtered.
    QList<CloudFile> files() const { return m_files; }
    QList<Crumb> path() const { return m_path; }
    // Every ticked file, in the order ticked.
    QList<CloudFile> ticked() const;

    void toggle(const QString &fileUgid);
    void openFolder(const FileFolder &folder);
    // Cuts the path after entry `index` and reloads; the last entry does nothing.
    void goToCrumb(int index);
    void goUp();

Q_SIGNALS:
    void confirmed(const QList<CloudFile> &files);
    void closeAsked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildBreadcrumb();
    void rebuildList();
    void updateConfirm();
    void showTick(QWidget *row, bool on);
    QWidget *folderRow(const FileFolder &folder);
    QWidget *fileRow(const CloudFile &file);

    bool m_papercraft;
    ViewerLook m_look;
    std::optional<QString> m_filter;
    bool m_loading = true;
    int m_generation = 0;
    QList<FileFolder> m_folders;
    QList<CloudFile> m_files;
    QStringList m_selected;
    // Every ticked file as it was listed when ticked, so it can be handed over later.
    QHash<QString, CloudFile> m_tickedFiles;
    QList<Crumb> m_path{Crumb{}};

    QPushButton *m_back = nullptr;
    QHBoxLayout *m_crumbs = nullptr;
    QScrollArea *m_crumbScroll = nullptr;
    QStackedLayout *m_body = nullptr;
    QVBoxLayout *m_list = nullptr;
    QPushButton *m_confirm = nullptr;
};
