#pragma once

#include "features/cloud_files/ui/cloud_dialog.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;

// The playlist name dialog in the drive dialogs' look: one field (up to 120 characters) with
// Cancel and OK, which stays disabled while the field is blank; Enter is OK. It answers the
// text as typed; callers trim it.
class PlaylistNameDialog : public CloudDialog
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "playlistNameDialog";
    static constexpr int kMaxLength = 120;

    PlaylistNameDialog(bool isPapercraft, const QString &initial, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }

protected:
    void confirm() override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_field;
};

// "Delete playlist" in the drive dialogs' look, Delete in red: Cancel answers false, Delete
// true, a press outside none.
class PlaylistDeleteDialog : public CloudDialog
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "playlistDeleteDialog";

    explicit PlaylistDeleteDialog(bool isPapercraft, QWidget *parent = nullptr);

protected:
    void confirm() override;
    void cancel() override;
};

QCoro::Task<std::optional<QString>> promptPlaylistName(QWidget *context, bool isPapercraft, QString initial = QString());
QCoro::Task<std::optional<bool>> confirmPlaylistDelete(QWidget *context, bool isPapercraft);
