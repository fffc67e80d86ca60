/*
 * Follows a card generation from the request to the local cards: the form is uploaded, the reply
 * is judged, and the deck's cards are then fetched into the local database. Uploads go to a fake
 * server, answered either by a server model that really adds cards to the deck or by a reply
 * scripted for the case. A fake presenter takes the wizard's place and writes down each call in
 * order, so the outcome can be read from its events, the toasts and the server's log. The last
 * test turns to the model itself and checks which forms it refuses.
 */
#include "features/ai/flashcard_generation_utils.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "server/model/ai_cards_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

using Fields = QList<QPair<QString, QString>>;
using Response = FakeServer::Response;

// The deck that both the server model and the local database know after the set-up.
const QString kDeck = QStringLiteral("d1");
const QString kUpload = QStringLiteral("/v1/card/ai/file");

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The wizard as the request sees it: whether it is shown and what the request did to it.
class FakePresenter : public GenerationPresenter
{
public:
    // Set to false by a test to act as a wizard the user has closed while a request is still
    // running.
    bool shown = true;
    QStringList events;
    // The completion is kept and not run, so that a test can look at the state between the success
    // view and the closing.
    std::function<void()> onComplete;
    QObject screen;
    // Kept apart from the events, because the number of progress reports varies and would spoil
    // the exact comparisons of the event list.
    QList<std::pair<qint64, qint64>> sends;

    bool mounted() const override { return shown; }
    // A const method sees screen as const, but the interface asks for a plain QObject pointer,
    // hence the cast.
    QObject *context() const override { return const_cast<QObject *>(&screen); }
    const AppLocalizations &texts() const override { return CurrentTexts::of(); }
    void showProgress() override { events << QStringLiteral("showProgress"); }
    void closeProgress() override { events << QStringLiteral("closeProgress"); }
    void showSendProgress(qint64 sent, qint64 total) override { sends.append({sent, total}); }
    void showSuccess(std::function<void()> complete) override
    {
        events << QStringLiteral("showSuccess");
        onComplete = std::move(complete);
    }
    void closeSuccess() override { events << QStringLiteral("closeSuccess"); }
    void closeWizard() override { events << QStringLiteral("closeWizard"); }
};

// Gives each test a deck with one card on the server, a presenter, and a temporary folder for
// source files that is deleted with the fixture.
class FlashcardGenerationTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // The server's deck starts with card "c1", while the local database below gets the deck
        // without cards. Local cards that match the server's are therefore proof that a refresh
        // took place.
        decks.addDeck(QJsonObject{{"box_ugid", kDeck}, {"box_title", "Cells"}, {"box_theme", "biology"}},
                      {QJsonObject{{"card_ugid", "c1"}, {"box_ugid", kDeck}, {"card_top", "Old"}, {"card_bottom", "Card"}}});
        runTask(DatabaseService::instance().saveBoxes({QJsonObject{{"box_ugid", kDeck}, {"box_title", "Cells"}}}));
    }

    // Writes a file of exactly the given size and returns its path; 0 makes an empty one. The
    // content is just a run of the letter a, so the tests rest on the name and the size. The QFile
    // closes on return, which puts the bytes on disk before they are uploaded.
    QString file(const QString &name, qint64 size)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'a'));
        return path;
    }
    // A request that is complete for its type: text content for "text", and a file path where one
    // is passed. Tests change single fields of the copy they get.
    static GenerationRequest request(const QString &type, const QString &file = QString())
    {
        GenerationRequest r;
        r.boxTheme = QStringLiteral("biology");
        r.boxTitle = QStringLiteral("Cells");
        r.boxUgid = kDeck;
        r.cardCount = 10;
        r.contentType = type;
        r.selectedFile = file;
        r.cardLanguage = QStringLiteral("english");
        r.textContent = type == QLatin1String("text") ? QStringLiteral("Mitochondria make energy.") : QString();
        return r;
    }
    // Returns once the whole run has ended, the refresh of the local cards included, so the
    // results can be checked straight afterwards.
    void generate(const GenerationRequest &r) { runTask(FlashcardGenerationUtils::generateFlashcards(r, presenter)); }
    // Filters out the refresh, which goes to the same server, so that the counts mean uploads
    // alone.
    QList<HttpRequest> uploads() const { return server.requestsTo(QStringLiteral("POST"), kUpload); }
    QStringList localCards() const
    {
        QStringList out;
        for (const QJsonObject &c : runTask(DatabaseService::instance().getCardsForBox(kDeck)))
            out << c.value(QStringLiteral("card_ugid")).toString();
        // Both lists of ids are sorted, so comparing them does not depend on the order in which
        // either side stores its cards.
        out.sort();
        return out;
    }
    QStringList serverCards() const
    {
        QStringList out = decks.cards(kDeck);
        out.sort();
        return out;
    }
    const AppLocalizations &texts() const { return CurrentTexts::of(); }
    // The kept completion holds the presenter that holds it.
    ~FlashcardGenerationTest() override { presenter->onComplete = nullptr; }

    // Must come before the two parts, which are references taken from it while the members are
    // initialised in order.
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    AiCardsPart &ai = model.use<AiCardsPart>();
    std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();
    RecordingToasts toasts;
    QTemporaryDir dir;
};

} // namespace

