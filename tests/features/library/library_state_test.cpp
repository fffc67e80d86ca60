/*
 * Drives the shared library's state object against a fake server and the local database. Choosing
 * a language, a category and a subject loads and caches lists; from there a deck's details are
 * fetched, the deck is copied to home, or a sample side is read aloud. Most calls run to their end
 * through runTask; where timing matters they are started as tasks while the server holds its
 * reply. Cached decks are keyed by language, category and subject, which lets the tests see where
 * a late reply was stored.
 */
#include "features/library/library_install.h"
#include "features/library/library_state.h"
#include "features/study/image_loader_service.h"
#include "features/study/fake_speech_engine.h"
#include "server/model/library_part.h"
#include "server/model/server_model.h"
#include "services/box_sync.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;
using CategoryMap = LibraryState::CategoryMap;

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonArray array(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// A deck without a title still adds an empty string, so the list is as long as the array it came
// from.
QStringList titlesOf(const QJsonArray &decks)
{
    QStringList out;
    for (const QJsonValue &d : decks)
        out << d.toObject().value("box_title").toString();
    return out;
}

// Each category becomes one "name:subject,subject" string in the map's own order, so one
// comparison covers names, subjects and order.
QStringList namesOf(const CategoryMap &map)
{
    QStringList out;
    for (const auto &[name, subjects] : map)
        out << name + ":" + subjects.join(",");
    return out;
}

const QString kCategoriesEn = "/v1/box/shared/library/category/list/en";
const QString kDownload = "/v1/box/shared/library/download";

class LibraryStateTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // The fake engine goes in before the state exists, so what the state speaks ends up in the
        // log the tests read. The categories table is created at the end because several tests
        // write cached categories before they choose a language.
        speech = FakeSpeechEngine::install();
        LibraryInstall::install();
        state = std::make_unique<LibraryState>();
        runTask(db().ensureCategoriesTableExists());
    }
    void TearDown() override
    {
        // The state goes first, while the session and server of the base class are still there.
        state.reset();
        SignedInServerTest::TearDown();
    }

    static DatabaseService &db() { return DatabaseService::instance(); }

    // English chosen, its categories from the model, "Science" marked.
    void englishWithScience()
    {
        // The categories must be in the model before the language is chosen, because that call
        // fetches them. No subject is picked, so no deck list has been asked for when this
        // returns.
        library.setCategories("en", object(R"({"Languages":["German","Spanish"],"Science":["Math","Physics"]})"));
        runTask(state->chooseLanguage("English", false));
        state->chooseCategory("Science", true);
    }

    ServerModel model{server};
    // Refers to a part held by the model, so the model has to be declared above it.
    LibraryPart &library = model.use<LibraryPart>();
    RecordingToasts toasts;
    std::shared_ptr<SpeechLog> speech;
    // Held by pointer so that it can be made after the installs in SetUp and dropped before the
    // base class tears down.
    std::unique_ptr<LibraryState> state;
};

} // namespace

TEST_F(LibraryStateTest, CachedCategoriesShowBeforeTheServerAndTheirSelectionStays)
{
    runTask(db().saveLibraryCategories("en", {{"Old", {"A"}}, {"Science", {"Math"}}}));
    // The held reply keeps the request open, which gives the test a moment where the cache is all
    // the state has.
    const Response late = Response::held(Response::json(object(R"({"data":{"Arts":["Drawing"],"Science":["Math","Physics"]}})")));
    server.on("GET", kCategoriesEn, late);

    auto load = RunTask::startTask(state->chooseLanguage("English", false));
    ASSERT_TRUE(server.waitForRequests("GET", kCategoriesEn, 1));
    EXPECT_EQ(namesOf(state->categories()), QStringList({"Old:A", "Science:Math"}));
    EXPECT_EQ(state->selectedCategory(), "Old");
    // The request is still open, but cached categories are on screen, so nothing counts as
    // loading.
    EXPECT_FALSE(state->isLoadingCategories());

    late.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(load));
    EXPECT_EQ(namesOf(state->categories()), QStringList({"Arts:Drawing", "Science:Math,Physics"}));
    // "Old" was marked from the cache and is not in the new list; the reply replaces the
    // categories and leaves the mark alone.
    EXPECT_EQ(state->selectedCategory(), "Old");
    EXPECT_EQ(namesOf(runTask(db().getLibraryCategories("en"))), QStringList({"Arts:Drawing", "Science:Math,Physics"}));
}

