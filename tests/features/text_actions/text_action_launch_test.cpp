// `tavora --text-action=…`: what each source gives the request, what the launch refuses, the
// request's way through the real socket, and what the running app does with it.
#include "features/text_actions/text_action_launch.h"

#include "features/text_actions/text_actions.h"
#include "support/fake_clock.h"
#include "support/fake_process_runner.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"
#include "services/session.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

using Launch = TextActionLaunch::Outcome;

// Tests start from real command-line arguments, so the parser is exercised along with prepare.
SingleInstance::Request parsed(const QStringList &arguments)
{
    return SingleInstance::parseArguments(arguments);
}

// Stands in for what prepare reads from its surroundings. With wayland true the X11 selection
// gives nothing, and an empty wlPaste means there is no such program to run. The flag is captured
// by value because the function object outlives this call.
TextActionLaunch::Sources sources(bool wayland, QString wlPaste = {})
{
    TextActionLaunch::Sources s;
    s.readStdin = [] { return QByteArray("  from a pipe \n"); };
    s.x11Selection = [wayland]() -> std::optional<QString> {
        if (wayland)
            return std::nullopt;
        return QStringLiteral("primary words");
    };
    s.wayland = wayland;
    s.wlPaste = wlPaste;
    return s;
}

// The fake runner records each program that would be started and replies through answer, so no
// real wl-paste is needed. resetAll clears the shared state that the tests change.
class TextActionLaunchTest : public ::testing::Test
{
protected:
    void TearDown() override { TestEnv::resetAll(); }
    FakeProcessRunner processes;
};

TEST_F(TextActionLaunchTest, EachSourceBecomesTheRequestsText)
{
    processes.answer = [](const QString &, const QStringList &) { return ProcessRunner::Result{true, 0, "wayland words"}; };
    struct Case {
        const char *name;
        QStringList arguments;
        bool wayland;
        QString wlPaste;
        QString action;
        QString source;
        QString text;
    };
    // Piped and selected text is read during the launch and then travels as source "text", with
    // its spaces and newline untouched. The clipboard case differs: its text stays empty and only
    // the source is named, which works on Wayland even without wl-paste. The stdin and settings
    // rows also show that the action need not be the first argument and that settings needs no
    // source.
    const QList<Case> cases{
        {"text", {"--text-action=explain", "--text=Mitochondria"}, false, {}, "explain", "text", "Mitochondria"},
        {"stdin", {"--stdin", "--text-action=translate"}, false, {}, "translate", "text", "  from a pipe \n"},
        {"selection on X11", {"--text-action=makeCards", "--selection"}, false, {}, "makeCards", "text", "primary words"},
        {"selection on Wayland", {"--text-action=makeCard", "--selection"}, true, "/usr/bin/wl-paste", "makeCard", "text",
         "wayland words"},
        {"clipboard", {"--text-action=explain", "--clipboard"}, true, {}, "explain", "clipboard", ""},
        {"settings", {"--text-action-settings"}, false, {}, "settings", "", ""},
    };
    for (const Case &c : cases) {
        SingleInstance::Request request = parsed(c.arguments);
        ASSERT_EQ(request.kind, SingleInstance::Kind::textAction) << c.name;
        // prepare fills in the request it is given, so the fields checked below are read from
        // request and not from the outcome.
        const Launch outcome = runTask(TextActionLaunch::prepare(request, sources(c.wayland, c.wlPaste)));
        EXPECT_EQ(outcome.exitCode, 0) << c.name << ": " << outcome.message.toStdString();
        EXPECT_EQ(request.action, c.action) << c.name;
        EXPECT_EQ(request.textSource, c.source) << c.name;
        EXPECT_EQ(request.text, c.text) << c.name;
        EXPECT_TRUE(request.paths.isEmpty()) << c.name;
    }
    // wl-paste runs as a program with its arguments, never through a shell.
    ASSERT_EQ(processes.calls.size(), 1);
    EXPECT_EQ(processes.calls.first().program, QStringLiteral("/usr/bin/wl-paste"));
    EXPECT_EQ(processes.calls.first().arguments,
              (QStringList{"--primary", "--no-newline", "--type", "text/plain;charset=utf-8"}));
}

