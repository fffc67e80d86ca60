// The playlist sheets and the picker over the server model: what they list, what a tap sends,
// and what the server then holds; with the server down they show the lists kept before.
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/fake_queue_player.h"
#include "features/cloud_files/playlist_service.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/media_sheet_look.h"
#include "features/cloud_files/ui/playlist_dialogs.h"
#include "features/cloud_files/ui/playlist_picker.h"
#include "features/cloud_files/ui/playlist_sheets.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/preferences.h"
#include "server/model/drive_part.h"
#include "server/model/playlists_part.h"
#include "server/model/server_model.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "utils/detached.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Fault = ServerModel::Fault;

// Every test starts from the same server state: three audio files, one PDF, a playlist holding the
// audio files in the order a, b, c, and a second playlist with no tracks. Tests act on the widgets
// and then compare them with what the server model holds.
class PlaylistSheetsTest : public AppWindowTest
{
protected:
    // The lists are seeded in this order because the sheets show them in it: the tests expect
    // "Morning" before "Empty one".
    void beforeWindow() override
    {
        // With the fake queue player a tap on play fills a queue the tests can read back, so the
        // four-character file contents below need not be playable.
        AppState::declare<AudioPlayerProvider>(10, [] { return std::make_unique<AudioPlayerProvider>(std::make_unique<FakeQueuePlayer>()); });
        a = drive.addFile("Alpha.mp3", "ID3a");
        b = drive.addFile("Beta.wav", "RIFF");
        c = drive.addFile("Gamma.m4a", "ftyp");
        pdf = drive.addFile("Notes.pdf", "%PDF");
        morning = lists.addPlaylist("Morning", {a, b, c});
        empty = lists.addPlaylist("Empty one");
    }

    AudioPlayerProvider &audio() { return AppState::get<AudioPlayerProvider>(); }
    // Gives null both when the route does not come up and when its content is of another type. A
    // function that returns a value cannot use ASSERT, so callers check the pointer themselves.
    template<typename W>
    W *top(const char *routeName)
    {
        if (!waitForRoute(QLatin1String(routeName)))
            return nullptr;
        return qobject_cast<W *>(current()->content());
    }
    // Accepts a null parent, so nested lookups such as a button inside a row pass the null on
    // until click() reports it, instead of crashing. The search is by object name and type:
    // anything that is not a button needs the type spelled out, as with QLabel.
    template<typename W = QAbstractButton>
    static W *part(QWidget *in, const QString &name)
    {
        return in ? in->findChild<W *>(name) : nullptr;
    }
    // A failed ASSERT in here returns from this helper alone; the calling test runs on. The pump
    // afterwards delivers what the click queued, but replies from the server still need a wait in
    // the test.
    void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        TestEnv::pump();
    }
    // Answers the name dialog now on top.
    void answerName(const QString &text)
    {
        // setText replaces the whole field, so this works the same for a new playlist and for a
        // rename.
        auto *dialog = top<PlaylistNameDialog>(PlaylistNameDialog::kRouteName);
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setText(text);
        click(part(dialog, "ok"));
    }
    // Keeps the order of the list, so comparing the result checks the order as well as which
    // playlists are there.
    static QStringList names(const QList<Playlist> &list)
    {
        QStringList out;
        for (const Playlist &p : list)
            out << p.name;
        return out;
    }

    // Members are initialised in the order they are declared, so the model must stay above the two
    // references taken from it.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    PlaylistsPart &lists = model.use<PlaylistsPart>();
    // The ids the server model gave out in beforeWindow(). Widget names, request paths and
    // expected track orders are all built from them.
    QString a, b, c, pdf, morning, empty;
    // GoogleTest builds a new fixture object for each test, so each one gets its own recorder.
    RecordingToasts toasts;
};

