/*
 * Drives CardEditorState with no editor widget around it: texts are set, images attached, saves,
 * removals and AI requests run, and then the toasts, the requests sent and the local rows are
 * compared. A server model answers unless a case puts its own reply or fault in front of it.
 * Images are prepared on a worker thread, so the tests call settle() after attachBytes() before
 * they go on. The store runs on a VFS that can be told to fail, which lets a local write break
 * after the server has accepted a change. Paste handling is tested without a server.
 */
#include "features/card_editing/card_editor_state.h"

#include "features/card_editing/card_side.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "server/model/card_editing_part.h"
#include "server/model/card_images_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/fault_vfs.h"
#include "support/qt_printers.h"
#include "support/test_env.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QSemaphore>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

using Response = FakeServer::Response;
using Side = CardEditorState::Side;

namespace {

const QString kDeck = QStringLiteral("deck-1");

// Encodes a plain red picture in memory, so the tests need no image file. The size is a parameter
// so that a test can tell two pictures apart by their bytes.
QByteArray png(int w = 40, int h = 20)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class CardEditorStateTest : public SignedInServerTest
{
protected:
    // Expected toasts are taken from the English texts and not written out, so a reworded message
    // does not break the tests.
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    ServerModel model{server};
    RecordingToasts toasts;

    void SetUp() override
    {
        // Before the store opens, so a test can make its writes fail.
        FaultVfs::install();
        SignedInServerTest::SetUp();
        model.use<CardEditingPart>();
        // The card exists only in the server model. A test that needs a local row has to write it
        // itself.
        model.use<DecksPart>().addDeck(QJsonObject{{"box_ugid", kDeck}},
                                       {QJsonObject{{"card_ugid", "c1"}, {"card_top", "plain front"}, {"card_bottom", R"({"text":"B","image":"old.jpg"})"}}});
    }

    // The defaults repeat c1 as the server holds it: a front in plain text and a back in JSON with
    // an image. That covers both stored forms of a side.
    static CardEditorState::Params edit(const QString &top = "plain front", const QString &bottom = R"({"text":"B","image":"old.jpg"})")
    {
        return {kDeck, "history", top, bottom, QString("c1")};
    }
    // Without a card id or sides the state starts as a new card, and saving it sends a POST
    // instead of a PUT.
    static CardEditorState::Params fresh() { return {kDeck, "history", std::nullopt, std::nullopt, std::nullopt}; }

    // Waits until the side's image is prepared.
    void settle(CardEditorState &state)
    {
        // On a timeout ASSERT_TRUE leaves only this helper; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !state.preparing(); }));
    }
    // Gives the newest body sent with this method, or an empty object when none was sent, so
    // callers can check isEmpty() before reading fields.
    QJsonObject lastSent(const char *method)
    {
        const QList<FakeServer::Request> sent = server.requestsTo(method, "/v1/card");
        return sent.isEmpty() ? QJsonObject() : sent.last().json();
    }
};

} // namespace

TEST_F(CardEditorStateTest, ASideNeedsTextOrAnImageAndSpacesCountAsText)
{
    struct Case {
        const char *name;
        QString front, back;
        bool frontImage;
        QString toast; // empty: saved
    };
    // The front is checked before the back: with both empty only the front's toast is expected. A
    // lone image is enough for a side, and so is a single space.
    const Case cases[] = {
        {"both empty", "", "", false, en->cardEnterFront()},
        {"back empty", "Q", "", false, en->cardEnterBack()},
        {"spaces", " ", "  ", false, {}},
        {"image only front", "", "A", true, {}},
    };
    for (const Case &c : cases) {
        toasts.shown.clear();
        CardEditorState state(fresh());
        state.setText(Side::front, c.front);
        state.setText(Side::back, c.back);
        if (c.frontImage) {
            ASSERT_TRUE(state.attachBytes(Side::front, png()));
            settle(state);
        }
        const bool saved = runTask(state.save());
        EXPECT_EQ(saved, c.toast.isEmpty()) << c.name;
        ASSERT_FALSE(toasts.texts().isEmpty()) << c.name;
        EXPECT_EQ(toasts.texts().last(), c.toast.isEmpty() ? en->cardAddedSuccess() : c.toast) << c.name;
    }
    // The first two cases are refused before anything is sent, so the first POST belongs to the
    // "spaces" case.
    const QJsonObject body = server.requestsTo("POST", "/v1/card").first().json();
    EXPECT_EQ(body.value("cardTop").toString(), CardSide::encode(" ", std::nullopt)) << "spaces are saved as typed";
    EXPECT_EQ(body.value("cardUgid").toString(), "") << "a new card is sent with an empty id";
}

