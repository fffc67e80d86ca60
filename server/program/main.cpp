// The reference server: a stand-in of the REST server on loopback, with sample content and
// its own Google sign-in page, keeping its state in a SQLite file under its data folder.
#include "server/model/ai_tutor_part.h"
#include "server/model/account_part.h"
#include "server/model/ai_cards_part.h"
#include "server/model/text_actions_part.h"
#include "server/model/deck_editing_part.h"
#include "server/model/deck_archive_part.h"
#include "server/model/deck_settings_part.h"
#include "server/model/card_editing_part.h"
#include "server/model/calendar_part.h"
#include "server/model/card_images_part.h"
#include "server/model/clock_part.h"
#include "server/model/decks_part.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/focus_part.h"
#include "server/model/review_part.h"
#include "server/model/media_part.h"
#include "server/model/notebooks_part.h"
#include "server/model/google_part.h"
#include "server/model/http_wire.h"
#include "server/model/legal_pages_part.h"
#include "server/model/settings_part.h"
#include "server/model/library_part.h"
#include "server/model/version_part.h"
#include "server/model/progress_part.h"
#include "server/model/reading_position_part.h"
#include "server/model/server_model.h"
#include "server/model/study_part.h"
#include "server/model/test_answers_part.h"
#include "server/model/themes_part.h"
#include "server/program/fault_file.h"
#include "server/program/journal_store.h"
#include "server/program/focus_sample.h"
#include "server/program/review_sample.h"
#include "server/program/pdf_sample.h"
#include "server/program/sample_data.h"
#include "server/model/todo_part.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// What the command line can set. The sample and theme folders default to paths fixed at build
// time; data stays empty here, because parse fills it before it reads the arguments.
struct Options {
    int port = 8765;
    QString data;
    QString sample = QStringLiteral(TAVORA_SERVER_SAMPLE_DIR);
    QString faults;
    QString themes = QStringLiteral(TAVORA_SERVER_THEMES_DIR);
    QString clientId = QStringLiteral("tavora-reference.apps.local");
    QString appOrigin = QStringLiteral("app.tavora.desktop");
    bool printToken = false;
    QStringList allowFeedHosts;
};

const char *const kUsage =
    "usage: tavora_server [--port N] [--data DIR] [--print-token] [--faults FILE]\n"
    "                     [--sample DIR] [--themes DIR] [--client-id ID] [--app-origin ORIGIN]\n"
    "  --port N        listen on 127.0.0.1:N (0: a free port; default 8765)\n"
    "  --data DIR      where the state is kept (default: the user's data folder)\n"
    "  --print-token   print a session token of the sample learner and exit\n"
    "  --faults FILE   fail requests as the JSON file says (see server/README.md)\n"
    "  --themes DIR    the theme packs served under /themes (default: the ones the build made)\n"
    "  --allow-feed-host HOST  fetch outside calendars from HOST even on this machine or network\n";

// An XDG_DATA_HOME that is set but empty counts as unset. With a home of /home/me the result is
// then /home/me/.local/share/tavora/reference-server.
QString defaultDataDir()
{
    const char *xdg = std::getenv("XDG_DATA_HOME");
    const QString base = xdg && *xdg ? QString::fromLocal8Bit(xdg) : QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/tavora/reference-server");
}

