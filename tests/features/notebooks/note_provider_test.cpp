/*
 * Tests how the note provider keeps its list, selection, stored rows and polls in step with the
 * server. Requests go to a fake server, where some replies are scripted, held back or dropped, and
 * poll ticks come when the test moves the fake clock. Replies still travel through the event loop,
 * so after a tick the tests wait for a visible effect before they check further. Much of the
 * effort goes into order: slow fetches, late replies, and a sign-out or delete in the middle of
 * work.
 */
#include "features/notebooks/note.h"

#include "server/model/notebooks_part.h"
#include "services/api.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "utils/detached.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// Defaults to a finished note with no folder and no theme, so a test names just what matters to
// it. Title and guide stay unset.
Note note(const QString &id, const QString &status = QStringLiteral("complete"), std::optional<QString> folder = std::nullopt,
          std::optional<QString> theme = std::nullopt, const QString &type = QStringLiteral("full_review"))
{
    Note n;
    n.noteUgid = id;
    n.status = status;
    n.folderUgid = std::move(folder);
    n.noteTheme = std::move(theme);
    n.guideLength = type;
    return n;
}

class NoteProviderTest : public SignedInServerTest
{
protected:
    FakeClock clock;
    // The order of these members matters: the model uses the base class's server, which exists by
    // now, and the next member is a reference into the model.
    ServerModel model{server};
    NotebooksPart &notebooks = model.use<NotebooksPart>();

    void SetUp() override
    {
        // The base class has to sign in first. The model is then told which account the token
        // belongs to, the one the tests file their notes under.
        SignedInServerTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
    }

    int fetchesOf(const QString &id) const { return server.count("GET", "/v1/note/" + id); }
};

} // namespace

TEST_F(NoteProviderTest, NotesStillBeingWrittenArePolledUntilTheyFinish)
{
    // Two notes the server is writing (each with a source) and one finished.
    const QString done = notebooks.addNote(kAccount, QJsonObject{{"title", "Done"}}, QJsonObject{{"sections", QJsonArray()}});
    // The lambda is itself the coroutine, so its closure must outlive every suspension. It does,
    // because runTask finishes within this same statement.
    runTask([&]() -> QCoro::Task<> {
        // A separate provider creates the notes, and its polls are stopped each time. Otherwise
        // its timers would count among those the test expects from the provider under test.
        NoteProvider scratch;
        for (const char *title : {"One", "Two"}) {
            const std::optional<Note> made = co_await scratch.createNote(QString::fromLatin1(title), "en", "full_review", "");
            co_await scratch.addYoutube(made->noteUgid, "https://youtu.be/abc");
            scratch.stopAllPolling();
        }
    }());
    NoteProvider provider;
    runTask(provider.initialize());
    ASSERT_EQ(provider.notes().size(), 3);
    QStringList writing;
    for (const Note &n : provider.notes())
        if (n.noteUgid != done)
            writing << n.noteUgid;
    // The list's order need not be the order of ids, while polledNotes() is compared as an ordered
    // list, so the expected ids are sorted.
    writing.sort();
    EXPECT_EQ(provider.polledNotes(), writing);
    // Starting again must find the running polls and keep them. Two timers, one for each note
    // being written, prove that none was doubled.
    runTask(provider.initialize());
    EXPECT_EQ(provider.polledNotes(), writing) << "a second start adds no polls";
    EXPECT_EQ(clock.activeTimers(), 2);

    server.clearLog();
    // One millisecond short of the interval nothing may be sent; the single millisecond after it
    // completes the tick.
    clock.advance(NoteProvider::kPollMs - 1);
    EXPECT_EQ(server.requests().size(), 0) << "the first tick comes five seconds after the start";
    clock.advance(1);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return fetchesOf(writing[0]) == 1 && fetchesOf(writing[1]) == 1; }));
    auto processing = [&] {
        int n = 0;
        for (const Note &note : provider.notes())
            n += note.status == "processing" ? 1 : 0;
        return n;
    };
    // A counted request only shows that the server was asked. The status changes once the reply
    // has been handled, so that needs its own wait.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return processing() == 2; }));
    EXPECT_EQ(provider.polledNotes().size(), 2) << "processing goes on polling";
    EXPECT_EQ(fetchesOf(done), 0);

    // The model moves a note on with its fetches: processing after the first, finished after the
    // second. This tick therefore brings the finished state, and both polls end.
    clock.advance(NoteProvider::kPollMs);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return provider.polledNotes().isEmpty(); }));
    for (const Note &n : provider.notes())
        EXPECT_TRUE(n.isDone()) << n.noteUgid.toStdString();
    clock.advance(NoteProvider::kPollMs);
    EXPECT_EQ(fetchesOf(writing[0]), 2) << "a finished note is no longer fetched";
}