TEST_F(CardEditorStateTest, ANewCardIsStoredUnderTheServersIdOrATemporaryOne)
{
    struct Case {
        QJsonObject reply;
        QString id;
    };
    // card_ugid wins over cardUgid when both are there. With neither, or with no data object at
    // all, the id is "temp_" followed by the given milliseconds.
    const Case cases[] = {
        {{{"data", QJsonObject{{"card_ugid", "s1"}, {"cardUgid", "s2"}}}}, "s1"},
        {{{"data", QJsonObject{{"cardUgid", "s2"}}}}, "s2"},
        {{{"data", QJsonObject{}}}, "temp_1772442000000"},
        {{{"message", "ok"}}, "temp_1772442000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CardEditorState::newCardId(c.reply, 1772442000000), c.id);

    FakeClock clock;
    CardEditorState state(fresh());
    int resets = 0;
    // Counts the resets, because the editor's fields must be emptied after each new card; two
    // saves have to give two signals.
    QObject::connect(&state, &CardEditorState::textsReset, [&] { ++resets; });
    for (const char *question : {"first", "second"}) {
        state.setText(Side::front, question);
        state.setText(Side::back, "answer");
        ASSERT_TRUE(runTask(state.save()));
        EXPECT_TRUE(state.text(Side::front).isEmpty()) << "the editor empties for the next card";
    }
    EXPECT_EQ(resets, 2);
    const QList<QJsonObject> rows = runTask(DatabaseService::instance().getCardsForBox(kDeck));
    // Only the two new cards are found here, since c1 was never written to the local store; the
    // server's list further down has all three.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("card_ugid").toString(), "card-new-1");
    EXPECT_EQ(rows[1].value("card_ugid").toString(), "card-new-2");
    EXPECT_EQ(rows[0].value("card_position").toInt(), 1);
    EXPECT_EQ(CardSide::decode(rows[1].value("card_top").toString()).text, "second");
    EXPECT_EQ(model.use<DecksPart>().cards(kDeck), (QStringList{"c1", "card-new-1", "card-new-2"}));
}

TEST_F(CardEditorStateTest, AnEditKeepsPlainTextSidesAndClosesAHundredMillisecondsAfterSaving)
{
    FakeClock clock;
    CardEditorState state(edit());
    // The two sides cover both ways of reading: a front that is no JSON becomes the text itself,
    // while the back is split into text and image name.
    EXPECT_EQ(state.text(Side::front), "plain front") << "a side that is not JSON keeps its text";
    EXPECT_EQ(state.text(Side::back), "B");
    EXPECT_EQ(state.image(Side::back).image, QString("old.jpg"));
    int saved = 0;
    QObject::connect(&state, &CardEditorState::saved, [&] { ++saved; });
    ASSERT_TRUE(runTask(state.save()));
    EXPECT_EQ(toasts.texts().last(), en->cardUpdatedSuccess());
    // The toast is there as soon as the save ends, but the saved signal waits 100 ms: none at 99,
    // one at 100.
    clock.advance(99);
    EXPECT_EQ(saved, 0);
    clock.advance(1);
    EXPECT_EQ(saved, 1);
    const QJsonObject card = model.use<CardEditingPart>().card("c1");
    // Sending it encoded would turn the stored plain text into JSON although the learner changed
    // nothing.
    EXPECT_EQ(card.value("card_top").toString(), "plain front") << "a side nobody changed goes back as it was stored";
    EXPECT_EQ(card.value("card_bottom").toString(), R"({"text":"B","image":"old.jpg"})") << "a kept image goes back unchanged";
    EXPECT_TRUE(model.use<CardEditingPart>().uploads().isEmpty());
    EXPECT_EQ(lastSent("PUT").value("cardUgid").toString(), "c1");
}

TEST_F(CardEditorStateTest, AnEditTheServerTookIsSavedWhenTheLocalRowCannotBeWritten)
{
    FakeClock clock;
    const QJsonObject stored{{"card_ugid", "c1"}, {"card_top", "plain front"}, {"card_bottom", R"({"text":"B","image":"old.jpg"})"}};
    // Written before the fault is switched on, so there is an old row whose survival can be
    // checked.
    runTask(DatabaseService::instance().replaceCardsForBox(kDeck, {stored}));
    CardEditorState state(edit());
    state.setText(Side::front, "new front");
    int saved = 0;
    QObject::connect(&state, &CardEditorState::saved, [&] { ++saved; });
    DiagCapture log;
    bool ok = false;
    {
        // The disk counts as full only inside this block. It covers the whole save, and the reads
        // further down run on a working store again.
        FaultVfs::Scope full(FaultVfs::Fault::diskFull);
        ok = runTask(state.save());
    }
    // The server's answer decides the result: the save reports success, and the failed local write
    // appears only in the log.
    EXPECT_TRUE(ok);
    EXPECT_EQ(toasts.texts(), QStringList{en->cardUpdatedSuccess()}) << "no failure is told for what the server holds";
    EXPECT_TRUE(log.contains("[AddEditCards] local update failed after the server took it")) << log.lines().join('\n').toStdString();
    // A changed side goes out encoded as JSON, unlike the untouched plain front in the test
    // before.
    EXPECT_EQ(model.use<CardEditingPart>().card("c1").value("card_top").toString(), CardSide::encode("new front", std::nullopt));
    const QList<QJsonObject> rows = runTask(DatabaseService::instance().getCardsForBox(kDeck));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("card_top").toString(), "plain front") << "the row waits for the next refresh";
    clock.advance(100);
    EXPECT_EQ(saved, 1) << "the editor closes as after any save";
}

TEST_F(CardEditorStateTest, OnlyNewImagesAreUploadedAndARemovedOneIsSentAsNull)
{
    CardEditorState state(edit(R"({"text":"F","image":"front.jpg"})"));
    // The front loses a stored image while the back gets a new one, so a single save shows both
    // rules at once.
    state.removeImage(Side::front);
    ASSERT_TRUE(state.attachBytes(Side::back, png(1600, 400)));
    settle(state);
    ASSERT_TRUE(runTask(state.save()));
    const QList<QJsonObject> uploads = model.use<CardEditingPart>().uploads();
    // Exactly one upload, for the new back image; taking an image away uploads nothing.
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].value("box").toString(), kDeck);
    const QJsonObject sent = lastSent("PUT");
    // The image key has to be present with null. Leaving it out would not say that the image was
    // removed.
    EXPECT_EQ(sent.value("cardTop").toString(), R"({"text":"F","image":null})");
    // The card refers to the image by the name from the upload's reply, so the upload must end
    // before the card is sent.
    EXPECT_EQ(CardSide::decode(sent.value("cardBottom").toString()).image, uploads[0].value("image").toString());
}

