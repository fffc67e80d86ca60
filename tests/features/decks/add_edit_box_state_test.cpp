/*
 * Drives the form that creates or edits a deck against a fake server and checks what it sends,
 * what it refuses and how it sorts failures. A subject is chosen by its position in the filtered
 * list, may lend its name to the title, and ends up in the request body that save() sends: a POST
 * for a new deck, a PUT for an existing one. Tests that need the stored result put a ServerModel
 * behind the server and read the deck list back; the others script a reply or need none. The
 * outcome and isSaving() then tell whether the form can be used again.
 */
#include "features/decks/add_edit_box_state.h"

#include "features/decks/subjects_data.h"
#include "l10n/app_localizations.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/api.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using Response = FakeServer::Response;
using Outcome = AddEditBoxState::SaveOutcome;

namespace {

class AddEditBoxStateTest : public SignedInServerTest
{
protected:
    // The language is fixed to English because titles filled from a subject are compared as text,
    // such as "Math".
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));

    // Taps a subject the way the screen does, by its index in the list as now filtered. The key
    // must be in the current category: indexOf gives -1 for a hidden one.
    void choose(AddEditBoxState &form, const QString &key)
    {
        form.onIconSelected(static_cast<int>(form.getFilteredSubjects().indexOf(key)), *en);
    }
    // Runs the save to its end. Tests that must act while a save is under way start the task
    // themselves with RunTask::startTask.
    Outcome save(AddEditBoxState &form) { return runTask(AddEditBoxState::save(&form)); }

    // The deck list as the server serves it after the change.
    QJsonArray deckList()
    {
        const auto reply = runTask(ApiService::get(QStringLiteral("/v1/box/list/all")));
        return reply.value("data").toArray();
    }

    // The theme is always "history", so a test can change the picture alone and tell the two
    // fields apart.
    static QJsonObject deck(const QString &ugid, const QString &title, const QString &image)
    {
        return QJsonObject{{"box_ugid", ugid}, {"box_title", title}, {"box_theme", "history"}, {"box_image", image}};
    }
};

TEST_F(AddEditBoxStateTest, ACreatedDeckIsSentWithItsSubjectTwiceAndJoinsTheDeckList)
{
    ServerModel model{server};
    model.use<DeckEditingPart>();
    AddEditBoxState form;
    choose(form, "math");
    EXPECT_EQ(form.title(), QStringLiteral("Math")) << "an empty title takes the subject's name";
    EXPECT_EQ(save(form), Outcome::saved);
    // A successful save leaves the form marked as saving, unlike a failed one, so a caller must
    // not wait for the flag to clear.
    EXPECT_TRUE(form.isSaving()) << "the screen closes after a save";

    const QList<FakeServer::Request> posts = server.requestsTo("POST", "/v1/box");
    ASSERT_EQ(posts.size(), 1);
    // A new deck carries the subject's key as both picture and theme, and no id.
    EXPECT_EQ(posts.first().json(), (QJsonObject{{"boxTitle", "Math"}, {"boxImage", "math"}, {"boxTheme", "math"}}));
    const QJsonArray list = deckList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()["box_title"].toString(), QStringLiteral("Math"));
    EXPECT_EQ(list.first()["box_theme"].toString(), QStringLiteral("math"));
    EXPECT_EQ(form.resultMap(), (QVariantMap{{"title", "Math"}, {"iconId", 22}, {"iconTitle", "Math"}, {"success", true}}));
}

TEST_F(AddEditBoxStateTest, AnEditSendsThePictureAndNoSubjectAndKeepsTheTitle)
{
    ServerModel model{server};
    model.use<DecksPart>().addDeck(deck("d1", "Old wars", "history"), {});
    model.use<DeckEditingPart>();
    AddEditBoxState form(deck("d1", "Old wars", "history"));
    EXPECT_TRUE(form.isEditMode());
    EXPECT_EQ(form.selectedSubject(), QStringLiteral("history"));
    EXPECT_EQ(form.title(), QStringLiteral("Old wars"));
    // A category would narrow the list of a new deck, but it has no effect on an edit. That is why
    // "film" can be chosen below although the category is Health.
    form.setSelectedCategory(QStringLiteral("Health"));
    EXPECT_EQ(form.getFilteredSubjects(), SubjectsData::subjectKeys()) << "an edit offers every subject";
    form.setTitle(QString());
    choose(form, "film");
    EXPECT_TRUE(form.title().isEmpty()) << "an edit never fills the title";
    form.setTitle(QStringLiteral("Old films"));
    EXPECT_EQ(save(form), Outcome::saved);

    const QList<FakeServer::Request> puts = server.requestsTo("PUT", "/v1/box");
    ASSERT_EQ(puts.size(), 1);
    // The body names the deck by its id and leaves the theme out, so the server keeps "history"
    // while the picture turns to "film".
    EXPECT_EQ(puts.first().json(), (QJsonObject{{"boxTitle", "Old films"}, {"boxImage", "film"}, {"boxUgid", "d1"}}));
    const QJsonObject onServer = deckList().first().toObject();
    EXPECT_EQ(onServer["box_title"].toString(), QStringLiteral("Old films"));
    EXPECT_EQ(onServer["box_image"].toString(), QStringLiteral("film"));
    EXPECT_EQ(onServer["box_theme"].toString(), QStringLiteral("history")) << "the deck keeps the subject it was made with";
}

