// The weekly review's state without a window: loading, the note lines, saving (and what a save
// that overlaps typing or meets a locked week does), the coach's answers, suggestions, stepping
// between weeks and leaving with unsaved notes.
#include "features/productivity/review/review_week_state.h"

#include "services/api.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/completer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Block = ReviewWeekState::Block;
using Notice = ReviewWeekState::Notice;

// Text that does not parse gives an empty object without failing the test, so a typing slip in a
// scripted reply acts like a reply with no data.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Answers each "METHOD path" with its scripted reply (a reply, or a refusal to throw); POSTs
// can be held until the test opens the gate.
struct StubServer {
    struct Reply {
        QJsonObject body;
        // 200 returns the body and 0 throws the offline error. Another number throws a refusal
        // that carries the "data" map of the body.
        int status = 200;
    };
    QHash<QString, Reply> replies;
    QStringList sent;
    QList<QJsonObject> bodies;
    std::optional<Completer<bool>> postGate;

    // The returned function keeps a pointer to this stub, so the stub must outlive the state that
    // sends through it.
    SyncRequest request()
    {
        return [this](QString path, QString method, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            // The query is cut off, so one scripted reply serves whichever week is asked for.
            const QString key = method + u' ' + path.section(u'?', 0, 0);
            // Recorded before the gate, so a held POST already shows up as sent.
            sent << key;
            bodies << body.value_or(QJsonObject());
            if (postGate && method == QLatin1String("POST")) {
                // Waits on a copy, which stays valid if the test clears or replaces the gate in
                // the meantime.
                const Completer<bool> g = *postGate;
                co_await g.wait();
            }
            // The reply is looked up after the wait, so a script changed while a POST is held
            // still applies to it. An unscripted request succeeds with empty data.
            const Reply r = replies.value(key, Reply{json(R"({"data": {}})"), 200});
            if (r.status == 0)
                throw ApiException::ofKind(ApiErrorKind::offline, QStringLiteral("No internet connection"));
            // The data map travels with the error because some refusals bring a week or an
            // allowance that the state has to show.
            if (r.status != 200)
                throw ApiException(QStringLiteral("refused"), r.status, r.body.value(QLatin1String("data")).toObject());
            co_return r.body;
        };
    }
};

class ReviewWeekStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The remaining count of 2 differs from the default of 5, so a test can tell a kept
        // allowance from one that was never read.
        stub.replies.insert(QStringLiteral("GET /v1/review/week"),
                            {json(R"({"data": {"week": {"positives": ["stored"]}, "ai": {"remaining": 2}}})")});
        stub.replies.insert(QStringLiteral("POST /v1/review/week"), {json(R"({"data": {"week": {"positives": ["saved"]}}})")});
    }

    ReviewWeekState &made(QString week = QStringLiteral("2026-03-02"))
    {
        ReviewSides sides;
        sides.weekStartDay = []() -> QCoro::Task<int> { co_return 1; };
        sides.addTask = [this](const QString &title, const QString &due) {
            // Refuses a blank title as the caller must expect, and otherwise records the title and
            // due day as one text.
            if (title.trimmed().isEmpty())
                return false;
            tasks << title + u'@' + due;
            return true;
        };
        sides.markReviewed = [this](const QString &w) { marked << w; };
        // Read when asked, so a test can change the language on a state that is already loaded.
        sides.languageCode = [this] { return language; };
        state = std::make_unique<ReviewWeekState>(ReviewApi(stub.request()), std::move(week), sides);
        QObject::connect(state.get(), &ReviewWeekState::noticed, [this](Notice n, const QDateTime &) { notices << n; });
        return *state;
    }
    ReviewWeekState &loaded(QString week = QStringLiteral("2026-03-02"))
    {
        made(std::move(week));
        runTask(state->load());
        return *state;
    }
    void reply(const char *key, const char *body, int status = 200)
    {
        stub.replies.insert(QString::fromLatin1(key), {json(body), status});
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(10, 0))}; // a Wednesday
    StubServer stub;
    // Declared after the stub and therefore destroyed before it, since the state sends through the
    // stub.
    std::unique_ptr<ReviewWeekState> state;
    QStringList tasks;
    QStringList marked;
    QList<Notice> notices;
    QString language = QStringLiteral("en");
};

} // namespace