// Returns false on an unknown option, a missing value or a bad port, and main then prints the
// usage text. When an option is repeated the last value wins, except for --allow-feed-host, which
// collects its values.
bool parse(int argc, char **argv, Options &o)
{
    o.data = defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. It is not inspected: "--data --port" makes "--port" the data folder.
        auto value = [&](QString &out) {
            if (i + 1 >= argc)
                return false;
            out = QString::fromLocal8Bit(argv[++i]);
            return true;
        };
        QString text;
        if (arg == QLatin1String("--print-token")) {
            o.printToken = true;
        } else if (arg == QLatin1String("--port")) {
            bool ok = false;
            // The comma operator stores the number first and then tests ok. That test is needed
            // because toInt gives 0 for text such as "abc", and 0 is a valid port here that asks
            // for a free one.
            if (!value(text) || (o.port = text.toInt(&ok), !ok) || o.port < 0 || o.port > 65535)
                return false;
        } else if (arg == QLatin1String("--data")) {
            if (!value(o.data))
                return false;
        } else if (arg == QLatin1String("--sample")) {
            if (!value(o.sample))
                return false;
        } else if (arg == QLatin1String("--themes")) {
            if (!value(o.themes))
                return false;
        } else if (arg == QLatin1String("--faults")) {
            if (!value(o.faults))
                return false;
        } else if (arg == QLatin1String("--client-id")) {
            if (!value(o.clientId))
                return false;
        } else if (arg == QLatin1String("--allow-feed-host")) {
            if (!value(text))
                return false;
            o.allowFeedHosts << text;
        } else if (arg == QLatin1String("--app-origin")) {
            if (!value(o.appOrigin))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Does not return: std::exit ends the process with status 1, so callers go on as if the failed
// step had worked. Destructors of main's local objects do not run.
void fail(const QString &message)
{
    std::cerr << "tavora_server: " << message.toStdString() << std::endl;
    std::exit(1);
}

} // namespace

// The order of the steps matters: parts, secret, sample data, lock, replay, journal, faults and
// only then the socket, so no request arrives before the state is complete. Exit status 2 means
// bad arguments, and 1 a failure while starting or keeping a request.
int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    if (!QDir().mkpath(options.data))
        fail(QStringLiteral("cannot make the data folder ") + options.data);

    ServerModel model;
    AccountPart &accounts = model.use<AccountPart>();
    GooglePart &google = model.use<GooglePart>();
    model.use<DecksPart>();
    model.use<DeckEditingPart>();
    model.use<DeckArchivePart>();
    model.use<TestAnswersPart>();
    model.use<DrivePart>();
    model.use<DriveContentPart>();
    model.use<MediaPart>();
    model.use<ProgressPart>();
    model.use<LegalPagesPart>();
    model.use<VersionPart>();
    model.use<ThemesPart>().setRoot(options.themes);
    model.use<DeckSettingsPart>();
    model.use<StudyPart>();
    model.use<CardEditingPart>();
    model.use<AiCardsPart>();
    model.use<TextActionsPart>();
    model.use<AiTutorPart>();
    model.use<ReadingPositionPart>();
    model.use<NotebooksPart>();
    model.use<FocusPart>();
    model.use<SettingsPart>();
    model.use<TodoPart>();
    model.use<ReviewPart>();

    // Declared outside the try block because the replay and the journal callback below use it.
    // fail does not return, so the pointer is set from here on.
    std::unique_ptr<JournalStore> store;
    try {
        store = std::make_unique<JournalStore>(options.data + QStringLiteral("/server.db"));
        // The secret comes from the data folder, so a token printed by one run with --print-token
        // is signed with the same secret as the server that uses that folder.
        accounts.setSecret(store->secret());
    } catch (const std::exception &e) {
        fail(QStringLiteral("cannot open the state file: ") + QString::fromUtf8(e.what()));
    }
    accounts.setAppOrigin(options.appOrigin);
    google.setClient(options.clientId);
    google.setLearner(SampleData::kLearner);
    // Problems with sample data are only reported, and the start goes on with whatever could be
    // loaded.
    for (const QString &problem : SampleData::load(model, options.sample))
        std::cerr << "tavora_server: sample deck skipped: " << problem.toStdString() << std::endl;
    model.use<CardImagesPart>().addSampleDeck();
    model.use<LibraryPart>().addSampleLibrary();
    PdfSample::load(model, SampleData::kLearner);
    CalendarPart &calendars = model.use<CalendarPart>();
    calendars.setAllowedHosts(options.allowFeedHosts);
    SampleData::loadCalendars(calendars, options.sample);
    if (const QString problem = FocusSample::load(model, SampleData::kLearner, options.sample); !problem.isEmpty())
        std::cerr << "tavora_server: " << problem.toStdString() << std::endl;
    SampleData::loadTodos(model.use<TodoPart>(), options.sample);
    if (const QString problem = ReviewSample::load(model, SampleData::kLearner, options.sample); !problem.isEmpty())
        std::cerr << "tavora_server: " << problem.toStdString() << std::endl;

    // Comes after the sample data, which adds the learner the token is for, and before the lock,
    // so a token can be printed while a server is running on the same folder. Warnings go to
    // stderr, which leaves the token alone on stdout.
    if (options.printToken) {
        std::cout << accounts.sessionToken(SampleData::kLearner, QStringLiteral("reference-cli")).toStdString() << std::endl;
        return 0;
    }

    // Two servers on one journal would each miss what the other kept.
    const int lock = ::open((options.data + QStringLiteral("/server.lock")).toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a second server fail at once and not wait. The descriptor is deliberately left
    // open, since the lock lasts as long as it does; the kernel drops it when the process ends,
    // even by a kill, so a server.lock file left behind blocks nobody.
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0)
        fail(QStringLiteral("another server is using ") + options.data);
    try {
        // The kept requests were first applied on top of the sample data and may name its decks or
        // cards, so they are replayed only after it is loaded.
        const int replayed = store->replayInto(model);
        if (replayed > 0)
            std::cerr << "tavora_server: " << replayed << " kept requests applied again" << std::endl;
    } catch (const std::exception &e) {
        fail(QStringLiteral("cannot read the state file: ") + QString::fromUtf8(e.what()));
    }
    // Set after the replay, so requests applied again are not appended a second time. lastGiven
    // supplies the time stored with the request, which replayInto later puts back on the clock.
    model.setJournal([&store, &model](const ServerModel::Request &request, const QString &account) {
        try {
            store->append(request, account, model.use<ClockPart>().lastGiven());
        } catch (const std::exception &e) {
            // What was applied in memory and not kept must not be answered: stop, and the next
            // start comes back to what the file holds.
            std::cerr << "tavora_server: cannot keep a request, stopping: " << e.what() << std::endl;
            // std::_Exit skips destructors and exit handlers, so nothing is torn down under other
            // threads that are still serving requests.
            std::_Exit(1);
        }
    });
    // Applied after the replay, so kept requests neither fail on a fault nor use up its count.
    // Unlike a sample problem, a bad fault file stops the start.
    if (!options.faults.isEmpty())
        if (const QString problem = FaultFile::apply(model, options.faults); !problem.isEmpty())
            fail(problem);

    httplib::Server server;
    // Eight worker threads serve the connections, and a reply that is being delayed holds one of
    // them for the whole wait. The httplib server owns the pool returned here and deletes it.
    server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server.set_tcp_nodelay(true);
    const ServerModel::Handler handler = model.handler();
    auto serve = [&handler](const httplib::Request &req, httplib::Response &res, const QByteArray &body) {
        ServerModel::Request request = HttpWire::requestOf(req, body);
        ServerModel::Response answer;
        // The root path is answered here without the model, so it works whatever the parts and
        // faults do, and it is never journaled.
        if (request.path == QLatin1String("/") && request.method == QLatin1String("GET"))
            answer = ServerModel::Response::text("ok", 200, QStringLiteral("text/plain"));
        else
            answer = handler(request);
        // The wait comes after the handler has run, so a client that gives up meanwhile does not
        // undo the request. An answer can carry both a delay and a drop: it waits first, then
        // closes.
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        if (answer.dropConnection) {
            HttpWire::shutDownConnectionOf(req);
            return;
        }
        HttpWire::write(answer, res);
    };
    // GET takes the body httplib has already read, while the other methods get a reader and must
    // fetch the body through it. Both lambdas copy serve, which refers to handler, so handler must
    // live until listening ends.
    auto plain = [serve](const httplib::Request &req, httplib::Response &res) { serve(req, res, QByteArray::fromStdString(req.body)); };
    auto withBody = [serve](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
        serve(req, res, HttpWire::bodyOf(req, reader));
    };
    // One pattern matches each path, which leaves the choice of route to the model.
    const std::string any = R"(/.*)";
    server.Get(any, plain);
    server.Post(any, withBody);
    server.Put(any, withBody);
    server.Delete(any, withBody);
    server.Patch(any, withBody);

    int port = options.port;
    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        port = -1;
    // Both kinds of bind end in a port of 0 or less on failure. The message uses options.port,
    // since port no longer holds the requested number.
    if (port <= 0)
        fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.port));
    // With --port 0 this shows which port was chosen. std::endl flushes, so a program reading the
    // output through a pipe sees it before the call below blocks.
    std::cout << "listening on http://127.0.0.1:" << port << std::endl;
    std::cout << "  Google sign-in: client id " << options.clientId.toStdString() << ", auth http://127.0.0.1:" << port
              << GooglePart::kAuthPath << ", token http://127.0.0.1:" << port << GooglePart::kTokenPath << std::endl;
    std::cout << "  state kept in " << options.data.toStdString() << "/server.db" << std::endl;
    server.listen_after_bind();
    return 0;
}
