#pragma once

#include <QWidget>

class CloudFilesProvider;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

// The cloud drive tab for now: a plain list of the folder shown, with its path, its folders
// and files, an upload button, the upload's progress and how many files the cache still
// fetches. Clicks go to the browser's actions.
class MyCloudWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MyCloudWidget(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *uploadButton() const { return m_upload; }
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_progress; }
    // The breadcrumb's buttons, from the top level to the folder shown.
    QList<QPushButton *> breadcrumbButtons() const;

    // What a press on a row does; public so the list can be driven without a pointer.
    void activateRow(int row, Qt::KeyboardModifiers modifiers);
    void openMenuForRow(int row);

private:
    void bind(CloudFilesProvider &drive);
    void reread();
    void rebuildBreadcrumb();
    void rebuildList();
    void pickAndUpload();

    CloudFilesProvider *m_drive = nullptr;
    QLabel *m_title;
    QPushButton *m_upload;
    QHBoxLayout *m_breadcrumb;
    QList<QPushButton *> m_crumbs;
    QProgressBar *m_progress;
    QLabel *m_status;
    QListWidget *m_list;
    QLabel *m_empty;
};