TEST_F(ReviewWeekStateTest, ALoadFillsTheLinesAndMarksADoneWeek)
{
    loaded();
    EXPECT_EQ(state->lines(Block::wentWell), QStringList{QStringLiteral("stored")});
    EXPECT_EQ(state->lines(Block::toImprove), QStringList{QString()}) << "an empty block keeps one line";
    EXPECT_FALSE(state->dirty());
    EXPECT_FALSE(state->loading());
    // The stored note makes the week done, so loading it is enough to report it as reviewed.
    EXPECT_EQ(marked, QStringList{QStringLiteral("2026-03-02")});

    reply("GET /v1/review/week", R"({"message": "x"})", 500);
    runTask(state->load());
    EXPECT_TRUE(state->failed());
    EXPECT_TRUE(state->bundle().has_value()) << "the shown week stays";
}

TEST_F(ReviewWeekStateTest, LinesHoldAtMostFiveAndThreeOf300Characters)
{
    loaded();
    // One block starts with its stored line and the other with the empty line it keeps, so six
    // additions to each run into the limits of 5 and 3.
    for (int i = 0; i < 6; ++i)
        state->addLine(Block::wentWell);
    for (int i = 0; i < 6; ++i)
        state->addLine(Block::toImprove);
    EXPECT_EQ(state->lines(Block::wentWell).size(), 5);
    EXPECT_EQ(state->lines(Block::toImprove).size(), 3);
    // Unsaved changes are judged by what would be sent, and blank lines are not sent.
    EXPECT_FALSE(state->dirty()) << "an added empty line changes nothing";
    state->setLine(Block::toImprove, 2, QString(301, u'x'));
    EXPECT_EQ(state->lines(Block::toImprove)[2].size(), 300);
    state->setLine(Block::wentWell, 1, QStringLiteral("  two  "));
    // The text on screen keeps its blanks; the copy for the server is trimmed and leaves out the
    // three empty lines.
    EXPECT_EQ(state->sentLines(Block::wentWell), (QStringList{QStringLiteral("stored"), QStringLiteral("two")}));
    EXPECT_TRUE(state->dirty());
    // Takes away all three lines, including the 300 characters. Removing the last one leaves an
    // empty line to type in.
    state->removeLine(Block::toImprove, 0);
    state->removeLine(Block::toImprove, 0);
    state->removeLine(Block::toImprove, 0);
    EXPECT_EQ(state->lines(Block::toImprove), QStringList{QString()});
}

TEST_F(ReviewWeekStateTest, LinesTypedWhileASaveRunsStayDirty)
{
    loaded();
    state->setLine(Block::wentWell, 0, QStringLiteral("first"));
    // The gate must be set before the save starts. Pumping the event loop then lets the POST go
    // out with "first", and the next edit falls between sending and answer.
    stub.postGate = Completer<bool>();
    auto saving = state->save();
    TestEnv::pump(5);
    state->setLine(Block::wentWell, 0, QStringLiteral("first and more"));
    stub.postGate->complete(true);
    runTask(std::move(saving));
    EXPECT_TRUE(state->dirty()) << "the later text is not saved";
    // The reply holds "saved", but text typed after sending wins over it. The notice still
    // appears, because what was sent did get stored.
    EXPECT_EQ(state->lines(Block::wentWell), QStringList{QStringLiteral("first and more")});
    EXPECT_EQ(notices, QList<Notice>{Notice::saved});

    stub.postGate.reset();
    runTask(state->save());
    EXPECT_FALSE(state->dirty());
}

TEST_F(ReviewWeekStateTest, ALockedWeekShowsItsStoredNotesAndNeverSaysSaved)
{
    loaded();
    reply("POST /v1/review/week",
          R"({"data": {"code": "locked", "week": {"positives": ["as stored"], "feedback": {"status": "done"}}}})", 409);
    // The refusal carries the week as the server has it. Those notes replace the typed "new", so
    // nothing unsaved is left, and the feedback in that week is what locks it.
    state->setLine(Block::wentWell, 0, QStringLiteral("new"));
    runTask(state->save());
    EXPECT_EQ(notices, QList<Notice>{Notice::locked});
    EXPECT_EQ(state->lines(Block::wentWell), QStringList{QStringLiteral("as stored")});
    EXPECT_TRUE(state->locked());
    EXPECT_FALSE(state->dirty());
}