TEST_F(FlashcardGenerationTest, FormCarriesFieldsInOrderThenTheFileWithItsContentType)
{
    struct Case {
        QString type, fileName, focus, language;
        Fields fields;
        QString contentType; // empty: no file part
    };
    const Fields base{{"boxUgid", "d1"}, {"boxTitle", "Cells"}, {"boxTheme", "biology"}};
    // Builds the expected form: the deck's three fields, then fileType, cardCount and type, then
    // what the case adds. The content type is sent twice, under fileType and under type.
    auto with = [&](const QString &type, Fields more) {
        Fields f = base;
        f << QPair<QString, QString>{"fileType", type} << QPair<QString, QString>{"cardCount", "10"}
          << QPair<QString, QString>{"type", type};
        return f + more;
    };
    // An empty language or focus leaves its field out altogether, and the optional fields keep the
    // order language, focus, text. The part's content type follows from the file's extension
    // whatever its case, so notes.PDF is application/pdf, and an m4a file is sent as audio/mp4.
    const Case cases[] = {
        {"text", "", "", "english", with("text", {{"cardLanguage", "english"}, {"textContent", "Mitochondria make energy."}}), ""},
        {"text", "", "definitions", "", with("text", {{"focus", "definitions"}, {"textContent", "Mitochondria make energy."}}), ""},
        {"pdf", "notes.PDF", "", "german", with("pdf", {{"cardLanguage", "german"}}), "application/pdf"},
        {"image", "board.jpeg", "dates", "english", with("image", {{"cardLanguage", "english"}, {"focus", "dates"}}), "image/jpeg"},
        {"image", "board.png", "", "", with("image", {}), "image/png"},
        {"audio", "talk.m4a", "", "english", with("audio", {{"cardLanguage", "english"}}), "audio/mp4"},
        {"audio", "talk.mp3", "", "english", with("audio", {{"cardLanguage", "english"}}), "audio/mpeg"},
        {"audio", "talk.wav", "", "english", with("audio", {{"cardLanguage", "english"}}), "audio/wav"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.type + " " + c.fileName + " " + c.focus).toStdString());
        server.clearLog();
        GenerationRequest r = request(c.type, c.fileName.isEmpty() ? QString() : file(c.fileName, 64));
        r.focus = c.focus;
        r.cardLanguage = c.language;
        generate(r);
        const auto sent = uploads();
        ASSERT_EQ(sent.size(), 1);
        // The lists are compared in order, so a field that merely changes its place also fails.
        EXPECT_EQ(sent[0].multipartFields(), c.fields);
        const auto files = sent[0].multipartFiles();
        if (c.contentType.isEmpty()) {
            EXPECT_TRUE(files.isEmpty());
        } else {
            ASSERT_EQ(files.size(), 1);
            EXPECT_EQ(files[0].name, QStringLiteral("file"));
            // The server is given the bare file name, without the folder it came from.
            EXPECT_EQ(files[0].filename, c.fileName);
            EXPECT_EQ(files[0].contentType, c.contentType);
            EXPECT_EQ(files[0].content.size(), 64);
            // The file is the last part: every field's header comes before it.
            const qsizetype filePart = sent[0].body.indexOf("name=\"file\"");
            // The order of the fields is settled by the comparison above, so it is enough that the
            // last field's header stands before the file's.
            EXPECT_GT(filePart, sent[0].body.lastIndexOf("name=\"" + c.fields.last().first.toUtf8() + "\""));
        }
        EXPECT_EQ(presenter->events.value(0), QStringLiteral("showProgress"));
        EXPECT_TRUE(presenter->events.contains(QStringLiteral("showSuccess")));
    }
}