TEST_F(NoteProviderTest, AnErrorEndsThePollAndAnOfflineTickIsSilent)
{
    runTask(DatabaseService::instance().insertNote(note("n1", "pending")));
    // The server's list agrees with the stored row that n1 is pending, so starting up puts it on
    // the poll.
    server.on("GET", "/v1/note", Response::json(QJsonObject{{"data", QJsonObject{{"notes", QJsonArray{QJsonObject{{"note_ugid", "n1"}, {"status", "pending"}}}}}}}));
    server.on("GET", "/v1/note-folder", Response::json(QJsonObject{{"data", QJsonObject{{"folders", QJsonArray()}}}}));
    NoteProvider provider;
    runTask(provider.initialize());
    ASSERT_EQ(provider.polledNotes(), QStringList{"n1"});
    int changes = 0;
    // Connected after start-up, so the counter sees the ticks and not the changes from loading.
    QObject::connect(&provider, &NoteProvider::changed, [&] { ++changes; });

    RecordingToasts toasts;
    // The connection is dropped without a reply. The provider falls back to the stored row and
    // still reports one change for each tick, which gives the loop something to wait for.
    server.on("GET", "/v1/note/n1", Response::dropped());
    for (int tick = 1; tick <= 2; ++tick) {
        clock.advance(NoteProvider::kPollMs);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return changes == tick; })) << "offline the stored row comes back";
    }
    EXPECT_EQ(provider.polledNotes(), QStringList{"n1"}) << "a pending row goes on polling";
    EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(' ').toStdString();

    // An error is a final state like complete: it ends the poll, and the note stays in the list
    // marked as failed.
    server.on("GET", "/v1/note/n1", Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", "n1"}, {"status", "error"}}}}));
    clock.advance(NoteProvider::kPollMs);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return provider.polledNotes().isEmpty(); }));
    EXPECT_TRUE(provider.notes()[0].isError());
}

TEST_F(NoteProviderTest, ASlowFetchIsNotOvertakenByTheNextTick)
{
    runTask(DatabaseService::instance().insertNote(note("n1", "pending")));
    NoteProvider provider;
    // Loads the stored rows without asking the server, so the poll is started by hand and no list
    // reply can interfere.
    runTask(provider.loadLocalNotes());
    provider.startPolling("n1");
    int changes = 0;
    QObject::connect(&provider, &NoteProvider::changed, [&] { ++changes; });
    // The held reply keeps the first fetch open for as long as the test needs it.
    const Response slow = Response::held(Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", "n1"}, {"status", "processing"}}}}));
    server.on("GET", "/v1/note/n1", slow);
    clock.advance(NoteProvider::kPollMs);
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/note/n1", 1));
    // This reply is for later requests; the one under way keeps its held reply. Had the second
    // tick fetched as well, the count below would be 2.
    server.on("GET", "/v1/note/n1", Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", "n1"}, {"status", "complete"}}}}));
    // The next tick comes while the first fetch still waits, just before that fetch gives up.
    clock.advance(NoteProvider::kPollMs);
    // The fetch that gave up ends with the stored row; only then may a tick fetch again.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return clock.repliesUnderway() == 0 && changes >= 1; }));
    EXPECT_EQ(server.count("GET", "/v1/note/n1"), 1) << "one fetch per note at a time";
    // With the slow fetch over, the next tick is free to ask again. It gets the complete reply,
    // which ends the poll.
    clock.advance(NoteProvider::kPollMs);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return provider.notes()[0].status == "complete"; }));
    EXPECT_TRUE(provider.polledNotes().isEmpty());
    slow.heldBy->release();
}

