#pragma once

#include "features/cloud_files/playlist.h"
#include "features/cloud_files/ui/playlist_sheet_frame.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class ArcSpinner;
class QScrollArea;
class QVBoxLayout;

// Chooses the playlist that files go to, or makes a new one; answers its id.
class PlaylistPicker : public PlaylistSheetFrame
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "playlistPicker";

    // The chosen or newly made playlist's id; none when dismissed.
    static QCoro::Task<std::optional<QString>> show(QWidget *context, bool isPapercraft);

    explicit PlaylistPicker(bool isPapercraft, QWidget *parent = nullptr);

    const QList<Playlist> &playlists() const { return m_playlists; }
    bool isLoading() const { return m_loading; }

    QCoro::Task<> load();
    void pick(const QString &playlistUgid);
    QCoro::Task<> createAndPick();

protected:
    int bodyHeight() const override;

private:
    void showState();

    QList<Playlist> m_playlists;
    bool m_loading = true;
    ArcSpinner *m_spinner;
    QScrollArea *m_scroll;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};