TEST_F(FlashcardGenerationTest, SourceChecksOnTheDeviceDecideWhatIsSent)
{
    struct Case {
        const char *name;
        QString type;
        QString selected, recording;
        // Whether the upload reaches the server. Where it is false, the request must stop on the
        // device.
        bool sent;
        QString toast; // shown instead of sending
    };
    // A path in the temporary folder that is never created, so with an extension added it looks
    // like a file deleted after it was chosen.
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("gone"));
    // The audio limit is inclusive: exactly kMaxAudioBytes is sent and one byte more is refused.
    // An empty recording is refused, whereas an empty PDF goes out. The extension must suit the
    // type, so a PDF left over under "audio" is named as an unsupported format and not uploaded.
    const Case cases[] = {
        {"audio of exactly 10 MiB", "audio", file("max.aac", FlashcardGenerationUtils::kMaxAudioBytes), "", true, ""},
        {"audio one byte more", "audio", file("over.aac", FlashcardGenerationUtils::kMaxAudioBytes + 1), "", false,
         texts().fileError(texts().aiAudioTooLarge())},
        {"empty audio", "audio", file("empty.mp3", 0), "", false, texts().fileError(texts().aiAudioEmpty())},
        {"empty PDF", "pdf", file("empty.pdf", 0), "", true, ""},
        {"recording used without a picked file", "audio", "", file("recording_1.aac", 20), true, ""},
        {"deleted recording", "audio", "", missing + ".aac", false, texts().fileError(texts().aiAudioNotFound())},
        {"deleted PDF", "pdf", missing + ".pdf", "", false, texts().fileError(texts().aiSourceFileNotFound())},
        {"deleted image", "image", missing + ".png", "", false, texts().fileError(texts().aiSourceFileNotFound())},
        {"nothing chosen", "pdf", "", "", false, texts().fileError(QStringLiteral("No content provided"))},
        {"PDF kept after the type became audio", "audio", file("kept.pdf", 10), "", false,
         texts().fileError(texts().fileUnsupportedFormat(QStringLiteral("pdf")))},
        {"image given as PDF", "pdf", file("photo.png", 10), "", false,
         texts().fileError(texts().fileUnsupportedFormat(QStringLiteral("png")))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearLog();
        toasts.shown.clear();
        presenter->events.clear();
        GenerationRequest r = request(c.type, c.selected);
        // The recording counts when no file was picked, which is why the rows that use it leave
        // the picked path empty.
        r.recordingPath = c.recording;
        generate(r);
        EXPECT_EQ(uploads().size(), c.sent ? 1 : 0);
        // The progress view opens before the source is checked. A refusal on the device therefore
        // has to close it again too.
        EXPECT_EQ(presenter->events.value(0), QStringLiteral("showProgress"));
        EXPECT_EQ(presenter->events.value(1), QStringLiteral("closeProgress"));
        if (c.sent) {
            // The expected size is read from whichever source the row provides, so an empty PDF
            // must arrive as a part of 0 bytes.
            const qint64 size = QFileInfo(c.selected.isEmpty() ? c.recording : c.selected).size();
            EXPECT_EQ(uploads()[0].multipartFiles().value(0).content.size(), size);
            EXPECT_EQ(presenter->events.value(2), QStringLiteral("showSuccess"));
        } else {
            // Two events mean that a refusal neither shows a success nor closes the wizard, and
            // the user can choose another source.
            EXPECT_EQ(presenter->events.size(), 2);
            EXPECT_EQ(toasts.texts(), QStringList{c.toast});
            ASSERT_EQ(toasts.shown.size(), 1);
            EXPECT_EQ(toasts.shown[0].icon, ToastIcon::error);
            // The toast is tied to the wizard's own screen.
            EXPECT_EQ(toasts.shown[0].context.data(), &presenter->screen);
        }
    }
}