TEST_F(NoteProviderTest, DeletingAPolledSelectedNoteEndsItAll)
{
    const QString id = notebooks.addNote(kAccount, QJsonObject{{"title", "Doomed"}}, QJsonObject{});
    NoteProvider provider;
    runTask(provider.initialize());
    runTask(provider.selectNote(id));
    ASSERT_TRUE(provider.selectedNote());
    // Started by hand, so that the delete has a running poll to end.
    provider.startPolling(id);
    EXPECT_TRUE(runTask(provider.deleteNote(id)));
    // One delete has to reach the poll, the list, the selection and the server. A poll left
    // running would go on asking for a note that is gone.
    EXPECT_TRUE(provider.polledNotes().isEmpty());
    EXPECT_TRUE(provider.notes().isEmpty());
    EXPECT_FALSE(provider.selectedNote());
    EXPECT_TRUE(notebooks.notes(kAccount).isEmpty());
}

TEST_F(NoteProviderTest, FiltersAndFoldersAgree)
{
    const QString bio = notebooks.addFolder(kAccount, "Bio", "#22c55e");
    notebooks.addNote(kAccount, QJsonObject{{"title", "A"}, {"note_theme", "math"}}, QJsonObject{}, bio);
    notebooks.addNote(kAccount, QJsonObject{{"title", "B"}, {"note_theme", "art"}, {"guide_length", "treemap"}}, QJsonObject{}, bio);
    // An empty theme is not offered as a choice, and this note has no folder, so it is the one
    // that counts as ungrouped at first.
    notebooks.addNote(kAccount, QJsonObject{{"title", "C"}, {"note_theme", ""}}, QJsonObject{});
    NoteProvider provider;
    runTask(provider.initialize());
    ASSERT_EQ(provider.notes().size(), 3);
    EXPECT_EQ(provider.availableThemes(), (QStringList{"art", "math"}));

    provider.setFolderFilter(NoteProvider::kUngrouped);
    EXPECT_EQ(provider.filteredNotes().size(), 1);
    provider.setFolderFilter(bio);
    EXPECT_EQ(provider.filteredNotes().size(), 2);
    // Filters narrow each other: the folder leaves two notes and the type leaves B. The type is
    // reset before the theme is set, because B is an art note and both filters together with math
    // would leave nothing.
    provider.setTypeFilter("treemap");
    ASSERT_EQ(provider.filteredNotes().size(), 1);
    EXPECT_EQ(provider.filteredNotes()[0].title, "B");
    provider.setTypeFilter(NoteProvider::kAll);
    provider.setThemeFilter("math");
    ASSERT_EQ(provider.filteredNotes().size(), 1);
    provider.setThemeFilter(NoteProvider::kAll);

    // Takes whichever of the two Bio notes comes first; the counts below hold for either. Once
    // moved it joins C, which makes two ungrouped notes.
    const QString a = provider.filteredNotes()[0].noteUgid;
    EXPECT_TRUE(runTask(provider.moveNoteToFolder(a, std::nullopt)));
    provider.setFolderFilter(NoteProvider::kUngrouped);
    EXPECT_EQ(provider.filteredNotes().size(), 2) << "an empty folder and none are both ungrouped";

    provider.setFolderFilter(bio);
    // The folder being deleted is also the current filter, so the filter has to be cleared with
    // it. The note still inside is kept and becomes ungrouped, which brings the count to three.
    EXPECT_TRUE(runTask(provider.deleteFolder(bio)));
    EXPECT_FALSE(provider.selectedFolderUgid());
    EXPECT_TRUE(provider.folders().isEmpty());
    provider.setFolderFilter(NoteProvider::kUngrouped);
    EXPECT_EQ(provider.filteredNotes().size(), 3);
}

