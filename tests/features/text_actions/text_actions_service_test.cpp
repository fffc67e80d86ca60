// The text actions against a fake server and the test clock: the companion's calls, the open
// request's 30 seconds, running (checks, token wait, bodies, replies, errors), saving and the
// settings store.
#include "features/text_actions/text_actions.h"

#include "features/text_actions/text_actions_install.h"
#include "platform/method_channel.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "server/model/text_actions_part.h"
#include "services/session.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "utils/detached.h"
#include "utils/refresh_ticks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Answers read as JSON in a failure's message.
inline void PrintTo(const QVariantMap &map, std::ostream *os)
{
    *os << QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact).toStdString();
}

// A JSON document can hold just an array or an object at its top, so a bare value is wrapped in a
// one-item array first: the string fa prints as ["fa"].
inline void PrintTo(const QJsonValue &value, std::ostream *os)
{
    *os << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

const QString kChannel = TextActionsService::kChannel;

// Builds a deck in the shape the deck loader hands to the service. An empty title has a meaning in
// these tests: such a deck is neither offered in the settings nor enough for a card action. An
// empty theme stands for a deck without a subject.
QJsonObject deckRow(const QString &ugid, const QString &title, const QString &theme = QString(), const QString &created = {})
{
    return QJsonObject{{QStringLiteral("box_ugid"), ugid},
                       {QStringLiteral("box_title"), title},
                       {QStringLiteral("box_theme"), theme},
                       {QStringLiteral("time_created"), created}};
}

// Both parameters are taken by value, so the coroutine's frame holds its own share of the slot and
// owns the task. Taking them by reference would leave the frame pointing at the caller's variables
// after the first suspension.
QCoro::Task<> into(std::shared_ptr<std::optional<QVariantMap>> out, QCoro::Task<QVariantMap> task)
{
    *out = co_await std::move(task);
}

// Starts a task without waiting for it, for tests that must move the clock, sign in or log out
// while it is under way. The slot stays empty until the task answers, so has_value() tells a
// pending run from a finished one, and the test's share keeps the answer readable afterwards.
std::shared_ptr<std::optional<QVariantMap>> started(QCoro::Task<QVariantMap> task)
{
    auto out = std::make_shared<std::optional<QVariantMap>>();
    Detached::start(into(out, std::move(task)), QStringLiteral("[Test] "));
    return out;
}

// Wraps a payload in the envelope of a successful reply. The service reads its results from
// "data"; the message beside it plays no part in the answers checked here.
QJsonObject ok(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), data}};
}

// A successful answer carries no "code", which reads here as an empty string. The case tables rely
// on this: an empty expected code means success.
QString code(const QVariantMap &answer)
{
    return answer.value(QStringLiteral("code")).toString();
}

// Ties the service's static hooks to the fields below. The hooks read those fields when they are
// called, so a test changes decks, home or onTop and the next service call sees it, without
// installing the hook again.
class TextActionsTest : public SignedInServerTest
{
public:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // Install comes before the recorder is registered, because installing also puts a
        // companion of its own on the channel, as the Linux test shows. In the opposite order the
        // recorder might not be the side that receives the calls.
        TextActionsInstall::install();
        MethodChannel::registerNativeSide(kChannel, native);
        // The list is copied when the hook runs, so a later change to decks does not reach a run
        // that has already loaded them.
        TextActionsService::loadBoxes = [this]() -> QCoro::Task<QList<QJsonObject>> { co_return QList<QJsonObject>(decks); };
        TextActionsService::homeReady = [this] { return home; };
        TextActionsService::appSettingsOnTop = [this] { return onTop; };
        TextActionsService::pushAppSettings = [this] { ++pushes; };
        TextActionsService::bind(locale);
    }
    void TearDown() override
    {
        MethodChannel::unregisterNativeSide(kChannel);
        SignedInServerTest::TearDown();
    }

    QVariantMap runNow(const QString &action, const QString &text)
    {
        return runTask(TextActionsService::run(action, text));
    }
    // The body of the last request to a text-actions path.
    QJsonObject lastBody(const QString &name) const
    {
        // The name is the last part of the path, not the action: makeCard posts to "card" and
        // makeCards to "cards". Without a matching request the result is an empty object, so a
        // test fails on its missing fields rather than on last() of an empty list.
        const auto got = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/") + name);
        return got.isEmpty() ? QJsonObject() : got.last().json();
    }
    int requestCount() const
    {
        // Counts by path prefix, so traffic to other parts of the server does not disturb the
        // tests that expect no text-action request at all.
        int n = 0;
        for (const auto &r : server.requests())
            if (r.path.startsWith(QLatin1String("/v1/text-actions/")))
                ++n;
        return n;
    }

    // Being a member, the clock is constructed before SetUp runs, so it is already in place when
    // the service is installed and bound.
    FakeClock clock;
    LocaleProvider locale{QStringLiteral("en")};
    // Shared with the channel registration; the fixture keeps its own share so tests can read the
    // recorded calls and make chosen methods fail.
    std::shared_ptr<RecordingNativeSide> native = std::make_shared<RecordingNativeSide>();
    // One titled deck by default, enough for the card actions to get past their deck check. Its
    // theme is one the tests can replace by assigning a new list.
    QList<QJsonObject> decks{deckRow(QStringLiteral("d1"), QStringLiteral("Biology"), QStringLiteral("biology"))};
    // With the home screen ready and the settings not on top, a request to open the settings is
    // served inside openApp itself. Tests turn these round to hold the request back or to have the
    // settings revealed.
    bool home = true;
    bool onTop = false;
    int pushes = 0;
};