TEST_F(PlaylistSheetsTest, ThePlaylistsSheetPlaysOpensAndCreates)
{
    // Started and not awaited: the task finishes when the sheet closes, and the test has to work
    // on the sheet in between.
    auto shown = RunTask::startTask(DriveTargets::instance().showPlaylists(screen, false));
    auto *sheet = top<PlaylistsSheet>(PlaylistsSheet::kRouteName);
    ASSERT_NE(sheet, nullptr);
    // The list arrives asynchronously; comparing names before loading ends could see an empty
    // sheet.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(names(sheet->playlists()), (QStringList{"Morning", "Empty one"}));
    EXPECT_NE(part(sheet, "playlist:" + morning), nullptr);

    // A playlist without tracks says so and leaves the sheet open.
    click(part(part(sheet, "playlist:" + empty), "play"));
    // The toast marks the moment the tap has been dealt with. Checking the player earlier would
    // pass simply because nothing had happened yet.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts.texts().isEmpty(); }));
    EXPECT_EQ(toasts.texts().last(), CurrentTexts::of(sheet).playlistNoTracks());
    EXPECT_FALSE(audio().hasCurrentFile());
    // Compares the widget itself, so a sheet closed and opened again would not count as left open.
    EXPECT_EQ(current()->content(), sheet);

    // A new playlist goes at the end of the list without a reload.
    click(part(sheet, "newPlaylist"));
    answerName("  Revision  ");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->playlists().size() == 3; }));
    EXPECT_EQ(names(sheet->playlists()), (QStringList{"Morning", "Empty one", "Revision"}));
    // Looks at the server's copy, since the sheet could trim for display and still send the
    // spaces.
    EXPECT_EQ(lists.playlists().last().name, QStringLiteral("Revision")) << "sent trimmed";
    // Only spaces: OK is disabled and Enter does nothing; cancelled: nothing is made.
    click(part(sheet, "newPlaylist"));
    auto *dialog = top<PlaylistNameDialog>(PlaylistNameDialog::kRouteName);
    ASSERT_NE(dialog, nullptr);
    // The field goes from empty (off) to "x" (on) to three spaces (off). Passing through "x" shows
    // that the blank text switches the button off again, not that it was never on.
    EXPECT_FALSE(part(dialog, "ok")->isEnabled()) << "an empty name";
    dialog->field()->setText("x");
    EXPECT_TRUE(part(dialog, "ok")->isEnabled());
    dialog->field()->setText("   ");
    EXPECT_FALSE(part(dialog, "ok")->isEnabled());
    // A click on OK and the Enter key are two separate ways to submit, so both are tried with the
    // blank name. The pump then gives a wrongly accepted name time to close the dialog.
    click(part(dialog, "ok"));
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    TestEnv::pump(50);
    EXPECT_EQ(current()->content(), dialog) << "a blank name keeps the dialog open";
    click(part(dialog, "cancel"));
    TestEnv::pump(50);
    // Still the three from before: Morning, Empty one and Revision.
    EXPECT_EQ(lists.playlists().size(), 3);

    // Playing one queues its tracks from the first and closes the sheet.
    click(part(part(sheet, "playlist:" + morning), "play"));
    // The task started at the top ends here, which shows that playing closed the sheet.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shown->done; }));
    QStringList queued;
    for (const CloudFile &f : audio().queue())
        queued << f.fileUgid;
    EXPECT_EQ(queued, (QStringList{a, b, c}));
    EXPECT_EQ(audio().current()->fileUgid, a);
}

