#pragma once

#include "features/cloud_files/ui/cloud_dialog.h"
#include "models/file_folder.h"

#include <optional>

class QVBoxLayout;

// Picks the folder files or a folder move into: the top level first, then the folders given.
// The caller's move action gets the choice (none for the top level); the dialog checks nothing
// itself.
class MoveFileDialog : public CloudDialog
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "moveFileDialog";
    using Move = std::function<QCoro::Task<>(std::optional<QString> folderUgid)>;

    MoveFileDialog(bool isPapercraft, QList<FileFolder> folders, std::optional<QString> selected, Move move, QWidget *parent = nullptr);
    static QCoro::Task<> show(QWidget *context, bool isPapercraft, QList<FileFolder> folders, std::optional<QString> selected, Move move);

    const std::optional<QString> &selected() const { return m_selected; }
    // The options in order: the top level, then each folder.
    QList<QWidget *> options() const { return m_options; }

protected:
    void confirm() override;

private:
    void select(std::optional<QString> folderUgid);

    Move m_move;
    std::optional<QString> m_selected;
    QList<QWidget *> m_options;
};