TEST_F(FlashcardGenerationTest, OnlyAPlainYesFromTheServerCountsAsSuccess)
{
    struct Case {
        const char *reply;
        bool success;
        QString toast; // the last toast of a failure
    };
    const QString generic = texts().fileError(texts().aiFailedToGenerate());
    // A whole word such as "Success", "successful" or "successfully" counts, but not
    // "Unsuccessful" or "Successes", so searching for a part of the word would be wrong. A count
    // above 0 or a real true also counts, while the string "true" does not. A failure shows the
    // message, or else the error field, or else the generic text.
    const Case cases[] = {
        {R"({"message":"Flashcards created successfully"})", true, ""},
        {R"({"message":"Success"})", true, ""},
        {R"({"message":"Generation successful!"})", true, ""},
        {R"({"success":true})", true, ""},
        {R"({"cards_created":3})", true, ""},
        {R"({"cardsCreated":1,"message":"Done"})", true, ""},
        {R"({"message":"Unsuccessful: the PDF has no text"})", false, texts().fileError("Unsuccessful: the PDF has no text")},
        {R"({"message":"Successes will follow"})", false, texts().fileError("Successes will follow")},
        {R"({"cards_created":0})", false, generic},
        {R"({"cardsCreated":0,"message":"Nothing to learn"})", false, texts().fileError("Nothing to learn")},
        {R"({"success":"true"})", false, generic},
        {R"({"success":false,"message":"Done"})", false, texts().fileError("Done")},
        {R"({})", false, generic},
        {R"({"message":null})", false, generic},
        {R"({"error":"Quota used up"})", false, texts().fileError("Quota used up")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        toasts.shown.clear();
        presenter->events.clear();
        // The scripted reply takes the place of the model's answer for uploads, while the refresh
        // after a success is still answered by the model.
        server.on(QStringLiteral("POST"), kUpload, Response::json(object(c.reply)));
        // The text type needs no file, which leaves the reply as the only thing that differs
        // between the rows.
        generate(request(QStringLiteral("text")));
        EXPECT_EQ(presenter->events.contains(QStringLiteral("showSuccess")), c.success);
        EXPECT_EQ(presenter->events.value(1), QStringLiteral("closeProgress"));
        if (!c.success) {
            ASSERT_FALSE(toasts.shown.isEmpty());
            EXPECT_EQ(toasts.shown.last().text, c.toast);
        }
    }
}

TEST_F(FlashcardGenerationTest, TransportFailuresShowTheirTextAndKeepTheWizard)
{
    struct Case {
        const char *name;
        Response response;
        QString toast;
    };
    // The server's own message is shown where there is one, with a fixed text for an empty object
    // and another for a body that is not JSON. A message that speaks of a lost connection is
    // replaced by the general network text, even when it came with a 503 and so did reach the
    // server.
    const Case cases[] = {
        {"lost connection", Response::dropped(), texts().fileError(texts().aiNetworkError())},
        {"refused with a message", Response::json(object(R"({"message":"Deck is locked"})"), 403), texts().fileError("Deck is locked")},
        {"refused without a message", Response::json(object("{}"), 500), texts().fileError("File upload failed")},
        {"reply that is not JSON", Response::text("<html>", 502), texts().fileError("Invalid response format")},
        {"server message about its connection", Response::json(object(R"({"message":"DB connection lost"})"), 503),
         texts().fileError(texts().aiNetworkError())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        presenter->events.clear();
        server.on(QStringLiteral("POST"), kUpload, c.response);
        generate(request(QStringLiteral("text")));
        // The list ends with closeProgress: there is no success view and no closeWizard, so the
        // user's choices stay on the screen.
        EXPECT_EQ(presenter->events, (QStringList{"showProgress", "closeProgress"}));
        ASSERT_FALSE(toasts.shown.isEmpty());
        EXPECT_EQ(toasts.shown.last().text, c.toast);
        EXPECT_EQ(serverCards(), QStringList{"c1"});
    }
}

TEST_F(FlashcardGenerationTest, UploadTimeOutAfterFiveMinutesClosesTheProgress)
{
    // Takes over the time, so five minutes pass in two steps and without waiting.
    FakeClock clock;
    // The reply is held and never released, so only the deadline can end this call.
    server.on(QStringLiteral("POST"), kUpload, Response::held(Response::json(object(R"({"success":true})"))));
    // Started without being awaited, because runTask would not return until the upload had ended.
    auto call = RunTask::startTask(FlashcardGenerationUtils::generateFlashcards(request(QStringLiteral("text")), presenter));
    // The request must have arrived before the clock moves, or the time could pass before the
    // upload's deadline had begun to count.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), kUpload, 1));
    // 299,999 ms is one short of 5 x 60 x 1000 = 300,000. The progress view must still be open
    // here, and the next millisecond ends the call.
    clock.advance(299'999);
    EXPECT_EQ(presenter->events, QStringList{"showProgress"});
    clock.advance(1);
    // Advancing the clock only fires the deadline; the task still needs the event loop to close
    // the progress and show the toast.
    ASSERT_TRUE(RunTask::waitFor(call));
    EXPECT_EQ(presenter->events, (QStringList{"showProgress", "closeProgress"}));
    EXPECT_EQ(toasts.shown.last().text, texts().fileError(QStringLiteral("File upload timed out")));
}

TEST_F(FlashcardGenerationTest, GeneratedCardsReachTheLocalStoreAndTheCompletionClosesOnce)
{
    int closed = 0;
    GenerationRequest r = request(QStringLiteral("pdf"), file("photosynthesis basics.pdf", 300));
    r.cardCount = 7;
    // Counts the calls, so a completion that closed twice would be seen as 2.
    r.onClose = [&closed] { ++closed; };
    generate(r);
    // The deck's first card plus the 7 requested ones make 8.
    EXPECT_EQ(serverCards().size(), 8);
    EXPECT_EQ(localCards(), serverCards());
    EXPECT_EQ(presenter->events, (QStringList{"showProgress", "closeProgress", "showSuccess"}));
    // Nothing is announced while the success view is open. The toast comes with the completion.
    EXPECT_TRUE(toasts.shown.isEmpty());
    ASSERT_TRUE(presenter->onComplete);

    // Acts as the success view reporting that it has finished. From here the view closes first and
    // the wizard after it.
    presenter->onComplete();
    // mid(3) skips the three events already checked above.
    EXPECT_EQ(presenter->events.mid(3), (QStringList{"closeSuccess", "closeWizard"}));
    EXPECT_EQ(toasts.texts(), QStringList{texts().aiFlashcardsAdded()});
    EXPECT_EQ(toasts.shown[0].icon, ToastIcon::success);
    EXPECT_EQ(closed, 1);
    // Written about the file's name.
    const QList<QJsonObject> records = decks.cardRecords(kDeck);
    // The new cards are added behind "c1", so the last record is a generated one. Its text shows
    // that the name of the uploaded file reached the server.
    EXPECT_TRUE(records.last().value("card_bottom").toString().contains(QStringLiteral("photosynthesis basics")));
}

TEST_F(FlashcardGenerationTest, FailedOrEmptyRefreshStillSucceedsAndKeepsTheLocalCards)
{
    // The server does not know "local1", so a refresh that went through would remove it. Finding
    // it afterwards means the local cards were left alone.
    runTask(DatabaseService::instance().replaceCardsForBox(kDeck, {QJsonObject{{"card_ugid", "local1"}, {"box_ugid", kDeck}}}));
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    // The upload succeeds in each row and only the fetch of the list goes wrong. In the last row
    // the status is fine but cardsList is an object and not an array, which must not be taken for
    // an empty deck.
    const Case cases[] = {
        {"server error", [&] { model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/card/list/"), ServerModel::Fault::serverError); }},
        {"lost connection", [&] { model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/card/list/"), ServerModel::Fault::dropped); }},
        {"reply without a list", [&] { server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/d1"), Response::json(object(R"({"data":{"cardsList":{"a":1}}})"))); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->events.clear();
        // The fault is set up anew for each row, before the run that is to meet it.
        c.arrange();
        generate(request(QStringLiteral("text")));
        // The cards already exist on the server, so a failed refresh does not turn the result into
        // a failure.
        EXPECT_EQ(presenter->events, (QStringList{"showProgress", "closeProgress", "showSuccess"}));
        EXPECT_EQ(localCards(), QStringList{"local1"});
    }
}

TEST_F(FlashcardGenerationTest, RefreshAsksForTheDeckAsOneSegmentAndNothingWithoutAnId)
{
    // Unencoded, the # would start a fragment and the ? a query, and both would cut the identifier
    // short on its way to the server.
    const QString id = QStringLiteral("a b#c?d");
    decks.addDeck(QJsonObject{{"box_ugid", id}}, {QJsonObject{{"card_ugid", "x1"}, {"box_ugid", id}}});
    // Calls the refresh by itself, so the log holds its single request and no upload.
    runTask(FlashcardGenerationUtils::_syncCardsToLocalDatabase(id));
    const auto asked = server.requests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].target, QStringLiteral("/v1/card/list/a%20b%23c%3Fd"));
    // The cards are stored under the identifier as it is, not in its encoded form.
    EXPECT_EQ(runTask(DatabaseService::instance().getCardsForBox(id)).size(), 1);

    server.clearLog();
    // An empty identifier would leave the bare list path, and the dot segments would be resolved
    // to another one. The refresh therefore ends before any request and without a toast.
    for (const QString &id : {QString(), QStringLiteral(".."), QStringLiteral(".")})
        runTask(FlashcardGenerationUtils::_syncCardsToLocalDatabase(id));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(FlashcardGenerationTest, LateReplyAfterTheWizardClosedShowsNothingButRefreshesTheCards)
{
    // The server gets a copy of this reply, but the copy shares the same hold, so releasing it
    // through this variable frees the one the server is waiting on.
    Response reply = Response::held(Response::json(object(R"({"success":true})")));
    server.on(QStringLiteral("POST"), kUpload, reply);
    // Adding the deck again replaces its content, so the server now lists "new1" alone and a
    // refresh can be told from the earlier state.
    decks.addDeck(QJsonObject{{"box_ugid", kDeck}}, {QJsonObject{{"card_ugid", "new1"}, {"box_ugid", kDeck}}});
    auto call = RunTask::startTask(FlashcardGenerationUtils::generateFlashcards(request(QStringLiteral("text")), presenter));
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), kUpload, 1));
    // The wizard goes away only after the request has arrived, so the upload is under way and its
    // cards may still be made.
    presenter->shown = false;
    reply.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(call));
    // The progress view is closed even for a wizard that is gone, but neither the success view nor
    // a toast follows.
    EXPECT_EQ(presenter->events, (QStringList{"showProgress", "closeProgress"}));
    EXPECT_TRUE(toasts.shown.isEmpty());
    // The refresh does not depend on the wizard, so the cards are in the local store when the user
    // next opens the deck.
    EXPECT_EQ(localCards(), QStringList{"new1"});
}

TEST_F(FlashcardGenerationTest, SentShareIsReportedWhileTheBodyGoesOut)
{
    generate(request(QStringLiteral("pdf"), file("big.pdf", 4 * 1024 * 1024)));
    ASSERT_FALSE(presenter->sends.isEmpty());
    const auto [sent, total] = presenter->sends.last();
    // The final report has to reach the full size, or a progress bar would stop short of its end.
    EXPECT_EQ(sent, total);
    // The total covers the whole body, so it is larger than the file's 4,194,304 bytes by the form
    // fields and the part headers.
    EXPECT_GT(total, 4 * 1024 * 1024);
    // Starts at 1 because each report is compared with the one before it. Equal values are
    // allowed, falling ones are not.
    for (qsizetype i = 1; i < presenter->sends.size(); ++i)
        EXPECT_LE(presenter->sends[i - 1].first, presenter->sends[i].first);
}

// Checks the server model's own rules by handing it requests directly, so that the tests above
// cannot pass against a model that accepts any form.
TEST_F(FlashcardGenerationTest, ServerRefusesFormsItCannotUse)
{
    struct Case {
        const char *name;
        Fields fields;
        bool withFile;
        int status;
    };
    // A valid form with the fields the model needs. The rows below are made from it.
    const Fields text{{"boxUgid", "d1"}, {"fileType", "text"}, {"type", "text"}, {"cardCount", "5"}, {"textContent", "Cells divide."}};
    // Takes the fields by value, so the valid form stays as it is for the next row. A key that is
    // not in the list changes nothing.
    auto changed = [](Fields f, const QString &key, const QString &value) {
        for (auto &p : f)
            if (p.first == key)
                p.second = value;
        return f;
    };
    // Each refused row departs from the valid form in one respect. The PDF row changes fileType
    // and type together, because changing one alone would be refused for the mismatch and not for
    // the absent file.
    const Case cases[] = {
        {"valid text", text, false, 200},
        {"unknown deck", changed(text, "boxUgid", "nope"), false, 404},
        {"types that differ", changed(text, "type", "pdf"), false, 400},
        {"too many cards", changed(text, "cardCount", "51"), false, 400},
        {"blank text", changed(text, "textContent", "  "), false, 400},
        {"text with a file", text, true, 400},
        {"pdf without a file", changed(changed(text, "fileType", "pdf"), "type", "pdf"), false, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest r;
        r.method = QStringLiteral("POST");
        r.path = r.target = kUpload;
        QByteArray body;
        // Writes the multipart body by hand: a boundary line, the part's header, an empty line and
        // the value. The line breaks must be CR LF, as the format demands.
        for (const auto &[k, v] : c.fields)
            body += "--B\r\nContent-Disposition: form-data; name=\"" + k.toUtf8() + "\"\r\n\r\n" + v.toUtf8() + "\r\n";
        if (c.withFile)
            body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\nContent-Type: text/plain\r\n\r\nx\r\n";
        // The two dashes after the boundary mark the end of the form.
        body += "--B--\r\n";
        r.body = body;
        // No client is involved to sign the request, so the token is added here. The boundary has
        // to be the same B that the body uses.
        r.headers = {{"Authorization", "Bearer " + tokenOf()}, {"Content-Type", "multipart/form-data; boundary=B"}};
        EXPECT_EQ(model.handle(r).status, c.status);
    }
    // The one accepted form adds its 5 cards to "c1", which makes 6. A higher number would mean
    // that a refused form had still left cards behind.
    EXPECT_EQ(serverCards().size(), 6);
}