TEST_F(CardEditorStateTest, AFailedSaveKeepsEverythingAndTellsOnce)
{
    struct Case {
        const char *name;
        std::optional<ServerModel::Fault> fault;
        std::optional<Response> upload;
        QStringList toasts;
    };
    // A lost connection is told once, without the editor's own message on top. A refusal gives the
    // server's message first and the editor's after it. An upload reply without a message holds no
    // image name, so it counts as a failure too.
    const Case cases[] = {
        {"offline", ServerModel::Fault::dropped, std::nullopt, {"No internet connection"}},
        {"refused", ServerModel::Fault::badRequest, std::nullopt, {"Bad request", en->cardUpdateFailed()}},
        {"upload without message", std::nullopt, Response::json({{"data", QJsonObject{}}}), {en->cardUpdateFailed()}},
    };
    for (const Case &c : cases) {
        toasts.shown.clear();
        // Emptied for each case, so that the check for no PUT below cannot see requests from
        // earlier rounds.
        server.clearLog();
        if (c.fault)
            model.failNext("PUT", "/v1/card", *c.fault);
        if (c.upload)
            server.on("POST", "/v1/card/upload-image/" + kDeck, *c.upload);
        CardEditorState state(edit());
        state.setText(Side::front, "changed");
        if (c.upload) {
            state.attachBytes(Side::front, png());
            settle(state);
        }
        EXPECT_FALSE(runTask(state.save())) << c.name;
        // The typed text stays and the saving flag is cleared, so the learner can simply press
        // save again.
        EXPECT_EQ(state.text(Side::front), "changed");
        EXPECT_FALSE(state.isSaving());
        QStringList shown = toasts.texts();
        EXPECT_EQ(shown.size(), c.toasts.size()) << c.name << ": " << shown.join(" | ").toStdString();
        EXPECT_EQ(shown.last(), c.toasts.last()) << c.name;
        if (c.upload) {
            EXPECT_TRUE(state.image(Side::front).has()) << "the picked image stays";
            // Sending the card regardless would store it without the picture the learner picked.
            EXPECT_TRUE(server.requestsTo("PUT", "/v1/card").isEmpty()) << "no card is sent without its image";
        }
    }
}

