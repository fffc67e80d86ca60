// Every write the app makes, against a server that reads the whole request, applies it and
// closes the connection without a byte of a reply. The server receives as many copies as the
// app's own rules send (one, unless a queue tries again), and where a queue tries again the
// write ends on the server once.
#include "features/card_editing/card_editor_state.h"
#include "features/card_editing/card_removal.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/decks/add_edit_box_state.h"
#include "features/decks/balance_settings.h"
#include "features/decks/folder_service.h"
#include "features/decks/test_interval_requests.h"
#include "features/decks/ui/box_operations.h"
#include "features/pdf_editor/pdf_reading_tracker.h"
#include "features/study/api_handler.h"
#include "l10n/app_localizations.h"
#include "providers/theme.h"
#include "server/model/account_part.h"
#include "server/model/card_editing_part.h"
#include "server/model/card_images_part.h"
#include "server/model/deck_archive_part.h"
#include "server/model/deck_editing_part.h"
#include "server/model/deck_settings_part.h"
#include "server/model/decks_part.h"
#include "server/model/drive_part.h"
#include "server/model/reading_position_part.h"
#include "server/model/test_answers_part.h"
#include "services/api.h"
#include "services/outbox.h"
#include "services/queue_test_kit.h"
#include "services/test_sync.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "utils/detached.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Fault = ServerModel::Fault;

// Drives a table of rows through one parameterised body. A row arranges what the server holds, the
// body empties the request log and arms one fault for the row's method and path, and the row then
// sends through the app's own code. Rows backed by a queue go on to a settle step that lets it
// finish. At the end the body compares the requests received and the model's state with what the
// row expects. The fixture carries what the steps share, above all the file and folder ids that
// arrange fills in and path, send and the final check read back.
class WritesLeaveOnce;

// One row of the table. The table is built when the tests are registered, before a fixture exists,
// so its steps can't capture one and take it as an argument instead.
struct Write {
    const char *name;
    // Together with path it picks both the request that loses its reply and the requests counted,
    // so a wrong value here shows up as a count of 0.
    QString method;
    // The write's path, once the row has arranged what it names.
    std::function<QString(WritesLeaveOnce &)> path;
    // Runs before the log is cleared and the fault is armed, so requests made here are neither
    // counted nor hit by the fault.
    std::function<void(WritesLeaveOnce &)> arrange;
    // The app's own call, until its caller has the outcome.
    std::function<void(WritesLeaveOnce &)> send;
    // The app's own next tries, for a path that has them.
    std::function<void(WritesLeaveOnce &)> settle;
    // Copies of the request the app's own rules send, in all.
    int copies;
    // The server holds the write, once.
    std::function<bool(WritesLeaveOnce &)> heldOnce;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Write.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Write &w, std::ostream *os)
{
    *os << w.name;
}

// The row ADeckFiled spells this id out inside its path, so the two must change together.
const QString kDeck = QStringLiteral("b1");

// Gives a card side as the JSON text the cards carry: side("front") is {"text":"front"}. Checks on
// a side therefore look for a substring instead of comparing the whole value.
QString side(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"text", text}}).toJson(QJsonDocument::Compact));
}