TEST_F(ReviewWeekStateTest, EditedGoalsSaveTypedNotesFirstAndAFailedSaveKeepsThemThroughTheReload)
{
    loaded();
    state->setLine(Block::toImprove, 0, QStringLiteral("typed"));
    // Forgets the GET of the first load, so the list below shows the order of this reload alone.
    // The POST has to come first, or the fetched week would lack the typed notes.
    stub.sent.clear();
    runTask(state->reloadAfterGoals());
    EXPECT_EQ(stub.sent, (QStringList{QStringLiteral("POST /v1/review/week"), QStringLiteral("GET /v1/review/week")}));
    EXPECT_FALSE(state->dirty());

    reply("POST /v1/review/week", R"({"message": "x"})", 0);
    state->setLine(Block::toImprove, 0, QStringLiteral("typed offline"));
    // The GET still succeeds and brings the week without the typed line, so the unsaved text has
    // to be carried over the reload.
    runTask(state->reloadAfterGoals());
    EXPECT_TRUE(state->dirty());
    EXPECT_EQ(state->lines(Block::toImprove), QStringList{QStringLiteral("typed offline")});
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last(), Notice::connectionFailed);
}

TEST_F(ReviewWeekStateTest, EachCoachResultHasItsNotice)
{
    // The week is loaded with 2 answers left, so a 2 in the last column means the reply did not
    // change the allowance. A 429 without an allowance counts as 0 left, while a 422 takes over
    // the 1 it brings. A 409 with the code "answered" passes without a notice, unlike another 409,
    // which means busy.
    const struct {
        const char *what;
        int status;
        const char *body;
        std::optional<Notice> notice;
        qint64 remaining;
    } cases[] = {
        {"answered", 200, R"({"data": {"week": {"feedback": {"status": "fine"}}, "ai": {"remaining": 1}}})", std::nullopt, 1},
        {"before", 409, R"({"data": {"code": "answered", "week": {"feedback": {"status": "old"}}}})", std::nullopt, 2},
        {"limited", 429, R"({"data": {"ai": {"remaining": 0, "resets_at": "2026-03-20T08:00:00Z"}}})", Notice::coachLimit, 0},
        {"limited soon", 429, R"({})", Notice::coachLimitSoon, 0},
        {"busy", 409, R"({"data": {"code": "x"}})", Notice::coachBusy, 2},
        {"unusable", 422, R"({"data": {"ai": {"remaining": 1}}})", Notice::coachUnusable, 1},
        {"failed", 500, R"({})", Notice::coachFailed, 2},
        {"offline", 0, R"({})", Notice::connectionFailed, 2},
    };
    for (const auto &c : cases) {
        reply("POST /v1/review/week/feedback", c.body, c.status);
        loaded();
        // Loading already marks the week because of its stored note, so the lists are emptied to
        // leave just what asking adds.
        marked.clear();
        notices.clear();
        runTask(state->ask());
        EXPECT_EQ(notices.isEmpty() ? std::nullopt : std::optional<Notice>(notices.first()), c.notice) << c.what;
        EXPECT_EQ(state->bundle()->ai.remaining, c.remaining) << c.what;
        EXPECT_FALSE(state->asking());
        if (QByteArray(c.what) == "answered") {
            EXPECT_TRUE(state->locked());
            EXPECT_EQ(marked, QStringList{QStringLiteral("2026-03-02")});
        }
    }
    reply("GET /v1/review/week", R"({"data": {"ai": {"remaining": 0}}})");
    loaded();
    EXPECT_FALSE(state->canAskCoach()) << "none left";
}