TEST_F(NoteProviderTest, SignOutDropsWorkStillUnderWay)
{
    const QString id = notebooks.addNote(kAccount, QJsonObject{{"title", "Old account"}}, QJsonObject{});
    NoteProvider provider;
    runTask(provider.initialize());
    provider.startPolling(id);

    const Response held = Response::held(Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", id}, {"title", "Old account"}}}}));
    server.on("GET", "/v1/note/" + id, held);
    // Started without waiting, so that the sign-out can fall in the middle of the fetch. The wait
    // for the request makes sure it has really left.
    auto selecting = RunTask::startTask(provider.selectNote(id));
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/note/" + id, 1));
    // The sign-out comes before the reply is released. The reply then belongs to the old account
    // and must not bring back the selection or the list.
    provider.resetForLogout();
    held.heldBy->release();
    // Waits until the interrupted selection has run to its end; checking earlier could miss a late
    // write.
    ASSERT_TRUE(RunTask::waitFor(selecting));
    EXPECT_FALSE(provider.selectedNote());
    EXPECT_TRUE(provider.notes().isEmpty());
    // After the reset the provider is back in its state before the first load, which counts as
    // loading and not as an empty account.
    EXPECT_TRUE(provider.isLoading());
    EXPECT_EQ(provider.totalNotesCount(), 0);
    EXPECT_TRUE(provider.polledNotes().isEmpty());
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST_F(NoteProviderTest, AFailedUploadStartsNoPoll)
{
    const QString id = notebooks.addNote(kAccount, QJsonObject{{"title", "T"}}, QJsonObject{});
    NoteProvider provider;
    runTask(provider.initialize());
    // The path does not exist, so the upload fails. It is started as a task because the error is
    // wanted as a result here, not as a failed test.
    auto upload = RunTask::startTask(provider.uploadFiles(id, {QStringLiteral("/nonexistent/file.pdf")}));
    ASSERT_TRUE(RunTask::waitFor(upload));
    EXPECT_TRUE(upload->error);
    EXPECT_TRUE(provider.polledNotes().isEmpty());

    // Makes the next link request fail once with a bad request. As with the file, a poll may begin
    // only after the server has accepted a source, since otherwise there is nothing being written
    // to wait for.
    model.failNext("POST", "/v1/note/" + id + "/youtube", ServerModel::Fault::badRequest);
    auto link = RunTask::startTask(provider.addYoutube(id, "https://youtu.be/x"));
    ASSERT_TRUE(RunTask::waitFor(link));
    EXPECT_TRUE(RunTask::failureOf<ApiException>(link));
    EXPECT_TRUE(provider.polledNotes().isEmpty());
}

TEST_F(NoteProviderTest, RenamesAndGuidesReachTheListAndTheSelection)
{
    const QString id = notebooks.addNote(kAccount, QJsonObject{{"title", "Before"}}, QJsonObject{{"sections", QJsonArray()}});
    NoteProvider provider;
    runTask(provider.initialize());
    runTask(provider.selectNote(id));
    int changes = 0;
    QObject::connect(&provider, &NoteProvider::changed, [&] { ++changes; });
    EXPECT_TRUE(runTask(provider.renameNote(id, "After")));
    // Connected after the selection, so these two signals come from the rename alone. A view
    // redraws on each, so an extra one fails the test as well as a missing one.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(provider.notes()[0].title, "After");
    // The list and the selected note are checked separately, because a rename that reached just
    // one would show two titles for the same note.
    EXPECT_EQ(provider.selectedNote()->title, "After");
    const QString guide = QStringLiteral(R"({"title":"After","sections":[]})");
    EXPECT_TRUE(runTask(provider.updateGuide(id, guide)));
    // The new guide must arrive in three places: the selection, the server and the stored row that
    // is read when offline.
    EXPECT_EQ(provider.selectedNote()->studyGuide, guide);
    EXPECT_EQ(notebooks.note(kAccount, id)->guide, guide);
    EXPECT_EQ(runTask(DatabaseService::instance().getNote(id))->studyGuide, guide);
}

TEST_F(NoteProviderTest, OfflineTheStoredNotesFoldersAndGuidesAreShownAndWritingNotesStillPolled)
{
    Note kept = note("n1", "complete", QStringLiteral("f1"), QStringLiteral("Biology"));
    kept.title = QStringLiteral("Cells");
    kept.studyGuide = QStringLiteral(R"({"title":"Cells","sections":[{"title":"Parts","content":"$$x$$"}]})");
    runTask(DatabaseService::instance().insertNotes({kept, note("n2", "processing")}));
    NoteFolder folder;
    folder.folderUgid = QStringLiteral("f1");
    folder.folderName = QStringLiteral("Science");
    runTask(DatabaseService::instance().insertNoteFolders({folder}));
    // The lists and the single notes all fail, so whatever is shown below can only come from the
    // stored rows.
    for (const char *path : {"/v1/note", "/v1/note-folder", "/v1/note/n1", "/v1/note/n2"})
        server.on("GET", path, Response::dropped());

    NoteProvider provider;
    runTask(provider.initialize());
    // Loading has to end even though every request failed; otherwise the stored notes would stay
    // behind a waiting state.
    EXPECT_FALSE(provider.isLoading());
    ASSERT_EQ(provider.notes().size(), 2);
    ASSERT_EQ(provider.folders().size(), 1);
    EXPECT_EQ(provider.folders().first().folderName, "Science");
    provider.setFolderFilter(QStringLiteral("f1"));
    ASSERT_EQ(provider.filteredNotes().size(), 1);
    EXPECT_EQ(provider.filteredNotes().first().title, "Cells");
    EXPECT_EQ(provider.polledNotes(), QStringList{"n2"}) << "a note being written is polled offline too";

    // The fetch for the opened note is dropped as well, so the selection is filled from the stored
    // row, guide included.
    runTask(provider.selectNote(QStringLiteral("n1")));
    ASSERT_TRUE(provider.selectedNote());
    EXPECT_EQ(provider.selectedNote()->studyGuide, kept.studyGuide) << "the stored guide opens offline";
}

// What counts is when a request left, not when its reply arrived: the reply to the later request
// stands. Both directions are played through, first with the poll's fetch as the older one, then
// with the opened note's.
TEST_F(NoteProviderTest, AnOlderPollReplyDoesNotUndoWhatTheOpenedNoteFetchedSince)
{
    runTask(DatabaseService::instance().insertNote(note("n1", "pending")));
    NoteProvider provider;
    runTask(provider.loadLocalNotes());
    provider.startPolling("n1");
    // The tick's fetch leaves first and its reply, still "processing", comes last.
    const Response slow = Response::held(Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", "n1"}, {"status", "processing"}}}}));
    server.on("GET", "/v1/note/n1", slow);
    clock.advance(NoteProvider::kPollMs);
    // The request must have reached the server before the reply is replaced, or the poll would get
    // the complete answer meant for the selection.
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/note/n1", 1));
    server.on("GET", "/v1/note/n1",
              Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", "n1"}, {"status", "complete"},
                                                              {"study_guide", R"({"title":"T","sections":[]})"}}}}));
    runTask(provider.selectNote("n1"));
    ASSERT_TRUE(provider.selectedNote());
    ASSERT_TRUE(provider.selectedNote()->isDone());
    slow.heldBy->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return provider.polledNotes().isEmpty(); })) << "the finished note is no longer polled";
    // Gives the late reply time to be handled. The next checks expect that nothing changed, so
    // they have no event of their own to wait for.
    TestEnv::pump(50);
    EXPECT_TRUE(provider.selectedNote()->isDone());
    EXPECT_TRUE(provider.notes()[0].isDone());
    // The row is written on its own schedule, so the database is asked again until the finished
    // note is there.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        const std::optional<Note> stored = runTask(DatabaseService::instance().getNote("n1"));
        return stored && stored->isDone();
    })) << "the stored row is the finished note, not the late reply";

    // The other way round: the opened note's fetch leaves first and the poll's newer reply stands.
    runTask(DatabaseService::instance().insertNote(note("n2", "pending")));
    // Loads the rows again so that the new n2 is in the list before its poll starts.
    runTask(provider.loadLocalNotes());
    provider.startPolling("n2");
    const Response held = Response::held(Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", "n2"}, {"status", "processing"}}}}));
    server.on("GET", "/v1/note/n2", held);
    // Started detached, because this fetch is held open while the poll overtakes it; waiting for
    // it here would never get to the tick.
    Detached::start(provider.selectNote("n2"), QStringLiteral("test"));
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/note/n2", 1));
    server.on("GET", "/v1/note/n2", Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", "n2"}, {"status", "complete"}}}}));
    clock.advance(NoteProvider::kPollMs);
    // n2 leaving the poll shows that the newer, complete reply has been taken in. Only then is the
    // older one released.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !provider.polledNotes().contains("n2"); }));
    held.heldBy->release();
    // The selection appears once its own fetch has ended. That fetch said processing, yet the note
    // must show the finished state from the request sent after it.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return provider.selectedNote() && provider.selectedNote()->noteUgid == "n2"; }));
    EXPECT_TRUE(provider.selectedNote()->isDone()) << "the opened note shows what the later fetch found";
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        const std::optional<Note> stored = runTask(DatabaseService::instance().getNote("n2"));
        return stored && stored->isDone();
    }));
}