TEST_F(LibraryStateTest, TheServersCategoriesReplaceTheCacheByTheirRules)
{
    // The cache marks its first category before the reply is in, which is why "Old" stays selected
    // even where the reply empties the list. The two kinds of bad data differ: a category that is
    // not a list is skipped on its own, while one subject that is not a text, such as the 5,
    // rejects the whole reply and leaves screen and database as they were.
    const struct {
        const char *name;
        CategoryMap cached;
        QByteArray reply;
        QStringList shown;
        QString selected;
        QStringList stored;
    } cases[] = {
        {"no cache: the first category is marked", {}, R"({"data":{"Arts":["x"],"Science":["y"]}})",
         {"Arts:x", "Science:y"}, "Arts", {"Arts:x", "Science:y"}},
        {"an empty map clears the language's rows", {{"Old", {"A"}}}, R"({"data":{}})", {}, "Old", {}},
        {"a category that is not a list is left out", {}, R"({"data":{"Arts":"x","Science":["y"],"Maths":null}})",
         {"Science:y"}, "Science", {"Science:y"}},
        {"a subject that is not a text fails the reply", {{"Old", {"A"}}}, R"({"data":{"Science":["y",5]}})",
         {"Old:A"}, "Old", {"Old:A"}},
        {"a failed reply without a cache ends the wait", {}, R"({"data":{"Science":[true]}})", {}, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the rows the case before left behind; an empty map leaves the language without
        // any.
        runTask(db().saveLibraryCategories("en", c.cached));
        server.on("GET", kCategoriesEn, Response::json(object(c.reply)));
        runTask(state->chooseLanguage("English", false));
        EXPECT_EQ(namesOf(state->categories()), c.shown);
        EXPECT_EQ(state->selectedCategory(), c.selected);
        EXPECT_EQ(state->selectedSubject(), "");
        EXPECT_FALSE(state->isLoadingCategories());
        EXPECT_EQ(namesOf(runTask(db().getLibraryCategories("en"))), c.stored);
    }
}

TEST_F(LibraryStateTest, EveryReplyEndsTheLoadingAndKeepsWhatTheCacheGave)
{
    // Two rules meet here. A reply that arrives with a success status but without usable data
    // passes silently, while a server error or a dropped connection shows a toast, whether or not
    // a cache can fill the screen.
    const struct {
        const char *name;
        Response reply;
        bool cached;
        bool toast;
    } cases[] = {
        {"success without data", Response::json(object(R"({"message":"Success"})")), false, false},
        {"data of the wrong kind", Response::json(object(R"({"data":"none"})")), false, false},
        {"server error", Response::json(object(R"({"message":"Broken"})"), 500), false, true},
        {"offline", Response::dropped(), false, true},
        {"offline with a cache", Response::dropped(), true, true},
        {"no data with a cache", Response::json(object(R"({"message":"Success"})")), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        runTask(db().saveLibraryCategories("fr", c.cached ? CategoryMap{{"Langues", {"Anglais"}}} : CategoryMap{}));
        if (c.cached)
            runTask(db().saveSharedBoxes("fr", "Langues", "Anglais", array(R"([{"box_title":"Cached deck"}])")));
        server.on("GET", "/v1/box/shared/library/category/list/fr", c.reply);
        // The category list and the deck list get the same reply, so each case covers both loads.
        server.on("GET", "/v1/box/shared/list/fr/Langues/Anglais/200", c.reply);

        runTask(state->chooseLanguage("French", false));
        EXPECT_FALSE(state->isLoadingCategories());
        EXPECT_EQ(namesOf(state->categories()), c.cached ? QStringList{"Langues:Anglais"} : QStringList{});

        // The category is chosen by name even in the cases where none is listed, so the deck
        // list's own handling of the reply is still reached.
        state->chooseCategory("Langues", true);
        runTask(state->chooseSubject("Anglais"));
        EXPECT_FALSE(state->isLoadingBoxes());
        EXPECT_TRUE(state->showBoxList());
        EXPECT_EQ(titlesOf(state->sharedBoxes()), c.cached ? QStringList{"Cached deck"} : QStringList{});
        EXPECT_EQ(!toasts.shown.isEmpty(), c.toast);
        // Cached decks are written for cached cases alone, so they are cleared here; otherwise the
        // next case would find "Cached deck" where it expects nothing.
        runTask(db().saveSharedBoxes("fr", "Langues", "Anglais", {}));
    }
}

TEST_F(LibraryStateTest, ALateReplyForAnEarlierChoiceIsNeitherShownNorCachedUnderTheNewOne)
{
    englishWithScience();
    library.setDecks("en", "Languages", "German", array(R"([{"box_ugid":"g1","box_title":"German deck"}])"));
    const Response late = Response::held(Response::json(object(R"({"data":[{"box_ugid":"m1","box_title":"Math deck"}]})")));
    // Math is answered late on purpose: while its reply is held, the selection moves on to German,
    // whose reply comes straight from the model.
    server.on("GET", "/v1/box/shared/list/en/Science/Math/200", late);

    auto slow = RunTask::startTask(state->chooseSubject("Math"));
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/box/shared/list/en/Science/Math/200", 1));
    state->chooseCategory("Languages", true);
    runTask(state->chooseSubject("German"));
    late.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(slow));

    EXPECT_EQ(state->selectedCategory(), "Languages");
    EXPECT_EQ(state->selectedSubject(), "German");
    EXPECT_EQ(titlesOf(state->sharedBoxes()), QStringList{"German deck"});
    // The late decks are not lost: they are stored under the language, category and subject they
    // were requested with.
    EXPECT_EQ(titlesOf(runTask(db().getSharedBoxes("en", "Science", "Math")).value_or(QJsonArray())), QStringList{"Math deck"});
    // This key mixes the new category with the old subject. It would exist if the state read its
    // current category after the reply instead of keeping the one it asked with.
    EXPECT_FALSE(runTask(db().getSharedBoxes("en", "Languages", "Math")));

    // The same for a language picked while the previous one's categories were on their way.
    const Response lateLanguage = Response::held(Response::json(object(R"({"data":{"Sciences":["Maths"]}})")));
    server.on("GET", "/v1/box/shared/library/category/list/fr", lateLanguage);
    auto french = RunTask::startTask(state->chooseLanguage("French", false));
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/box/shared/library/category/list/fr", 1));
    // English is chosen again while French is open, so the French reply must reach the database
    // and leave the shown categories alone.
    runTask(state->chooseLanguage("English", false));
    lateLanguage.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(french));
    EXPECT_EQ(state->selectedLanguage(), "English");
    EXPECT_EQ(namesOf(state->categories()), QStringList({"Languages:German,Spanish", "Science:Math,Physics"}));
    EXPECT_EQ(namesOf(runTask(db().getLibraryCategories("fr"))), QStringList{"Sciences:Maths"});
}