// --- the companion's calls --------------------------------------------------------------------

TEST_F(TextActionsTest, CallsFromTheCompanionAreReadAsTheirArgumentsSay)
{
    struct Case {
        const char *name;
        QString method;
        QVariant arguments;
        QString code;
    };
    // A wrong type is not the same error everywhere. An action that is no string names no action
    // and gives "invalid", while a text that is no string counts as no text, so the number 5 gives
    // "empty".
    const QList<Case> cases{
        {"arguments not a map", QStringLiteral("run"), QVariant(QStringLiteral("explain")), QStringLiteral("invalid")},
        {"action a number", QStringLiteral("run"), QVariantMap{{"action", 3}, {"text", "x"}}, QStringLiteral("invalid")},
        {"text a number", QStringLiteral("run"), QVariantMap{{"action", "explain"}, {"text", 5}}, QStringLiteral("empty")},
        {"save without deck", QStringLiteral("save"), QVariantMap{{"cards", QVariantList{}}}, QStringLiteral("box")},
    };
    for (const Case &c : cases) {
        // Goes in through the channel, as the companion's own calls do, so the decoding of loosely
        // typed arguments is covered and not just the service method behind it.
        const QVariant answer = runTask(MethodChannel::named(kChannel).callApp(c.method, c.arguments));
        EXPECT_EQ(code(answer.toMap()), c.code) << c.name;
    }
    const QVariant settings = runTask(MethodChannel::named(kChannel).callApp(QStringLiteral("getSettings")));
    EXPECT_TRUE(settings.toMap().value(QStringLiteral("signedIn")).toBool());
    try {
        runTask(MethodChannel::named(kChannel).callApp(QStringLiteral("deleteEverything")));
        // Reached just when the call returns normally; the expected path leaves through the
        // exception.
        ADD_FAILURE() << "an unknown method was answered";
    } catch (const ChannelException &e) {
        // The exception must say "not implemented", which sets an unknown method apart from a
        // known one that failed.
        EXPECT_TRUE(e.isNotImplemented());
    }
}

TEST_F(TextActionsTest, ThePanelIsAskedOnlyForTheFourActionsAndAFailedStartFallsBack)
{
    // An unknown action is turned down before the companion is asked, which is why no "start" call
    // may have been recorded.
    EXPECT_FALSE(runTask(TextActionsService::showPanel(QStringLiteral("summarise"), QStringLiteral("text"))));
    EXPECT_TRUE(native->callsOf(QStringLiteral("start")).isEmpty());
    // Makes the companion refuse. showPanel must turn that error into false, letting its caller
    // fall back, instead of passing the exception on.
    native->failing.insert(QStringLiteral("start"), QStringLiteral("unavailable"));
    EXPECT_FALSE(runTask(TextActionsService::showPanel(QStringLiteral("explain"), QStringLiteral("text"))));
    // An assertion that ends the test, because first() on the next line needs a non-empty list.
    ASSERT_EQ(native->callsOf(QStringLiteral("start")).size(), 1);
    EXPECT_EQ(native->callsOf(QStringLiteral("start")).first().arguments.value(QStringLiteral("text")), QStringLiteral("text"));
}

TEST_F(TextActionsTest, TheLinuxCompanionIsReadyAndClearsButTakesNoActionOver)
{
    // The recorder from SetUp has to go first, then install puts the platform's own companion back
    // on the channel. Otherwise the recorder would answer and the test would say nothing about the
    // Linux side.
    MethodChannel::unregisterNativeSide(kChannel);
    TextActionsInstall::install();
    EXPECT_TRUE(runTask(MethodChannel::named(kChannel).invokeMethod(QStringLiteral("ready"))).toBool());
    EXPECT_TRUE(runTask(MethodChannel::named(kChannel).invokeMethod(QStringLiteral("clear"))).toBool());
    EXPECT_FALSE(runTask(TextActionsService::showPanel(QStringLiteral("explain"), QStringLiteral("text"))));
}

