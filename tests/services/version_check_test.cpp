// The release notes the server announces show once per new release, 4.5 seconds apart, as
// plain toasts over the home screen; a fresh installation only records the release.
#include "services/version_check.h"

#include "server/model/server_model.h"
#include "server/model/version_part.h"
#include "services/database.h"
#include "services/store_test_kit.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests work with two values, the release kept in the local store and the one the server model
// announces. They run the check and then read back the store and the recorded toasts.
class VersionCheckTest : public SignedInServerTest
{
protected:
    // Undefined is Qt's value for an absent JSON member, which differs from Null, so leaving out
    // the messages stands for an answer without that member.
    void release(const QJsonValue &version, const QJsonValue &messages = QJsonValue::Undefined)
    {
        model.use<VersionPart>().setRelease(version, messages);
    }
    void storeVersion(const QString &version) { runTask(DatabaseService::instance().saveAppVersion(version)); }
    std::optional<QString> storedVersion() { return runTask(DatabaseService::instance().getAppVersion()); }

    static QJsonArray notes(std::initializer_list<QJsonValue> items) { return QJsonArray(items); }
    static QJsonObject note(const char *text) { return QJsonObject{{"message", text}}; }

    ServerModel model{server};
    // As a member, the clock is installed before the base fixture's SetUp runs and stays until
    // after its TearDown, so timers made in between run on fake time.
    FakeClock clock;
    RecordingToasts toasts;
    QObject home;
};

} // namespace