TEST_F(LibraryStateTest, NamesFromTheServerArriveAsOnePathSegmentEach)
{
    const struct {
        QString category, subject;
    } cases[] = {
        {"Art/Design", "What?"}, {"C#", "two words"}, {"زبان", "انگلیسی"}, {"50%", "a+b&c=d"},
    };
    runTask(state->chooseLanguage("English", false));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        // Cleared for each case, so the single request counted below belongs to this subject.
        server.clearLog();
        library.setDecks("en", c.category, c.subject, array(R"([{"box_title":"Found"}])"));
        state->chooseCategory(c.category, true);
        runTask(state->chooseSubject(c.subject));
        const QList<FakeServer::Request> sent = server.requests();
        ASSERT_EQ(sent.size(), 1);
        // Each name is encoded by itself before the slashes are added: "Art/Design" becomes
        // Art%2FDesign and stays one segment, and "50%" becomes 50%25.
        const QString expected = "/v1/box/shared/list/en/" + QUrl::toPercentEncoding(c.category) + "/"
            + QUrl::toPercentEncoding(c.subject) + "/200";
        EXPECT_EQ(sent.first().target, expected);
        EXPECT_EQ(titlesOf(state->sharedBoxes()), QStringList{"Found"});
    }
    // A name that would move the request elsewhere sends nothing, and the wait still ends.
    server.clearLog();
    // Percent-encoding leaves dots as they are, so ".." would still step up a level in the path.
    // The state has to stop before sending, and it must clear the loading flag on that way out
    // too.
    state->chooseCategory("..", true);
    runTask(state->chooseSubject("Math"));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(state->isLoadingBoxes());
}