TEST_F(ReviewWeekStateTest, TheCoachMayAnswerAgainOnlyInAnotherLanguage)
{
    reply("GET /v1/review/week", R"({"data": {"week": {"feedback": {"status": "x"}, "feedback_lang": "en"}}})");
    loaded();
    EXPECT_TRUE(state->locked());
    EXPECT_FALSE(state->canAskCoach());
    // The state is not reloaded: the language is compared when the question is asked. The week
    // itself stays locked for editing.
    language = QStringLiteral("de");
    EXPECT_TRUE(state->canAskCoach());
}

TEST_F(ReviewWeekStateTest, SuggestionsLandNextWeekAndAnEmptyOneIsNeitherMarkedNorConfirmed)
{
    loaded(QStringLiteral("2026-02-16"));
    state->addToNextWeek(QStringLiteral("Plan a block"));
    // The due day is counted from today, Wednesday 4 March, and not from the week on screen, which
    // would give 23 February.
    EXPECT_EQ(tasks, QStringList{QStringLiteral("Plan a block@2026-03-09")}) << "an old week's suggestion goes to next week";
    EXPECT_TRUE(state->addedSuggestions().contains(QStringLiteral("Plan a block")));
    EXPECT_EQ(notices, QList<Notice>{Notice::addedToNextWeek});

    state->addToNextWeek(QStringLiteral("   "));
    EXPECT_EQ(tasks.size(), 1);
    // The task callback returned false, and the state marks and confirms a suggestion just when
    // the task was really added.
    EXPECT_FALSE(state->addedSuggestions().contains(QStringLiteral("   ")));
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(ReviewWeekStateTest, StepsReachBack182DaysAndNotPastThisWeek)
{
    // The distance is counted between week starts, from Monday 2 March back to 1 September 2025,
    // which is 182 days or 26 weeks. Counted from today, the 4th, it would be 184 and the first
    // case would fail.
    const struct {
        const char *week;
        bool back;
        bool forward;
    } cases[] = {
        {"2025-09-08", true, true},   // back lands 182 days before this week
        {"2025-09-01", false, true},  // 189
        {"2026-02-23", true, true},
        {"2026-03-02", true, false},  // this week
        {"2026-03-04", true, false},  // an alert's week off the week start
    };
    for (const auto &c : cases) {
        loaded(QString::fromLatin1(c.week));
        EXPECT_EQ(state->canGoBack(), c.back) << c.week;
        EXPECT_EQ(state->canGoForward(), c.forward) << c.week;
    }
}

TEST_F(ReviewWeekStateTest, UnsavedNotesAreSavedBeforeSteppingAndLeavingAndAFailedSaveHoldsOnce)
{
    loaded();
    state->setLine(Block::wentWell, 0, QStringLiteral("typed"));
    reply("POST /v1/review/week", R"({})", 0);
    // Unsaved notes alone are enough to hold the page; no save has been tried yet.
    EXPECT_FALSE(state->mayClose());
    // The step saves first and is given up when that fails, since loading the other week would
    // replace the typed lines.
    EXPECT_FALSE(runTask(state->goWeek(QStringLiteral("2026-02-23"))));
    EXPECT_EQ(state->week(), QStringLiteral("2026-03-02")) << "stays on the week with its notes";

    EXPECT_FALSE(runTask(state->leave())) << "offline: held";
    // The failed save is remembered, so the next attempt to leave goes through and an offline user
    // is not kept on the page.
    EXPECT_TRUE(state->leaveAnyway());
    EXPECT_TRUE(state->mayClose()) << "a second back closes";
    // One notice for the step and one for leaving, as each tried to save.
    EXPECT_EQ(notices, (QList<Notice>{Notice::connectionFailed, Notice::connectionFailed}));

    reply("POST /v1/review/week", R"({"data": {"week": {"positives": ["typed"]}}})");
    EXPECT_TRUE(runTask(state->goWeek(QStringLiteral("2026-02-23"))));
    EXPECT_EQ(state->week(), QStringLiteral("2026-02-23"));
    // The permission belonged to the notes that could not be saved, so it ends once they are
    // stored and another week is shown.
    EXPECT_FALSE(state->leaveAnyway());
    // The new week has no edits, so leaving needs no save and succeeds at once.
    EXPECT_TRUE(runTask(state->leave()));
}