TEST_F(AddEditBoxStateTest, ATypedTitleStaysAndTheChosenSubjectSurvivesAFilter)
{
    AddEditBoxState form;
    form.setTitle(QStringLiteral("Anatomy"));
    choose(form, "medicine");
    EXPECT_EQ(form.title(), QStringLiteral("Anatomy"));
    // A second choice replaces the subject and still leaves the typed title alone.
    choose(form, "math");
    form.setSelectedCategory(QStringLiteral("Health"));
    EXPECT_EQ(form.getFilteredSubjects(), (QStringList{"medicine", "fitness"}));
    EXPECT_EQ(form.selectedSubject(), QStringLiteral("math")) << "hidden by the filter, still chosen";
    EXPECT_EQ(form.requestBody().value("boxImage").toString(), QStringLiteral("math"));
    // A tap reads the position in the filtered list.
    form.onIconSelected(1, *en);
    EXPECT_EQ(form.selectedSubject(), QStringLiteral("fitness"));
    // The id belongs to the subject and is not the tapped position: position 1 in the Health list
    // gives "fitness", whose id is 31.
    EXPECT_EQ(form.selectedIconId(), 31);
}

TEST_F(AddEditBoxStateTest, ASubjectsNameStandsInTheTitleOnlyUntilTheLearnerWritesOne)
{
    // The form tells a title it filled in from one the learner wrote, and the steps below take one
    // form through both states.
    AddEditBoxState form;
    choose(form, "german");
    EXPECT_EQ(form.title(), QStringLiteral("German"));
    choose(form, "math");
    EXPECT_EQ(form.title(), QStringLiteral("Math")) << "a name no one typed follows the subject";
    // Clears the title only because "Math" came from the subject. The same call further down finds
    // a written title and changes nothing.
    form.startTypingTitle();
    EXPECT_EQ(form.title(), QString()) << "writing starts from nothing";
    form.setTitle(QStringLiteral("Walkthrough Deck"));
    choose(form, "german");
    EXPECT_EQ(form.title(), QStringLiteral("Walkthrough Deck"));
    form.startTypingTitle();
    EXPECT_EQ(form.title(), QStringLiteral("Walkthrough Deck")) << "a written title is never cleared";
    EXPECT_EQ(form.requestBody().value("boxTitle").toString(), QStringLiteral("Walkthrough Deck"));
}

TEST_F(AddEditBoxStateTest, RefusesAnEmptyTitleOrNoSubjectBeforeAnyRequest)
{
    // The server would accept any POST, so a refusal below can only come from the form itself.
    server.on("POST", "/v1/box", Response::json({{"message", "Success"}}));
    struct Case {
        const char *title;
        const char *subject; // "" for none
        Outcome outcome;
    };
    // The title is checked before the subject: with both missing the outcome is emptyTitle. Three
    // blanks are not an empty title, so they pass.
    const Case cases[] = {
        {"", "math", Outcome::emptyTitle},
        {"", "", Outcome::emptyTitle},
        {"Algebra", "", Outcome::noSubject},
        {"   ", "math", Outcome::saved},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // The log is cleared for each case, so the number of posts below belongs to this case
        // alone.
        server.clearLog();
        AddEditBoxState form;
        if (*c.subject)
            choose(form, c.subject);
        // Set after the choice on purpose. Choosing "math" fills an empty title with "Math", and
        // only a later setTitle makes it empty again.
        form.setTitle(QString::fromUtf8(c.title));
        EXPECT_EQ(save(form), c.outcome);
        const QList<FakeServer::Request> posts = server.requestsTo("POST", "/v1/box");
        EXPECT_EQ(posts.size(), c.outcome == Outcome::saved ? 1 : 0);
        if (!posts.isEmpty())
            EXPECT_EQ(posts.first().json().value("boxTitle").toString(), QStringLiteral("   ")) << "blanks are sent as typed";
    }
}