TEST_F(PlaylistSheetsTest, TheDetailSheetRenamesReordersRemovesAndDeletes)
{
    auto shown = RunTask::startTask(DriveTargets::instance().showPlaylists(screen, true));
    auto *sheet = top<PlaylistsSheet>(PlaylistsSheet::kRouteName);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading(); }));
    // The click lands in the middle of the row, away from its play button, and so opens the
    // playlist instead of playing it.
    click(part(sheet, "playlist:" + morning));
    auto *detail = top<PlaylistDetailSheet>(PlaylistDetailSheet::kRouteName);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !detail->isLoading(); }));
    EXPECT_EQ(detail->trackIds(), (QStringList{a, b, c}));
    EXPECT_EQ(detail->list()->count(), 3);

    // The first of three dragged below the last.
    detail->reorder(0, 3);
    // The target is a gap counted before the move: with three rows, 3 is the gap below the last.
    // Track a leaves place 0 and lands after c, giving b, c, a. There is no wait here, so the
    // sheet must change its own order at once, ahead of the server's answer.
    EXPECT_EQ(detail->trackIds(), (QStringList{b, c, a}));
    // The request is counted first and the stored order checked after it, because the save runs on
    // its own after reorder() has returned.
    ASSERT_TRUE(server.waitForRequests("PUT", "/v1/file-folder/playlists/" + morning + "/items", 1));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return lists.items(morning) == QStringList{b, c, a}; }));

    // × on a row removes that track.
    const QRect row = detail->list()->visualRect(detail->list()->model()->index(1, 0));
    // The click goes to the list's viewport at a point 56 pixels in from the row's trailing edge,
    // which is the left edge in a right-to-left layout. Row 1 of b, c, a is c, so b and a remain.
    // Moving the × within the row means changing this offset too.
    const QPoint onRemove = detail->layoutDirection() == Qt::RightToLeft ? QPoint(row.left() + 56, row.center().y())
                                                                          : QPoint(row.right() - 56, row.center().y());
    QTest::mouseClick(detail->list()->viewport(), Qt::LeftButton, {}, onRemove);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return detail->trackIds() == QStringList{b, a}; }));
    EXPECT_EQ(lists.items(morning), (QStringList{b, a}));

    // Renaming to the same name after trimming sends nothing; a new name shows at once.
    click(part(detail, "rename"));
    answerName(" Morning ");
    TestEnv::pump(50);
    // The reorder's PUT went to the path ending in /items and is not counted here, so zero means
    // that no rename was sent.
    EXPECT_EQ(server.count("PUT", "/v1/file-folder/playlists/" + morning), 0);
    click(part(detail, "rename"));
    answerName("Mornings");
    EXPECT_TRUE(TestEnv::waitUntil([&] { return detail->shownName() == QLatin1String("Mornings"); }));
    // The renamed playlist keeps its first place in the server's list.
    EXPECT_EQ(lists.playlists().at(0).name, QStringLiteral("Mornings"));

    // Picked files: only the audio ones are added.
    const CloudFile notes = CloudFile::fromJson(DrivePart::fileJson(*drive.fileNamed("Notes.pdf")));
    // Built from the server's own JSON, so the picked files carry the same ids and details the
    // server holds for them.
    const CloudFile gamma = CloudFile::fromJson(DrivePart::fileJson(*drive.fileNamed("Gamma.m4a")));
    runTask(detail->addPicked({notes}));
    EXPECT_EQ(server.count("POST", "/v1/file-folder/playlists/" + morning + "/items"), 0) << "no audio picked: nothing sent";
    runTask(detail->addPicked({gamma, notes}));
    // Of the two picked files the request names c alone; the PDF is dropped before sending. Track
    // c was removed further up, so it comes back as a new last entry: b, a, c.
    EXPECT_EQ(server.requestsTo("POST", "/v1/file-folder/playlists/" + morning + "/items").at(0).json().value("file_ugids").toArray(),
              QJsonArray{c});
    EXPECT_EQ(detail->trackIds(), (QStringList{b, a, c})) << "and the list reloads";

    // Delete: Cancel keeps it, Delete closes the sheet and the list no longer has it.
    click(part(detail, "delete"));
    click(part(top<PlaylistDeleteDialog>(PlaylistDeleteDialog::kRouteName), "cancel"));
    TestEnv::pump(50);
    // Both playlists are still there after Cancel; the pump before this gives a mistaken delete
    // time to reach the server.
    EXPECT_EQ(lists.playlists().size(), 2);
    click(part(detail, "delete"));
    click(part(top<PlaylistDeleteDialog>(PlaylistDeleteDialog::kRouteName), "delete"));
    // The playlists sheet stayed open beneath the detail sheet, so the pointer taken at the start
    // is still good once this route is on top again.
    ASSERT_TRUE(waitForRoute(QLatin1String(PlaylistsSheet::kRouteName)));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return names(sheet->playlists()) == QStringList{"Empty one"}; }));
}