TEST_F(CardEditorStateTest, ARemovalGoesOnWhenTheServerNoLongerHasTheCard)
{
    // With its deck gone the server no longer knows c1, so the delete request meets a missing
    // card.
    model.use<DecksPart>().removeDeck(kDeck);
    // Put back locally on purpose: the removal has to clear this row even though the server has
    // nothing to delete.
    runTask(DatabaseService::instance().saveCards(kDeck, {QJsonObject{{"card_ugid", "c1"}, {"card_top", "x"}}}));
    CardEditorState state(edit());
    int saved = 0;
    QObject::connect(&state, &CardEditorState::saved, [&] { ++saved; });
    EXPECT_TRUE(runTask(state.remove()));
    // The signal has already come when remove() ends; the test moves no clock for it, unlike after
    // an edit.
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(toasts.texts().last(), en->cardRemovedSuccess());
    EXPECT_TRUE(runTask(DatabaseService::instance().getCardsForBox(kDeck)).isEmpty());
}

namespace {

// Keeps every worker of the shared pool busy while alive.
class WorkersHeld
{
public:
    // Starts as many jobs as the pool has threads; each reports in and then blocks. The
    // constructor returns only when all have reported, so with 4 threads it waits for 4 permits,
    // and work queued afterwards cannot start. Jobs already in the pool delay this until they end.
    WorkersHeld()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_workers = pool->maxThreadCount();
        for (int i = 0; i < m_workers; ++i)
            pool->start([this] {
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_workers);
    }
    // Hands out one permit per blocked job, which frees the threads for the work that queued up
    // meanwhile.
    ~WorkersHeld() { m_release.release(m_workers); }

private:
    int m_workers = 0;
    // m_started counts the jobs that have begun, and m_release is what they block on until the
    // destructor runs.
    QSemaphore m_started, m_release;
};

} // namespace