TEST_F(TextActionLaunchTest, RequestsTheAppWouldRefuseEndTheLaunchWithAMessage)
{
    processes.answer = [](const QString &, const QStringList &) {
        return ProcessRunner::Result{true, 0, QByteArray(40000, 'w')};
    };
    struct Case {
        const char *name;
        QStringList arguments;
        bool wayland;
        QString wlPaste;
        QString message;
    };
    const QString tooLong = QStringLiteral("Too much text: at most 30000 characters.");
    // The limit applies to the text whatever its source: 40,000 units fail both from an argument
    // and from wl-paste, whose output is known only after it has run. Naming two sources is
    // refused with the same message as naming none.
    const QList<Case> cases{
        {"unknown action", {"--text-action=summarise", "--text=x"}, false, {}, "Unknown text action"},
        {"no source", {"--text-action=explain"}, false, {}, "Say where the text comes from"},
        {"two sources", {"--text-action=explain", "--clipboard", "--stdin"}, false, {}, "Say where the text comes from"},
        {"40,000 units", {"--text-action=makeCards", "--text=" + QString(40000, u'a')}, false, {}, tooLong},
        {"40,000 from wl-paste", {"--text-action=makeCards", "--selection"}, true, "/usr/bin/wl-paste", tooLong},
        {"Wayland without wl-paste", {"--text-action=explain", "--selection"}, true, {}, "use --clipboard instead"},
    };
    for (const Case &c : cases) {
        SingleInstance::Request request = parsed(c.arguments);
        const Launch outcome = runTask(TextActionLaunch::prepare(request, sources(c.wayland, c.wlPaste)));
        EXPECT_EQ(outcome.exitCode, TextActionLaunch::kUsageExit) << c.name;
        EXPECT_TRUE(outcome.message.contains(c.message)) << c.name << ": " << outcome.message.toStdString();
    }
    // 30,000 UTF-16 units pass; a character outside the basic plane counts as two.
    SingleInstance::Request edge = parsed({"--text-action=makeCards", "--text=" + QString(30000, u'a')});
    // The limit is inclusive, so exactly 30,000 units still pass.
    EXPECT_EQ(runTask(TextActionLaunch::prepare(edge, sources(false))).exitCode, 0);
    // The emoji is a surrogate pair in UTF-16, so 29,999 + 2 = 30,001 units go over the limit
    // although there are only 30,000 characters.
    SingleInstance::Request wide = parsed({"--text-action=makeCards", "--text=" + QString(29999, u'a') + QStringLiteral("😀")});
    EXPECT_EQ(runTask(TextActionLaunch::prepare(wide, sources(false))).exitCode, TextActionLaunch::kUsageExit);
}

