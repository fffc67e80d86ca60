#pragma once

#include "features/cloud_files/playlist.h"
#include "features/cloud_files/ui/playlist_sheet_frame.h"
#include "models/cloud_file.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

class ArcSpinner;
class QAbstractButton;
class DesktopReorderDragListener;
class QLabel;
class QListWidget;
class QScrollArea;
class QVBoxLayout;

// Every playlist with play, open and "New playlist".
class PlaylistsSheet : public PlaylistSheetFrame
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "playlistsSheet";

    static QCoro::Task<> show(QWidget *context, bool isPapercraft);

    PlaylistsSheet(bool isPapercraft, int topPadding, QWidget *parent = nullptr);

    const QList<Playlist> &playlists() const { return m_playlists; }
    bool isLoading() const { return m_loading; }

    QCoro::Task<> load();
    QCoro::Task<> play(Playlist playlist);
    QCoro::Task<> open(Playlist playlist);
    QCoro::Task<> create();

protected:
    int bodyHeight() const override;

private:
    void showState();

    QList<Playlist> m_playlists;
    bool m_loading = true;
    QScrollArea *m_scroll;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    ArcSpinner *m_spinner;
    QLabel *m_empty;
};

// One playlist: play all, rename, delete, its tracks to remove and drag into order, and
// "Add tracks" from the drive.
class PlaylistDetailSheet : public PlaylistSheetFrame
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "playlistDetailSheet";
    // Lets the user tick drive files of a type and hands them over; completes when it closes.
    using FilePicker = std::function<QCoro::Task<>(QWidget *context, bool isPapercraft,
                                                   std::function<void(QList<CloudFile>)> onPicked, QString typeFilter)>;

    static QCoro::Task<> show(QWidget *context, bool isPapercraft, Playlist playlist);
    // The drive's file picker, put in by the sheet that provides it.
    static void setFilePicker(FilePicker picker);

    PlaylistDetailSheet(bool isPapercraft, Playlist playlist, int topPadding, QWidget *parent = nullptr);

    QString shownName() const { return m_name; }
    const QList<CloudFile> &tracks() const { return m_tracks; }
    QStringList trackIds() const;
    bool isLoading() const { return m_loading; }
    QListWidget *list() const { return m_list; }

    QCoro::Task<> load();
    QCoro::Task<> playAll();
    QCoro::Task<> rename();
    QCoro::Task<> remove();
    QCoro::Task<> removeTrack(QString fileUgid);
    // `dropIndex` counts the dragged row's own old place, as a reorderable list reports it.
    void reorder(int oldIndex, int dropIndex);
    QCoro::Task<> addTracks();
    // What the file picker hands back: its audio files go to the playlist.
    QCoro::Task<> addPicked(QList<CloudFile> picked);

protected:
    int bodyHeight() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();
    void showName();

    Playlist m_playlist;
    QString m_name;
    QList<CloudFile> m_tracks;
    bool m_loading = true;
    QAbstractButton *m_title;
    QListWidget *m_list;
    DesktopReorderDragListener *m_reorder;
    ArcSpinner *m_spinner;
    QLabel *m_empty;
    int m_pressedRemove = -1;
};

// Plays `tracks` as a new queue after stopping the video; a toast says when there are none.
// Answers whether it played.
QCoro::Task<bool> playPlaylistTracks(QWidget *context, QList<CloudFile> tracks);