TEST_F(PlaylistSheetsTest, TheDeleteDialogLooksLikeTheDrivesDialogsWithDeleteInRedAndAnswersEachWayOut)
{
    // Adds up the differences of red, green and blue. Against the red 239, 68, 68 a pixel of 240,
    // 70, 70 gives 1 + 2 + 2 = 5 and passes; a sum of 24 or more fails.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    };
    // The panel colour expected for each look, written as alpha, red, green, blue: dark for the
    // plain look, light for papercraft.
    const struct {
        bool papercraft;
        QRgb panel;
    } looks[] = {{false, 0xFF1B2838}, {true, 0xFFFAF6F0}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.papercraft);
        // The name dialog stands for the drive's dialogs.
        auto named = RunTask::startTask(promptPlaylistName(screen, look.papercraft));
        auto *reference = top<CloudDialog>(PlaylistNameDialog::kRouteName);
        ASSERT_NE(reference, nullptr);
        // The picture and the font are copied now because the dialog is closed just below, before
        // they are compared.
        const QImage referencePicture = reference->grab().toImage();
        const QFont referenceTitle = part<QLabel>(reference, "title")->font();
        current()->close();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return named->done; }));

        // Three ways out and three different answers: a plain "no" from Cancel is kept apart from
        // leaving by a press outside, which answers with no value at all.
        const struct {
            const char *button;
            std::optional<bool> answer;
        } ways[] = {{"cancel", false}, {"delete", true}, {nullptr, std::nullopt}};
        for (const auto &way : ways) {
            SCOPED_TRACE(way.button ? way.button : "outside");
            auto answer = RunTask::startTask(confirmPlaylistDelete(screen, look.papercraft));
            auto *dialog = top<CloudDialog>(PlaylistDeleteDialog::kRouteName);
            ASSERT_NE(dialog, nullptr) << "one of the drive's dialogs";
            const QImage picture = dialog->grab().toImage();
            // The point 8, 30 lies on the bare panel near the left edge, below the rounded corner.
            // It is checked against the fixed colour and against the name dialog, so the two
            // dialogs cannot drift apart.
            EXPECT_EQ(picture.pixelColor(8, 30), QColor(look.panel));
            EXPECT_EQ(picture.pixelColor(8, 30), referencePicture.pixelColor(8, 30));
            // The point 1, 1 lies in the part the rounded corner cuts away, so it has to be almost
            // transparent.
            EXPECT_LT(picture.pixelColor(1, 1).alpha(), 40) << "round corners";
            QLabel *title = part<QLabel>(dialog, "title");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), CurrentTexts::of(dialog).playlistDelete());
            EXPECT_EQ(title->font().pixelSize(), referenceTitle.pixelSize());
            EXPECT_EQ(title->font().weight(), referenceTitle.weight());
            EXPECT_EQ(part<QLabel>(dialog, "message")->text(), CurrentTexts::of(dialog).playlistDeleteConfirm());
            QAbstractButton *remove = part(dialog, "delete");
            ASSERT_NE(remove, nullptr);
            EXPECT_EQ(remove->text(), CurrentTexts::of(dialog).commonDelete());
            const QImage button = remove->grab().toImage();
            // Sampled near the left edge at half height to read the button's fill and not its
            // label.
            EXPECT_TRUE(near(button.pixelColor(4, button.height() / 2), QColor(0xFFEF4444))) << "a red button";

            // For the way without a button the press goes to the route's own widget near its top
            // left corner, which is outside the dialog.
            if (way.button)
                click(part(dialog, QLatin1String(way.button)));
            else
                QTest::mouseClick(current(), Qt::LeftButton, {}, QPoint(4, 4));
            ASSERT_TRUE(TestEnv::waitUntil([&] { return answer->done; }));
            // Two optionals are nested here: the outer one says that the task returned, the inner
            // one is the dialog's answer. An empty inner value is therefore a valid result, and
            // the right one for a press outside.
            ASSERT_TRUE(answer->value.has_value());
            EXPECT_EQ(*answer->value, way.answer);
        }
    }
}

TEST_F(PlaylistSheetsTest, AnEmptyPlaylistsDetailSaysItHasNoTracks)
{
    // Detached because this test does not wait for the sheet to close.
    Detached::start(PlaylistDetailSheet::show(screen, false, Playlist{empty, "Empty one", 0}), QStringLiteral("[Test] "));
    auto *detail = top<PlaylistDetailSheet>(PlaylistDetailSheet::kRouteName);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !detail->isLoading(); }));
    // Here "empty" is the label's object name, not the fixture's playlist id used above.
    QLabel *note = part<QLabel>(detail, "empty");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), CurrentTexts::of(detail).playlistNoTracks());
    EXPECT_NE(note->text(), CurrentTexts::of(detail).playlistEmpty()) << "not the text for no playlists at all";
}