TEST_F(CardEditorStateTest, ImagesArriveOnlyWhileNothingElseRuns)
{
    // The extension decides, in either case (JPG as well as png), and only that of the last path
    // part: "/tmp/dir.png/file" has none, so it is refused.
    const std::vector<std::pair<QString, bool>> paths{
        {"/tmp/a.JPG", true}, {"/tmp/b.png", true}, {"/tmp/c.tiff", true}, {"/tmp/d.webp", true},
        {"/tmp/noextension", false}, {"/tmp/e.heic", false}, {"/tmp/f.pdf", false}, {"/tmp/dir.png/file", false},
    };
    for (const auto &[path, ok] : paths)
        EXPECT_EQ(CardEditorState::isDroppableImagePath(path), ok) << path.toStdString();
    // The pdf is skipped and the gif comes before the png, so the order of the drop decides and
    // not the type.
    EXPECT_EQ(CardEditorState::firstDroppable({"/x/a.pdf", "/x/b.gif", "/x/c.png"}), QString("/x/b.gif"));
    EXPECT_EQ(CardEditorState::firstDroppable({"/x/a.pdf"}), std::nullopt);

    CardEditorState state(fresh());
    {
        // The picture's preparation waits for a worker until the second attempt has been made:
        // a tiny picture could otherwise be done before the next line on a loaded machine.
        WorkersHeld held;
        ASSERT_TRUE(state.attachBytes(Side::front, png()));
        EXPECT_FALSE(state.attachBytes(Side::back, png())) << "one side is prepared at a time";
        EXPECT_FALSE(state.beginPick(Side::back));
    }
    // Outside the block the workers are free again, so the preparation can finish.
    settle(state);
    EXPECT_FALSE(state.image(Side::front).previewBytes.isEmpty());
    EXPECT_FALSE(state.image(Side::front).file.isEmpty());

    state.setText(Side::front, "Q");
    state.setText(Side::back, "A");
    Response slow = Response::json({{"message", "held.jpg"}});
    // The delay keeps the save running while the lines below try to attach and pick.
    slow.delayMs = 300;
    server.on("POST", "/v1/card/upload-image/" + kDeck, slow);
    // The task is not awaited yet, but isSaving() is already true on the next line: the flag is
    // set within the call itself.
    auto saving = state.save();
    EXPECT_TRUE(state.isSaving());
    EXPECT_FALSE(state.attachBytes(Side::back, png())) << "nothing is attached during a save";
    EXPECT_TRUE(state.beginPick(Side::back)) << "picking a file is not held back by a save";
    // Ends the pick begun just above, so that it does not stay open and block a later image.
    state.endPick();
    EXPECT_TRUE(runTask(std::move(saving)));

    toasts.shown.clear();
    // attachBytes() accepts the bytes because they are only decoded later on a worker. The failure
    // therefore arrives as a toast after settle(), and the side stays without an image.
    ASSERT_TRUE(state.attachBytes(Side::back, "not a picture"));
    settle(state);
    EXPECT_EQ(toasts.texts(), QStringList{en->cardImageProcessFailed()});
    EXPECT_FALSE(state.image(Side::back).has());
}

