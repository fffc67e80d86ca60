// The audio player and the playlist screens in every look, for a person to look at; written
// only when TAVORA_SCREENSHOT_DIR is set.
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/fake_queue_player.h"
#include "features/cloud_files/ui/audio_player_sheet.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/playlist_dialogs.h"
#include "features/cloud_files/ui/playlist_picker.h"
#include "features/cloud_files/ui/playlist_sheets.h"
#include "server/model/drive_part.h"
#include "server/model/playlists_part.h"
#include "server/model/server_model.h"
#include "support/app_window_test.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "utils/detached.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture whose window is filled from a server model: three tracks and three playlists, set up
// once and then drawn in every look by the single test below.
class AudioScreenshots : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        // The provider is declared over a FakeQueuePlayer, and the test body casts the player back
        // to that type without a check, so changing the class here means changing the cast too.
        AppState::declare<AudioPlayerProvider>(10, [] { return std::make_unique<AudioPlayerProvider>(std::make_unique<FakeQueuePlayer>()); });
        const QString a = drive.addFile("Organic chemistry — lecture 4, reaction mechanisms.mp3", "ID3");
        const QString b = drive.addFile("Vocabulary drill.wav", "RIFF");
        const QString c = drive.addFile("Lecture 1 recap.m4a", "ftyp");
        tracks = {a, b, c};
        // The queue is parsed from the model's own JSON, so the tracks handed to the player carry
        // the same ids as the ones the playlists refer to.
        for (const DrivePart::File &f : drive.files())
            queue << CloudFile::fromJson(DrivePart::fileJson(f));
        // The test picks playlists by position and passes their track counts by hand: index 0 with
        // 3 tracks, index 2 with 0. Reordering these calls or changing their tracks has to be
        // matched there.
        lists.addPlaylist("Morning review", tracks);
        lists.addPlaylist("Lecture recaps", {c});
        lists.addPlaylist("Nothing yet");
    }
    // Lets the window run for a while before grabbing it, so that layout and animations can
    // settle. The picture is named from both parts, for example playlists_ followed by the look,
    // which keeps one screen's looks from overwriting each other.
    void save(const QString &dir, const QString &what, const QString &look, int ms = 350)
    {
        TestEnv::pump(ms);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
    // Waits in two stages: first for the route to be on top, then for its sheet to finish loading,
    // so a picture doesn't catch a loading state. Content of a type not listed here counts as
    // loaded at once; a new loading sheet needs its own branch.
    bool loaded(const char *routeName)
    {
        if (!waitForRoute(QLatin1String(routeName)))
            return false;
        QWidget *content = current()->content();
        return TestEnv::waitUntil([&] {
            if (auto *s = qobject_cast<PlaylistsSheet *>(content))
                return !s->isLoading();
            if (auto *d = qobject_cast<PlaylistDetailSheet *>(content))
                return !d->isLoading();
            if (auto *p = qobject_cast<PlaylistPicker *>(content))
                return !p->isLoading();
            return true;
        });
    }

    // Declared before the two parts because members are initialised in this order and both
    // references come out of the model.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    PlaylistsPart &lists = model.use<PlaylistsPart>();
    QStringList tracks;
    QList<CloudFile> queue;
};

TEST_F(AudioScreenshots, ScreenshotsOfThePlayerAndThePlaylists)
{
    const QString dir = Screenshots::folder(QStringLiteral("cloud_audio"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(1180, 820)});
    AudioPlayerProvider &audio = AppState::get<AudioPlayerProvider>();
    auto &player = static_cast<FakeQueuePlayer &>(audio.player());

    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        // Read after the look is applied and again on every pass, since the sheets take the style
        // as an argument.
        const bool paper = driveIsPapercraft();

        runTask(audio.playQueue(queue, 0));
        player.at(83'000, 2'720'000);
        save(dir, QStringLiteral("mini_bar"), look);

        // Run detached rather than with runTask, so that the test can carry on and take the
        // picture while the sheet is still open.
        Detached::start(AudioPlayerSheet::show(screen), QStringLiteral("[Shots] "));
        ASSERT_TRUE(waitForRoute(QLatin1String(AudioPlayerSheet::kRouteName)));
        save(dir, QStringLiteral("audio_sheet"), look);
        backToBlank();

        Detached::start(PlaylistsSheet::show(screen, paper), QStringLiteral("[Shots] "));
        ASSERT_TRUE(loaded(PlaylistsSheet::kRouteName));
        save(dir, QStringLiteral("playlists"), look);
        const QList<PlaylistsPart::Playlist> all = lists.playlists();
        // Opened on top of the playlists sheet, and the delete dialog on top of this one;
        // backToBlank runs once after the whole stack is photographed.
        Detached::start(PlaylistDetailSheet::show(screen, paper, Playlist{all.at(0).ugid, all.at(0).name, 3}), QStringLiteral("[Shots] "));
        ASSERT_TRUE(loaded(PlaylistDetailSheet::kRouteName));
        save(dir, QStringLiteral("playlist_detail"), look);
        Detached::start(confirmPlaylistDelete(current()->content(), paper), QStringLiteral("[Shots] "));
        ASSERT_TRUE(waitForRoute(QLatin1String(PlaylistDeleteDialog::kRouteName)));
        save(dir, QStringLiteral("playlist_delete_dialog"), look);
        backToBlank();

        Detached::start(PlaylistDetailSheet::show(screen, paper, Playlist{all.at(2).ugid, all.at(2).name, 0}), QStringLiteral("[Shots] "));
        ASSERT_TRUE(loaded(PlaylistDetailSheet::kRouteName));
        save(dir, QStringLiteral("playlist_detail_empty"), look);
        Detached::start(promptPlaylistName(current()->content(), paper, all.at(2).name), QStringLiteral("[Shots] "));
        ASSERT_TRUE(waitForRoute(QLatin1String(PlaylistNameDialog::kRouteName)));
        save(dir, QStringLiteral("playlist_name_dialog"), look);
        backToBlank();

        Detached::start(PlaylistPicker::show(screen, paper), QStringLiteral("[Shots] "));
        ASSERT_TRUE(loaded(PlaylistPicker::kRouteName));
        save(dir, QStringLiteral("playlist_picker"), look);
        backToBlank();
        runTask(audio.stop());

        // No playlists at all.
        server.on("GET", "/v1/file-folder/playlists",
                  FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"playlists", QJsonArray{}}}}}));
        Detached::start(PlaylistsSheet::show(screen, paper), QStringLiteral("[Shots] "));
        ASSERT_TRUE(loaded(PlaylistsSheet::kRouteName));
        save(dir, QStringLiteral("playlists_empty"), look);
        backToBlank();
        // Hands the route back to the model; otherwise the next look would photograph the empty
        // reply in its playlists picture.
        server.on("GET", "/v1/file-folder/playlists", model.handler());
    }
}

} // namespace