TEST_F(TextActionLaunchTest, TheRunningAppReadsOnlyBoundedWellFormedRequests)
{
    const auto message = [](const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
    struct Case {
        const char *name;
        QJsonObject object;
        bool taken;
    };
    // The receiving side repeats the checks and does not rely on the sender having made them. A
    // text action needs a source, while settings needs neither text nor source; a name containing
    // a path and a text one unit over the limit are both turned down in decode.
    const QList<Case> cases{
        {"well formed", {{"kind", "textAction"}, {"action", "explain"}, {"text", "x"}, {"source", "text"}}, true},
        {"settings", {{"kind", "textAction"}, {"action", "settings"}}, true},
        {"a name with a path", {{"kind", "textAction"}, {"action", "../explain"}, {"text", "x"}, {"source", "text"}}, false},
        {"no source", {{"kind", "textAction"}, {"action", "explain"}, {"text", "x"}}, false},
        {"30,001 units",
         {{"kind", "textAction"}, {"action", "explain"}, {"text", QString(30001, u'a')}, {"source", "text"}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SingleInstance::decode(message(c.object)).has_value(), c.taken) << c.name;
    // A name that reads well is still checked before anything runs.
    SingleInstance::Request odd = *SingleInstance::decode(
        message({{"kind", "textAction"}, {"action", "deleteDecks"}, {"text", "x"}, {"source", "text"}}));
    // decode checks only the form of a name, so deleteDecks gets through it; acceptable is the
    // step that knows which actions exist. A caller needs both before it acts on a request.
    EXPECT_FALSE(TextActionLaunch::acceptable(odd));
}

TEST_F(TextActionLaunchTest, ARequestCrossesTheRealSocketAndOpensTheSheetOnceTheAppIsReady)
{
    QTemporaryDir root;
    // The nested directory does not exist yet in the new temporary root, so becoming primary has
    // to work from nothing.
    const QString dir = root.filePath(QStringLiteral("run/tavora"));
    SingleInstance first(dir);
    ASSERT_EQ(first.becomePrimary(), SingleInstance::Claim::primary);
    QList<SingleInstance::Request> got;
    QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });

    SingleInstance::Request request = parsed({"--text-action=explain", "--text=Osmosis"});
    ASSERT_EQ(runTask(TextActionLaunch::prepare(request, sources(false))).exitCode, 0);
    // handOver blocks its thread until it is answered or 3000 ms have gone by, and the primary
    // needs this thread's event loop to answer. Called here directly, it would hold up the very
    // loop it is waiting for. The second instance therefore lives on another thread, with its own
    // copies of dir and request.
    auto handed = std::async(std::launch::async, [dir, request] {
        SingleInstance later(dir);
        return later.handOver(request, 3000);
    });
    // Polling with a zero wait keeps the event loop running, which a plain get() would stop.
    TestEnv::waitUntil([&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    ASSERT_EQ(handed.get(), SingleInstance::HandOver::delivered);
    // The sender's success and the received signal are separate events, so the signal gets its own
    // wait.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got.first().action, QStringLiteral("explain"));
    EXPECT_EQ(got.first().text, QStringLiteral("Osmosis"));

    // The app has just started: nobody is signed in and home is not up; the request waits.
    FakeClock clock;
    Session::clear();
    QList<QStringList> sheets;
    TextActionsService::showSheet = [&](QString action, QString text, bool clipboard) {
        sheets.append({action, text, clipboard ? QStringLiteral("clipboard") : QString()});
    };
    const int runs = TextActionsService::runCounter();
    EXPECT_FALSE(TextActionsService::openFromOutside(QStringLiteral("deleteDecks"), QStringLiteral("x"), false));
    // True means the request was taken, not that a sheet opened. With nobody signed in and home
    // not ready it is held, and the _openPending call after it shows nothing.
    EXPECT_TRUE(TextActionsService::openFromOutside(got.first().action, got.first().text, false));
    TextActionsService::_openPending();
    EXPECT_TRUE(sheets.isEmpty());
    // Ten seconds is within the 30 a request may wait, so signing in and home becoming ready are
    // enough to have it served.
    clock.advance(10'000);
    TestSession::signIn();
    TextActionsService::setHomeReady(true);
    TextActionsService::_openPending();
    EXPECT_EQ(sheets, (QList<QStringList>{{"explain", "Osmosis", ""}}));
    // Served once; a refused request ran nothing, so no waiting run was made stale by it.
    TextActionsService::_openPending();
    EXPECT_EQ(sheets.size(), 1);
    // The refused deleteDecks and the sheet that opened have both left the counter where it was.
    EXPECT_EQ(TextActionsService::runCounter(), runs);

    // Older than 30 seconds by the time the app is ready: dropped.
    TextActionsService::setHomeReady(false);
    TextActionsService::openFromOutside(QStringLiteral("translate"), QString(), true);
    // The clock moves by exactly 30,000 ms, so the limit itself already counts as too old. The
    // session is still signed in and home becomes ready again, so age is the only thing left to
    // stop this sheet.
    clock.advance(30'000);
    TextActionsService::setHomeReady(true);
    TextActionsService::_openPending();
    EXPECT_EQ(sheets.size(), 1);
}

TEST_F(TextActionLaunchTest, TheLauncherEntryIsValidAndEachActionIsARequestTheAppTakes)
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("tavora.desktop"));
    const QString source = QStringLiteral(TAVORA_SOURCE_DIR) + QStringLiteral("/..");
    QProcess gen;
    // The script gets the template, the folder of translations and, last, the file to write, which
    // the rest of the test reads.
    gen.start(QStringLiteral(TAVORA_PYTHON), {source + QStringLiteral("/tools/desktop_gen.py"),
                                              source + QStringLiteral("/assets/desktop/tavora.desktop"),
                                              source + QStringLiteral("/src/l10n/text_actions"), file});
    ASSERT_TRUE(gen.waitForFinished(30'000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {file});
    // This also fails when desktop-file-validate is not installed, since a process that never
    // started cannot finish.
    ASSERT_TRUE(validate.waitForFinished(30'000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    int actions = 0;
    static const QRegularExpression exec(QStringLiteral("^Exec=tavora (.*)$"), QRegularExpression::MultilineOption);
    for (auto it = exec.globalMatch(text); it.hasNext();) {
        // The arguments are split at single spaces with no handling of quotes, and an Exec line
        // counts only if the text action option comes first. Other Exec lines, such as a plain
        // start of the app, are skipped.
        const QStringList args = it.next().captured(1).split(QLatin1Char(' '));
        if (!args.first().startsWith(QLatin1String("--text-action")))
            continue;
        ++actions;
        SingleInstance::Request r = parsed(args);
        // The sources are those of Wayland without wl-paste, where --selection is refused, so an
        // entry passes only if it can work on such a desktop too.
        EXPECT_EQ(runTask(TextActionLaunch::prepare(r, sources(true))).exitCode, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(TextActionLaunch::acceptable(r));
    }
    EXPECT_EQ(actions, 5);
    // Named in every language; Persian as one of them.
    EXPECT_TRUE(text.contains(QStringLiteral("Name[fa]=توضیح متن کپی‌شده")));
    int named = 0;
    // Splitting at a newline and bracket removes the opening bracket, so each group starts with
    // its bare title. Counting "Name[" after a newline takes in the translated names and leaves
    // out the plain "Name=" line, which gives 5 × 15 = 75.
    for (const QString &group : text.split(QStringLiteral("\n["))) {
        if (group.startsWith(QLatin1String("Desktop Action text-")))
            named += group.count(QStringLiteral("\nName["));
    }
    EXPECT_EQ(named, 5 * 15) << "each text action in the 15 languages besides English";
}

} // namespace