TEST_F(PlaylistSheetsTest, ThePickerAnswersTheChosenOrTheNewPlaylist)
{
    auto chosen = RunTask::startTask(DriveTargets::instance().showPlaylistPicker(screen, false));
    auto *picker = top<PlaylistPicker>(PlaylistPicker::kRouteName);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !picker->isLoading(); }));
    click(part(picker, "pick:" + morning));
    ASSERT_TRUE(RunTask::waitFor(chosen));
    // The outer optional is the task's result and the inner one the picked id. If nothing was
    // picked, value_or turns that into an empty string and the comparison fails without reading a
    // missing value.
    EXPECT_EQ(chosen->value->value_or(QString()), morning);

    auto made = RunTask::startTask(DriveTargets::instance().showPlaylistPicker(screen, false));
    picker = top<PlaylistPicker>(PlaylistPicker::kRouteName);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !picker->isLoading(); }));
    click(part(picker, "newPlaylist"));
    answerName("Fresh");
    ASSERT_TRUE(RunTask::waitFor(made));
    ASSERT_TRUE(made->value->has_value());
    // The first star takes the task's result, the second the id inside it. It must be the id the
    // server gave the new playlist, so the caller can use it straight away.
    EXPECT_EQ(**made->value, lists.playlists().last().ugid);
    EXPECT_EQ(lists.playlists().last().name, QStringLiteral("Fresh"));

    auto dismissed = RunTask::startTask(DriveTargets::instance().showPlaylistPicker(screen, false));
    PlaylistPicker *shown = top<PlaylistPicker>(PlaylistPicker::kRouteName);
    ASSERT_NE(shown, nullptr);
    // Its load keeps the list it reads; let it land before the kept list is taken away below.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !shown->isLoading(); }));
    // Leaves without a choice: the task still finishes, but its answer holds no id.
    navigator()->pop();
    ASSERT_TRUE(RunTask::waitFor(dismissed));
    EXPECT_FALSE(dismissed->value->has_value());

    // Unreachable with nothing kept: only "New playlist" to choose.
    Preferences::instance().remove(QLatin1String(PlaylistService::kListKey));
    // Both steps are needed for an empty picker: with the kept list still there it would be shown
    // in place of the server's, and without the dropped request the server would answer.
    model.failNext("GET", "/v1/file-folder/playlists", Fault::dropped);
    auto offline = RunTask::startTask(DriveTargets::instance().showPlaylistPicker(screen, false));
    picker = top<PlaylistPicker>(PlaylistPicker::kRouteName);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !picker->isLoading(); }));
    EXPECT_TRUE(picker->playlists().isEmpty());
    EXPECT_NE(part(picker, "newPlaylist"), nullptr);
    // Closing the picker lets its task finish before the test ends.
    navigator()->pop();
    RunTask::waitFor(offline);
}

TEST_F(PlaylistSheetsTest, WithTheServerDownTheSheetShowsTheListKeptBefore)
{
    // This first load makes the service keep a list. The playlist added next is known to the
    // server alone, so its absence from the sheet shows that the names came from the kept copy.
    runTask(PlaylistService::getPlaylists());
    lists.addPlaylist("Added since");
    model.failNext("GET", "/v1/file-folder/playlists", Fault::dropped);
    Detached::start(PlaylistsSheet::show(screen, false), QStringLiteral("[Test] "));
    auto *sheet = top<PlaylistsSheet>(PlaylistsSheet::kRouteName);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(names(sheet->playlists()), (QStringList{"Morning", "Empty one"}));
    // The kept list does not hide the failure: the user sees the old names and is also told of the
    // error.
    EXPECT_FALSE(toasts.texts().isEmpty()) << "after the REST client's error";
}

TEST(SheetFooterButtonLook, TheLabelIsWholeWhereverItFitsInEveryLanguage)
{
    // Label lengths differ between languages, so the button is measured with each supported one
    // and in both looks.
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const QString label = lookupAppLocalizations(AppLocale(code))->playlistNew();
        for (bool papercraft : {false, true}) {
            SheetFooterButton button(QStringLiteral("newPlaylist"), QStringLiteral("round/add"), label, MediaLook::of(papercraft));
            // From the width it asks for up to a wide sheet's, a pixel at a time.
            for (int width = button.sizeHint().width(); width <= 640; ++width) {
                button.resize(width, 50);
                // ASSERT stops at the first width that cuts the label; with EXPECT one bad
                // language could print hundreds of failures.
                ASSERT_EQ(button.shownText(), label) << code.toStdString() << " at " << width;
            }
            // The opposite case, 24 pixels less than the button asks for. Without it a button that
            // ignored its width and always gave back the full label would pass the loop above.
            button.resize(button.sizeHint().width() - 24, 50);
            EXPECT_NE(button.shownText(), label) << code.toStdString() << ": too narrow is cut";
            EXPECT_TRUE(button.shownText().endsWith(QStringLiteral("…"))) << code.toStdString();
        }
    }
}

} // namespace