TEST_F(AddEditBoxStateTest, AnEditOfADeckWithAnUnknownPictureAsksForASubject)
{
    // The theme "history" is a known subject, yet nothing is selected: an edit takes its choice
    // from the picture, and "my-own.png" matches no subject.
    AddEditBoxState form(deck("d1", "Mystery", "my-own.png"));
    EXPECT_FALSE(form.selectedIconId());
    EXPECT_EQ(save(form), Outcome::noSubject);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AddEditBoxStateTest, SortsFailuresByTheirKindAndStaysUsable)
{
    RecordingToasts toasts;
    FakeClock clock;
    // This reply stays back until it is released, so the save can only end through its deadline.
    const Response late = Response::held(Response::json({{"message", "Success"}}));
    struct Case {
        const char *name;
        Response reply;
        Outcome outcome;
    };
    const Case cases[] = {
        {"offline", Response::dropped(), Outcome::failedQuietly},
        {"deadline", late, Outcome::failedQuietly},
        {"refused", Response::json({{"message", "Title too long"}}, 422), Outcome::failed},
        // The server's words are not the client's: only the exception's kind counts.
        {"worded like a time-out", Response::json({{"message", "Request timed out"}}, 400), Outcome::failed},
        {"worded like offline", Response::json({{"message", "No internet connection"}}, 503), Outcome::failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/v1/box", c.reply);
        AddEditBoxState form;
        choose(form, "music");
        // Started without waiting for the end, because the held case needs the clock moved while
        // the save is pending.
        auto saving = RunTask::startTask(AddEditBoxState::save(&form));
        if (c.reply.heldBy) {
            // The clock may move only once the request is out, so that the five seconds run
            // against the waiting request.
            ASSERT_TRUE(server.waitForRequests("POST", "/v1/box", 1));
            clock.advance(5000);
        }
        ASSERT_TRUE(RunTask::waitFor(saving));
        EXPECT_EQ(*saving->value, c.outcome);
        // A failure clears the flag and keeps title and subject, so the learner can press save
        // again without entering anything anew.
        EXPECT_FALSE(form.isSaving()) << "the button is usable again";
        EXPECT_EQ(form.title(), QStringLiteral("Music"));
        EXPECT_EQ(form.selectedSubject(), QStringLiteral("music"));
        // Otherwise a POST of an earlier case could satisfy the wait for one request before this
        // case has sent its own.
        server.clearLog();
    }
    // Lets the held reply go at the end, so the fake server is not left holding it.
    late.heldBy->release();
}

TEST_F(AddEditBoxStateTest, ASecondSaveWhileOneRunsSendsNothing)
{
    const Response held = Response::held(Response::json({{"message", "Success"}}));
    server.on("POST", "/v1/box", held);
    AddEditBoxState form;
    choose(form, "law");
    auto first = RunTask::startTask(AddEditBoxState::save(&form));
    // The first save is surely under way once its request has arrived. The second then returns
    // busy at once, without waiting for the held reply.
    ASSERT_TRUE(server.waitForRequests("POST", "/v1/box", 1));
    EXPECT_EQ(runTask(AddEditBoxState::save(&form)), Outcome::busy);
    held.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(first));
    EXPECT_EQ(*first->value, Outcome::saved);
    // Counted after the first save has finished, so a request from the refused one would show
    // here.
    EXPECT_EQ(server.count("POST", "/v1/box"), 1);
}

TEST_F(AddEditBoxStateTest, GuidesOnlyAPhoneWhoseTitleHasTheCursorAndNoSubject)
{
    AddEditBoxState form;
    // Three things decide: the argument, the title's focus and the subject. The steps change one
    // at a time, and only focus without a subject on a phone turns the guide on.
    EXPECT_FALSE(form.isGuideMode(false));
    form.setTitleFocused(true);
    EXPECT_TRUE(form.isGuideMode(false));
    EXPECT_FALSE(form.isGuideMode(true)) << "the tablet's compact button never guides";
    choose(form, "design");
    EXPECT_FALSE(form.isGuideMode(false));
}

} // namespace