TEST_F(TextActionsTest, AnOpenRequestIsServedWithinThirtySecondsOfItsLastAsking)
{
    struct Case {
        const char *name;
        // The fixture is passed in as an argument, so the scripts need no captures and can still
        // change its fields and clock.
        std::function<void(TextActionsTest &)> script;
        int pushes;
    };
    const QList<Case> cases{
        {"served at once", [](TextActionsTest &) { TextActionsService::openApp(QStringLiteral("settings")); }, 1},
        {"signed in within 30 s",
         [](TextActionsTest &t) {
             Session::clear();
             TextActionsService::openApp(QStringLiteral("settings"));
             // 29,000 ms is still inside the window. _openPending is then called by hand to try
             // the waiting request again, and it must push the settings once.
             t.clock.advance(29'000);
             TestSession::signIn();
             TextActionsService::_openPending();
         },
         1},
        {"home shown after 30 s",
         [](TextActionsTest &t) {
             t.home = false;
             TextActionsService::openApp(QStringLiteral("settings"));
             // Exactly 30,000 ms is already too late, so the window does not include its end.
             t.clock.advance(30'000);
             t.home = true;
             TextActionsService::_openPending();
         },
         0},
        {"a second asking restarts the window",
         [](TextActionsTest &t) {
             t.home = false;
             TextActionsService::openApp(QStringLiteral("settings"));
             t.clock.advance(20'000);
             TextActionsService::openApp(QStringLiteral("settings"));
             // 45 seconds have passed since the first asking but 25 since the second, so the
             // request is still alive: the window counts from the latest asking. The two
             // _openPending calls that follow must push once between them, since serving a request
             // uses it up.
             t.clock.advance(25'000);
             t.home = true;
             TextActionsService::_openPending();
             TextActionsService::_openPending();
         },
         1},
        {"another section keeps the request",
         [](TextActionsTest &t) {
             t.home = false;
             TextActionsService::openApp(QStringLiteral("settings"));
             // A section other than "settings", or none, neither pushes the settings nor replaces
             // the request already waiting.
             TextActionsService::openApp(QStringLiteral("decks"));
             TextActionsService::openApp(std::nullopt);
             t.home = true;
             TextActionsService::_openPending();
         },
         1},
        {"logout forgets it",
         [](TextActionsTest &t) {
             t.home = false;
             TextActionsService::openApp(QStringLiteral("settings"));
             // Logging out drops the waiting request, so the next user to sign in is not sent to
             // settings that someone else asked for.
             runTask(TextActionsService::onLogout());
             t.home = true;
             TextActionsService::_openPending();
         },
         0},
    };
    for (const Case &c : cases) {
        // The scripts share one fixture and some leave the session or the home flag changed, so
        // the starting state is put back before each case.
        pushes = 0;
        home = true;
        TestSession::signIn();
        c.script(*this);
        EXPECT_EQ(pushes, c.pushes) << c.name;
    }
}

TEST_F(TextActionsTest, WithTheSettingsOnTopTheCardIsRevealedInsteadOfPushedAgain)
{
    onTop = true;
    // The spy must be connected before the call; a signal sent earlier would not be counted.
    QSignalSpy reveals(&TextActionsService::revealSettings(), &IntNotifier::valueChanged);
    runTask(MethodChannel::named(kChannel).callApp(QStringLiteral("openApp"), QVariantMap{{"section", "settings"}}));
    EXPECT_EQ(reveals.size(), 1);
    EXPECT_EQ(pushes, 0);
}

TEST_F(TextActionsTest, LogoutTellsTheCompanionAndStalesARunStillWaitingForItsDecks)
{
    bool released = false;
    // Holds the run at its deck loading. The loop sleeps on the test clock, so it stays there
    // until released is set and the clock moves by a further 10 ms.
    TextActionsService::loadBoxes = [&]() -> QCoro::Task<QList<QJsonObject>> {
        while (!released)
            co_await ClockUtil::sleep(10);
        co_return QList<QJsonObject>(decks);
    };
    const auto answer = started(TextActionsService::run(QStringLiteral("makeCard"), QStringLiteral("cells divide")));
    // Logout happens while the run is still suspended. The run notices after its wait: it must
    // compare its own state again once the decks arrive, rather than trust the check made at its
    // start.
    runTask(TextActionsService::onLogout());
    released = true;
    clock.advance(10);
    QTRY_VERIFY(answer->has_value());
    // The whole map is compared, which also proves that a stale answer carries no message to show.
    EXPECT_EQ(**answer, QVariantMap({{"ok", false}, {"code", "stale"}}));
    EXPECT_EQ(requestCount(), 0);
    EXPECT_EQ(native->callsOf(QStringLiteral("clear")).size(), 1);
}

// --- running ----------------------------------------------------------------------------------

TEST_F(TextActionsTest, InputIsCheckedBeforeAnythingElseInTheOrderGiven)
{
    // One reply serves the three actions under test, as each reads its own field: explanation,
    // translation or cards.
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/*"),
              FakeServer::Response::json(ok({{"explanation", "fine"}, {"translation", "fine"},
                                             {"cards", QJsonArray{QJsonObject{{"front", "f"}, {"back", "b"}}}}})));
    struct Case {
        QString action;
        QString text;
        QString code;
        QString message;
    };
    // The first row breaks two rules, an unknown action and an empty text, and must report the
    // action. The limits apply after trimming: two spaces, 5000 letters and a newline make 5003
    // characters and still pass, while 5001 letters do not. makeCards has its own limit of 30,000.
    const QList<Case> cases{
        {QStringLiteral("summarise"), QString(), QStringLiteral("invalid"), QStringLiteral("An error occurred")},
        {QStringLiteral("explain"), QStringLiteral(" \n\t "), QStringLiteral("empty"), QStringLiteral("Select some text first")},
        {QStringLiteral("explain"), QString(5000, u'a'), QString(), QString()},
        {QStringLiteral("explain"), QStringLiteral("  ") + QString(5000, u'a') + QStringLiteral("\n"), QString(), QString()},
        {QStringLiteral("explain"), QString(5001, u'a'), QStringLiteral("tooLong"),
         QStringLiteral("Too much text. Select up to 5000 characters.")},
        {QStringLiteral("translate"), QString(5001, u'a'), QStringLiteral("tooLong"),
         QStringLiteral("Too much text. Select up to 5000 characters.")},
        {QStringLiteral("makeCards"), QString(30000, u'a'), QString(), QString()},
        {QStringLiteral("makeCards"), QString(30001, u'a'), QStringLiteral("tooLong"),
         QStringLiteral("Too much text. Select up to 30000 characters.")},
    };
    for (const Case &c : cases) {
        const int before = TextActionsService::runCounter();
        const QVariantMap answer = runNow(c.action, c.text);
        // The counter goes up by one even for input that is refused, so a refused run also counts
        // as the newest one.
        EXPECT_EQ(TextActionsService::runCounter(), before + 1) << c.action.toStdString();
        EXPECT_EQ(code(answer), c.code) << c.action.toStdString() << " " << c.text.size();
        EXPECT_EQ(answer.value(QStringLiteral("message")).toString(), c.message);
        EXPECT_EQ(answer.value(QStringLiteral("ok")).toBool(), c.code.isEmpty());
    }
}

TEST_F(TextActionsTest, ARunSoonAfterStartWaitsForTheSessionUntilEightSeconds)
{
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/translate"),
              FakeServer::Response::json(ok({{"translation", "Bonjour"}})));
    // Starts the service afresh, so that the eight seconds count from here. The session is cleared
    // before bind, which leaves the service starting up without a token.
    TextActionsService::reset();
    TextActionsInstall::install();
    TextActionsService::loadBoxes = [this]() -> QCoro::Task<QList<QJsonObject>> { co_return QList<QJsonObject>(decks); };
    Session::clear();
    TextActionsService::bind(locale);

    clock.advance(2000);
    // The run begins at 2 s, the user signs in at 5 s, and a further 200 ms lets the waiting run
    // notice the token and send its request.
    const auto restored = started(TextActionsService::run(QStringLiteral("translate"), QStringLiteral("Hello")));
    clock.advance(3000);
    TestSession::signIn();
    clock.advance(200);
    QTRY_VERIFY(restored->has_value());
    EXPECT_EQ((*restored)->value(QStringLiteral("text")), QStringLiteral("Bonjour"));

    Session::clear();
    // This run begins at 5.2 s. After 2600 ms the clock stands at 7.8 s and it still waits; after
    // 400 ms more it stands at 8.2 s and the run gives up. The limit is thus counted from the
    // start of the service: the run itself has waited just 3 seconds.
    const auto missing = started(TextActionsService::run(QStringLiteral("translate"), QStringLiteral("Hello")));
    clock.advance(2600);
    EXPECT_FALSE(missing->has_value());
    clock.advance(400);
    QTRY_VERIFY(missing->has_value());
    EXPECT_EQ(code(**missing), QStringLiteral("signedOut"));

    // Later, a signed-out user is told at once.
    clock.advance(20'000);
    // The clock stands at 28.2 s and is not moved during this call, so a run that entered the
    // token wait would not come back.
    EXPECT_EQ(code(runNow(QStringLiteral("translate"), QStringLiteral("Hello"))), QStringLiteral("signedOut"));
}

TEST_F(TextActionsTest, TheBodyCarriesTheLanguagesLengthModeAndOnlyAKnownSubject)
{
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/*"),
              FakeServer::Response::json(ok({{"card", QJsonObject{{"front", "f"}, {"back", "b"}}},
                                             {"explanation", "e"}})));
    Preferences::instance().setString(QStringLiteral("ai_mode"), QStringLiteral("minimal"));
    struct Case {
        QString theme;
        // Undefined means that the key must be absent from the body. It is what value() returns
        // for a missing key, and it differs from a key sent as null.
        QJsonValue sent;
    };
    // Subjects match exactly: "history" is sent, while "History", "custom" and an empty theme
    // leave the field out. A wrong subject is not reported to the user, and the run still
    // succeeds.
    for (const Case &c : QList<Case>{{QStringLiteral("history"), QStringLiteral("history")},
                                     {QStringLiteral("custom"), QJsonValue::Undefined},
                                     {QString(), QJsonValue::Undefined},
                                     {QStringLiteral("History"), QJsonValue::Undefined}}) {
        decks = {deckRow(QStringLiteral("d1"), QStringLiteral("Deck"), c.theme)};
        EXPECT_TRUE(runNow(QStringLiteral("makeCard"), QStringLiteral("The Magna Carta")).value(QStringLiteral("ok")).toBool());
        const QJsonObject body = lastBody(QStringLiteral("card"));
        EXPECT_EQ(body.value(QStringLiteral("theme")), c.sent) << c.theme.toStdString();
        EXPECT_EQ(body.keys().contains(QStringLiteral("theme")), !c.sent.isUndefined());
        EXPECT_EQ(body.value(QStringLiteral("mode")), QStringLiteral("minimal"));
    }

    runTask(locale.setLocale(QStringLiteral("fa")));
    // "medium" is not a known length, so it falls back to "short". The three languages differ on
    // purpose, to show which one ends up in which request.
    Preferences::instance().setString(TextActionsService::kPrefsKey,
                                      QStringLiteral(R"({"targetLang":"pt","explainLang":"de","explainLength":"medium"})"));
    runNow(QStringLiteral("explain"), QStringLiteral("  Photosynthesis \n"));
    // Comparing the whole body proves what is left out too: explain sends neither mode nor theme.
    // Its locale is the stored explainLang, "de", not the app's "fa".
    EXPECT_EQ(lastBody(QStringLiteral("explain")),
              QJsonObject({{"text", "Photosynthesis"}, {"locale", "de"}, {"length", "short"}}));
    runNow(QStringLiteral("makeCards"), QStringLiteral("Photosynthesis"));
    // New cards are written in the app's language, "fa"; the stored targetLang, "pt", is not used
    // for them.
    EXPECT_EQ(lastBody(QStringLiteral("cards")).value(QStringLiteral("targetLanguage")), QStringLiteral("fa"));
}

TEST_F(TextActionsTest, RepliesAreReadStrictly)
{
    struct Case {
        const char *name;
        QString action;
        QJsonObject data;
        QVariantMap answer;
    };
    // The shared answer for a reply that arrived but holds nothing usable.
    const QVariantMap empty{{"ok", false}, {"code", "failed"}, {"message", "Failed to generate content"}};
    // Texts are trimmed, and a value that is no string becomes an empty text instead of being
    // converted. A card needs one filled side, so " " and " B " give a card with just a back,
    // while the numbers 1 and 2 give none. In a list, the blank card and the item that is no map
    // are dropped and the rest kept. An example is passed on for explain but ignored for
    // translate.
    const QList<Case> cases{
        {"card with an empty front", QStringLiteral("makeCard"), {{"card", QJsonObject{{"front", " "}, {"back", " B "}}}},
         {{"ok", true}, {"kind", "card"}, {"front", ""}, {"back", "B"}}},
        {"card of numbers", QStringLiteral("makeCard"), {{"card", QJsonObject{{"front", 1}, {"back", 2}}}}, empty},
        {"card not a map", QStringLiteral("makeCard"), {{"card", "front"}}, empty},
        {"cards with a blank item", QStringLiteral("makeCards"),
         {{"cards", QJsonArray{QJsonObject{{"front", "F"}, {"back", 3}}, QJsonObject{{"front", ""}, {"back", ""}}, "x"}}},
         {{"ok", true}, {"kind", "cards"}, {"cards", QVariantList{QVariantMap{{"front", "F"}, {"back", ""}}}}}},
        {"cards not a list", QStringLiteral("makeCards"), {{"cards", QJsonObject{{"front", "F"}}}}, empty},
        {"translation", QStringLiteral("translate"), {{"translation", " Hola "}, {"example", "ignored"}},
         {{"ok", true}, {"kind", "text"}, {"text", "Hola"}, {"example", ""}}},
        {"translation empty", QStringLiteral("translate"), {{"translation", QJsonValue::Null}}, empty},
        {"explanation without example", QStringLiteral("explain"), {{"explanation", "E"}},
         {{"ok", true}, {"kind", "text"}, {"text", "E"}, {"example", ""}}},
        {"explanation with example", QStringLiteral("explain"), {{"explanation", "E"}, {"example", " X "}},
         {{"ok", true}, {"kind", "text"}, {"text", "E"}, {"example", "X"}}},
    };
    for (const Case &c : cases) {
        // Registered anew for each case; the reply set last for the path is the one that answers.
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/*"), FakeServer::Response::json(ok(c.data)));
        EXPECT_EQ(runNow(c.action, QStringLiteral("some text")), c.answer) << c.name;
    }
    // A reply whose data is not a map counts as empty.
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/*"),
              FakeServer::Response::json({{"message", "Success"}, {"data", "text"}}));
    EXPECT_EQ(runNow(QStringLiteral("explain"), QStringLiteral("x")), empty);
}

TEST_F(TextActionsTest, ServerFailuresBecomeTheirCodes)
{
    struct Case {
        const char *name;
        FakeServer::Response reply;
        QString operation;
        QString code;
        QString message;
    };
    // Builds a refusal. Its message matters for status 400, where the text decides between a
    // refused token and a bad request.
    const auto refused = [](int status, const char *message) {
        return FakeServer::Response::json({{"message", message}}, status);
    };
    // A 400 means "signedOut" when its message is about the token or device, otherwise "invalid".
    // 403 and 404 point at the deck just for a save; an action gets "failed" for the same 404. The
    // user sees the app's own wording, not the server's. No case signs in again, so the rows after
    // the first also need the session to survive a refused token.
    const QList<Case> cases{
        {"token refused", refused(400, "Device is not active!"), QStringLiteral("explain"), QStringLiteral("signedOut"),
         QStringLiteral("Sign in to Tavora")},
        {"other 400", refused(400, "Bad text"), QStringLiteral("explain"), QStringLiteral("invalid"), QStringLiteral("An error occurred")},
        {"422", refused(422, "Nothing to say"), QStringLiteral("explain"), QStringLiteral("failed"),
         QStringLiteral("Failed to generate content")},
        {"500", refused(500, "Oops"), QStringLiteral("explain"), QStringLiteral("failed"), QStringLiteral("An error occurred")},
        {"404 to an action", refused(404, "Box not found!"), QStringLiteral("explain"), QStringLiteral("failed"),
         QStringLiteral("An error occurred")},
        {"404 to a save", refused(404, "Box not found!"), QStringLiteral("save"), QStringLiteral("box"),
         QStringLiteral("This deck isn't available. Pick another one.")},
        {"403 to a save", refused(403, "Not yours"), QStringLiteral("save"), QStringLiteral("box"),
         QStringLiteral("This deck isn't available. Pick another one.")},
        {"token refused to a save", refused(400, "No token provided!"), QStringLiteral("save"), QStringLiteral("signedOut"),
         QStringLiteral("Sign in to Tavora")},
    };
    const QVariantList cards{QVariantMap{{"front", "F"}, {"back", "B"}}};
    for (const Case &c : cases) {
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/*"), c.reply);
        const QVariantMap answer = c.operation == QLatin1String("save")
                                       ? runTask(TextActionsService::save(QStringLiteral("d1"), cards))
                                       : runNow(c.operation, QStringLiteral("text"));
        EXPECT_EQ(code(answer), c.code) << c.name;
        EXPECT_EQ(answer.value(QStringLiteral("message")).toString(), c.message) << c.name;
    }
}

TEST_F(TextActionsTest, NoConnectionAndNoReplyInTimeAreToldApart)
{
    // A local port where nothing is expected to listen, so the connection fails at once instead of
    // running into the timeout.
    TestSession::signInAt(QStringLiteral("http://127.0.0.1:9"));
    const QVariantMap offline = runNow(QStringLiteral("explain"), QStringLiteral("text"));
    EXPECT_EQ(offline, QVariantMap({{"ok", false}, {"code", "offline"}, {"message", "No internet connection"}}));

    TestSession::signInAt(server.baseUrl());
    // The server takes the request but keeps its reply back until it is released, so the client
    // sees a live connection without an answer.
    const FakeServer::Response held = FakeServer::Response::held(FakeServer::Response::json(ok({{"explanation", "late"}})));
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/explain"), held);
    const auto answer = started(TextActionsService::run(QStringLiteral("explain"), QStringLiteral("text")));
    // The request must be under way before the clock moves. Advancing sooner could use up the time
    // before the wait for a reply has begun.
    QTRY_COMPARE(clock.repliesUnderway(), 1);
    // At 134 s the run still waits and at 135.1 s it has given up, which places the limit between
    // the two. The code is "failed" and not "offline", because the server had been reached.
    clock.advance(134'000);
    EXPECT_FALSE(answer->has_value());
    clock.advance(1'100);
    QTRY_VERIFY(answer->has_value());
    held.heldBy->release();
    EXPECT_EQ(**answer, QVariantMap({{"ok", false}, {"code", "failed"}, {"message", "Request timed out"}}));
}

TEST_F(TextActionsTest, CardActionsNeedADeckAndANewerRunStalesAnOlderOne)
{
    // A deck without a title does not count, so this list is as good as empty for a card action.
    decks = {deckRow(QStringLiteral("d0"), QString())};
    EXPECT_EQ(code(runNow(QStringLiteral("makeCard"), QStringLiteral("text"))), QStringLiteral("noBoxes"));
    TextActionsService::loadBoxes = []() -> QCoro::Task<QList<QJsonObject>> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
        // exception then comes out where the task is awaited, not from the call itself. The
        // service treats it like an empty deck list.
        throw std::runtime_error("database closed");
        co_return {};
    };
    EXPECT_EQ(code(runNow(QStringLiteral("makeCards"), QStringLiteral("text"))), QStringLiteral("noBoxes"));
    EXPECT_EQ(requestCount(), 0);

    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/explain"),
              FakeServer::Response::json(ok({{"explanation", "E"}})));
    // Without a session the first run stops in its token wait; the clock has not moved, so the
    // start-up period is still open. Signing in lets the second run go straight on. When the first
    // wakes within the next 200 ms it finds a newer run and ends as "stale" without a request,
    // hence the count of one.
    Session::clear();
    const auto first = started(TextActionsService::run(QStringLiteral("explain"), QStringLiteral("one")));
    TestSession::signIn();
    const auto second = started(TextActionsService::run(QStringLiteral("explain"), QStringLiteral("two")));
    clock.advance(200);
    QTRY_VERIFY(first->has_value() && second->has_value());
    EXPECT_EQ(code(**first), QStringLiteral("stale"));
    EXPECT_TRUE((*second)->value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(requestCount(), 1);
}

// --- saving -----------------------------------------------------------------------------------

TEST_F(TextActionsTest, SavesAreCheckedBeforeTheyLeave)
{
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/save"), FakeServer::Response::json(ok({})));
    const auto card = [](const QString &front, const QString &back) { return QVariantMap{{"front", front}, {"back", back}}; };
    QVariantList thirty, thirtyOne;
    // Cards 0 to 29 go into the first list and card 30 alone into the second; the line after the
    // loop joins them into 31.
    for (int i = 0; i < 31; ++i)
        (i < 30 ? thirty : thirtyOne).append(card(QString::number(i), QStringLiteral("b")));
    thirtyOne = thirty + thirtyOne;
    struct Case {
        const char *name;
        std::optional<QString> box;
        QVariant cards;
        QString code;
        // The number of cards expected in the body; 0 means that no request may leave.
        int sent;
    };
    // Cards lacking a side are dropped and the others still sent: of three cards, one with a blank
    // back, two go out. If none is left, the save is "invalid". Thirty-one cards are refused as a
    // whole, not cut to thirty. The limit of 5000 characters holds for a single side.
    const QList<Case> cases{
        {"thirty", QStringLiteral("d1"), thirty, QString(), 30},
        {"thirty-one", QStringLiteral("d1"), thirtyOne, QStringLiteral("invalid"), 0},
        {"one empty back", QStringLiteral("d1"), QVariantList{card("a", "b"), card("c", " "), card("e", "f")}, QString(), 2},
        {"only empty sides", QStringLiteral("d1"), QVariantList{card("", "b"), QStringLiteral("x")}, QStringLiteral("invalid"), 0},
        {"a map, not a list", QStringLiteral("d1"), card("a", "b"), QStringLiteral("invalid"), 0},
        {"5000 characters", QStringLiteral("d1"), QVariantList{card(QString(5000, u'x'), "b")}, QString(), 1},
        {"5001 characters", QStringLiteral("d1"), QVariantList{card(QString(5001, u'x'), "b")}, QStringLiteral("tooLong"), 0},
        {"no deck", std::nullopt, QVariantList{card("a", "b")}, QStringLiteral("box"), 0},
        {"empty deck", QString(), QVariantList{card("a", "b")}, QStringLiteral("box"), 0},
    };
    for (const Case &c : cases) {
        // The server keeps the requests of earlier cases, so the test compares counts before and
        // after instead of absolute numbers. The same goes for the refresh ticks.
        const int before = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/save")).size();
        const int ticks = RefreshTicks::homeMain().value();
        const QVariantMap answer = runTask(TextActionsService::save(c.box, c.cards));
        EXPECT_EQ(code(answer), c.code) << c.name;
        const auto after = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/save"));
        EXPECT_EQ(after.size() - before, c.sent ? 1 : 0) << c.name;
        // A successful save asks the home screen to refresh once; a refused one must leave it
        // alone.
        EXPECT_EQ(RefreshTicks::homeMain().value() - ticks, c.sent ? 1 : 0) << c.name;
        if (c.sent) {
            EXPECT_EQ(after.last().json().value(QStringLiteral("cards")).toArray().size(), c.sent) << c.name;
            // The reply here has no "saved" field, so the count falls back to the number of cards
            // sent, not the number passed in.
            EXPECT_EQ(answer.value(QStringLiteral("saved")), c.sent) << c.name;
            // No key is passed to save here, so the service has to supply one itself.
            EXPECT_FALSE(after.last().header(QStringLiteral("Idempotency-Key")).isEmpty());
        }
    }
    Session::clear();
    EXPECT_EQ(code(runTask(TextActionsService::save(QStringLiteral("d1"), thirty))), QStringLiteral("signedOut"));
}

TEST_F(TextActionsTest, TheSavedCountAndTheDeckTitleComeFromTheReplyAndTheLocalList)
{
    const QVariantList cards{QVariantMap{{"front", "F"}, {"back", "B"}}};
    // One card is sent but the reply says 2, and the reply's count wins.
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/save"), FakeServer::Response::json(ok({{"saved", 2.0}})));
    EXPECT_EQ(runTask(TextActionsService::save(QStringLiteral("d1"), cards)),
              QVariantMap({{"ok", true}, {"saved", 2}, {"message", "Saved to Biology"}}));
    // The title is looked up in the local list. A deck missing there does not fail a save that the
    // server accepted; the message just ends without a name.
    EXPECT_EQ(runTask(TextActionsService::save(QStringLiteral("elsewhere"), cards)).value(QStringLiteral("message")),
              QStringLiteral("Saved to "));
    const int ticks = RefreshTicks::homeMain().value();
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/text-actions/save"),
              FakeServer::Response::json({{"message", "Box not found!"}}, 404));
    runTask(TextActionsService::save(QStringLiteral("d1"), cards));
    EXPECT_EQ(RefreshTicks::homeMain().value(), ticks);
}

TEST_F(TextActionsTest, ASaveSentAgainWithItsKeyIsStoredOnce)
{
    // A model that stores what it receives takes the place of fixed replies, since a repeated save
    // can be told from a new one only by what ends up in the deck.
    ServerModel model{server};
    model.addSession(tokenOf(kAccount), kAccount);
    model.use<DecksPart>().addDeck(QJsonObject{{"box_ugid", "d1"}, {"box_title", "Biology"}}, {});
    TextActionsPart &part = model.use<TextActionsPart>();
    const QVariantList cards{QVariantMap{{"front", "Cell"}, {"back", "Unit of life"}},
                             QVariantMap{{"front", "DNA"}, {"back", "Code"}}};
    const QVariantMap first = runTask(TextActionsService::save(QStringLiteral("d1"), cards, QStringLiteral("drafts-1")));
    // The same key with the same cards: the answer must equal the first, and the deck still holds
    // 2 cards, not 4.
    const QVariantMap again = runTask(TextActionsService::save(QStringLiteral("d1"), cards, QStringLiteral("drafts-1")));
    EXPECT_EQ(first.value(QStringLiteral("saved")), 2);
    EXPECT_EQ(again, first);
    EXPECT_EQ(model.use<DecksPart>().cards(QStringLiteral("d1")).size(), 2);
    // A new key makes identical cards a new save, so the deck grows from 2 to 4. The key decides,
    // not the content.
    runTask(TextActionsService::save(QStringLiteral("d1"), cards, QStringLiteral("drafts-2")));
    EXPECT_EQ(model.use<DecksPart>().cards(QStringLiteral("d1")).size(), 4);
    EXPECT_EQ(part.savesStored(), 2);
    EXPECT_EQ(code(runTask(TextActionsService::save(QStringLiteral("gone"), cards, QStringLiteral("drafts-3")))),
              QStringLiteral("box"));
}

// --- settings ---------------------------------------------------------------------------------

TEST_F(TextActionsTest, StoredSettingsAreReadWithTheirDefaults)
{
    // The untitled deck sits between the others to show that it is left out of the list and cannot
    // be the chosen deck, even when its id is stored.
    decks = {deckRow(QStringLiteral("new"), QStringLiteral("Newest"), {}, QStringLiteral("2026-03-01 10:00:00")),
             deckRow(QStringLiteral("untitled"), QString(), {}, QStringLiteral("2026-02-01 10:00:00")),
             deckRow(QStringLiteral("old"), QStringLiteral("Oldest"), {}, QStringLiteral("2025-01-01 10:00:00"))};
    struct Case {
        const char *name;
        QString stored;
        QString target;
        QString length;
        QString box;
    };
    // Unreadable storage, a list in place of a map and unknown values all lead to defaults rather
    // than errors. Fields are judged one by one, and language codes are case-sensitive: "JA" falls
    // back to "en". A stored deck that is gone or untitled is replaced by "new".
    const QList<Case> cases{
        {"nothing", QString(), QStringLiteral("en"), QStringLiteral("short"), QStringLiteral("new")},
        {"a list", QStringLiteral("[1,2]"), QStringLiteral("en"), QStringLiteral("short"), QStringLiteral("new")},
        {"not JSON", QStringLiteral("{oops"), QStringLiteral("en"), QStringLiteral("short"), QStringLiteral("new")},
        {"valid", QStringLiteral(R"({"targetLang":"ja","explainLength":"long","boxUgid":"old"})"), QStringLiteral("ja"),
         QStringLiteral("long"), QStringLiteral("old")},
        {"upper case, deleted deck", QStringLiteral(R"({"targetLang":"JA","boxUgid":"deleted"})"), QStringLiteral("en"),
         QStringLiteral("short"), QStringLiteral("new")},
        {"untitled deck", QStringLiteral(R"({"boxUgid":"untitled"})"), QStringLiteral("en"), QStringLiteral("short"),
         QStringLiteral("new")},
    };
    for (const Case &c : cases) {
        Preferences::instance().setString(TextActionsService::kPrefsKey, c.stored);
        const QVariantMap s = runTask(TextActionsService::settings());
        EXPECT_EQ(s.value(QStringLiteral("targetLang")), c.target) << c.name;
        EXPECT_EQ(s.value(QStringLiteral("explainLength")), c.length) << c.name;
        EXPECT_EQ(s.value(QStringLiteral("boxUgid")), c.box) << c.name;
        EXPECT_EQ(s.value(QStringLiteral("boxes")).toList().size(), 2) << c.name;
    }
    const QVariantMap s = runTask(TextActionsService::settings());
    // An exact count, so a field added to the answer or dropped from it shows up here.
    EXPECT_EQ(s.keys().size(), 7);
    const QVariantList languages = s.value(QStringLiteral("languages")).toList();
    // Ends the test on a wrong size, because last() below needs a non-empty list.
    ASSERT_EQ(languages.size(), 16);
    EXPECT_EQ(languages.last(), QVariantMap({{"code", "fa"}, {"name", "فارسی"}}));

    decks.clear();
    EXPECT_EQ(runTask(TextActionsService::settings()).value(QStringLiteral("boxUgid")), QString());
    runTask(locale.setLocale(QStringLiteral("fa")));
    // With nothing stored, both languages follow the app's locale, now "fa". Left in place, a
    // stored choice could hide that.
    Preferences::instance().remove(TextActionsService::kPrefsKey);
    const QVariantMap persian = runTask(TextActionsService::settings());
    EXPECT_EQ(persian.value(QStringLiteral("targetLang")), QStringLiteral("fa"));
    EXPECT_EQ(persian.value(QStringLiteral("explainLang")), QStringLiteral("fa"));
}

TEST_F(TextActionsTest, OnlyValidChangesAreStoredAndOnlyWhileSignedIn)
{
    // A key the service does not know. Updates must merge into the stored map and leave this one
    // as it was, instead of writing the map from scratch.
    Preferences::instance().setString(TextActionsService::kPrefsKey, QStringLiteral(R"({"panelWidth":320})"));
    QSignalSpy revisions(&TextActionsService::settingsRevision(), &IntNotifier::valueChanged);
    struct Case {
        QVariantMap changes;
        QString key;
        QVariant stored; // invalid: not stored
    };
    // Values are checked by type, by exact spelling and, for the deck id, by length: 100
    // characters are stored, 101 or none are not. The id is not looked up in the deck list at this
    // point, as the stored one belongs to no deck here; that is settled on reading.
    const QList<Case> cases{
        {{{"targetLang", "EN"}}, QStringLiteral("targetLang"), QVariant()},
        {{{"targetLang", "de"}}, QStringLiteral("targetLang"), QStringLiteral("de")},
        {{{"explainLang", 7}}, QStringLiteral("explainLang"), QVariant()},
        {{{"explainLength", "medium"}}, QStringLiteral("explainLength"), QVariant()},
        {{{"explainLength", "long"}}, QStringLiteral("explainLength"), QStringLiteral("long")},
        {{{"boxUgid", QString(101, u'b')}}, QStringLiteral("boxUgid"), QVariant()},
        {{{"boxUgid", QString()}}, QStringLiteral("boxUgid"), QVariant()},
        {{{"boxUgid", QString(100, u'b')}}, QStringLiteral("boxUgid"), QString(100, u'b')},
    };
    for (const Case &c : cases) {
        Preferences::instance().setString(TextActionsService::kPrefsKey, QStringLiteral(R"({"panelWidth":320})"));
        runTask(TextActionsService::updateSettings(c.changes));
        const QJsonObject stored =
            QJsonDocument::fromJson(Preferences::instance().getString(TextActionsService::kPrefsKey)->toUtf8()).object();
        // A key missing from the stored object turns into an invalid QVariant, which matches the
        // table's mark for a change that was not stored.
        EXPECT_EQ(stored.value(c.key).toVariant(), c.stored) << c.changes.keys().first().toStdString();
        EXPECT_EQ(stored.value(QStringLiteral("panelWidth")), 320);
    }
    // The revision goes up once for each update made while signed in, including those whose value
    // was refused: eight cases, eight signals.
    EXPECT_EQ(revisions.size(), cases.size());

    Session::clear();
    // A signed-out update still answers with settings, but with no decks in them, and it neither
    // writes the change nor raises the revision.
    const QVariantMap answer = runTask(TextActionsService::updateSettings({{"targetLang", "ko"}}));
    EXPECT_EQ(revisions.size(), cases.size());
    EXPECT_FALSE(answer.value(QStringLiteral("signedIn")).toBool());
    EXPECT_TRUE(answer.value(QStringLiteral("boxes")).toList().isEmpty());
    EXPECT_FALSE(Preferences::instance().getString(TextActionsService::kPrefsKey)->contains(QLatin1String("ko")));
}

} // namespace