TEST_F(LibraryStateTest, DetailsAskOnlyForANamedDeckAndAReplyWithoutDataIsAFailure)
{
    // The id contains a slash, so the request shows whether it is encoded as part of one segment.
    library.setDetails("a/b", object(R"({"libraryBoxItemInfo":[{"box_title":"Slash"}]})"));
    const auto found = runTask(state->fetchDetails(object(R"({"box_ugid":"a/b"})")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value("libraryBoxItemInfo").toArray().at(0).toObject().value("box_title").toString(), "Slash");
    EXPECT_EQ(server.requests().last().target, "/v1/box/shared/library/item/info/a%2Fb");

    server.clearLog();
    // Without a box_ugid there is nothing to ask for, so the result is empty and no request
    // leaves.
    EXPECT_FALSE(runTask(state->fetchDetails(object(R"({"box_title":"no id"})"))));
    EXPECT_TRUE(server.requests().isEmpty());

    // The request itself succeeds here, but a reply without data has no details to show, so it
    // ends like a failure with the general message.
    server.on("GET", "/v1/box/shared/library/item/info/x1", Response::json(object(R"({"message":"Success"})")));
    EXPECT_FALSE(runTask(state->fetchDetails(object(R"({"box_ugid":"x1"})"))));
    EXPECT_EQ(toasts.texts(), QStringList{"Something went wrong"});

    toasts.shown.clear();
    // The model has no details for this id, and that gets a message of its own instead of the
    // general one.
    EXPECT_FALSE(runTask(state->fetchDetails(object(R"({"box_ugid":"missing"})"))));
    EXPECT_EQ(toasts.texts(), QStringList{"Shared box not found!"});
}

TEST_F(LibraryStateTest, ACopyEndsInOneOfThreeOutcomes)
{
    using Outcome = LibraryState::CopyOutcome;
    // The item's own id is sent when it has one; "Nouns" has none, so "d9" from the details record
    // takes its place. A body without a status counts as added. A 500 inside a successful reply is
    // refused, while an HTTP error is failed and shows the server's message before the general
    // one.
    const struct {
        const char *name;
        QByteArray item;
        Response reply;
        Outcome outcome;
        QString sentUgid;
        QStringList toasts;
    } cases[] = {
        {"status 200", R"({"box_ugid":"s1","box_title":"Verbs"})", Response::json(object(R"({"status":200})")),
         Outcome::added, "s1", {"Successfully added \"Verbs\" to home"}},
        {"no status", R"({"box_title":"Nouns"})", Response::json(object(R"({"message":"ok"})")), Outcome::added, "d9",
         {"Successfully added \"Nouns\" to home"}},
        {"status 500 in the body", R"({"box_ugid":"s1"})", Response::json(object(R"({"status":500})")), Outcome::refused,
         "s1", {"Failed to add deck to home"}},
        {"refused by the server", R"({"box_ugid":"s1"})", Response::json(object(R"({"message":"Nope"})"), 400),
         Outcome::failed, "s1", {"Nope", "Error: Unable to add deck to home"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        server.clearLog();
        server.on("POST", kDownload, c.reply);
        EXPECT_EQ(runTask(state->addBoxToHome(object(c.item), object(R"({"box_ugid":"d9"})"))), c.outcome);
        const QList<FakeServer::Request> sent = server.requestsTo("POST", kDownload);
        // One request for each copy, in the failing cases too: a failed copy is not sent again.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().json(), QJsonObject({{"boxUgid", c.sentUgid}}));
        EXPECT_EQ(toasts.texts(), c.toasts);
    }
}

TEST_F(LibraryStateTest, ACopyThatTakesTenSecondsStillSucceeds)
{
    // Fake time lets the ten seconds and the full minute pass without waiting for them.
    FakeClock clock;
    const Response slow = Response::held(Response::json(object(R"({"status":200})")));
    server.on("POST", kDownload, slow);
    auto copy = RunTask::startTask(state->addBoxToHome(object(R"({"box_ugid":"s1","box_title":"Slow"})"), {}));
    ASSERT_TRUE(server.waitForRequests("POST", kDownload, 1));
    clock.advance(10'000);
    // Ten seconds on, the copy is still waiting rather than given up, and the count below shows
    // that it was not sent again.
    EXPECT_FALSE(copy->done);
    slow.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(copy));
    EXPECT_EQ(copy->value, LibraryState::CopyOutcome::added);
    EXPECT_EQ(server.count("POST", kDownload), 1);

    // Only a whole minute gives up.
    const Response never = Response::held(Response::json(object(R"({"status":200})")));
    server.on("POST", kDownload, never);
    toasts.shown.clear();
    auto stuck = RunTask::startTask(state->addBoxToHome(object(R"({"box_ugid":"s2"})"), {}));
    // The first copy's request is still in the log, so the second copy makes two.
    ASSERT_TRUE(server.waitForRequests("POST", kDownload, 2));
    clock.advance(59'999);
    EXPECT_FALSE(stuck->done);
    // 59,999 + 1 = 60,000 ms: the copy ends on the full minute, not a millisecond earlier.
    clock.advance(1);
    ASSERT_TRUE(RunTask::waitFor(stuck));
    EXPECT_EQ(stuck->value, LibraryState::CopyOutcome::failed);
    EXPECT_EQ(toasts.texts(), QStringList({"Request timed out", "Error: Unable to add deck to home"}));
    // The copy has already given up; the reply is let go so that the fake server does not keep it.
    never.heldBy->release();
}

TEST_F(LibraryStateTest, TheCopyReachesTheLearnersDecksOnTheServer)
{
    library.addSampleLibrary();
    runTask(state->chooseLanguage("English", false));
    state->chooseCategory("Science", true);
    runTask(state->chooseSubject("Math"));
    ASSERT_FALSE(state->sharedBoxes().isEmpty());
    const QJsonObject item = state->sharedBoxes().first().toObject();
    const auto details = runTask(state->fetchDetails(item));
    ASSERT_TRUE(details);
    // The whole path runs on data the server model handed out: the item comes from the deck list
    // and the deck record from the details reply. The model then reports the copy it made.
    EXPECT_EQ(runTask(state->addBoxToHome(item, DeckDetails::parse(item, *details).deck)), LibraryState::CopyOutcome::added);
    EXPECT_EQ(library.copies(), QStringList{"library-copy-1"});
}

TEST_F(LibraryStateTest, ACopyHoldsEveryCardTheLibraryNamesAndItsPicturesLoadFromTheCopy)
{
    library.addSampleLibrary();
    runTask(state->chooseLanguage("English", false));
    state->chooseCategory("Languages", true);
    runTask(state->chooseSubject("German Basics"));
    QJsonObject item;
    for (const QJsonValue &v : state->sharedBoxes())
        if (v.toObject().value("box_title") == QLatin1String("Food and Drink in German"))
            item = v.toObject();
    // Guards the search above: without the deck of that title, the steps below would run on an
    // empty object.
    ASSERT_FALSE(item.isEmpty());
    const auto data = runTask(state->fetchDetails(item));
    ASSERT_TRUE(data);
    const DeckDetails details = DeckDetails::parse(item, *data);
    EXPECT_EQ(details.cards, "90");
    QByteArray previewed;
    // Preview sides carry the picture itself as base64, so it can be decoded on the spot and kept
    // for the comparison at the end.
    for (const SampleCard &sample : details.samples)
        for (const SampleSide &side : {sample.front, sample.back})
            if (side.hasImage())
                previewed = QByteArray::fromBase64(side.image.toLatin1());
    ASSERT_FALSE(previewed.isEmpty()) << "the preview shows a picture";

    EXPECT_EQ(runTask(state->addBoxToHome(item, details.deck)), LibraryState::CopyOutcome::added);
    ASSERT_EQ(library.copies(), QStringList{"library-copy-1"});
    // The cards are read from the local database below, so the copy has to be synced into it
    // first.
    ASSERT_TRUE(runTask(BoxSyncService::syncCards("library-copy-1")));
    const QList<QJsonObject> cards = runTask(DatabaseService::instance().getCardsForBox("library-copy-1"));
    EXPECT_EQ(cards.size(), 90) << "every card the library named";
    QStringList images;
    for (const QJsonObject &c : cards)
        for (const char *key : {"card_top", "card_bottom"})
            if (const QString image = SampleSide::parse(c.value(key).toString()).image; !image.isEmpty())
                images << image;
    ASSERT_EQ(images.size(), 1);
    // Unlike the preview, a copied card's image is a reference that is loaded together with the id
    // of the copy. Equal bytes show that it leads to the same picture.
    const std::optional<QByteArray> loaded = runTask(ImageLoaderService::loadImage(images.first(), "library-copy-1"));
    ASSERT_TRUE(loaded) << "the copy's picture loads through the image proxy";
    EXPECT_EQ(*loaded, previewed);
}

TEST_F(LibraryStateTest, SampleFrontsAreReadInTheDecksVoiceAndASecondTapStops)
{
    // Volume, rate and pitch are already set before anything has been spoken.
    EXPECT_EQ(speech->volume, 1.0);
    EXPECT_EQ(speech->rate, 0.0);
    EXPECT_EQ(speech->pitch, 0.0);
    int changes = 0;
    QObject::connect(state.get(), &LibraryState::speakingChanged, [&] { ++changes; });

    // Started without waiting, because the task stays open while the side is being read. The tags
    // and the formula are gone from what the engine gets, and the key "german" picks de-DE.
    auto first = RunTask::startTask(state->speakText(R"({"text":"<b>Hund</b> $x$","image":null})", "card_0_top", "german"));
    EXPECT_EQ(state->speakingCardId(), QString("card_0_top"));
    EXPECT_EQ(speech->spoken, QStringList{"Hund "});
    EXPECT_EQ(speech->locales, QStringList{"de-DE"});

    // The id matches the side being read, so this call stops it and its text is not spoken: the
    // spoken list keeps one entry. The stop also lets the first task end.
    runTask(state->speakText("ignored", "card_0_top", "german"));
    EXPECT_EQ(state->speakingCardId(), std::nullopt);
    EXPECT_EQ(speech->stops, 1);
    EXPECT_EQ(speech->spoken.size(), 1);
    ASSERT_TRUE(RunTask::waitFor(first));

    // Another side while one is read: the new one is marked; its end clears the mark.
    auto a = RunTask::startTask(state->speakText("un", "card_1_top", "french"));
    auto b = RunTask::startTask(state->speakText("deux", "card_2_top", "french"));
    EXPECT_EQ(state->speakingCardId(), QString("card_2_top"));
    // Finishes "deux", the side that holds the mark, so the mark is cleared.
    speech->latest->finish();
    ASSERT_TRUE(RunTask::waitFor(b));
    EXPECT_EQ(state->speakingCardId(), std::nullopt);

    // A voice the engine lacks, and an engine failure, end the playing state.
    runTask(state->speakText("hola", "card_3_top", "spanish"));
    EXPECT_EQ(state->speakingCardId(), std::nullopt);
    // "hola" never reached the engine, so the last text spoken is still the one from before.
    EXPECT_EQ(speech->spoken.last(), "deux");
    auto failing = RunTask::startTask(state->speakText("hi", "card_4_top", "english"));
    speech->latest->fail("engine error");
    ASSERT_TRUE(RunTask::waitFor(failing));
    EXPECT_EQ(state->speakingCardId(), std::nullopt);
    // Views learn of a new mark through this signal; how many times it fires is left open.
    EXPECT_GT(changes, 0);
}

TEST_F(LibraryStateTest, ThePhoneShowsTheBrowsingViewWhenTheLanguageWasChosenOnATablet)
{
    // With false as second argument the state goes straight from the chooser to browsing, with
    // layout and fade at their end values.
    EXPECT_EQ(state->phoneView(), LibraryState::PhoneView::chooser);
    runTask(state->chooseLanguage("English", false));
    EXPECT_EQ(state->phoneView(), LibraryState::PhoneView::browsing);
    EXPECT_EQ(state->layoutProgress(), 1.0);
    EXPECT_EQ(state->fade(), 1.0);

    // A second state starts at the chooser again, and true sends it through a cross-fade first.
    LibraryState phone;
    runTask(phone.chooseLanguage("English", true));
    EXPECT_EQ(phone.phoneView(), LibraryState::PhoneView::crossFade);
    // Keeps the event loop running until the fade is over, for up to three seconds.
    QTRY_COMPARE_WITH_TIMEOUT(int(phone.phoneView()), int(LibraryState::PhoneView::browsing), 3000);
    // The browsing view is already up, so another language changes the content without a second
    // cross-fade.
    runTask(phone.chooseLanguage("French", true));
    EXPECT_EQ(phone.phoneView(), LibraryState::PhoneView::browsing);
    phone.chooseCategory("Science", false);
    runTask(phone.chooseSubject("Math"));
    EXPECT_EQ(phone.phoneView(), LibraryState::PhoneView::deckList);
    // Going back closes the deck list alone; the chosen category stays marked.
    phone.leaveDeckList();
    EXPECT_EQ(phone.phoneView(), LibraryState::PhoneView::browsing);
    EXPECT_EQ(phone.selectedCategory(), "Science");
}