TEST_F(VersionCheckTest, WhatIsStoredAndShownFollowsTheStoredAndAnnouncedRelease)
{
    // No value in stored means an installation that has not recorded a release; no value in
    // storedAfter means it still has none. The texts in shown are in the order they must appear.
    struct Case {
        const char *name;
        std::optional<QString> stored;
        QJsonValue version;
        QJsonValue messages;
        std::optional<QString> storedAfter;
        QStringList shown;
    };
    // Versions and messages count in their text form: the number 2 equals a stored "2", 3 is
    // stored as "3", and the message 42 shows as "42". An announcement that names no release
    // leaves the store alone, so "1.0" stays when the version is true.
    const Case cases[] = {
        {"fresh installation: recorded, nothing shown", std::nullopt, "2.1.0",
         notes({note("one"), note("two"), note("three")}), QStringLiteral("2.1.0"), {}},
        {"same release: nothing shown", QStringLiteral("2.1.0"), "2.1.0", notes({note("one")}), QStringLiteral("2.1.0"), {}},
        {"a number counts as its text", QStringLiteral("2"), 2, notes({note("one")}), QStringLiteral("2"), {}},
        {"only records with a message show", QStringLiteral("1.0"), "1.1",
         notes({QJsonValue("a text item"), QJsonObject{{"title", "no message"}}, note("<b>New</b> decks")}),
         QStringLiteral("1.1"), {QStringLiteral("<b>New</b> decks")}},
        {"a message's text form", QStringLiteral("1.0"), 3, notes({QJsonObject{{"message", 42}}}), QStringLiteral("3"),
         {QStringLiteral("42")}},
        {"no messages member", QStringLiteral("1.0"), "1.1", QJsonValue::Undefined, QStringLiteral("1.1"), {}},
        {"no version: nothing stored or shown", QStringLiteral("1.0"), QJsonValue::Undefined, notes({note("one")}),
         QStringLiteral("1.0"), {}},
        {"messages not a list: nothing stored", QStringLiteral("1.0"), "1.1", QJsonValue("see the site"),
         QStringLiteral("1.0"), {}},
        {"a null version names no release", QStringLiteral("1.0"), QJsonValue::Null, notes({note("one")}),
         QStringLiteral("1.0"), {}},
        {"a null version on a fresh installation is not recorded", std::nullopt, QJsonValue::Null, notes({note("one")}),
         std::nullopt, {}},
        {"a blank version names no release", QStringLiteral("1.0"), "  ", notes({note("one")}), QStringLiteral("1.0"), {}},
        {"true names no release", QStringLiteral("1.0"), true, notes({note("one")}), QStringLiteral("1.0"), {}},
        {"a record names no release", QStringLiteral("1.0"), QJsonObject{{"major", 2}}, notes({note("one")}),
         QStringLiteral("1.0"), {}},
        {"notes without a text are skipped", QStringLiteral("1.0"), "1.1",
         notes({QJsonObject{{"message", QJsonValue::Null}}, QJsonObject{{"message", ""}}, QJsonObject{{"message", " "}},
                QJsonObject{{"message", false}}, QJsonObject{{"message", QJsonArray{"a"}}}, note("Kept")}),
         QStringLiteral("1.1"), {QStringLiteral("Kept")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a release left by the case before would turn a fresh
        // installation into an update.
        StoreKit::resetStore();
        if (c.stored)
            storeVersion(*c.stored);
        release(c.version, c.messages);
        toasts.shown.clear();
        // The check is started rather than run to its end, because it pauses between notes and
        // this loop has to move the clock for it.
        auto check = RunTask::startTask(VersionCheckService::checkVersion(&home));
        // Time moves only while a note waits for the next: the request's deadline runs on it too.
        for (qsizetype seen = 0;;) {
            // The wait ends on a new toast or on the end of the check. A check that does neither
            // fails the assertion, which leaves the test instead of looping on.
            ASSERT_TRUE(TestEnv::waitUntil([&] { return check->done || toasts.shown.size() > seen; }));
            if (check->done)
                break;
            // With one note, seen goes from 0 to 1, so the next wait needs a second toast or the
            // end.
            seen = toasts.shown.size();
            clock.advance(VersionCheckService::kGapMs);
        }
        // Both sides are optionals, so a release recorded where none should be fails as well as a
        // wrong one.
        EXPECT_EQ(storedVersion(), c.storedAfter);
        EXPECT_EQ(toasts.texts(), c.shown);
    }
}

TEST_F(VersionCheckTest, NotesShowForFourSecondsEachAndFourAndAHalfSecondsApart)
{
    storeVersion(QStringLiteral("1.0"));
    release("1.1", notes({note("First note"), note("Second note")}));
    auto check = RunTask::startTask(VersionCheckService::checkVersion(&home));
    // The clock must stand still until the first note shows, since the request's deadline would
    // also move with it.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.shown.size() == 1; }));
    EXPECT_EQ(toasts.shown[0].text, QStringLiteral("First note"));
    // Shown for 4000 ms and followed at 4500, a note leaves the screen empty for 500 ms before the
    // next.
    EXPECT_EQ(toasts.shown[0].durationMs, 4000);
    EXPECT_EQ(toasts.shown[0].context, &home);

    // One millisecond short of the gap the second note must still be waiting; the single
    // millisecond after it brings the note.
    clock.advance(4499);
    EXPECT_EQ(toasts.shown.size(), 1);
    clock.advance(1);
    // The check ends without another advance, so no gap is waited out after the last note.
    ASSERT_TRUE(RunTask::waitFor(check));
    EXPECT_EQ(toasts.texts(), (QStringList{"First note", "Second note"}));
    EXPECT_EQ(toasts.shown[1].durationMs, 4000);
}

TEST_F(VersionCheckTest, NotesStopWhenTheHomeScreenGoesAndAreNotShownAgain)
{
    storeVersion(QStringLiteral("1.0"));
    release("1.1", notes({note("First"), note("Second"), note("Third")}));
    auto screen = std::make_unique<QObject>();
    auto check = RunTask::startTask(VersionCheckService::checkVersion(screen.get()));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.shown.size() == 1; }));
    // The screen goes while the second note is still waiting; moving the clock by the full gap
    // then brings the moment at which that note would have shown.
    screen.reset();
    clock.advance(VersionCheckService::kGapMs);
    ASSERT_TRUE(RunTask::waitFor(check));
    EXPECT_EQ(toasts.texts(), QStringList{"First"});

    // A new screen with the same release announced gets no notes: "1.1" is already stored, though
    // two of its three notes were not shown.
    QObject nextHome;
    runTask(VersionCheckService::checkVersion(&nextHome));
    EXPECT_EQ(toasts.texts(), QStringList{"First"});
    EXPECT_EQ(storedVersion(), QStringLiteral("1.1"));
}

TEST_F(VersionCheckTest, AFailedRequestShowsOnlyTheClientsToastAndKeepsTheStoredRelease)
{
    storeVersion(QStringLiteral("1.0"));
    // The fault applies to the next version request, so the check gets a server error in place of
    // a release.
    model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/version"), ServerModel::Fault::serverError);
    runTask(VersionCheckService::checkVersion(&home));
    EXPECT_EQ(toasts.shown.size(), 1);
    // A failed request must not count as having seen a release, so "1.0" stays.
    EXPECT_EQ(storedVersion(), QStringLiteral("1.0"));
}