// Save pressed, then the editor closes while its picture uploads: the save still goes to its
// end (the card sent, the local row written) and says how it ended over whatever shows now.
TEST_F(CardEditorStateTest, ASaveGoesOnWhenTheEditorClosesWhileItsPictureUploads)
{
    struct Case {
        const char *name;
        bool newCard;
        bool refused;
        QString toast;
    };
    const Case cases[] = {
        {"an edit", false, false, en->cardUpdatedSuccess()},
        {"a new card", true, false, en->cardAddedSuccess()},
        {"an edit the server refuses", false, true, en->cardUpdateFailed()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        server.clearLog();
        // Sets the local store back to one plain row, so a front saved in an earlier case cannot
        // pass for this one's.
        runTask(DatabaseService::instance().replaceCardsForBox(kDeck, {QJsonObject{{"card_ugid", "c1"}, {"card_top", "plain front"}}}));
        // Held by pointer so that the test can destroy the state while its save is still running.
        auto state = std::make_unique<CardEditorState>(c.newCard ? fresh() : edit());
        state->setText(Side::front, QStringLiteral("front of ") + c.name);
        ASSERT_TRUE(state->attachBytes(Side::back, png()));
        settle(*state);
        // The reply is kept back until it is released, which leaves the upload open for as long as
        // the test needs.
        const Response upload = Response::held(Response::json({{"message", "late.jpg"}}));
        server.on("POST", "/v1/card/upload-image/" + kDeck, upload);
        if (c.refused)
            server.on("PUT", "/v1/card", Response::json({{"message", "Card is locked"}}, 403));
        auto saving = RunTask::startTask(state->save());
        // The upload must have reached the server before the state goes; otherwise the test would
        // cover closing before the upload and not during it.
        ASSERT_TRUE(server.waitForRequests("POST", "/v1/card/upload-image/" + kDeck, 1));
        // Destroys the state in the middle of its save. What the save still needs must therefore
        // not live in the state.
        state.reset();
        upload.heldBy->release();
        ASSERT_TRUE(RunTask::waitFor(saving));
        // The outer optional tells that the task finished with a value, the bool inside whether
        // the card was saved.
        EXPECT_EQ(saving->value, std::optional<bool>(!c.refused));
        const QJsonObject sent = lastSent(c.newCard ? "POST" : "PUT");
        ASSERT_FALSE(sent.isEmpty()) << "the card was sent after the upload";
        // late.jpg comes only from the released reply, so finding it here proves that the card was
        // put together after the editor had closed.
        EXPECT_EQ(CardSide::decode(sent.value("cardBottom").toString()).image, QString("late.jpg"));
        QStringList fronts;
        for (const QJsonObject &row : runTask(DatabaseService::instance().getCardsForBox(kDeck)))
            fronts << CardSide::decode(row.value("card_top").toString()).text;
        // A refused edit must leave the old front in the local row; otherwise the device would
        // show a change the server does not have.
        EXPECT_EQ(fronts.contains(QStringLiteral("front of ") + c.name), !c.refused) << "the local row follows the server";
        ASSERT_FALSE(toasts.shown.isEmpty());
        EXPECT_EQ(toasts.shown.last().text, c.toast);
        EXPECT_FALSE(toasts.shown.last().hadContext) << "told over the screen that shows now";
        // A handler set with server.on() stays in place, so the 403 is replaced by the model again
        // once the case is done.
        server.on("PUT", "/v1/card", [this](const FakeServer::Request &r) { return model.handle(r); });
    }
}

TEST_F(CardEditorStateTest, AiAnswerFillsTheBackAndEachFailureHasItsToast)
{
    // Set to something other than English, so that the locale in the request is seen to come from
    // this preference and not from the language of the texts.
    Preferences::instance().setString("ai_language", "de");
    CardEditorState state(edit());
    state.setText(Side::front, "What is a delta?");
    model.use<CardEditingPart>().setAiAnswer("A river's mouth");
    runTask(state.generateAnswer());
    EXPECT_EQ(state.text(Side::back), "A river's mouth");
    EXPECT_EQ(toasts.texts().last(), en->cardContentGenerated());
    const QJsonObject body = server.requestsTo("POST", "/v1/card/ai").last().json();
    // The whole object is compared, so an extra or missing field fails the test as well.
    EXPECT_EQ(body, (QJsonObject{{"locale", "de"}, {"theme", "history"}, {"question", "What is a delta?"}, {"mode", "normal"}}));

    struct Case {
        const char *message;
        QString toast;
    };
    // Texts with a timeout, a network word or a status number each get their own toast; whatever
    // is not recognised falls back to the general one.
    const Case cases[] = {
        {"Request Timeout", en->cardRequestTimeout()}, {"Request timed out", en->cardRequestTimeout()},
        {"network down", en->cardNetworkError()},       {"401 Unauthorized", en->cardAuthFailed()},
        {"429", en->cardTooManyRequests()},             {"500", en->cardServerError()},
        {"something else", en->cardContentGenFailed()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CardEditorState::aiFailureText(*en, c.message), c.toast) << c.message;

    model.failNext("POST", "/v1/card/ai", ServerModel::Fault::tooManyRequests);
    runTask(state.generateAnswer());
    EXPECT_EQ(toasts.texts().last(), en->cardTooManyRequests()) << "a refusal is told by its status";

    toasts.shown.clear();
    CardEditorState empty(fresh());
    // With no question on the front, the learner is asked to enter one first.
    runTask(empty.generateAnswer());
    EXPECT_EQ(toasts.texts(), QStringList{en->cardEnterFrontFirst()});
}

TEST_F(CardEditorStateTest, AiImageTakesBase64OrADataTextAndRefusesTheRest)
{
    const QByteArray picture = png();
    struct Case {
        const char *name;
        QString text;
        bool taken;
    };
    // Data text is taken once its prefix is cut off. A link is not followed, and valid base64 that
    // holds no picture is refused like any other bad answer.
    const Case cases[] = {
        {"base64", QString::fromLatin1(picture.toBase64()), true},
        {"data text", "data:image/png;base64," + QString::fromLatin1(picture.toBase64()), true},
        {"link", "https://example.com/a.png", false},
        {"not a picture", QString::fromLatin1(QByteArray("hello world").toBase64()), false},
    };
    for (const Case &c : cases) {
        toasts.shown.clear();
        CardEditorState state(fresh());
        state.setText(Side::front, "Draw a cat");
        // The back starts with a 10 by 10 picture, unlike the 40 by 20 one from the AI, so the
        // check below can see that it was replaced.
        ASSERT_TRUE(state.attachBytes(Side::back, png(10, 10)));
        settle(state);
        model.use<CardEditingPart>().setAiImage(c.text);
        runTask(state.generateImage());
        EXPECT_EQ(toasts.texts().last(), c.taken ? en->cardImageGenerated() : en->cardImageProcessFailed()) << c.name;
        EXPECT_EQ(state.image(Side::front).previewBytes == picture, c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(state.image(Side::back).previewBytes, picture) << "both sides take the AI image";
            // The AI image exists only as bytes at this point; the file picked before must not
            // linger, or the save would upload the old picture.
            EXPECT_TRUE(state.image(Side::back).file.isEmpty());
        }
    }
    EXPECT_EQ(server.requestsTo("POST", "/v1/card/ai").last().json().value("type").toString(), "image");

    // Saved, the AI image is uploaded from a file of its own that is gone afterwards.
    CardEditorState state(fresh());
    state.setText(Side::front, "Q");
    state.setText(Side::back, "A");
    model.use<CardEditingPart>().setAiImage(QString::fromLatin1(picture.toBase64()));
    runTask(state.generateImage());
    ASSERT_TRUE(runTask(state.save()));
    const QList<QJsonObject> uploads = model.use<CardEditingPart>().uploads();
    // One upload for each side, since the AI image was put on both.
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_EQ(uploads[0].value("filename").toString(), "ai_generated_image.png");
    // The size equals that of the original bytes, so the picture is uploaded as received and not
    // encoded again.
    EXPECT_EQ(uploads[0].value("size").toInt(), picture.size());
}

TEST(CardEditorPaste, AFileAddressOrTextWinsOverPictureData)
{
    using Kind = CardEditorState::PasteSource::Kind;
    struct Case {
        const char *name;
        std::function<void(QMimeData &)> fill;
        Kind kind;
    };
    // A file address settles the matter first: a pdf gives nothing even with picture data beside
    // it, and so does text. Picture data counts only when neither is there.
    const Case cases[] = {
        {"picture file", [](QMimeData &m) { m.setUrls({QUrl::fromLocalFile("/tmp/p.PNG")}); }, Kind::file},
        {"pdf file with a picture", [](QMimeData &m) {
             m.setUrls({QUrl::fromLocalFile("/tmp/p.pdf")});
             m.setData("image/png", "x");
         }, Kind::none},
        {"text with a picture", [](QMimeData &m) {
             m.setText("words");
             m.setData("image/png", "x");
         }, Kind::none},
        {"png", [](QMimeData &m) { m.setData("image/png", "x"); }, Kind::data},
        {"empty png then jpeg", [](QMimeData &m) {
             // An empty png entry is passed over, so the jpeg next to it is still found.
             m.setData("image/png", "");
             m.setData("image/jpeg", "y");
         }, Kind::data},
        {"tiff", [](QMimeData &m) { m.setData("image/tiff", "z"); }, Kind::data},
        {"nothing", [](QMimeData &) {}, Kind::none},
    };
    for (const Case &c : cases) {
        QMimeData mime;
        c.fill(mime);
        EXPECT_EQ(CardEditorState::pasteSource(&mime).kind, c.kind) << c.name;
    }
    QMimeData mime;
    mime.setData("image/png", "");
    mime.setData("image/jpeg", "jpeg bytes");
    // Checks the bytes as well, since the kind alone would not show which of the two formats was
    // read.
    EXPECT_EQ(CardEditorState::pasteSource(&mime).bytes, "jpeg bytes");
}