QByteArray png()
{
    QImage image(64, 32, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; filling it makes the bytes the same on each run.
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name whose suffix could tell the format, so it is named here.
    image.save(&buffer, "PNG");
    return bytes;
}

// GoogleTest builds a new fixture for each row, so ids and model contents don't carry over from
// one row to the next.
class WritesLeaveOnce : public AppWindowTest, public ::testing::WithParamInterface<Write>
{
public:
    FakeClock clock;
    // Must stay above the part references: members are initialised in the order they are declared,
    // and each reference comes from a call on model.
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    TestAnswersPart &tests = model.use<TestAnswersPart>();
    DrivePart &drive = model.use<DrivePart>();
    CardEditingPart &cards = model.use<CardEditingPart>();
    DeckEditingPart &deckEditing = model.use<DeckEditingPart>();
    DeckArchivePart &archive = model.use<DeckArchivePart>();
    DeckSettingsPart &deckSettings = model.use<DeckSettingsPart>();
    ReadingPositionPart &positions = model.use<ReadingPositionPart>();
    RecordingToasts toasts;
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    QString file;   // a drive file a row works on
    // Holds a drive folder's id after aDriveFile, but a deck folder's id in the rows that call
    // deckEditing.addFolder.
    QString folder; // a folder a row works on
    // Lives on the fixture because the send step starts it and the settle step flushes it.
    // Declared last, it is destroyed before the clock and the model.
    std::unique_ptr<PdfReadingTracker> tracker;

    // Counts the requests logged since the last clearLog, including the one whose reply was lost,
    // so a write sent once and never answered gives 1. The path is worked out anew on each call
    // and needs the ids from arrange.
    int received(const Write &w) { return server.count(w.method, w.path(*this)); }
    // Counts what the model applied, not what arrived. An entry is the method, one space and the
    // path, such as "PUT /v1/gamification/profile-theme".
    int appliedCount(const QString &method, const QString &path)
    {
        return int(model.applied().count(method + QLatin1Char(' ') + path));
    }
    // One shape serves as the server's record, the local row and the argument of the app's calls,
    // so they agree. Its count of one card matches the single card in aDeckWithACard.
    QJsonObject deckJson(const QString &title) const
    {
        return QJsonObject{{"box_ugid", kDeck}, {"box_title", title}, {"box_theme", "history"}, {"box_image", "history"},
                           {"total_cards_count", 1}, {"position_one_cards_count", 1}};
    }
    QJsonObject card(const QString &ugid) const
    {
        for (const QJsonObject &c : decks.cardRecords(kDeck))
            if (c.value("card_ugid").toString() == ugid)
                return c;
        // The empty object stands for "no such card": ACardRemoval tests for it, and in the edit
        // rows it fails the comparison because the looked-up key is absent.
        return {};
    }
    int cardsReading(const QString &front) const
    {
        int n = 0;
        for (const QJsonObject &c : decks.cardRecords(kDeck))
            n += c.value("card_top").toString().contains(front) ? 1 : 0;
        return n;
    }
    // Counts instead of stopping at the first match, since a creation applied twice would leave
    // two files of one name; the checks for == 1 then fail.
    int filesNamed(const QString &name) const
    {
        int n = 0;
        for (const DrivePart::File &f : drive.files())
            n += f.name == name ? 1 : 0;
        return n;
    }
    int foldersNamed(const QString &name) const
    {
        int n = 0;
        for (const DrivePart::Folder &f : drive.folders())
            n += f.name == name ? 1 : 0;
        return n;
    }
    // Reads the table itself, so entries still waiting out their backoff count as well as those
    // that are due.
    bool outboxEmpty() { return QueueKit::query(QStringLiteral("SELECT id FROM outbox")).isEmpty(); }

    // Runs the answer queue as the connection monitor would, the clock moving on, until it is empty.
    void drainAnswers(qint64 windowMs)
    {
        TestSyncService &queue = TestSyncService::instance();
        // The bound turns a queue that never empties into a failed expectation below instead of a
        // hang. Forty steps of a tenth of the window cover a little over four windows.
        for (int i = 0; i < 40 && !(queue.snapshot().isEmpty() && !queue.isPassRunning()); ++i) {
            // With a window of 1000 ms a step is 101 ms, so ten steps pass it. The added 1 keeps
            // the clock moving even for a window under 10 ms.
            clock.advance(windowMs / 10 + 1);
            // One pass at a time. It is started detached because a pass may be waiting on the
            // clock, which this loop has to keep moving.
            if (!queue.isPassRunning())
                Detached::start(queue.drain(), "[Test] ");
            TestEnv::pump(20);
        }
        EXPECT_TRUE(queue.snapshot().isEmpty());
    }
    // Runs the file queue until it is empty, its backoff passed each time.
    void drainFiles()
    {
        for (int i = 0; i < 8 && !outboxEmpty(); ++i) {
            // The clock moves before the pass, because the row's send step has already used up the
            // first try and left the entry waiting. One millisecond beyond the backoff makes it
            // due.
            clock.advance(OutboxService::backoffMs(i) + 1);
            runTask(OutboxService::process(true));
        }
        EXPECT_TRUE(outboxEmpty());
    }
    // Queues the change and runs one pass straight away. That pass meets the armed fault, so the
    // entry is still queued when drainFiles takes over.
    void queueFile(const QString &op, QJsonObject payload)
    {
        runTask(OutboxService::enqueue(op, std::move(payload)));
        runTask(OutboxService::process(true));
    }
    // The deck tab's confirmation, answered yes.
    void confirm(const QString &sheet)
    {
        // A failed ASSERT leaves only this function; the calling row still goes on to wait for its
        // task.
        ASSERT_TRUE(waitForRoute(sheet));
        auto *button = current()->findChild<QAbstractButton *>(QStringLiteral("confirm"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // The rows are closures outside the class, so what they need from the base fixture is handed
    // out through these accessors.
    QWidget *tab() const { return screen; }
    FakeServer &srv() { return server; }
    QString token() const { return tokenOf(); }
};

QString fixed(const char *path)
{
    return QString::fromLatin1(path);
}

// For paths that don't depend on an id made by arrange. The string is converted once and captured
// by value, so the closure owns it.
std::function<QString(WritesLeaveOnce &)> at(const char *path)
{
    return [p = fixed(path)](WritesLeaveOnce &) { return p; };
}

// Needs t.file, so it is only meaningful after aDriveFile. With the id "f1" and the suffix
// "/rename" it gives /v1/file-folder/files/f1/rename.
QString filePath(WritesLeaveOnce &t, const char *suffix = "")
{
    return QStringLiteral("/v1/file-folder/files/") + t.file + QLatin1String(suffix);
}

// Puts the same deck in two places, the server model and the app's local database, so that app
// code reading either one finds it. The card c1 is added to the server alone.
void aDeckWithACard(WritesLeaveOnce &t)
{
    t.decks.addDeck(t.deckJson(QStringLiteral("Old wars")),
                    {QJsonObject{{"card_ugid", "c1"}, {"box_ugid", kDeck}, {"card_top", side("front")}, {"card_bottom", side("back")}}});
    runTask(DatabaseService::instance().saveBoxes({t.deckJson(QStringLiteral("Old wars"))}));
}

// Adds to the server only. The folder is there for the move row, which uses it as the destination;
// the other rows leave it alone.
void aDriveFile(WritesLeaveOnce &t)
{
    t.file = t.drive.addFile(QStringLiteral("a.pdf"), "%PDF-1.4 a");
    t.folder = t.drive.addFolder(QStringLiteral("Course"));
}

// The call reported a failure, as an answer or as the REST client's exception.
template<typename T>
bool failed(QCoro::Task<T> task)
{
    try {
        // The result must convert to bool, and false or empty counts as a failure. Exceptions
        // other than ApiException pass through and fail the test.
        return !runTask(std::move(task));
    } catch (const ApiException &) {
        return true;
    }
}

// Writes an actual file under the test's support folder and returns its path, as the upload calls
// take a path and not bytes.
QString pickedFile(const QString &name, const QByteArray &content)
{
    const QString path = QueueKit::inSupport(QStringLiteral("picked/") + name);
    QueueKit::writeFile(path, content);
    return path;
}

const QList<Write> &writes()
{
    // Built on the first call and kept for the whole run, so registration and the tests see the
    // same rows. A row with {} for its settle step holds an empty function, which the test body
    // skips.
    static const QList<Write> all = {
        {"AnAnswer", "PUT", at("/v1/test/card/know"),
         [](WritesLeaveOnce &t) { t.decks.add(kDeck, {QStringLiteral("c1"), QStringLiteral("c2")}); },
         [](WritesLeaveOnce &t) {
             // The request leaves in a queue pass behind this call, so the row waits for its
             // arrival and then for the pass to end. Only then is the lost reply behind it.
             TestSyncService::instance().recordAnswer(kDeck, QStringLiteral("c1"), false, true, QStringLiteral("s"));
             ASSERT_TRUE(t.srv().waitForRequests("PUT", "/v1/test/card/know", 1));
             TestEnv::waitUntil([] { return !TestSyncService::instance().isPassRunning(); });
         },
         // Unsure of the lost one, the queue asks the test's state before it sends again.
         [](WritesLeaveOnce &t) { t.drainAnswers(TestSyncService::kAnswerWindowMs); }, 1,
         [](WritesLeaveOnce &t) {
             // A repeated answer would make the size 2. The size test also comes first so that
             // index 0 is read only when there is an entry.
             const TestAnswersPart::Deck d = t.tests.deck(kDeck);
             return d.answers.size() == 1 && d.answers[0].card == QStringLiteral("c1");
         }},
        {"TheTestFinish", "PUT", at("/v1/test/finish"),
         [](WritesLeaveOnce &t) {
             t.decks.add(kDeck, {QStringLiteral("c0"), QStringLiteral("c1")});
             // One of the two cards is already answered on the server, so the test being finished
             // isn't empty there.
             t.tests.seedAnswer(kDeck, QStringLiteral("c0"));
         },
         [](WritesLeaveOnce &t) {
             // Started without waiting for its result; the row follows the request and the pass
             // instead.
             RunTask::startTask(TestSyncService::instance().enqueueFinish(kDeck, 1, 0));
             ASSERT_TRUE(t.srv().waitForRequests("PUT", "/v1/test/finish", 1));
             TestEnv::waitUntil([] { return !TestSyncService::instance().isPassRunning(); });
         },
         [](WritesLeaveOnce &t) { t.drainAnswers(TestSyncService::kFinishWindowMs); }, 1,
         [](WritesLeaveOnce &t) { return t.tests.deck(kDeck).finishes == 1; }},
        // The file queue sends a change again until it has an answer: the server ends the same.
        {"AQueuedRename", "PUT", [](WritesLeaveOnce &t) { return filePath(t, "/rename"); }, aDriveFile,
         [](WritesLeaveOnce &t) {
             // The first PUT has already renamed the file, and the second sets b.pdf on it again.
             // Requests go from 1 to 2 while one file bears the name and none is left as a.pdf.
             t.queueFile(OutboxOp::renameFile, {{"fileUgid", t.file}, {"newName", "b.pdf"}, {"source", "cloud"}});
         },
         [](WritesLeaveOnce &t) { t.drainFiles(); }, 2,
         [](WritesLeaveOnce &t) { return t.filesNamed(QStringLiteral("b.pdf")) == 1 && t.filesNamed(QStringLiteral("a.pdf")) == 0; }},
        {"AQueuedMove", "PUT", [](WritesLeaveOnce &t) { return filePath(t, "/move"); }, aDriveFile,
         [](WritesLeaveOnce &t) {
             t.queueFile(OutboxOp::moveFile, {{"fileUgid", t.file}, {"folderUgid", t.folder}, {"source", "cloud"}});
         },
         [](WritesLeaveOnce &t) { t.drainFiles(); }, 2,
         [](WritesLeaveOnce &t) {
             // Comes back empty if the file is gone, and the check then fails before the folder is
             // read.
             const std::optional<DrivePart::File> f = t.drive.fileNamed(QStringLiteral("a.pdf"));
             return f && f->folder == t.folder;
         }},
        {"AQueuedFileDeletion", "DELETE", [](WritesLeaveOnce &t) { return filePath(t); }, aDriveFile,
         [](WritesLeaveOnce &t) { t.queueFile(OutboxOp::deleteFile, {{"fileUgid", t.file}}); },
         [](WritesLeaveOnce &t) { t.drainFiles(); }, 2,
         [](WritesLeaveOnce &t) { return t.filesNamed(QStringLiteral("a.pdf")) == 0; }},
        // A queued creation looks for what it made before it makes it again.
        {"AQueuedFolder", "POST", at("/v1/file-folder"), [](WritesLeaveOnce &) {},
         [](WritesLeaveOnce &t) {
             FileFolder provisional;
             // The same local id goes into the payload below, which ties the queued creation to
             // this provisional row.
             provisional.folderUgid = QStringLiteral("local_1");
             provisional.folderName = QStringLiteral("Lectures");
             provisional.pendingOp = QStringLiteral("create");
             runTask(DatabaseService::instance().insertFileFolders({provisional}));
             // QJsonValue() writes parentUgid with a null instead of leaving the key out. The
             // copies stay at 1 because the queue finds the folder the first POST made.
             t.queueFile(OutboxOp::createFolder,
                         {{"localUgid", "local_1"}, {"name", "Lectures"}, {"color", "#22c55e"}, {"parentUgid", QJsonValue()}});
         },
         [](WritesLeaveOnce &t) { t.drainFiles(); }, 1,
         [](WritesLeaveOnce &t) { return t.foldersNamed(QStringLiteral("Lectures")) == 1; }},
        {"AQueuedUpload", "POST", at("/v1/file-folder/files"), [](WritesLeaveOnce &) {},
         [](WritesLeaveOnce &) {
             // Staging comes first because enqueue needs the staged path. The provisional row is
             // also stored before the pass runs, under the id the payload names.
             const QString staged = runTask(OutboxService::stageUpload(QStringLiteral("local_2"), pickedFile("lecture.pdf", "%PDF-1.4 l"),
                                                                       QStringLiteral("lecture.pdf")));
             CloudFile provisional;
             provisional.fileUgid = QStringLiteral("local_2");
             provisional.originalFilename = QStringLiteral("lecture.pdf");
             provisional.pendingOp = QStringLiteral("upload");
             runTask(DatabaseService::instance().insertCloudFiles({provisional}));
             runTask(OutboxService::enqueue(OutboxOp::upload,
                                            {{"localUgid", "local_2"}, {"folderUgid", QJsonValue()}, {"filename", "lecture.pdf"}}, staged));
             runTask(OutboxService::process(true));
         },
         [](WritesLeaveOnce &t) { t.drainFiles(); }, 1,
         [](WritesLeaveOnce &t) { return t.filesNamed(QStringLiteral("lecture.pdf")) == 1; }},
        {"AQueuedNewContent", "PUT", [](WritesLeaveOnce &t) { return filePath(t, "/content"); }, aDriveFile,
         [](WritesLeaveOnce &t) {
             // Both tries send these same staged bytes, so the second replaces the content with
             // itself and the file ends as it would after one.
             const QString staged = runTask(OutboxService::stageBytes(t.file, "%PDF-1.4 annotated", QStringLiteral("pdf")));
             runTask(OutboxService::enqueue(OutboxOp::replaceFile, {{"fileUgid", t.file}}, staged));
             runTask(OutboxService::process(true));
         },
         [](WritesLeaveOnce &t) { t.drainFiles(); }, 2,
         [](WritesLeaveOnce &t) {
             const std::optional<DrivePart::File> f = t.drive.fileNamed(QStringLiteral("a.pdf"));
             return f && f->content == "%PDF-1.4 annotated";
         }},
        // Writes the learner started and sees fail: the app itself tries none of them again.
        {"AnUpload", "POST", at("/v1/file-folder/files"), [](WritesLeaveOnce &) {},
         [](WritesLeaveOnce &) {
             // The learner sees an error although the file did arrive, which is why the row
             // expects both an exception and one notes.pdf on the server.
             EXPECT_THROW(runTask(FileFolderService::uploadFiles({pickedFile("notes.pdf", "%PDF-1.4 n")})), ApiException);
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.filesNamed(QStringLiteral("notes.pdf")) == 1; }},
        {"ACardImage", "POST", [](WritesLeaveOnce &) { return QStringLiteral("/v1/card/upload-image/") + kDeck; }, aDeckWithACard,
         [](WritesLeaveOnce &) {
             CardEditorState editor({kDeck, "history", std::nullopt, std::nullopt, std::nullopt});
             editor.setText(CardEditorState::Side::front, QStringLiteral("Picture"));
             ASSERT_TRUE(editor.attachBytes(CardEditorState::Side::back, png()));
             // Preparing the image goes on after attachBytes returns, so the save waits until it
             // is done.
             ASSERT_TRUE(TestEnv::waitUntil([&] { return !editor.preparing(); }));
             // The fault hits the image upload, which comes before the card. The save ends there,
             // so the server holds one upload and no card reading "Picture".
             EXPECT_FALSE(runTask(editor.save()));
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.cards.uploads().size() == 1 && t.cardsReading("Picture") == 0; }},
        {"ANewCard", "POST", at("/v1/card"), aDeckWithACard,
         [](WritesLeaveOnce &) {
             CardEditorState editor({kDeck, "history", std::nullopt, std::nullopt, std::nullopt});
             editor.setText(CardEditorState::Side::front, QStringLiteral("Treaty of Ghent"));
             editor.setText(CardEditorState::Side::back, QStringLiteral("1814"));
             EXPECT_FALSE(runTask(editor.save()));
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.cardsReading("Treaty of Ghent") == 1; }},
        {"ACardEdit", "PUT", at("/v1/card"), aDeckWithACard,
         [](WritesLeaveOnce &) {
             // Passing the card's id makes this an edit, sent as PUT; the row above passes nullopt
             // in that place and its save goes out as POST.
             CardEditorState editor({kDeck, "history", side("front"), side("back"), QStringLiteral("c1")});
             editor.setText(CardEditorState::Side::front, QStringLiteral("new front"));
             EXPECT_FALSE(runTask(editor.save()));
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.card("c1").value("card_top").toString().contains("new front"); }},
        {"ACardRemoval", "DELETE", at("/v1/card"), aDeckWithACard,
         [](WritesLeaveOnce &) { EXPECT_FALSE(runTask(CardRemoval::remove(QStringLiteral("c1")))); },
         {}, 1, [](WritesLeaveOnce &t) { return t.card("c1").isEmpty(); }},
        {"ACardsColourTags", "PUT", at("/v1/card"), aDeckWithACard,
         [](WritesLeaveOnce &) {
             // The outcome of the call is not asserted; the request count and the colours stored
             // on the server decide the row.
             runTask(ApiHandler::updateCardColor(kDeck, side("back"), side("front"), QStringLiteral("c1"), {QStringLiteral("red")}));
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.card("c1").value("cardColor").toVariant().toStringList() == QStringList{"red"}; }},
        {"ANewDeck", "POST", at("/v1/box"), [](WritesLeaveOnce &) {},
         [](WritesLeaveOnce &t) {
             AddEditBoxState form;
             // The icon is chosen by its index in the form's list, so it is looked up by subject
             // and the row doesn't depend on the list's order.
             form.onIconSelected(static_cast<int>(form.getFilteredSubjects().indexOf(QStringLiteral("math"))), *t.en);
             EXPECT_NE(runTask(AddEditBoxState::save(&form)), AddEditBoxState::SaveOutcome::saved);
         },
         {}, 1, [](WritesLeaveOnce &t) { return !t.deckEditing.lastCreatedBox().isEmpty() && t.decks.contains(t.deckEditing.lastCreatedBox()); }},
        {"ADeckEdit", "PUT", at("/v1/box"), aDeckWithACard,
         [](WritesLeaveOnce &t) {
             AddEditBoxState form(t.deckJson(QStringLiteral("Old wars")));
             form.setTitle(QStringLiteral("Older wars"));
             EXPECT_NE(runTask(AddEditBoxState::save(&form)), AddEditBoxState::SaveOutcome::saved);
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.decks.record(kDeck).value("box_title").toString() == QStringLiteral("Older wars"); }},
        {"ADeckArchived", "PUT", at("/v1/box/archive"), aDeckWithACard,
         [](WritesLeaveOnce &t) {
             // Started, not run to its end: the handler waits for the sheet's answer, so waiting
             // for it here would keep the click in confirm from happening.
             auto task = RunTask::startTask(BoxOperations::handleArchive(t.tab(), t.deckJson(QStringLiteral("Old wars")), {}));
             t.confirm(QStringLiteral("archive_box_sheet"));
             ASSERT_TRUE(RunTask::waitFor(task));
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.archive.archived() == QStringList{kDeck}; }},
        {"ADeckDeleted", "DELETE", at("/v1/box"), aDeckWithACard,
         [](WritesLeaveOnce &t) {
             auto task = RunTask::startTask(BoxOperations::handleDelete(t.tab(), t.deckJson(QStringLiteral("Old wars")), {}));
             t.confirm(QStringLiteral("delete_box_sheet"));
             ASSERT_TRUE(RunTask::waitFor(task));
         },
         {}, 1, [](WritesLeaveOnce &t) { return !t.decks.contains(kDeck); }},
        {"ANewDeckFolder", "POST", at("/v1/folder"), [](WritesLeaveOnce &) {},
         [](WritesLeaveOnce &) {
             EXPECT_TRUE(failed(FolderService::createFolder(QStringLiteral("Languages"), QStringLiteral("#ff0000"))));
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.deckEditing.folders().size() == 1; }},
        {"ADeckFolderRenamed", "PUT", [](WritesLeaveOnce &t) { return QStringLiteral("/v1/folder/") + t.folder; },
         [](WritesLeaveOnce &t) { t.folder = t.deckEditing.addFolder(QStringLiteral("Languages"), QStringLiteral("#ff0000")); },
         [](WritesLeaveOnce &t) {
             EXPECT_TRUE(failed(FolderService::updateFolder(t.folder, QStringLiteral("Tongues"), QStringLiteral("#ff0000"))));
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.deckEditing.folders().value(0).value("folder_name").toString() == QStringLiteral("Tongues"); }},
        {"ADeckFolderDeleted", "DELETE", [](WritesLeaveOnce &t) { return QStringLiteral("/v1/folder/") + t.folder; },
         [](WritesLeaveOnce &t) { t.folder = t.deckEditing.addFolder(QStringLiteral("Languages"), QStringLiteral("#ff0000")); },
         [](WritesLeaveOnce &t) { EXPECT_TRUE(failed(FolderService::deleteFolder(t.folder))); },
         {}, 1, [](WritesLeaveOnce &t) { return t.deckEditing.folders().isEmpty(); }},
        {"ADeckFiled", "PUT", at("/v1/folder/box/b1/move"),
         [](WritesLeaveOnce &t) {
             // A move needs both ends on the server. The folder's id is kept for the send step,
             // and a boxes_count of 1 afterwards shows the deck was filed there once.
             aDeckWithACard(t);
             t.folder = t.deckEditing.addFolder(QStringLiteral("Languages"), QStringLiteral("#ff0000"));
         },
         [](WritesLeaveOnce &t) { EXPECT_TRUE(failed(FolderService::moveBoxToFolder(kDeck, t.folder))); },
         {}, 1, [](WritesLeaveOnce &t) { return t.deckEditing.folders().value(0).value("boxes_count").toInt() == 1; }},
        // A position that got no answer waits for the next flush: the same position again.
        {"TheReadingPosition", "PUT", [](WritesLeaveOnce &t) { return filePath(t, "/reading-position"); }, aDriveFile,
         [](WritesLeaveOnce &t) {
             t.tracker = PdfReadingTracker::cloud(t.file);
             t.tracker->start();
             // Nothing is stored for this file yet, so there is no page to open at and the 5
             // checked later can only come from pageChanged.
             EXPECT_EQ(runTask(t.tracker->openingPage(40)), std::nullopt);
             t.tracker->pageChanged(5, 40);
             // The tracker holds a page change back for this delay; moving the clock over it makes
             // the push due.
             t.clock.advance(PdfReadingTracker::kPushDelayMs);
             ASSERT_TRUE(t.srv().waitForRequests("PUT", filePath(t, "/reading-position"), 1));
             // Gives the tracker time to notice the lost reply, so that the flush in the settle
             // step is a second try and not part of the first.
             TestEnv::pump(100);
         },
         [](WritesLeaveOnce &t) { runTask(t.tracker->flush()); }, 2,
         [](WritesLeaveOnce &t) {
             const std::optional<QJsonObject> p = t.positions.position(QString(), t.file);
             return p && p->value("page").toInt() == 5;
         }},
        {"TheTheme", "PUT", at("/v1/gamification/profile-theme"),
         // A profile that has a theme: the app updates it.
         [](WritesLeaveOnce &t) {
             t.model.use<AccountPart>();
             t.model.addSession(t.token(), QStringLiteral("learner"));
             // Sends a POST despite the function's name, as the last argument sets the method. It
             // creates the theme on the server, so the later change goes out as the PUT this row
             // counts.
             runTask(ApiService::get(QStringLiteral("/v1/gamification/profile-theme"), QJsonObject{{"themeName", "default"}},
                                     QStringLiteral("POST")));
         },
         [](WritesLeaveOnce &t) {
             runTask(AppState::get<ThemeProvider>().setTheme(QStringLiteral("anime")));
             ASSERT_TRUE(t.srv().waitForRequests("PUT", "/v1/gamification/profile-theme", 1));
             // Leaves time for an unwanted repeat to arrive before the test body counts.
             TestEnv::pump(100);
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.appliedCount("PUT", QStringLiteral("/v1/gamification/profile-theme")) == 1; }},
        {"ADecksBalance", "PUT", at("/v1/box/balance"), aDeckWithACard,
         [](WritesLeaveOnce &) {
             BalanceSettings settings(kDeck, true);
             settings.setBalanceCards(20);
             // To the app a lost reply is a failed save, even though the server already stores the
             // 20.
             EXPECT_FALSE(runTask(settings.save()));
         },
         {}, 1, [](WritesLeaveOnce &t) { return t.deckSettings.balance(QString(), kDeck) == 20; }},
        {"ADecksTestInterval", "POST", at("/v1/box/change-test-interval"), aDeckWithACard,
         [](WritesLeaveOnce &) { runTask(TestIntervalRequests::updateInterval(kDeck, 18)); },
         {}, 1, [](WritesLeaveOnce &t) { return t.deckSettings.testInterval(QString(), kDeck) == 18; }},
        {"ATestStartedEarly", "PUT", at("/v1/box/subtract-time"), aDeckWithACard,
         [](WritesLeaveOnce &) { runTask(TestIntervalRequests::subtractTimeAndStartTest(kDeck)); },
         {}, 1, [](WritesLeaveOnce &t) { return t.deckSettings.madeDue(QString(), kDeck); }},
    };
    return all;
}

} // namespace

TEST_P(WritesLeaveOnce, TheServerGetsTheCopiesTheAppSendsAndHoldsTheWriteOnce)
{
    const Write &w = GetParam();
    w.arrange(*this);
    server.clearLog();
    // Armed for one request only, so a queue's second copy gets an ordinary reply and the queue
    // can empty.
    model.failNext(w.method, w.path(*this), Fault::replyLostAfterApply);
    w.send(*this);
    TestEnv::pump(50);
    // Checked before the settle step, so that an immediate repeat can't pass for a queue's later
    // try. AQueuedRename has 1 here and 2 after settling.
    EXPECT_EQ(received(w), 1) << "the first try went out more than once";
    if (w.settle)
        w.settle(*this);
    TestEnv::pump(50);
    EXPECT_EQ(received(w), w.copies);
    // Shows that the armed fault was really met; without this a row whose write got a normal reply
    // could pass unnoticed.
    EXPECT_EQ(model.faultsInjected(), 1);
    EXPECT_TRUE(w.heldOnce(*this));
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Paths, WritesLeaveOnce, ::testing::ValuesIn(writes()),
                         [](const ::testing::TestParamInfo<Write> &info) { return std::string(info.param.name); });
